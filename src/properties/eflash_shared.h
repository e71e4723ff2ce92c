// What the two electrolyte flashes share beyond their members: the sizing of the salt-phase arrays.
#pragma once

#include <cstdint>

#include "properties/arguments.h"
#include "properties/chemistry.h"
#include "properties/eflash.h"

namespace qx::props {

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
