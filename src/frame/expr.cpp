// Expression nodes, the residual rules and the prefix walk; the nodes come from the arena.
#include "frame/expr.h"

namespace qx {

namespace {

bool IsNumber(const Node* n) { return n->kind == Node::Kind::Int || n->kind == Node::Kind::Real; }
// Matches constant nodes only: an operator tree whose value happens to be zero, such as x - x, is
// not recognised.
bool IsZero(const Node* n) {
    return (n->kind == Node::Kind::Int && n->number == 0) || (n->kind == Node::Kind::Real && n->real == 0.0);
}
double NumberValue(const Node* n) { return n->kind == Node::Kind::Int ? n->number : n->real; }
bool IsOp(const Node* n, int32_t op) { return n->kind == Node::Kind::Op && n->op == op; }

// Operands are linked, not copied, so a subtree may be shared and lives only until the arena
// releases it. Unary operators leave b null and Time leaves both null; Walk skips null operands.
Ex Make(EOp op, const Node* a, const Node* b) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Op;
    n->op = op;
    n->a = a;
    n->b = b;
    return Ex{n};
}

}  // namespace

Ex V(QX_VarParam& variable) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Var;
    n->var = &variable;
    return Ex{n};
}

// Keeps the iterator's address, not its current element, so the iterator must still stand on the
// same element when the tree is walked.
Ex It(QX_IntegerSetIter& iterator) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Iter;
    n->iter = &iterator;
    return Ex{n};
}

Ex I(int32_t value) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Int;
    n->number = value;
    return Ex{n};
}

Ex R(double value) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Real;
    n->real = value;
    return Ex{n};
}

Ex T(const char* text) {
    Node* n = Arena::New();
    n->kind = Node::Kind::Text;
    n->text = text;
    return Ex{n};
}

Ex Time() { return Make(EOP_TIME, nullptr, nullptr); }
Ex Der(QX_Variable& variable) { return V(variable.DERIVATIVE()); }

Ex Op(EOp op, Ex a) { return Make(op, a.n, nullptr); }
Ex Op(EOp op, Ex a, Ex b) { return Make(op, a.n, b.n); }

// Swaps only when the second operand alone is a number: x + 3 becomes 3 + x, while 2 + 3 keeps its
// order and is not folded.
Ex operator+(Ex a, Ex b) {
    if (IsNumber(b.n) && !IsNumber(a.n)) return Make(EOP_ADD, b.n, a.n);
    return Make(EOP_ADD, a.n, b.n);
}

// The negated number keeps its kind: an integer constant stays an integer.
QX_INTERNAL Ex Negated(const Node* number) {
    return number->kind == Node::Kind::Int ? I(-number->number) : R(-number->real);
}

Ex operator-(Ex a, Ex b) {
    if (IsNumber(b.n)) return Negated(b.n) + a;                    // x - m  =>  (-m) + x
    // The inner difference goes through this operator again, so its own rules apply: a - (2 - y)
    // becomes a + (y - 2), then a + (-2 + y).
    if (IsOp(b.n, EOP_SUB)) return a + (Ex{b.n->b} - Ex{b.n->a});  // a - (c - d)  =>  a + (d - c)
    if (IsOp(b.n, EOP_NEG)) return a + Ex{b.n->a};                 // a - (-c)  =>  a + c
    return Make(EOP_SUB, a.n, b.n);
}

Ex operator*(Ex a, Ex b) {
    if (IsNumber(b.n) && !IsNumber(a.n)) return Make(EOP_MUL, b.n, a.n);
    return Make(EOP_MUL, a.n, b.n);
}

Ex operator/(Ex a, Ex b) {
    // The reciprocal is taken in doubles, so an integer divisor does not truncate: x / 4 becomes
    // 0.25 * x.
    if (IsNumber(b.n)) return R(1.0 / NumberValue(b.n)) * a;
    return Make(EOP_DIV, a.n, b.n);
}

Ex operator-(Ex a) {
    if (IsNumber(a.n)) return Negated(a.n);
    return Make(EOP_NEG, a.n, nullptr);
}

// The tests run in order: x = 0 gives +x, 0 = x gives -x, and 0 = 0 takes the first form. The
// unary plus keeps an operator at the root even for a bare variable.
Ex Residual(Ex lhs, Ex rhs) {
    if (IsZero(rhs.n)) return Make(EOP_UPLUS, lhs.n, nullptr);
    if (IsZero(lhs.n)) return Make(EOP_NEG, rhs.n, nullptr);
    // Built here rather than by the subtraction, which would keep an integer constant an integer:
    // x = 5 gives -5.0 + x.
    if (IsNumber(rhs.n)) return Make(EOP_ADD, R(-NumberValue(rhs.n)).n, lhs.n);
    return lhs - rhs;
}

// An operator is reported before its operands: x - 3, stored as -3 + x, arrives as EOP_ADD, -3, x.
void Walker::Walk(const Node* n) {
    switch (n->kind) {
        case Node::Kind::Var: Variable(*n->var); return;
        case Node::Kind::Iter: Iterator(*n->iter); return;
        case Node::Kind::Int: Integer(n->number); return;
        case Node::Kind::Real: Real(n->real); return;
        case Node::Kind::Text: Text(n->text); return;
        case Node::Kind::List: {
            Operator(n->op);
            // The iterator's type must match the one make casts to. Each item's tree is built only
            // when its element is reached, so the arena grows during the walk.
            if (n->list.textSet) {
                QX_StringSetIter it(*n->list.set);
                while (it.Next()) Walk(n->list.make(n->list.context, it));
            } else {
                QX_IntegerSetIter it(*n->list.set);
                while (it.Next()) Walk(n->list.make(n->list.context, it));
            }
            // Closes the operand list, whose length is not announced beforehand; an empty set
            // sends just the operator and this end mark.
            Operator(EOP_END);
            return;
        }
        case Node::Kind::Op:
            Operator(n->op);
            if (n->a) Walk(n->a);
            if (n->b) Walk(n->b);
            return;
    }
}

}  // namespace qx
