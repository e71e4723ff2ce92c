// What the property sub-models share: the defaults of the flowsheet limits and the passing of a
// text-indexed array as a procedure argument.
#pragma once

#include <cstdint>

#include "frame/assign.h"
#include "frame/globals.h"
#include "frame/helpers.h"
#include "zktexp/arrays.h"
#include "zktexp/wrappers.h"

namespace qx::props {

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

// Ordinals 6 to 10 of every property model: the property mode follows the flowsheet's, the bounds
// of the temperature and pressure its limits (skipped where the variable is missing).
template <class M>
void ModeAndBounds(Assigner& as, M& m, QX_TEMPERATURE* t, QX_PRESSURE* p) {
    as.Set(6, *m.PROPMODE, (*m.GLOBALPROPMODE).v());
    if (t != nullptr) {
        as.Set(7, (*t).LOWER(), (*m.T_MIN).v());
        as.Set(8, (*t).UPPER(), (*m.T_MAX).v());
    }
    if (p != nullptr) {
        as.Set(9, (*p).LOWER(), (*m.P_MIN).v());
        as.Set(10, (*p).UPPER(), (*m.P_MAX).v());
    }
}

}  // namespace qx::props
