// What the material and the polymer stream share: the option and port tests and element loops of
// their assignments, the sums of their evaluation helpers, the sensor's map of references and the
// reconcile script.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "zktexp/wrappers.h"

namespace qx::stream {

// Name pairs of the sensor's references that differ from the stream members they refer to: each
// text ends with a NUL, and an empty text closes the list. "TSTREAM" is the stream's T and "Z" its
// ZN; the others carry the names of the stream members they refer to.
inline constexpr char kSensorExternals[] = "TSTREAM\0T\0Z\0ZN\0";
static_assert(sizeof kSensorExternals == 16);

// Copies the specified fractions or component flows of the chosen composition basis from the
// stream's current values.
inline constexpr const char* kReconcileScript[] = {
    "Reconcile",
    "RECONCILE\n",
    "\n",
    "Function RECONCILE\n",
    " SET RTCOMPS = ComponentList.components\n",
    "  FOR each comp in rtcomps\n",
    "   IF (CompBasis.value = \"Mole-Frac\") THEN\n",
    "    ZR(comp).value = Zn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Frac\") THEN\n",
    "    ZmR(comp).value = Zmn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Frac\") THEN\n",
    "    ZvlstdR(comp).value = Zvlstdn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mole-Flow\") THEN\n",
    "    FcR(comp).value = Fcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Flow\") THEN\n",
    "    FmcR(comp).value = Fmcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Flow\") THEN\n",
    "    FvlstdcR(comp).value = Fvlstdcn(comp).value\n",
    "   END IF\n",
    "  Next\n",
    "End Function \n",
    nullptr,
};

// Whether an option holds the text, without regard to case.
inline bool Is(const char* literal, const QX_STRINGPARAMETER& option) {
    return SUValue::CompareCI(literal, option.v()) == 0;
}

// Whether a port's logical flag is set: the host's mark of a connected port.
inline bool Connected(QX_GENERICPORT& port) { return LogicalNot((*port.m_logicalFlag).v()) == 0; }

// Whether an option's text is an element of the set text.
inline bool IsOneOf(const QX_STRINGPARAMETER& option, const char* setText) {
    return ValueContains(option.v(), QX_StrSetValue(setText)) != 0;
}

// The element of an array with that key, or null; unlike the lookup it never makes one.
inline QX_Type* Existing(const QX_Matrix& array, const std::vector<zkt::Index>& key) { return array.FindElement(key); }
inline zkt::Index Key(int32_t i) { return zkt::Index::Int(i); }
inline zkt::Index Key(const char* s) { return zkt::Index::Text(s); }

// Calls f with each element of a text-indexed array named by the set, in the set's order; names
// that the array does not hold are passed over.
template <class Array, class F>
void Each(Array& array, const SUValue& set, const F& f) {
    QX_StringSetIter s(set);
    while (s.Next())
        if (Existing(array, {Key(s.v())}) != nullptr) f(array(s.v()));
}

// The loop form of an optional sub-model: the range 1..n, n = 1 while its head condition holds;
// f runs for the element that exists.
template <class Array, class F>
void EachElement(Array& array, bool exists, const F& f) {
    QX_IntegerSetIter i(RangeTo(exists ? 1 : 0));
    while (i.Next())
        if (Existing(array, {Key(i.v())}) != nullptr) f(array(i.v()));
}

// Calls f with each element of the array whose key runs over the product of the index sets, the
// first set outermost; keys that the array does not hold are passed over.
inline void EachKey(QX_Matrix& array, const std::vector<const SUValue*>& sets, const std::function<void(QX_Type&)>& f,
                    std::vector<zkt::Index> key = {}) {
    if (key.size() == sets.size()) {
        if (QX_Type* x = Existing(array, key)) f(*x);
        return;
    }
    const SUValue& set = *sets[key.size()];
    for (int i = 0; i < set.SetSize(); ++i) {
        auto next = key;
        next.push_back(set.IsTextSet() ? Key(set.String(i)) : Key(set.Integer(i)));
        EachKey(array, sets, f, next);
    }
}

// The element of an array at that key, or null; never makes one.
template <class Array, class... K>
auto* At(Array& array, K... key) {
    using T = std::remove_reference_t<decltype(array(key...))>;
    return static_cast<T*>(array.FindElement({Key(key)...}));
}

// Sums over a text set; a name that one of the arrays does not hold adds nothing.
template <class A>
double Sum(const SUValue& set, A& a) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        return x != nullptr ? x->v() : 0.0;
    });
}
template <class A, class B>
double SumOfProducts(const SUValue& set, A& a, B& b) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        auto* y = At(b, i.v());
        return x != nullptr && y != nullptr ? x->v() * y->v() : 0.0;
    });
}
template <class A, class B>
double SumOfQuotients(const SUValue& set, A& a, B& b) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        auto* y = At(b, i.v());
        return x != nullptr && y != nullptr ? x->v() / y->v() : 0.0;
    });
}

// The names of first that second also holds, in first's order.
inline QX_StrSetValue Common(const SUValue& first, const SUValue& second) {
    QX_StrSetValue common(first);
    common *= second;
    return common;
}

// The caller's current element when the feed index holds it; empty otherwise.
inline QX_StrSetValue FedElement(const SUValue& feedIndex, QX_StringSetIter& it) {
    QX_StrSetValue one(nullptr);
    one += it.v();
    one *= feedIndex;
    return one;
}

// The mixing rule of assays or blends for the caller's component e: over the names j of the set,
// the specified value of j times model j's composition of e.
template <class Spec, class Models, class Pick>
double Mix(const SUValue& names, Spec& spec, Models& models, const Pick& pick, const char* e) {
    return eval::Sigma(names, [&](QX_StringSetIter& j) {
        auto* x = At(spec, j.v());
        auto* model = At(models, j.v());
        if (x == nullptr || model == nullptr) return 0.0;
        auto* z = At(pick(*model), e);
        return z != nullptr ? x->v() * z->v() : 0.0;
    });
}
inline constexpr auto Moles = [](auto& model) -> auto& { return model.ZN; };
inline constexpr auto Masses = [](auto& model) -> auto& { return model.ZMN; };
inline constexpr auto Volumes = [](auto& model) -> auto& { return model.ZVLSTDN; };

}  // namespace qx::stream
