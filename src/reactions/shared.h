// What the reaction structures and models share: option tests, the pressure-unit conversion
// chain, element lookups that never make an element, and the wrapper instantiations per type.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "frame/assign.h"
#include "frame/exports.h"
#include "zktexp/arrays.h"

namespace qx::rxn {

QX_INTERNAL_BEGIN

// Option texts compare without regard to case.
inline bool Is(const char* text, const char* literal) { return SUValue::CompareCI(text, literal) == 0; }

// The size of one pressure unit in N/sqm (factor) and, for a gauge unit, its zero in N/sqm
// (offset: one bar for every gauge unit). The first equal text assigns its row and ends the
// chain; a text outside the table leaves both. Ordinals count from first in the table's order,
// a gauge row taking two.
inline void PressureUnit(const Assigner& as, int32_t first, const char* unit, QX_REALVARIABLE& factor,
                         QX_REALVARIABLE& offset) {
    struct Row {
        const char* unit;
        double factor;
        bool integer;
        bool gauge;
    };
    static constexpr Row kRows[] = {
        {"N/sqm", 1, true, false},
        {"psi", 6894.7573, false, false},
        {"atm", 101325.0, false, false},
        {"lbf/sqft", 47.880259, false, false},
        {"bar", 100000.0, false, false},
        {"torr", 133.32237, false, false},
        {"in-water", 249.0889, false, false},
        {"kg/sqcm", 98066.5, false, false},
        {"mmHg", 133.3223684, false, false},
        {"kPa", 1000.0, false, false},
        {"mm-water", 9.80665, false, false},
        {"mbar", 100, true, false},
        {"psig", 6894.7573, false, true},
        {"atmg", 101325.0, false, true},
        {"barg", 100000.0, false, true},
        {"kg/sqcmg", 98066.5, false, true},
    };
    int32_t ordinal = first;
    for (const Row& row : kRows) {
        if (Is(unit, row.unit)) {
            if (row.integer)
                as.Set(ordinal, factor, static_cast<int32_t>(row.factor));
            else
                as.Set(ordinal, factor, row.factor);
            if (row.gauge) as.Set(ordinal + 1, offset, 100000.0);
            return;
        }
        ordinal += row.gauge ? 2 : 1;
    }
}

// The array's element of that key, or null; unlike the array's own lookup it never makes one.
inline QX_Type* Existing(const QX_Matrix& array, std::initializer_list<zkt::Index> key) {
    return array.FindElement(std::vector<zkt::Index>(key));
}
inline zkt::Index Key(int32_t i) { return zkt::Index::Int(i); }
inline zkt::Index Key(const char* s) { return zkt::Index::Text(s); }

// The element of a typed array, or null.
template <class T, class Array, class... K>
T* Find(Array& array, K... key) {
    return static_cast<T*>(Existing(array, {Key(key)...}));
}

QX_INTERNAL_END

}  // namespace qx::rxn

// The structure reference over a type; its reference and replaceable member come with the type's
// row of the exported types.
#define QX_STRUCTURE_WRAPPERS(T) template class QX_GLOBALSTRUCTUREREFNAME<T>;
