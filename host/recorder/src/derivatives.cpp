// Token trees in their evaluation form (compiled.h): the evaluator's arithmetic over node indices,
// values forward and exact partial derivatives backward, for the solve step's Jacobian.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "compiled.h"
#include "qxrec/solve.h"

namespace qxrec {

// Reads one tree's tokens (prefix order) into nodes (postfix order). A text is an operand only of
// a comparison, which folds to a constant: texts and the values that are not unknowns do not change
// while the trees are evaluated.
class CompiledTrees::Compiler {
public:
    // Remembers where this tree begins in the shared node array; every operand index is stored
    // relative to that place. Only references to the tokens and the column function are kept, so
    // both must outlive the compiler.
    Compiler(CompiledTrees& out, const std::vector<zkt::Token>& tokens,
             const std::function<int64_t(const QX_Containable*)>& column)
        : m_out(out), m_t(tokens), m_column(column), m_first(out.m_nodes.size()) {}

    // Accepts exactly one expression: the recursion must use up the tokens, and the root must be
    // numeric. Either failure throws, and Add then takes back the nodes already written.
    void Run() {
        const int32_t root = Tree();
        if (m_i != m_t.size()) throw std::runtime_error("tokens left after the residual");
        if (IsText(root)) throw std::runtime_error("the residual is a text");
    }
    // Distinct columns in order of first appearance. A variable node stores its position here, not
    // the column itself; Add copies the list once the tree has compiled.
    std::vector<int64_t> slots;

private:
    // The reference is good only until the next Push, which may move the node array. Callers
    // therefore read what they need from an operand before pushing its parent.
    Node& At(int32_t k) { return m_out.m_nodes[m_first + static_cast<size_t>(k)]; }
    bool IsText(int32_t k) { return At(k).code == Code::kText; }

    int32_t Push(Node node) {
        m_out.m_nodes.push_back(node);
        return static_cast<int32_t>(m_out.m_nodes.size() - m_first - 1);
    }
    int32_t Const(double v) {
        Node n;
        n.c = v;
        return Push(n);
    }
    // The node's constant holds the index of the text in m_texts, not a number to calculate with.
    // Binary turns it back into an index when it folds a comparison.
    int32_t Text(std::string text) {
        Node n;
        n.code = Code::kText;
        n.c = static_cast<double>(m_texts.size());
        m_texts.push_back(std::move(text));
        return Push(n);
    }
    void Number(int32_t k) {
        if (IsText(k)) throw std::runtime_error("a text stands in arithmetic");
    }

    // A string parameter, and a value the column function declines with a negative number, are
    // read once, here. A later change of either is not seen by the compiled tree.
    int32_t Variable(const QX_Containable* object) {
        if (auto* s = dynamic_cast<const QX_STRINGPARAMETER*>(object)) return Text(s->v());
        auto* p = dynamic_cast<const QX_VarParam*>(object);
        // Checked before the column function is called, so that function is only ever handed a
        // QX_VarParam. Differentiate relies on this when it casts without a test.
        if (p == nullptr) throw std::runtime_error("operand is no value member");
        const int64_t column = m_column ? m_column(object) : -1;
        if (column < 0) return Const(p->Attribute(QX_Attr::VALUE).Real());
        auto at = std::find(slots.begin(), slots.end(), column);
        Node n;
        n.code = Code::kVar;
        n.live = true;
        // The position must be taken before push_back, which may invalidate the iterator. With
        // slots {4, 7}, column 9 gets position 2 and is then appended, while column 7 gets
        // position 1 and appends nothing.
        n.a = static_cast<int32_t>(at - slots.begin());
        if (at == slots.end()) slots.push_back(column);
        return Push(n);
    }

    // Consumes one whole subtree and returns the index of its root. Operands are pushed before
    // their operator, so when this returns, the subtree's root is the last node pushed; Value,
    // Gradient and Rounding count on that to find the result.
    int32_t Tree() {
        if (m_i >= m_t.size()) throw std::runtime_error("token stream ends early");
        const zkt::Token& t = m_t[m_i++];
        switch (t.kind) {
            case zkt::TokenKind::Var: return Variable(t.object);
            case zkt::TokenKind::Iter:
            case zkt::TokenKind::Int: return Const(t.number);
            case zkt::TokenKind::Real: return Const(t.real);
            case zkt::TokenKind::Text: return Text(t.Text());
            case zkt::TokenKind::Op: break;
        }
        const zkt::OpInfo* op = zkt::FindOp(t.number);
        if (op == nullptr) throw std::runtime_error("unknown opcode " + std::to_string(t.number));
        if (op->arity == -1) return List(op->value);
        // The time is frozen at compilation like any other constant.
        if (op->value == EOP_TIME) return Const(QX_Variable::Time());
        if (op->arity == 1) return Unary(op->value, Tree());
        if (op->arity != 2) throw std::runtime_error("opcode " + std::to_string(op->value) + " stands as an operand");
        // Two separate statements, because C++ does not fix the order in which call arguments are
        // evaluated, and the first operand's tokens must be consumed first.
        const int32_t a = Tree();
        const int32_t b = Tree();
        return Binary(op->value, a, b);
    }

    int32_t List(int32_t op) {
        std::vector<int32_t> items;
        // A nested list consumes its own end marker inside Tree, so the marker seen here belongs
        // to this list.
        while (m_i < m_t.size() && !(m_t[m_i].kind == zkt::TokenKind::Op && m_t[m_i].number == EOP_END)) {
            items.push_back(Tree());
            Number(items.back());
        }
        if (m_i >= m_t.size()) throw std::runtime_error("list without its end");
        ++m_i;
        Node n;
        n.code = op == EOP_SUM       ? Code::kSum
                 : op == EOP_PRODUCT ? Code::kProduct
                 : op == EOP_MAXLIST ? Code::kMaxList
                                     : Code::kMinList;
        // An empty list becomes a constant: 1 for a product, 0 for the others. The evaluation
        // loops depend on this, as they read the first item without checking the count.
        if (items.empty()) return Const(op == EOP_PRODUCT ? 1.0 : 0.0);
        // Items are collected locally first because nested lists append to m_items while they
        // compile. For SUM(x, PRODUCT(y, z)) the product stores nodes 1, 2 at places 0 and 1, then
        // the sum stores nodes 0, 3 at places 2 and 3, so each list stays one contiguous run.
        n.a = static_cast<int32_t>(m_out.m_items.size());
        n.b = static_cast<int32_t>(items.size());
        for (int32_t k : items) {
            n.live = n.live || At(k).live;
            m_out.m_items.push_back(k);
        }
        return Push(n);
    }

    // The operand is already compiled. Unary plus and the latch add no node and hand back the
    // operand's index, which is still the last node.
    int32_t Unary(int32_t op, int32_t a) {
        Number(a);
        Node n;
        n.a = a;
        n.live = At(a).live;
        switch (op) {
            case EOP_UPLUS:
            case EOP_LATCH: return a;  // the host's latch: taken as the identity
            case EOP_NEG: n.code = Code::kNeg; break;
            case EOP_INT: n.code = Code::kInt; break;
            case EOP_SQRT: n.code = Code::kSqrt; break;
            case EOP_EXP: n.code = Code::kExp; break;
            case EOP_LN: n.code = Code::kLn; break;
            case EOP_ABS: n.code = Code::kAbs; break;
            case EOP_SQR: n.code = Code::kSqr; break;
            default: throw std::runtime_error("opcode " + std::to_string(op) + " is not unary");
        }
        if (n.code == Code::kInt) n.live = false;  // its derivative is 0 wherever it has one
        return Push(n);
    }

    int32_t Binary(int32_t op, int32_t a, int32_t b) {
        // The comparison is decided now and leaves only its constant to be used. The operand nodes
        // stay in the tree, but nothing refers to them.
        if (IsText(a) || IsText(b)) {
            // Texts only meet texts in comparisons; equality ignores case.
            const char* x = IsText(a) ? m_texts[static_cast<size_t>(At(a).c)].c_str() : "";
            const char* y = IsText(b) ? m_texts[static_cast<size_t>(At(b).c)].c_str() : "";
            const int c = SUValue::CompareCI(x, y);
            if (op == EOP_EQ) return Const(c == 0 ? 1.0 : 0.0);
            if (op == EOP_NE) return Const(c != 0 ? 1.0 : 0.0);
            throw std::runtime_error("a text stands in arithmetic");
        }
        Node n;
        n.a = a;
        // The second operand has been compiled by now, so its nodes remain and its unknowns keep
        // their slots, but this node refers only to the first.
        if (op == EOP_DELAY) {  // no history here: the current value
            n.code = Code::kPlus;
            n.live = At(a).live;
            return Push(n);
        }
        n.b = b;
        n.live = At(a).live || At(b).live;
        bool logical = true;
        switch (op) {
            case EOP_AND: n.code = Code::kAnd; break;
            case EOP_OR: n.code = Code::kOr; break;
            case EOP_EQ: n.code = Code::kEq; break;
            case EOP_GT: n.code = Code::kGt; break;
            case EOP_LT: n.code = Code::kLt; break;
            case EOP_GE: n.code = Code::kGe; break;
            case EOP_LE: n.code = Code::kLe; break;
            case EOP_NE: n.code = Code::kNe; break;
            // Not a truth-valued operation: the second switch either finds the arithmetic code or
            // throws.
            default: logical = false; break;
        }
        if (logical) {
            n.live = false;  // a truth value has no derivative
        } else {
            switch (op) {
                case EOP_ADD: n.code = Code::kAdd; break;
                case EOP_SUB: n.code = Code::kSub; break;
                case EOP_MUL: n.code = Code::kMul; break;
                case EOP_DIV: n.code = Code::kDiv; break;
                case EOP_POW: n.code = Code::kPow; break;
                case EOP_MAX2: n.code = Code::kMax2; break;
                case EOP_MIN2: n.code = Code::kMin2; break;
                default: throw std::runtime_error("opcode " + std::to_string(op) + " is not binary");
            }
        }
        return Push(n);
    }

    CompiledTrees& m_out;
    const std::vector<zkt::Token>& m_t;
    const std::function<int64_t(const QX_Containable*)>& m_column;
    size_t m_first;
    size_t m_i = 0;
    std::vector<std::string> m_texts;
};

// Compiles a tree behind those already held and returns its index, which the evaluating methods
// take. If compilation throws, nodes and items are cut back to their former lengths; slots and the
// tree record are appended only after success, so earlier trees are unaffected.
size_t CompiledTrees::Add(const std::vector<zkt::Token>& tokens,
                          const std::function<int64_t(const QX_Containable*)>& column) {
    const size_t first = m_nodes.size(), items = m_items.size();
    Compiler compiler(*this, tokens, column);
    try {
        compiler.Run();
    } catch (...) {
        m_nodes.resize(first);
        m_items.resize(items);
        throw;
    }
    Tree tree;
    tree.first = first;
    tree.count = m_nodes.size() - first;
    tree.firstSlot = m_slots.size();
    tree.slotCount = compiler.slots.size();
    m_slots.insert(m_slots.end(), compiler.slots.begin(), compiler.slots.end());
    m_trees.push_back(tree);
    // One pair of work buffers serves all trees and is as long as the largest. Each evaluation
    // overwrites the last one's contents, so two evaluations on the same object must not overlap.
    if (m_values.size() < tree.count) {
        m_values.resize(tree.count);
        m_adjoints.resize(tree.count);
    }
    return m_trees.size() - 1;
}

// Fills m_values for one tree in a single pass. Postfix order guarantees that an operand's value
// is ready before its parent reads it.
void CompiledTrees::Forward(const Tree& tree, const double* u) {
    const Node* nodes = m_nodes.data() + tree.first;
    const int64_t* slots = m_slots.data() + tree.firstSlot;
    double* v = m_values.data();
    for (size_t k = 0; k < tree.count; ++k) {
        const Node& n = nodes[k];
        if (n.code == Code::kConst || n.code == Code::kText) {
            v[k] = n.c;
            continue;
        }
        if (n.code == Code::kVar) {
            // Two steps: the node gives a slot, the slot gives the column in u. With slots {4, 7},
            // a node holding 1 reads u[7].
            v[k] = u[slots[n.a]];
            continue;
        }
        // Relies on the order of the Code enumerators: from kSum on, a and b are an offset into
        // m_items and a count, not node indices. A new unary or binary code must be placed before
        // kSum.
        const bool operands = n.code < Code::kSum;
        const double x = operands && n.a >= 0 ? v[n.a] : 0.0;
        const double y = operands && n.b >= 0 ? v[n.b] : 0.0;
        double r = 0.0;
        switch (n.code) {
            case Code::kConst:
            case Code::kText:
            case Code::kVar: break;
            case Code::kPlus: r = x; break;
            case Code::kNeg: r = -x; break;
            // Rounds toward minus infinity, so -2.5 gives -3, not -2.
            case Code::kInt: r = std::floor(x); break;
            // Arguments outside the domain are not rejected: the square root of a negative number
            // gives NaN, which travels on through the arithmetic above it.
            case Code::kSqrt: r = std::sqrt(x); break;
            case Code::kExp: r = std::exp(x); break;
            case Code::kLn: r = std::log(x); break;
            case Code::kAbs: r = std::fabs(x); break;
            case Code::kSqr: r = x * x; break;
            // Any nonzero operand counts as true, and the result is stored as 1.0 or 0.0. Both
            // operands have been evaluated already, so nothing is short-circuited.
            case Code::kAnd: r = x != 0.0 && y != 0.0; break;
            case Code::kOr: r = x != 0.0 || y != 0.0; break;
            case Code::kEq: r = x == y; break;
            case Code::kGt: r = x > y; break;
            case Code::kLt: r = x < y; break;
            case Code::kGe: r = x >= y; break;
            case Code::kLe: r = x <= y; break;
            case Code::kNe: r = x != y; break;
            case Code::kAdd: r = x + y; break;
            case Code::kSub: r = x - y; break;
            case Code::kMul: r = x * y; break;
            case Code::kDiv: r = x / y; break;
            case Code::kPow: r = std::pow(x, y); break;
            case Code::kMax2: r = std::max(x, y); break;
            case Code::kMin2: r = std::min(x, y); break;
            case Code::kSum:
            case Code::kProduct:
            case Code::kMaxList:
            case Code::kMinList: {
                const int32_t* items = m_items.data() + n.a;
                r = v[items[0]];
                for (int32_t i = 1; i < n.b; ++i) {
                    const double e = v[items[i]];
                    switch (n.code) {
                        case Code::kSum: r += e; break;
                        case Code::kProduct: r *= e; break;
                        case Code::kMaxList: r = std::max(r, e); break;
                        default: r = std::min(r, e); break;
                    }
                }
                break;
            }
        }
        v[k] = r;
    }
}

double CompiledTrees::Value(size_t t, const double* u) {
    const Tree& tree = m_trees[t];
    Forward(tree, u);
    return m_values[tree.count - 1];
}

// Fills one partial per slot, not per column, so gradient needs ColumnCount(t) entries and
// Columns(t) says which unknown each belongs to. For x*y + x at x = 3, y = 4 the value is 15; x
// collects 1 from the sum and 4 from the product, giving partials 5 and 3.
double CompiledTrees::Gradient(size_t t, const double* u, double* gradient) {
    const Tree& tree = m_trees[t];
    Forward(tree, u);
    std::fill_n(gradient, tree.slotCount, 0.0);
    const Node* nodes = m_nodes.data() + tree.first;
    const double* v = m_values.data();
    double* w = m_adjoints.data();
    // The buffer still holds the adjoints or error bounds of an earlier call, and shares are added
    // to it, so it must be cleared.
    std::fill_n(w, tree.count, 0.0);
    w[tree.count - 1] = 1.0;
    // An operand that depends on no unknown takes no share: an infinite partial derivative never
    // meets its zero derivative.
    auto give = [&](int32_t k, double share) {
        if (nodes[k].live) w[k] += share;
    };
    // Backward through postfix order, every parent comes before its operands, so w[k] is complete
    // when node k is reached.
    for (size_t k = tree.count; k-- > 0;) {
        const Node& n = nodes[k];
        const double a = w[k];
        if (!n.live) continue;
        const bool operands = n.code != Code::kVar && n.code < Code::kSum;
        const double x = operands && n.a >= 0 ? v[n.a] : 0.0;
        const double y = operands && n.b >= 0 ? v[n.b] : 0.0;
        switch (n.code) {
            // Added, not assigned: each occurrence of an unknown is a node of its own, and they
            // share one slot.
            case Code::kVar: gradient[n.a] += a; break;
            case Code::kPlus: give(n.a, a); break;
            case Code::kNeg: give(n.a, -a); break;
            // Reuses the computed root: at x = 4, v[k] is 2 and the factor is 0.25.
            case Code::kSqrt: give(n.a, a * (0.5 / v[k])); break;
            case Code::kExp: give(n.a, a * v[k]); break;
            case Code::kLn: give(n.a, a / x); break;
            // At the kink, x = 0, the slope is taken as 0.
            case Code::kAbs: give(n.a, a * (x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0)); break;
            case Code::kSqr: give(n.a, a * 2.0 * x); break;
            case Code::kAdd:
                give(n.a, a);
                give(n.b, a);
                break;
            case Code::kSub:
                give(n.a, a);
                give(n.b, -a);
                break;
            case Code::kMul:
                give(n.a, a * y);
                give(n.b, a * x);
                break;
            case Code::kDiv:
                give(n.a, a / y);
                // The derivative -x/y² written with the quotient at hand: for 6/3 it is -2/3.
                give(n.b, -a * v[k] / y);
                break;
            case Code::kPow:
                give(n.a, a * y * std::pow(x, y - 1.0));
                // For a negative base the logarithm is NaN, but a constant exponent is not live,
                // so give drops this share and the base's partial is unharmed.
                give(n.b, a * v[k] * std::log(x));
                break;
            // The first operand is taken on a tie, as the evaluator takes it.
            case Code::kMax2: give(x < y ? n.b : n.a, a); break;
            case Code::kMin2: give(y < x ? n.b : n.a, a); break;
            case Code::kSum:
                for (int32_t i = 0; i < n.b; ++i) give(m_items[static_cast<size_t>(n.a + i)], a);
                break;
            case Code::kProduct:
                for (int32_t i = 0; i < n.b; ++i) {
                    // Multiplies the other items instead of dividing the product by this one, so a
                    // zero item needs no special case: for 0, 5, 2 the first partial is 10 and the
                    // others are 0. The cost grows with the square of the item count.
                    double others = a;
                    for (int32_t j = 0; j < n.b; ++j)
                        if (j != i) others *= v[m_items[static_cast<size_t>(n.a + j)]];
                    give(m_items[static_cast<size_t>(n.a + i)], others);
                }
                break;
            case Code::kMaxList:
            case Code::kMinList: {
                // The first of equal extremes is the one taken.
                const int32_t* items = m_items.data() + n.a;
                int32_t pick = 0;
                for (int32_t i = 1; i < n.b; ++i)
                    if (n.code == Code::kMaxList ? v[items[pick]] < v[items[i]] : v[items[i]] < v[items[pick]])
                        pick = i;
                give(items[pick], a);
                break;
            }
            default: break;  // constants, and the operations without a derivative
        }
    }
    return v[tree.count - 1];
}

// Estimates to first order how far rounding may have moved the tree's value. Each node passes on
// its operands' bounds, scaled by the size of its partial derivatives, and adds its own rounding;
// constants and unknowns count as exact. The bounds occupy the adjoint buffer.
double CompiledTrees::Rounding(size_t t, const double* u) {
    const Tree& tree = m_trees[t];
    Forward(tree, u);
    const Node* nodes = m_nodes.data() + tree.first;
    const double* v = m_values.data();
    double* e = m_adjoints.data();
    // The unit roundoff: each operation rounds its exact result by at most this much of it.
    constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2.0;
    for (size_t k = 0; k < tree.count; ++k) {
        const Node& n = nodes[k];
        const bool operands = n.code != Code::kVar && n.code < Code::kSum;
        const double x = operands && n.a >= 0 ? v[n.a] : 0.0;
        const double y = operands && n.b >= 0 ? v[n.b] : 0.0;
        const double ex = operands && n.a >= 0 ? e[n.a] : 0.0;
        const double ey = operands && n.b >= 0 ? e[n.b] : 0.0;
        const double r = std::fabs(v[k]);
        double bound = 0.0;
        switch (n.code) {
            case Code::kPlus:
            case Code::kNeg:
            case Code::kAbs: bound = ex; break;
            // At x = 0 the slope is infinite, so the linear rule fails; an argument off by at most
            // ex moves the root by at most sqrt(ex).
            case Code::kSqrt: bound = (x > 0.0 ? ex / (2.0 * r) : std::sqrt(ex)) + kUnit * r; break;
            case Code::kExp: bound = r * ex + kUnit * r; break;
            case Code::kLn: bound = ex / std::fabs(x) + kUnit * r; break;
            case Code::kSqr: bound = 2.0 * std::fabs(x) * ex + kUnit * r; break;
            case Code::kAdd:
            // Operand errors add up even in a subtraction, so when nearly equal values cancel, the
            // bound can be large beside the small result.
            case Code::kSub: bound = ex + ey + kUnit * r; break;
            case Code::kMul: bound = std::fabs(y) * ex + std::fabs(x) * ey + kUnit * r; break;
            // An error in y moves the quotient by r * ey / |y|. For 6/3 the inherited part is (ex
            // + 2 ey) / 3.
            case Code::kDiv: bound = (ex + r * ey) / std::fabs(y) + kUnit * r; break;
            case Code::kPow:
                bound = r * (std::fabs(y / x) * ex + std::fabs(std::log(std::fabs(x))) * ey) + kUnit * r;
                break;
            case Code::kMax2:
            case Code::kMin2: bound = std::max(ex, ey); break;
            case Code::kSum:
            case Code::kProduct:
            case Code::kMaxList:
            case Code::kMinList: {
                const int32_t* items = m_items.data() + n.a;
                double partial = v[items[0]];
                bound = e[items[0]];
                for (int32_t i = 1; i < n.b; ++i) {
                    const double item = v[items[i]];
                    if (n.code == Code::kSum) {
                        partial += item;
                        // Every intermediate sum is rounded, so the order of items matters. Exact
                        // items 1, 2, 3 have partial sums 3 and 6, giving a bound of 9 kUnit.
                        bound += e[items[i]] + kUnit * std::fabs(partial);
                    } else if (n.code == Code::kProduct) {
                        // Must use the partial product from before this item, hence ahead of the
                        // multiplication. Exact items 2, 3, 4 give 6 kUnit, then 4 * 6 + 24 = 48
                        // kUnit.
                        bound = std::fabs(item) * bound + std::fabs(partial) * e[items[i]];
                        partial *= item;
                        bound += kUnit * std::fabs(partial);
                    } else {
                        bound = std::max(bound, e[items[i]]);
                    }
                }
                break;
            }
            default: break;  // leaves, an integer part and the logical operations are exact
        }
        // An infinite or NaN bound, such as that of a logarithm at 0, is stored as 0 so that it
        // does not spread to the parents. A returned 0 therefore does not prove the value exact.
        e[k] = std::isfinite(bound) ? bound : 0.0;
    }
    return e[tree.count - 1];
}

// Compiles and evaluates a single tree at the variables' current values and pairs each accepted
// variable with its partial. An empty wrt accepts every variable.
TreeDerivatives Differentiate(const std::vector<zkt::Token>& tokens,
                              const std::function<bool(const QX_Containable*)>& wrt) {
    // Each distinct variable that wrt accepts is a column; the point is the variables' values.
    std::vector<const QX_Containable*> columns;
    std::vector<double> point;
    CompiledTrees trees;
    trees.Add(tokens, [&](const QX_Containable* object) -> int64_t {
        if (wrt && !wrt(object)) return -1;
        // Called for each occurrence of a variable, so a repeated object must get its earlier
        // column back. columns and point grow together, which keeps point[i] the value of
        // columns[i].
        auto at = std::find(columns.begin(), columns.end(), object);
        if (at != columns.end()) return at - columns.begin();
        columns.push_back(object);
        point.push_back(dynamic_cast<const QX_VarParam*>(object)->Attribute(QX_Attr::VALUE).Real());
        return static_cast<int64_t>(columns.size() - 1);
    });
    std::vector<double> gradient(trees.ColumnCount(0));
    TreeDerivatives out;
    // point.data() is taken only now, after Add, because the vector may have moved while the
    // columns were being gathered.
    out.value = trees.Gradient(0, point.data(), gradient.data());
    for (size_t k = 0; k < gradient.size(); ++k)
        out.partials.emplace_back(columns[static_cast<size_t>(trees.Columns(0)[k])], gradient[k]);
    return out;
}

}  // namespace qxrec
