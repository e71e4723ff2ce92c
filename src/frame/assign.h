// Assignment statements: each builds its value with the two numbers and its ordinal and hands it
// to the target, then the value is destroyed.
#pragma once

#include <cstdint>

#include "frame/exports.h"
#include "zktexp/model.h"

namespace qx {

// The library's own: its members are hidden one by one, since the exported types' assignments
// capture it in lambdas and a visible closure may not hold a hidden type.
class Assigner {
public:
    QX_INTERNAL Assigner(int32_t a, int32_t b) : m_a(static_cast<uint32_t>(a)), m_b(static_cast<uint32_t>(b)) {}

    // The pass number of a two-pass frame's head (0, then 1).
    int32_t pass = 0;

    template <class V>
    QX_INTERNAL void Set(int32_t ordinal, QX_VarParamProp& target, V value) const {
        QX_Value v(value, m_b, m_a, ordinal);
        target.Assign(&v);
    }
    // A SPEC code.
    QX_INTERNAL void Spec(int32_t ordinal, QX_Variable& target, int32_t code) const {
        QX_Value v(static_cast<QX_SpecType>(code), m_b, m_a, ordinal);
        target.SPEC().Assign(&v);
    }
    // An internal index set, in the pass head.
    QX_INTERNAL void IndexSet(int32_t ordinal, QX_Container& owner, QX_Set& set, const QX_SetValue& value) const {
        QX_Value v(value, m_b, m_a, ordinal);
        owner.InitialiseInternalIndexSet(set, &v, pass);
    }

    QX_INTERNAL uint32_t A() const { return m_a; }
    QX_INTERNAL uint32_t B() const { return m_b; }

private:
    uint32_t m_a;
    uint32_t m_b;
};

}  // namespace qx
