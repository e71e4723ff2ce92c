// Reading token streams: infix text, token texts and residual evaluation.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "qxrec/recorder.h"

namespace qxrec {

namespace {

// The shortest decimal text that reads back as exactly the same double, with the decimal point
// independent of locale: 0.1 gives 0.1 and 1.0 gives 1.
std::string RealText(double v) {
    // The shortest form of a double takes about 24 characters at most, so the conversion cannot
    // run out of room and its error code needs no check. No terminating zero is written, so the
    // string is built from the end pointer.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Reads the token's number as an opcode, so callers must have established that the token is an
// operator. An opcode that the table lacks throws, which lets callers use the reference without a
// check.
const zkt::OpInfo& OpOf(const zkt::Token& t) {
    const zkt::OpInfo* op = zkt::FindOp(t.number);
    if (!op) throw std::runtime_error("unknown opcode " + std::to_string(t.number));
    return *op;
}

// Decides between name(a, b) and (a name b) when printing. A printed name that starts with a
// lower-case letter counts as a function, except the logical and/or, which are words too but stand
// between their operands.
bool IsFunction(const zkt::OpInfo& op) {
    return op.arity == -1 ||
           (op.printed[0] >= 'a' && op.printed[0] <= 'z' && op.value != EOP_AND && op.value != EOP_OR);
}

// Turns a prefix stream, where an operator precedes its operands, into infix text by recursive
// descent. The tokens for SUB, a, MUL, b, c become (a - (b * c)). Only a reference to the tokens
// is kept, so they must outlive the writer.
class InfixWriter {
public:
    InfixWriter(const std::vector<zkt::Token>& tokens, const QX_Containable* root) : m_t(tokens), m_root(root) {}

    // Consumes exactly one complete subtree and leaves the shared position m_i just behind it,
    // which is how the next operand's call finds its start.
    std::string Tree() {
        if (m_i >= m_t.size()) throw std::runtime_error("token stream ends early");
        const zkt::Token& t = m_t[m_i++];
        switch (t.kind) {
            case zkt::TokenKind::Var: return PathOf(t.object, m_root);
            case zkt::TokenKind::Iter: return std::to_string(t.number);
            case zkt::TokenKind::Int: return std::to_string(t.number);
            case zkt::TokenKind::Real: return RealText(t.real);
            case zkt::TokenKind::Text: return "\"" + t.Text() + "\"";
            case zkt::TokenKind::Op: break;
        }
        const zkt::OpInfo& op = OpOf(t);
        if (op.value == EOP_TIME) return "time";
        if (op.arity == -1) {
            std::string out = std::string(op.printed) + "(";
            bool first = true;
            // A nested list consumes its own end token inside Tree, so the first end token seen
            // here belongs to this list.
            while (m_i < m_t.size() && !(m_t[m_i].kind == zkt::TokenKind::Op && m_t[m_i].number == EOP_END)) {
                out += (first ? "" : ", ") + Tree();
                first = false;
            }
            if (m_i >= m_t.size()) throw std::runtime_error("list without its end");
            ++m_i;
            return out + ")";
        }
        if (op.arity == 1) {
            std::string a = Tree();
            if (IsFunction(op)) return std::string(op.printed) + "(" + a + ")";
            return std::string(op.printed) + "(" + a + ")";
        }
        if (op.arity == 2) {
            // Two declarators are evaluated left to right, so a gets the first operand. As
            // arguments of one call their order would be unspecified and the operands could swap.
            std::string a = Tree(), b = Tree();
            if (IsFunction(op)) return std::string(op.printed) + "(" + a + ", " + b + ")";
            // Every infix operation gets its own parentheses, so the text shows the tree without
            // relying on precedence.
            return "(" + a + " " + op.printed + " " + b + ")";
        }
        return op.printed;
    }

    bool Done() const { return m_i >= m_t.size(); }

private:
    const std::vector<zkt::Token>& m_t;
    const QX_Containable* m_root;
    size_t m_i = 0;
};

// Walks the same prefix order as InfixWriter but reduces each subtree to a value at once. It holds
// references to both the tokens and the lookup, which must outlive it.
class Evaluator {
public:
    Evaluator(const std::vector<zkt::Token>& tokens, const Lookup& lookup) : m_t(tokens), m_lookup(lookup) {}

    EvalValue Tree() {
        if (m_i >= m_t.size()) throw std::runtime_error("token stream ends early");
        const zkt::Token& t = m_t[m_i++];
        switch (t.kind) {
            case zkt::TokenKind::Var: return Variable(t.object);
            case zkt::TokenKind::Iter:
            case zkt::TokenKind::Int: return Num(t.number);
            case zkt::TokenKind::Real: return Num(t.real);
            case zkt::TokenKind::Text: return EvalValue{true, 0.0, t.Text()};
            case zkt::TokenKind::Op: break;
        }
        const zkt::OpInfo& op = OpOf(t);
        if (op.arity == -1) return List(op.value);
        if (op.value == EOP_TIME) return Num(QX_Variable::Time());
        if (op.arity == 1) return Unary(op.value, Tree());
        // Both operands are always read, even where the first already settles an and/or, because
        // the position must move past the second. Separate statements keep their order.
        EvalValue a = Tree();
        EvalValue b = Tree();
        return Binary(op.value, a, b);
    }

    bool Done() const { return m_i >= m_t.size(); }

private:
    static EvalValue Num(double v) { return EvalValue{false, v, {}}; }

    // The lookup's answer takes precedence over the value held by the object, so a caller can
    // evaluate at other values without changing the model. With no lookup, or no answer from it,
    // the object's current value is used.
    EvalValue Variable(const QX_Containable* object) {
        if (m_lookup)
            if (auto v = m_lookup(object)) return *v;
        if (auto* s = dynamic_cast<const QX_STRINGPARAMETER*>(object)) return EvalValue{true, 0.0, s->v()};
        if (auto* p = dynamic_cast<const QX_VarParam*>(object)) return Num(p->Attribute(QX_Attr::VALUE).Real());
        throw std::runtime_error("operand is no value member");
    }

    EvalValue List(int32_t op) {
        std::vector<double> items;
        while (m_i < m_t.size() && !(m_t[m_i].kind == zkt::TokenKind::Op && m_t[m_i].number == EOP_END))
            items.push_back(Tree().number);
        if (m_i >= m_t.size()) throw std::runtime_error("list without its end");
        ++m_i;
        double out = op == EOP_PRODUCT ? 1.0 : 0.0;
        // The search starts at minus infinity so that negative items count: for -3 and -7 the
        // result is -3, where a start at 0 would give 0. An empty list gives 0 instead of an
        // infinity.
        if (op == EOP_MAXLIST) out = items.empty() ? 0.0 : -INFINITY;
        if (op == EOP_MINLIST) out = items.empty() ? 0.0 : INFINITY;
        for (double v : items) {
            switch (op) {
                case EOP_SUM: out += v; break;
                case EOP_PRODUCT: out *= v; break;
                case EOP_MAXLIST: out = std::max(out, v); break;
                default: out = std::min(out, v); break;
            }
        }
        return Num(out);
    }

    // Arguments outside a function's domain do not throw: the square root of -1 gives NaN and the
    // logarithm of 0 minus infinity, and these carry on into the result.
    static EvalValue Unary(int32_t op, const EvalValue& a) {
        double x = a.number;
        switch (op) {
            case EOP_UPLUS: return Num(x);
            case EOP_NEG: return Num(-x);
            case EOP_LATCH: return Num(x);  // the host's latch: taken as the identity
            // Rounds down, not towards zero: -2.5 becomes -3.
            case EOP_INT: return Num(std::floor(x));
            case EOP_SQRT: return Num(std::sqrt(x));
            case EOP_EXP: return Num(std::exp(x));
            case EOP_LN: return Num(std::log(x));
            case EOP_ABS: return Num(std::fabs(x));
            case EOP_SQR: return Num(x * x);
            default: throw std::runtime_error("opcode " + std::to_string(op) + " is not unary");
        }
    }

    static EvalValue Binary(int32_t op, const EvalValue& a, const EvalValue& b) {
        if (a.isText || b.isText) {
            // Texts only meet texts in comparisons; equality ignores case.
            int c = SUValue::CompareCI(a.isText ? a.text.c_str() : "", b.isText ? b.text.c_str() : "");
            if (op == EOP_EQ) return Num(c == 0 ? 1.0 : 0.0);
            if (op == EOP_NE) return Num(c != 0 ? 1.0 : 0.0);
            // Ordering and logical operators on texts end here too, not only arithmetic.
            throw std::runtime_error("a text stands in arithmetic");
        }
        double x = a.number, y = b.number;
        switch (op) {
            case EOP_AND: return Num(x != 0.0 && y != 0.0);
            case EOP_OR: return Num(x != 0.0 || y != 0.0);
            // Comparisons are exact, without a tolerance, and yield 1 or 0 as ordinary numbers
            // that can enter further arithmetic.
            case EOP_EQ: return Num(x == y);
            case EOP_GT: return Num(x > y);
            case EOP_LT: return Num(x < y);
            case EOP_GE: return Num(x >= y);
            case EOP_LE: return Num(x <= y);
            case EOP_NE: return Num(x != y);
            case EOP_ADD: return Num(x + y);
            case EOP_SUB: return Num(x - y);
            case EOP_MUL: return Num(x * y);
            case EOP_DIV: return Num(x / y);
            case EOP_POW: return Num(std::pow(x, y));
            case EOP_DELAY: return Num(x);  // no history here: the current value
            case EOP_MAX2: return Num(std::max(x, y));
            case EOP_MIN2: return Num(std::min(x, y));
            default: throw std::runtime_error("opcode " + std::to_string(op) + " is not binary");
        }
    }

    const std::vector<zkt::Token>& m_t;
    const Lookup& m_lookup;
    size_t m_i = 0;
};

}  // namespace

// A malformed stream does not throw here: the error's message in angle brackets replaces the whole
// text, so an empty stream gives <token stream ends early>.
std::string Infix(const std::vector<zkt::Token>& tokens, const QX_Containable* root) {
    try {
        InfixWriter w(tokens, root);
        std::string out = w.Tree();
        if (!w.Done()) out += " <trailing tokens>";
        return out;
    } catch (const std::exception& e) {
        return std::string("<") + e.what() + ">";
    }
}

// Gives one entry per token in stream order without building the tree, so incomplete streams and
// unknown opcodes can still be listed.
std::vector<std::string> TokenTexts(const std::vector<zkt::Token>& tokens, const QX_Containable* root) {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (auto& t : tokens) {
        switch (t.kind) {
            case zkt::TokenKind::Op:
                out.push_back(t.number == EOP_TIME ? "time" : "op:" + std::to_string(t.number));
                break;
            case zkt::TokenKind::Var:
                out.emplace_back("var:");
                AppendPath(out.back(), t.object, root);
                break;
            case zkt::TokenKind::Iter: out.push_back("iter:" + std::to_string(t.number)); break;
            case zkt::TokenKind::Int: out.push_back("int:" + std::to_string(t.number)); break;
            case zkt::TokenKind::Real: out.push_back("real:" + RealText(t.real)); break;
            case zkt::TokenKind::Text: out.push_back("text:" + t.Text()); break;
        }
    }
    return out;
}

// Unlike Infix, lets errors reach the caller. The stream must hold exactly one numeric tree: SUB,
// x, 3 with x looked up as 5 returns 2.
double Evaluate(const std::vector<zkt::Token>& tokens, const Lookup& lookup) {
    Evaluator ev(tokens, lookup);
    EvalValue v = ev.Tree();
    if (!ev.Done()) throw std::runtime_error("tokens left after the residual");
    if (v.isText) throw std::runtime_error("the residual is a text");
    return v.number;
}

}  // namespace qxrec
