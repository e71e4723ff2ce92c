// Equation expressions: small nodes built with operators, walked in prefix order by the passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frame/exports.h"
#include "zktexp/model.h"

namespace qx {

struct Node;
class Walker;

// A list item factory: called once per element of the list's set while the tree is walked.
struct ListBody {
    const SUValue* set = nullptr;
    bool textSet = false;
    const void* context = nullptr;
    const Node* (*make)(const void* context, QX_SetIter& iterator) = nullptr;
};

struct Node {
    enum class Kind : uint8_t { Var, Iter, Int, Real, Text, Op, List };
    Kind kind = Kind::Op;
    int32_t op = 0;      // opcode of Op and List nodes
    int32_t number = 0;  // integer constant
    double real = 0.0;   // real constant
    const char* text = nullptr;
    QX_VarParam* var = nullptr;
    QX_IntegerSetIter* iter = nullptr;
    const Node* a = nullptr;
    const Node* b = nullptr;
    ListBody list;
};

// Node storage for the statement being built; released by the passes between top-level statements.
// The one part of the builder that the library exports: there is one arena in the process.
class Arena {
public:
    static Node* New();
    static size_t Mark();
    static void Release(size_t mark);
};

// An expression: a handle on a node in the arena.
struct Ex {
    const Node* n = nullptr;
};

QX_INTERNAL Ex V(QX_VarParam& variable);         // a variable or parameter operand
QX_INTERNAL Ex It(QX_IntegerSetIter& iterator);  // the current element of an integer set, as a number
QX_INTERNAL Ex I(int32_t value);                 // an integer constant
QX_INTERNAL Ex R(double value);                  // a real constant
QX_INTERNAL Ex T(const char* text);              // a text constant (conditions only)
QX_INTERNAL Ex Time();                           // the current simulation time
QX_INTERNAL Ex Der(QX_Variable& variable);       // the time derivative of a variable

// An operator node exactly as given, without the residual rules.
QX_INTERNAL Ex Op(EOp op, Ex a);
QX_INTERNAL Ex Op(EOp op, Ex a, Ex b);

// Arithmetic following the residual rules: a subtraction never has a number, a subtraction or a
// negation as its second operand; a number stands first in sums and products; a division by a
// number is the product with its (real) reciprocal. A negated number keeps its kind.
QX_INTERNAL Ex operator+(Ex a, Ex b);
QX_INTERNAL Ex operator-(Ex a, Ex b);
QX_INTERNAL Ex operator*(Ex a, Ex b);
QX_INTERNAL Ex operator/(Ex a, Ex b);
QX_INTERNAL Ex operator-(Ex a);

// The residual of lhs = rhs; a number on the right is negated as a real.
QX_INTERNAL Ex Residual(Ex lhs, Ex rhs);

QX_INTERNAL inline Ex operator>(Ex a, Ex b) { return Op(EOP_GT, a, b); }
QX_INTERNAL inline Ex operator<(Ex a, Ex b) { return Op(EOP_LT, a, b); }
QX_INTERNAL inline Ex operator>=(Ex a, Ex b) { return Op(EOP_GE, a, b); }
QX_INTERNAL inline Ex operator<=(Ex a, Ex b) { return Op(EOP_LE, a, b); }
QX_INTERNAL inline Ex operator==(Ex a, Ex b) { return Op(EOP_EQ, a, b); }
QX_INTERNAL inline Ex operator!=(Ex a, Ex b) { return Op(EOP_NE, a, b); }
QX_INTERNAL inline Ex operator&&(Ex a, Ex b) { return Op(EOP_AND, a, b); }
QX_INTERNAL inline Ex operator||(Ex a, Ex b) { return Op(EOP_OR, a, b); }
QX_INTERNAL inline Ex Pow(Ex a, Ex b) { return Op(EOP_POW, a, b); }
QX_INTERNAL inline Ex Sqrt(Ex a) { return Op(EOP_SQRT, a); }
QX_INTERNAL inline Ex Exp(Ex a) { return Op(EOP_EXP, a); }
QX_INTERNAL inline Ex Ln(Ex a) { return Op(EOP_LN, a); }
QX_INTERNAL inline Ex Abs(Ex a) { return Op(EOP_ABS, a); }
QX_INTERNAL inline Ex Sqr(Ex a) { return Op(EOP_SQR, a); }
QX_INTERNAL inline Ex IntPart(Ex a) { return Op(EOP_INT, a); }
QX_INTERNAL inline Ex Latch(Ex a) { return Op(EOP_LATCH, a); }
QX_INTERNAL inline Ex Delay(Ex a, Ex b) { return Op(EOP_DELAY, a, b); }
QX_INTERNAL inline Ex Max(Ex a, Ex b) { return Op(EOP_MAX2, a, b); }
QX_INTERNAL inline Ex Min(Ex a, Ex b) { return Op(EOP_MIN2, a, b); }

// Mixed operands: integer literals are integer constants, floating literals real constants.
#define QX_MIXED_OPERATOR(OP)                                                \
    QX_INTERNAL inline Ex operator OP(Ex a, int32_t b) { return a OP I(b); } \
    QX_INTERNAL inline Ex operator OP(int32_t a, Ex b) { return I(a) OP b; } \
    QX_INTERNAL inline Ex operator OP(Ex a, double b) { return a OP R(b); }  \
    QX_INTERNAL inline Ex operator OP(double a, Ex b) { return R(a) OP b; }
QX_MIXED_OPERATOR(+)
QX_MIXED_OPERATOR(-)
QX_MIXED_OPERATOR(*)
QX_MIXED_OPERATOR(/)
QX_MIXED_OPERATOR(>)
QX_MIXED_OPERATOR(<)
QX_MIXED_OPERATOR(>=)
QX_MIXED_OPERATOR(<=)
#undef QX_MIXED_OPERATOR

// A list over a set (sum, product, maximum, minimum): item(iterator) gives the tree of one element.
// The item factory must stay alive while the tree is walked (use it within one statement).
template <class Item>
QX_INTERNAL Ex List(EOp op, const SUValue& set, const Item& item) {
    Node* n = Arena::New();
    n->kind = Node::Kind::List;
    n->op = op;
    n->list.set = &set;
    n->list.textSet = std::is_invocable_v<const Item&, QX_StringSetIter&>;
    n->list.context = &item;
    n->list.make = [](const void* context, QX_SetIter& iterator) -> const Node* {
        const Item& f = *static_cast<const Item*>(context);
        if constexpr (std::is_invocable_v<const Item&, QX_StringSetIter&>)
            return f(static_cast<QX_StringSetIter&>(iterator)).n;
        else
            return f(static_cast<QX_IntegerSetIter&>(iterator)).n;
    };
    return Ex{n};
}
template <class Item>
QX_INTERNAL Ex Sum(const SUValue& set, const Item& item) {
    return List(EOP_SUM, set, item);
}
template <class Item>
QX_INTERNAL Ex Product(const SUValue& set, const Item& item) {
    return List(EOP_PRODUCT, set, item);
}
template <class Item>
QX_INTERNAL Ex MaxOf(const SUValue& set, const Item& item) {
    return List(EOP_MAXLIST, set, item);
}
template <class Item>
QX_INTERNAL Ex MinOf(const SUValue& set, const Item& item) {
    return List(EOP_MINLIST, set, item);
}

// Walks a tree in prefix order; the passes decide what each leaf and operator becomes.
class Walker {
public:
    virtual void Operator(int32_t op) = 0;
    virtual void Variable(QX_VarParam& variable) = 0;
    virtual void Iterator(QX_IntegerSetIter& iterator) = 0;
    virtual void Integer(int32_t value) = 0;
    virtual void Real(double value) = 0;
    virtual void Text(const char* text) = 0;
    QX_INTERNAL void Walk(const Node* n);

protected:
    ~Walker() = default;
};

}  // namespace qx
