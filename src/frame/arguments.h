// What the property sub-models share: option tests, walks and sums over the elements of their
// arrays that never make an element, the defaults of the flowsheet limits and the passing of a
// text-indexed array as a procedure argument.
#pragma once

#include <cstdint>

#include "frame/assign.h"
#include "frame/container.h"
#include "frame/evaluation.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/helpers.h"
#include "zktexp/arrays.h"
#include "zktexp/wrappers.h"

namespace qx::props {

QX_INTERNAL_BEGIN

// Whether an option's text is the literal, ASCII case ignored.
inline bool Is(const char* text, const char* literal) { return SUValue::CompareCI(text, literal) == 0; }

// A registration hook that registers nothing: the plain model of a family whose variants add
// members at fixed places of its order.
struct NoMembers {
    void operator()() const {}
};

// The object bound to a reference, or null while the host has not bound it.
template <class T>
T* Bound(QX_External<T>& reference) {
    return qx::Linked(reference) ? &*reference : nullptr;
}

// The array's element of that name, or null; unlike the array's lookup it never makes one.
inline QX_Type* Existing(const QX_Matrix& array, const char* name) {
    return array.FindElement({zkt::Index::Text(name)});
}

// Whether the array has an element for every name of the set.
inline bool Covers(const QX_Matrix& array, const SUValue& set) {
    QX_StringSetIter i(set);
    while (i.Next())
        if (Existing(array, i.v()) == nullptr) return false;
    return true;
}

// Whether a statement can read every element of an array that may be missing (an unbound
// reference): the array is there and has an element for each name of the set.
inline bool Covers(const QX_Matrix* array, const SUValue& set) { return array != nullptr && Covers(*array, set); }

// Whether every reference a statement reads is bound.
template <class... T>
bool All(const T*... references) {
    return ((references != nullptr) && ...);
}

// Calls f with each element of the array named by the set, in the set's order; names the array has
// no element for are passed over.
template <class Array, class F>
void EachElement(Array& array, const SUValue& set, const F& f) {
    QX_StringSetIter i(set);
    while (i.Next())
        if (Existing(array, i.v()) != nullptr) f(array(i.v()));
}

// The array's elements over the set fixed (SPEC 4, statement ordinal) and then given the value
// (statement ordinal + 1), each statement walking the set in its order.
template <class Array>
void FixedElements(const Assigner& as, int32_t ordinal, Array& array, const SUValue& set, double value) {
    EachElement(array, set, [&](auto& e) { as.Spec(ordinal, e, 4); });
    EachElement(array, set, [&](auto& e) { as.Set(ordinal + 1, e, value); });
}

// Sum of the current values of the array's elements over the set, from 0.0 in the set's order;
// names the array has no element for add nothing.
template <class Array>
double SumOf(Array& array, const SUValue& set) {
    return qx::eval::Sigma(
        set, [&](QX_StringSetIter& i) { return Existing(array, i.v()) != nullptr ? array(i.v()).v() : 0.0; });
}

// The same for an array that may be missing (an unbound reference): 0.0 without one.
template <class Array>
double SumOf(Array* array, const SUValue& set) {
    return array == nullptr ? 0.0 : SumOf<Array>(*array, set);
}

// The key-component texts' index set: the element "0" followed by the key components.
inline QX_StrSetValue KeySet(QX_STRINGSET& keys) {
    QX_StrSetValue set("0");
    set += keys.v();
    return set;
}

// An array argument: its size, then the element for each name of the set, in the set's order.
template <class W, class Array>
void ArrayArgument(W& w, Array& array, const SUValue& set) {
    w.Argument();
    w.SetDimensionSize(qx::ValueSetSize(set));
    QX_StringSetIter i(set);
    while (i.Next()) w.Element(array(i.v()));
}

// Equal fractions over the names of the set, every element with the statement's one ordinal;
// names the array has no element for are passed over.
template <class Array>
void EqualFractions(const Assigner& as, int32_t ordinal, Array& array, const SUValue& set) {
    QX_StringSetIter i(set);
    while (i.Next()) {
        QX_Type* element = Existing(array, i.v());
        if (element == nullptr) continue;
        as.Set(ordinal, static_cast<QX_VarParamProp&>(*element), 1.0 / qx::ValueSetSize(set));
    }
}

// The flowsheet limits' defaults, ordinals 1 to 5, of every property model.
template <class M>
void LimitDefaults(Assigner& as, M& m) {
    AssignGlobal<global::GLOBALPROPMODE>(as, 1, m.GLOBALPROPMODE);
    AssignGlobal<global::P_MAX>(as, 2, m.P_MAX);
    AssignGlobal<global::P_MIN>(as, 3, m.P_MIN);
    AssignGlobal<global::T_MAX>(as, 4, m.T_MAX);
    AssignGlobal<global::T_MIN>(as, 5, m.T_MIN);
}

// The flowsheet limits' registrations, in the order of their names.
template <class M>
void RegisterLimits(M& m) {
    RegisterGlobal<global::GLOBALPROPMODE>(&m, m.GLOBALPROPMODE);
    RegisterGlobal<global::P_MAX>(&m, m.P_MAX);
    RegisterGlobal<global::P_MIN>(&m, m.P_MIN);
    RegisterGlobal<global::T_MAX>(&m, m.T_MAX);
    RegisterGlobal<global::T_MIN>(&m, m.T_MIN);
}

// The bounds of the temperature and pressure from the flowsheet limits, ordinals first to first+3
// (a pair is skipped where its variable is missing: an unbound reference).
template <class M>
void LimitBounds(Assigner& as, M& m, QX_TEMPERATURE* t, QX_PRESSURE* p, int32_t first) {
    if (t != nullptr) {
        as.Set(first, (*t).LOWER(), (*m.T_MIN).v());
        as.Set(first + 1, (*t).UPPER(), (*m.T_MAX).v());
    }
    if (p != nullptr) {
        as.Set(first + 2, (*p).LOWER(), (*m.P_MIN).v());
        as.Set(first + 3, (*p).UPPER(), (*m.P_MAX).v());
    }
}

// Ordinals 6 to 10 of every property model: the property mode follows the flowsheet's, the bounds
// of the temperature and pressure its limits (skipped where the variable is missing).
template <class M>
void ModeAndBounds(Assigner& as, M& m, QX_TEMPERATURE* t, QX_PRESSURE* p) {
    as.Set(6, *m.PROPMODE, (*m.GLOBALPROPMODE).v());
    LimitBounds(as, m, t, p, 7);
}

// Ordinals 6 to 14 of the single-phase models with polymer alternatives: the mode and bounds, the
// composition x even (skipped where missing), no polymer, the segments those of the component
// list, and a polymer phase always rigorous.
template <class M, class Fractions>
void PhaseDefaults(Assigner& as, M& m, QX_TEMPERATURE* t, QX_PRESSURE* p, Fractions* x) {
    ModeAndBounds(as, m, t, p);
    QX_COMPONENTLISTNAME& list = m.Components();
    if (x != nullptr) EqualFractions(as, 11, *x, QX_SetValue(list.v()));
    as.Set(12, *m.POLYMERPROP, "No");
    as.Set(13, *m.SEGMENTS, QX_SetValue((*list.OPTIONS())("SEGMENTS").v()));
    if (SUValue::CompareCI("Yes", (*m.POLYMERPROP).v()) == 0) as.Set(14, *m.PROPMODE, "Rigorous");
}

QX_INTERNAL_END

}  // namespace qx::props
