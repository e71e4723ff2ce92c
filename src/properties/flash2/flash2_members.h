// The array sizes and flowsheet defaults that the two-phase flash shares with its entropy twin and
// its variant on the holder's variables, written once over the model type.
#pragma once

#include "frame/arguments.h"
#include "frame/assign.h"
#include "frame/exports.h"
#include "frame/globals.h"

namespace qx::props {

QX_INTERNAL_BEGIN

// The per-component arrays of the plain model and its entropy twin, the segment flows by the
// segments.
template <class M>
void Flash2Dims(M& m) {
    QX_STRINGSET& components = *m.Components();
    (*m.X).SetDim(components);
    (*m.Y).SetDim(components);
    (*m.Z).SetDim(components);
    (*m.EFF).SetDim(components);
    (*m.YIN).SetDim(components);
    (*m.RESID).SetDim(components);
    (*m.K).SetDim(components);
    (*m.SFLOWC).SetDim(*m.SEGMENTS);
}

// The flowsheet's flash, damping and property settings and its limits, in the order of the members.
template <class M>
void Flash2Globals(Assigner& as, M& m) {
    qx::AssignGlobal<qx::global::GLOBALFLASHBASIS>(as, 1, m.GLOBALFLASHBASIS);
    qx::AssignGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(as, 2, m.GLOBALFLASHSMOOTHTOL);
    qx::AssignGlobal<qx::global::GLOBALPROPDAMPING>(as, 3, m.GLOBALPROPDAMPING);
    qx::AssignGlobal<qx::global::GLOBALPROPMODE>(as, 4, m.GLOBALPROPMODE);
    qx::AssignGlobal<qx::global::P_MAX>(as, 5, m.P_MAX);
    qx::AssignGlobal<qx::global::P_MIN>(as, 6, m.P_MIN);
    qx::AssignGlobal<qx::global::T_MAX>(as, 7, m.T_MAX);
    qx::AssignGlobal<qx::global::T_MIN>(as, 8, m.T_MIN);
}

QX_INTERNAL_END

}  // namespace qx::props
