// One statement of the polymer stream's attribute block, built whole before it is sent, and what
// the block's files share: its group and the test for a stream without catalyst sites.
#pragma once

#include <cstdint>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/exports.h"
#include "frame/helpers.h"
#include "frame/pass.h"
#include "streams/polymer/polystream.h"
#include "streams/stream_shared.h"

namespace qx::stream {

QX_INTERNAL_BEGIN

// The intersection of two sets, in the first one's order (integer or text sets alike).
inline QX_SetValue Intersection(const SUValue& first, const SUValue& second) {
    if (first.IsTextSet()) return Common(first, second);
    QX_IntSetValue common(first);
    common *= second;
    return common;
}

// Whether the text is an element of the set.
inline bool In(const char* text, const QX_STRINGSET& set) { return ValueContains(text, set.v()) != 0; }

// The statement builder's type keeps the default visibility, since the exported stream's equations
// capture it in lambdas and a visible closure may not hold a hidden type; its members are hidden
// one by one.
QX_INTERNAL_END

// Builds one statement: every element it names is looked up while its expression is built, and a
// statement that names an element its array does not hold is not sent, in either pass, so that no
// element is ever made on demand. Sums are gathered term by term at once and sent as lists over
// their terms' positions, which gives the same tokens as a list over the set itself.
template <class Pass>
class Statement {
public:
    // eq: the pass; group: the statement's group; standIn: an operand that takes the place of a
    // missing element in a statement that is not sent.
    QX_INTERNAL Statement(Pass& eq, int32_t group, QX_VarParam& standIn)
        : m_eq(eq), m_group(group), m_standIn(standIn) {}

    // The element of an array at that key.
    template <class A, class... K>
    QX_INTERNAL Ex operator()(A& array, K... key) {
        auto* x = At(array, key...);
        if (x != nullptr) return V(*x);
        m_complete = false;
        return V(m_standIn);
    }

    // sum(x in set: term(x)), x a text (const char*) or a number (int32_t) as the set holds.
    template <class F>
    QX_INTERNAL Ex Sum(const SUValue& set, const F& term) {
        std::vector<Ex> items;
        if constexpr (std::is_invocable_v<const F&, const char*>) {
            QX_StringSetIter x(set);
            while (x.Next()) items.push_back(term(x.v()));
        } else {
            QX_IntegerSetIter x(set);
            while (x.Next()) items.push_back(term(x.v()));
        }
        return List(std::move(items));
    }

    // sum(s in outer, j in inner: term(s, j)): one list, the outer set's loop outside.
    template <class F>
    QX_INTERNAL Ex Sum(const SUValue& outer, const SUValue& inner, const F& term) {
        std::vector<Ex> items;
        QX_StringSetIter s(outer);
        while (s.Next()) {
            QX_IntegerSetIter j(inner);
            while (j.Next()) items.push_back(term(s.v(), j.v()));
        }
        return List(std::move(items));
    }

    // lhs = rhs.
    QX_INTERNAL void Equation(const char* name, Ex lhs, Ex rhs) {
        if (m_complete) m_eq.Equation(m_group, name, lhs, rhs);
        Reset();
    }

    // An equation given as its residual tree.
    QX_INTERNAL void Tree(const char* name, Ex tree) {
        if (m_complete) m_eq.Tree(m_group, name, tree);
        Reset();
    }

    // residual: +x, which holds x at zero.
    QX_INTERNAL void Zero(const char* name, Ex x) { Tree(name, Op(EOP_UPLUS, x)); }

private:
    // The terms of one list and the positions it runs over.
    struct Terms {
        QX_INTERNAL explicit Terms(std::vector<Ex> terms)
            : items(std::move(terms)), positions(RangeTo(static_cast<int64_t>(items.size()))) {}
        QX_INTERNAL Ex operator()(QX_IntegerSetIter& i) const { return items[static_cast<size_t>(i.v() - 1)]; }
        std::vector<Ex> items;
        QX_IntSetValue positions;
    };

    QX_INTERNAL Ex List(std::vector<Ex> items) {
        const Terms& terms = m_lists.emplace_back(std::move(items));
        return qx::Sum(terms.positions, terms);
    }

    QX_INTERNAL void Reset() {
        m_complete = true;
        m_lists.clear();
    }

    Pass& m_eq;
    int32_t m_group;
    QX_VarParam& m_standIn;
    bool m_complete = true;
    std::deque<Terms> m_lists;  // stable addresses: the lists' nodes point at them
};

QX_INTERNAL_BEGIN

// The group of the attribute block's statements (G+82).
inline constexpr int32_t kAttributeGroup = 82;

// Whether the stream has no catalyst sites: its site set is empty.
inline bool NoSites(QX_POLYMERSTREAM& s) { return (*s.SITES).v() == QX_SetValue(SU_SET); }

// A statement of the attribute block; the stream's EPS stands in for an element it lacks.
template <class Pass>
Statement<Pass> AttributeStatement(Pass& eq, QX_POLYMERSTREAM& s) {
    return Statement<Pass>(eq, kAttributeGroup, *s.EPS);
}

QX_INTERNAL_END

}  // namespace qx::stream
