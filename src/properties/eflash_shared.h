// What the two electrolyte flashes share beyond their members: option tests, the chemistry's
// per-component values read without making elements, and the sizing of the salt-phase arrays.
#pragma once

#include <cstdint>

#include "properties/arguments.h"
#include "properties/chemistry.h"
#include "properties/eflash.h"

namespace qx::props {

// The chemistry's type of a component, "" for a name its component list does not hold.
inline const char* ComponentType(QX_CHEMISTRY& chemistry, const char* name) {
    QX_Type* element = chemistry.CTYPE.FindElement({zkt::Index::Text(name)});
    return element ? static_cast<QX_CTYPETYPE*>(element)->v() : "";
}

// The salt reaction of a component, 0 for a name the chemistry does not hold.
inline int32_t SaltReaction(QX_CHEMISTRY& chemistry, const char* name) {
    QX_Type* element = chemistry.CSALT.FindElement({zkt::Index::Text(name)});
    return element ? static_cast<QX_INTEGERPARAMETER*>(element)->v() : 0;
}

// The reactions a component takes part in, empty for a name the chemistry does not hold.
inline QX_SetValue ReactionsOf(QX_CHEMISTRY& chemistry, const char* name) {
    QX_Type* element = chemistry.RXNSET.FindElement({zkt::Index::Text(name)});
    return element ? QX_SetValue(static_cast<QX_INTEGERSET*>(element)->v()) : QX_SetValue(8);
}

// The coefficient of a component in reaction r, null where the chemistry has no such element.
inline QX_REALPARAMETER* Coefficient(QX_CHEMISTRY& chemistry, int32_t r, const char* name) {
    return static_cast<QX_REALPARAMETER*>(chemistry.STOIC.FindElement({zkt::Index::Int(r), zkt::Index::Text(name)}));
}

// The salt-phase arrays over the chemistry's salt reactions, in declaration order.
template <class M>
void SizeSaltPhases(M& m, QX_Set& salts) {
    m.HS.SetDim(salts);
    m.SS.SetDim(salts);
    m.RHOS.SetDim(salts);
    m.RHOMS.SetDim(salts);
    m.MWS.SetDim(salts);
    m.SF.SetDim(salts);
    m.SFACTOR.SetDim(salts);
    m.SFACTORLOG.SetDim(salts);
}

}  // namespace qx::props
