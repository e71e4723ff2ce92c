// The residual rules of the expression builder, as a table of cases.
#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <map>

#include "frame/expr.h"

namespace {

using qx::Ex;
using qx::I;
using qx::R;
using qx::V;

// Prints a tree in prefix order as "op:20 var:x real:-1 ...".
class Printer final : public qx::Walker {
public:
    // Keeps a reference to the map, so the map must outlive the printer.
    explicit Printer(const std::map<const QX_VarParam*, std::string>& names) : m_names(names) {}
    std::string text;
    void Operator(int32_t op) override { Add("op:" + std::to_string(op)); }
    // The lookup is by the variable's address; at() throws for a variable that has no entry, so
    // each one used in a tree needs a name in the map.
    void Variable(QX_VarParam& v) override { Add("var:" + m_names.at(&v)); }
    void Iterator(QX_IntegerSetIter& it) override { Add("iter:" + std::to_string(it.v())); }
    void Integer(int32_t value) override { Add("int:" + std::to_string(value)); }
    void Real(double value) override {
        char buf[32];
        // to_chars gives the shortest text that reads back as the same value, so -5.0 becomes "-5"
        // and 0.25 stays "0.25". It writes no terminating null, hence the string is built from the
        // range up to r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        Add("real:" + std::string(buf, r.ptr));
    }
    void Text(const char* t) override { Add(std::string("text:") + t); }

private:
    void Add(const std::string& s) { text += (text.empty() ? "" : " ") + s; }
    const std::map<const QX_VarParam*, std::string>& m_names;
};

// Whole token strings are compared, so operand order and the kind of a literal count as well: x =
// 1.0 - y must give real:-1, but x = 1 - y must give int:-1.
TEST(ResidualRules, Table) {
    QX_REALVARIABLE x, a, b, y;
    std::map<const QX_VarParam*, std::string> names{{&x, "x"}, {&a, "a"}, {&b, "b"}, {&y, "y"}};
    // A new Printer for each call starts with empty text, so no tokens carry over from the case
    // before.
    auto print = [&](Ex e) {
        Printer p(names);
        p.Walk(e.n);
        return p.text;
    };
    struct Case {
        const char* what;
        // Held as a function so that the tree is built only when the loop calls it, after the
        // arena mark is taken.
        std::function<Ex()> residual;
        const char* tokens;
    } cases[] = {
        {"x = 0", [&] { return qx::Residual(V(x), I(0)); }, "op:1 var:x"},
        {"x = 0.0", [&] { return qx::Residual(V(x), R(0.0)); }, "op:1 var:x"},
        {"0 = e", [&] { return qx::Residual(I(0), V(a) + V(b)); }, "op:15 op:19 var:a var:b"},
        {"x = 5", [&] { return qx::Residual(V(x), I(5)); }, "op:19 real:-5 var:x"},
        {"x = 1", [&] { return qx::Residual(V(x), R(1.0)); }, "op:19 real:-1 var:x"},
        {"x = a", [&] { return qx::Residual(V(x), V(a)); }, "op:20 var:x var:a"},
        {"x = a - b", [&] { return qx::Residual(V(x), V(a) - V(b)); }, "op:19 var:x op:20 var:b var:a"},
        {"x = 1.0 - y", [&] { return qx::Residual(V(x), R(1.0) - V(y)); }, "op:19 var:x op:19 real:-1 var:y"},
        {"x = 1 - y", [&] { return qx::Residual(V(x), I(1) - V(y)); }, "op:19 var:x op:19 int:-1 var:y"},
        {"x = -a", [&] { return qx::Residual(V(x), -V(a)); }, "op:19 var:x var:a"},
        {"x = a - 2", [&] { return qx::Residual(V(x), V(a) - I(2)); }, "op:20 var:x op:19 int:-2 var:a"},
        {"x = 5 (integer)", [&] { return qx::Residual(V(x), I(5)); }, "op:19 real:-5 var:x"},
        {"x = a * 3", [&] { return qx::Residual(V(x), V(a) * I(3)); }, "op:20 var:x op:21 int:3 var:a"},
        {"x = a + 3", [&] { return qx::Residual(V(x), V(a) + R(3.0)); }, "op:20 var:x op:19 real:3 var:a"},
        {"x = a / 4", [&] { return qx::Residual(V(x), V(a) / I(4)); }, "op:20 var:x op:21 real:0.25 var:a"},
        {"x = a / b", [&] { return qx::Residual(V(x), V(a) / V(b)); }, "op:20 var:x op:22 var:a var:b"},
        {"x = a - (2 - y)", [&] { return qx::Residual(V(x), V(a) - (I(2) - V(y))); },
         "op:20 var:x op:19 var:a op:19 int:-2 var:y"},
        {"x = exp(a)", [&] { return qx::Residual(V(x), qx::Exp(V(a))); }, "op:20 var:x op:36 var:a"},
    };
    for (auto& c : cases) {
        // The mark comes before the tree is built and the release after it has been printed,
        // because the walk still reads the nodes.
        size_t mark = qx::Arena::Mark();
        EXPECT_EQ(print(c.residual()), c.tokens) << c.what;
        qx::Arena::Release(mark);
    }
}

TEST(ResidualRules, NoSubtractionHasANumberSubtractionOrNegationSecond) {
    // Checks the invariant on every subtraction node of a few nested trees.
    QX_REALVARIABLE a, b, c;
    // A std::function rather than auto, since the lambda calls itself through the captured name.
    std::function<bool(const qx::Node*)> ok = [&](const qx::Node* n) -> bool {
        if (!n) return true;
        if (n->kind == qx::Node::Kind::Op && n->op == EOP_SUB) {
            // Read without a null check: a subtraction node must have a second operand.
            const qx::Node* s = n->b;
            if (s->kind == qx::Node::Kind::Int || s->kind == qx::Node::Kind::Real) return false;
            if (s->kind == qx::Node::Kind::Op && (s->op == EOP_SUB || s->op == EOP_NEG)) return false;
        }
        // Descends into both operands, so a violation at any depth fails the whole tree.
        return ok(n->a) && ok(n->b);
    };
    size_t mark = qx::Arena::Mark();
    EXPECT_TRUE(ok((V(a) - (V(b) - (V(c) - I(1)))).n));
    EXPECT_TRUE(ok((V(a) - -(V(b) - V(c))).n));
    // Covers Residual itself, with a subtraction on the left and a number subtracted on the right.
    EXPECT_TRUE(ok(qx::Residual(V(a) - V(b), (I(3) - V(c)) - R(2.5)).n));
    qx::Arena::Release(mark);
}

}  // namespace
