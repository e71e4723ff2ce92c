// What the two electrolyte flashes share beyond their members: the sizing of the salt-phase arrays
// and the local reactions that the chemistry holds.
#pragma once

#include <cstdint>

#include "frame/arguments.h"
#include "frame/exports.h"
#include "properties/electrolyte/chemistry.h"
#include "properties/electrolyte/eflash.h"

namespace qx::props {

QX_INTERNAL_BEGIN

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

// The flash's local reactions (or salt reactions) that the chemistry's set holds, in their order.
// The flash's reaction-indexed arrays run over the chemistry's sets: a local reaction of the
// user's outside them has no elements, so it adds no statement and no term.
inline QX_SetValue HeldReactions(const SUValue& local, const SUValue& chemistry) {
    QX_SetValue held(local);
    held *= chemistry;
    return held;
}

QX_INTERNAL_END

}  // namespace qx::props
