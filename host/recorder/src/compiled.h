// Token trees resolved once into an evaluation form: each tree becomes a run of nodes in postfix
// order whose operands are node indices, its unknowns numbered by a slot of the tree, and every
// other operand folded into a constant. Values run forward over the nodes; the partial derivatives
// by the tree's slots run backward (reverse mode), into buffers that the form keeps, so that an
// evaluation neither tests a token's type nor allocates.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "zktexp/model.h"

namespace qxrec {

class CompiledTrees {
public:
    // Adds a tree; column tells the unknown that a variable is (a column index), or -1 for a value
    // that stays as it is while the trees are evaluated (read now). Returns the tree's index.
    // Throws std::runtime_error on a malformed token stream, a text in arithmetic or a text residual.
    size_t Add(const std::vector<zkt::Token>& tokens, const std::function<int64_t(const QX_Containable*)>& column);

    size_t Size() const { return m_trees.size(); }
    // The distinct columns of tree t, by slot.
    const int64_t* Columns(size_t t) const { return m_slots.data() + m_trees[t].firstSlot; }
    size_t ColumnCount(size_t t) const { return m_trees[t].slotCount; }

    // The value of tree t with the unknowns at u (by column).
    double Value(size_t t, const double* u);
    // The value, and the partial derivatives by its slots into gradient (ColumnCount(t) entries).
    double Gradient(size_t t, const double* u, double* gradient);
    // A bound on what rounding leaves in tree t's value with the unknowns at u: each operation's
    // own rounding (half an epsilon of its result) and what it makes of its operands' (a running
    // error analysis, to first order). A residual within it is met as far as its evaluation can
    // tell, however large it is beside the tree's partial derivatives.
    double Rounding(size_t t, const double* u);

private:
    enum class Code : uint8_t {
        kConst,
        kVar,
        kPlus,
        kNeg,
        kInt,
        kSqrt,
        kExp,
        kLn,
        kAbs,
        kSqr,  // leaves and unary
        kAnd,
        kOr,
        kEq,
        kGt,
        kLt,
        kGe,
        kLe,
        kNe,
        kAdd,
        kSub,
        kMul,
        kDiv,
        kPow,
        kMax2,
        kMin2,
        kSum,
        kProduct,
        kMaxList,
        kMinList,  // lists: operands in m_items
        kText      // a text operand, only met while compiling
    };
    struct Node {
        Code code = Code::kConst;
        bool live = false;  // whether the node depends on an unknown
        int32_t a = -1,
                b = -1;  // operands (in the tree); a variable's slot; a list's first item in m_items and its count
        double c = 0.0;  // a constant
    };
    struct Tree {
        size_t first = 0, count = 0;  // nodes
        size_t firstSlot = 0, slotCount = 0;
    };
    class Compiler;

    void Forward(const Tree& tree, const double* u);

    std::vector<Node> m_nodes;
    std::vector<int32_t> m_items;
    std::vector<int64_t> m_slots;
    std::vector<Tree> m_trees;
    std::vector<double> m_values, m_adjoints;  // by node of the tree in hand
};

}  // namespace qxrec
