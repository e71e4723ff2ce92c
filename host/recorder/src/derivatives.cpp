// Exact derivatives of token trees: the evaluator's arithmetic carried along with the partial
// derivatives by the tree's variables (forward mode), for the solve step's Jacobian.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "qxrec/solve.h"

namespace qxrec {

namespace {

// A value of the tree and its derivatives by the equation's columns; texts carry none.
struct Dual {
    bool isText = false;
    std::string text;
    double v = 0.0;
    std::vector<double> d;
};

class Differentiator {
public:
    Differentiator(const std::vector<zkt::Token>& tokens, const std::vector<const QX_Containable*>& columns)
        : m_t(tokens), m_columns(columns) {}

    Dual Tree() {
        if (m_i >= m_t.size()) throw std::runtime_error("token stream ends early");
        const zkt::Token& t = m_t[m_i++];
        switch (t.kind) {
            case zkt::TokenKind::Var: return Variable(t.object);
            case zkt::TokenKind::Iter:
            case zkt::TokenKind::Int: return Num(t.number);
            case zkt::TokenKind::Real: return Num(t.real);
            case zkt::TokenKind::Text: {
                Dual text;
                text.isText = true;
                text.text = t.Text();
                return text;
            }
            case zkt::TokenKind::Op: break;
        }
        const zkt::OpInfo* op = zkt::FindOp(t.number);
        if (op == nullptr) throw std::runtime_error("unknown opcode " + std::to_string(t.number));
        if (op->arity == -1) return List(op->value);
        if (op->value == EOP_TIME) return Num(QX_Variable::Time());
        if (op->arity == 1) return Unary(op->value, Tree());
        if (op->arity != 2) throw std::runtime_error("opcode " + std::to_string(op->value) + " stands as an operand");
        Dual a = Tree();
        Dual b = Tree();
        return Binary(op->value, std::move(a), std::move(b));
    }

    bool Done() const { return m_i >= m_t.size(); }

private:
    Dual Num(double v) const {
        Dual out;
        out.v = v;
        out.d.assign(m_columns.size(), 0.0);
        return out;
    }

    Dual Variable(const QX_Containable* object) {
        if (auto* s = dynamic_cast<const QX_STRINGPARAMETER*>(object)) {
            Dual text;
            text.isText = true;
            text.text = s->v();
            return text;
        }
        auto* p = dynamic_cast<const QX_VarParam*>(object);
        if (p == nullptr) throw std::runtime_error("operand is no value member");
        Dual out = Num(p->Attribute(QX_Attr::VALUE).Real());
        auto at = std::find(m_columns.begin(), m_columns.end(), object);
        if (at != m_columns.end()) out.d[static_cast<size_t>(at - m_columns.begin())] = 1.0;
        return out;
    }

    static void Number(const Dual& x) {
        if (x.isText) throw std::runtime_error("a text stands in arithmetic");
    }

    // out.d = a * x.d + b * y.d, where a term whose derivative is 0 adds nothing (so that an
    // infinite factor never meets a zero derivative).
    static void Combine(Dual& out, double a, const Dual& x, double b, const Dual& y) {
        for (size_t k = 0; k < out.d.size(); ++k) {
            double s = 0.0;
            if (x.d[k] != 0.0) s += a * x.d[k];
            if (y.d[k] != 0.0) s += b * y.d[k];
            out.d[k] = s;
        }
    }

    static Dual Scaled(Dual x, double value, double factor) {
        x.v = value;
        for (double& e : x.d)
            if (e != 0.0) e *= factor;
        return x;
    }

    Dual List(int32_t op) {
        std::vector<Dual> items;
        while (m_i < m_t.size() && !(m_t[m_i].kind == zkt::TokenKind::Op && m_t[m_i].number == EOP_END)) {
            items.push_back(Tree());
            Number(items.back());
        }
        if (m_i >= m_t.size()) throw std::runtime_error("list without its end");
        ++m_i;
        Dual out = Num(op == EOP_PRODUCT ? 1.0 : 0.0);
        if (op == EOP_SUM) {
            for (const Dual& x : items) {
                out.v += x.v;
                for (size_t k = 0; k < out.d.size(); ++k) out.d[k] += x.d[k];
            }
        } else if (op == EOP_PRODUCT) {
            for (const Dual& x : items) {
                Dual next = Num(out.v * x.v);
                Combine(next, x.v, out, out.v, x);
                out = std::move(next);
            }
        } else if (!items.empty()) {
            // The first of equal extremes is the one taken, as the evaluator takes it.
            size_t pick = 0;
            for (size_t k = 1; k < items.size(); ++k) {
                const bool better = op == EOP_MAXLIST ? items[pick].v < items[k].v : items[k].v < items[pick].v;
                if (better) pick = k;
            }
            out = std::move(items[pick]);
        }
        return out;
    }

    Dual Unary(int32_t op, Dual a) {
        Number(a);
        const double x = a.v;
        switch (op) {
            case EOP_UPLUS:
            case EOP_LATCH: return a;  // the host's latch: taken as the identity
            case EOP_NEG: return Scaled(std::move(a), -x, -1.0);
            case EOP_INT: return Num(std::floor(x));
            case EOP_SQRT: return Scaled(std::move(a), std::sqrt(x), 0.5 / std::sqrt(x));
            case EOP_EXP: return Scaled(std::move(a), std::exp(x), std::exp(x));
            case EOP_LN: return Scaled(std::move(a), std::log(x), 1.0 / x);
            case EOP_ABS: return Scaled(std::move(a), std::fabs(x), x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0);
            case EOP_SQR: return Scaled(std::move(a), x * x, 2.0 * x);
            default: throw std::runtime_error("opcode " + std::to_string(op) + " is not unary");
        }
    }

    Dual Binary(int32_t op, Dual a, Dual b) {
        if (a.isText || b.isText) {
            // Texts only meet texts in comparisons; equality ignores case.
            const int c = SUValue::CompareCI(a.isText ? a.text.c_str() : "", b.isText ? b.text.c_str() : "");
            if (op == EOP_EQ) return Num(c == 0 ? 1.0 : 0.0);
            if (op == EOP_NE) return Num(c != 0 ? 1.0 : 0.0);
            throw std::runtime_error("a text stands in arithmetic");
        }
        const double x = a.v, y = b.v;
        Dual out = Num(0.0);
        switch (op) {
            case EOP_AND: return Num(x != 0.0 && y != 0.0);
            case EOP_OR: return Num(x != 0.0 || y != 0.0);
            case EOP_EQ: return Num(x == y);
            case EOP_GT: return Num(x > y);
            case EOP_LT: return Num(x < y);
            case EOP_GE: return Num(x >= y);
            case EOP_LE: return Num(x <= y);
            case EOP_NE: return Num(x != y);
            case EOP_ADD:
                out.v = x + y;
                Combine(out, 1.0, a, 1.0, b);
                return out;
            case EOP_SUB:
                out.v = x - y;
                Combine(out, 1.0, a, -1.0, b);
                return out;
            case EOP_MUL:
                out.v = x * y;
                Combine(out, y, a, x, b);
                return out;
            case EOP_DIV:
                out.v = x / y;
                Combine(out, 1.0 / y, a, -out.v / y, b);
                return out;
            case EOP_POW:
                out.v = std::pow(x, y);
                Combine(out, y * std::pow(x, y - 1.0), a, out.v * std::log(x), b);
                return out;
            case EOP_DELAY:
                return a;  // no history here: the current value
            // The evaluator's max and min take the first operand on a tie.
            case EOP_MAX2: return x < y ? b : a;
            case EOP_MIN2: return y < x ? b : a;
            default: throw std::runtime_error("opcode " + std::to_string(op) + " is not binary");
        }
    }

    const std::vector<zkt::Token>& m_t;
    const std::vector<const QX_Containable*>& m_columns;
    size_t m_i = 0;
};

}  // namespace

TreeDerivatives Differentiate(const std::vector<zkt::Token>& tokens,
                              const std::function<bool(const QX_Containable*)>& wrt) {
    std::vector<const QX_Containable*> columns;
    for (const zkt::Token& t : tokens)
        if (t.kind == zkt::TokenKind::Var && std::find(columns.begin(), columns.end(), t.object) == columns.end() &&
            (!wrt || wrt(t.object)))
            columns.push_back(t.object);
    Differentiator d(tokens, columns);
    Dual result = d.Tree();
    if (!d.Done()) throw std::runtime_error("tokens left after the residual");
    if (result.isText) throw std::runtime_error("the residual is a text");
    TreeDerivatives out;
    out.value = result.v;
    for (size_t k = 0; k < columns.size(); ++k) out.partials.emplace_back(columns[k], result.d[k]);
    return out;
}

}  // namespace qxrec
