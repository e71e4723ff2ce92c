// What the evaluation helpers of every type share: a sum, product, maximum, minimum or set union
// of a term over a set, computed from current values while assignments run. A type's helper
// (Sigma<n>, Prod<n>, Max<n>, Min<n>, UnionFn<n>) names its set and its term and calls one of these.
#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "frame/exports.h"
#include "zktexp/value.h"

namespace qx::eval {

// The iterator a term takes: text sets are walked with a text iterator, integer sets with an
// integer one. A term is called with the iterator positioned on the current element.
template <class Term>
using IteratorOf =
    std::conditional_t<std::is_invocable_v<const Term&, QX_StringSetIter&>, QX_StringSetIter, QX_IntegerSetIter>;

// Sum of the terms in the set's order, each added to the accumulator; 0.0 over an empty set.
template <class Term>
QX_INTERNAL double Sigma(const SUValue& set, const Term& term) {
    double sum = 0.0;
    IteratorOf<Term> it(set);
    while (it.Next()) sum = term(it) + sum;
    return sum;
}

// Product of the terms, leaving out the element at the 0-based position leaveOut (-1: none);
// 1.0 over an empty set. The left-out element's term is not evaluated.
template <class Term>
QX_INTERNAL double Prod(const SUValue& set, int32_t leaveOut, const Term& term) {
    double product = 1.0;
    int64_t countdown = leaveOut;  // reaches 0 at the left-out element
    IteratorOf<Term> it(set);
    while (it.Next()) {
        if (countdown-- != 0) product = term(it) * product;
    }
    return product;
}

namespace detail {

// The extreme of the terms (n = -1), or whether the term at position n equals v (1.0 or 0.0).
// A position past the end, or any other negative n, leaves the accumulator as it started.
template <class Keep, class Term>
QX_INTERNAL double Extreme(const SUValue& set, int32_t n, double v, double start, const Keep& keep, const Term& term) {
    double accumulator = start;
    int64_t countdown = n;
    IteratorOf<Term> it(set);
    while (it.Next()) {
        if (n == -1) {
            const double t = term(it);
            accumulator = keep(accumulator, t) ? accumulator : t;
        } else if (countdown-- == 0) {
            return term(it) == v ? 1.0 : 0.0;
        }
    }
    return accumulator;
}

}  // namespace detail

// Maximum of the terms, starting from the most negative finite double.
template <class Term>
QX_INTERNAL double Max(const SUValue& set, int32_t n, double v, const Term& term) {
    return detail::Extreme(
        set, n, v, -DBL_MAX, [](double a, double t) { return t <= a; }, term);
}

// Minimum of the terms, starting from the largest finite double.
template <class Term>
QX_INTERNAL double Min(const SUValue& set, int32_t n, double v, const Term& term) {
    return detail::Extreme(
        set, n, v, DBL_MAX, [](double a, double t) { return t >= a; }, term);
}

// One-element sets for the terms of a union.
QX_INTERNAL inline QX_SetValue SetOf(const char* text) {
    QX_SetValue set(SU_STRSET);
    set += text;
    return set;
}
QX_INTERNAL inline QX_SetValue SetOf(int32_t element) { return QX_IntSetValue(element, element); }

// Union of the term sets into result, the helper's one static set: cleared, then the first
// element's set assigned and every later one added. The result stays valid until the helper's
// next call; an empty set leaves it empty.
template <class Term>
QX_INTERNAL QX_SetValue& Union(QX_SetValue& result, const SUValue& set, const Term& term) {
    result.Clear();
    bool first = true;
    IteratorOf<Term> it(set);
    while (it.Next()) {
        const QX_SetValue element(term(it));
        if (first)
            result = element;
        else
            result += element;
        first = false;
    }
    return result;
}

}  // namespace qx::eval
