// The members, array sizes and defaults that the free-water flash and its entropy twin share,
// written once over the model type: the twin registers its own members at the two places its
// member order adds them, and otherwise runs the plain model's statements as they are.
#pragma once

#include <cstdint>

#include "frame/arguments.h"
#include "frame/assign.h"
#include "frame/exports.h"
#include "frame/globals.h"

namespace qx::props {

QX_INTERNAL_BEGIN

// The members in the plain model's order; afterVfr and afterDsid register what a variant holds
// after VFR (the entropies) and after DSID (the entropy models' identifiers).
template <class M, class AfterVfr = NoMembers, class AfterDsid = NoMembers>
void Flash2WRegister(M& m, const AfterVfr& afterVfr = {}, const AfterDsid& afterDsid = {}) {
    qx::RegisterGlobal<qx::global::GLOBALFLASHBASIS>(&m, m.GLOBALFLASHBASIS);
    qx::RegisterGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(&m, m.GLOBALFLASHSMOOTHTOL);
    qx::RegisterGlobal<qx::global::GLOBALPROPDAMPING>(&m, m.GLOBALPROPDAMPING);
    qx::RegisterGlobal<qx::global::GLOBALPROPMODE>(&m, m.GLOBALPROPMODE);
    qx::RegisterGlobal<qx::global::MWW>(&m, m.MWW);
    qx::RegisterGlobal<qx::global::P_MAX>(&m, m.P_MAX);
    qx::RegisterGlobal<qx::global::P_MIN>(&m, m.P_MIN);
    qx::RegisterGlobal<qx::global::T_MAX>(&m, m.T_MAX);
    qx::RegisterGlobal<qx::global::T_MIN>(&m, m.T_MIN);
    qx::RegisterGlobal<qx::global::WATERID>(&m, m.WATERID);
    qx::Register(&m, m.PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(&m, m.EFFTYPE, "EFFTYPE", "Efficiency type");
    qx::Register(&m, m.FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(&m, m.RIGOR, "RIGOR", nullptr);
    qx::Register(&m, m.PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(&m, m.FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(&m, m.T, "T", nullptr);
    qx::Register(&m, m.P, "P", nullptr);
    qx::Register(&m, m.X1, "X1", nullptr);
    qx::Register(&m, m.X2, "X2", nullptr);
    qx::Register(&m, m.Y, "Y", nullptr);
    qx::Register(&m, m.Z, "Z", nullptr);
    qx::Register(&m, m.LF1, "LF1", nullptr);
    qx::Register(&m, m.LF2, "LF2", nullptr);
    qx::Register(&m, m.VF, "VF", nullptr);
    qx::Register(&m, m.VFR, "VFR", nullptr);
    afterVfr();
    qx::Register(&m, m.H, "H", nullptr);
    qx::Register(&m, m.HL1, "HL1", nullptr);
    qx::Register(&m, m.HL2, "HL2", nullptr);
    qx::Register(&m, m.HV, "HV", nullptr);
    qx::Register(&m, m.RHOL1, "RHOL1", nullptr);
    qx::Register(&m, m.RHOL2, "RHOL2", nullptr);
    qx::Register(&m, m.RHOV, "RHOV", nullptr);
    qx::Register(&m, m.MWL1, "MWL1", nullptr);
    qx::Register(&m, m.MWL2, "MWL2", nullptr);
    qx::Register(&m, m.MWV, "MWV", nullptr);
    qx::Register(&m, m.EFF1, "EFF1", "Liquid 1 component efficiency");
    qx::Register(&m, m.EFF2, "EFF2", "Liquid 2 component efficiency");
    qx::Register(&m, m.YIN, "YIN", nullptr);
    qx::Register(&m, m.RESID, "RESID", nullptr);
    qx::Register(&m, m.K1, "K1", nullptr);
    qx::Register(&m, m.K1W, "K1W", nullptr);
    qx::Register(&m, m.K2W, "K2W", nullptr);
    qx::Register(&m, m.RHOML1, "RHOML1", nullptr);
    qx::Register(&m, m.RHOML2, "RHOML2", nullptr);
    qx::Register(&m, m.VFACTOR, "VFACTOR", nullptr);
    qx::Register(&m, m.L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(&m, m.L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(&m, m.ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(&m, m.DSID, "DSID", nullptr);
    afterDsid();
    qx::Register(&m, m.POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(&m, m.SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(&m, m.ZMOMC, "ZMOMC", nullptr);
    qx::Register(&m, m.SFLOWC, "SFLOWC", nullptr);
    qx::Register(&m, m.SMOMC, "SMOMC", nullptr);
}

template <class M>
void Flash2WDims(M& m) {
    (*m.X1).SetDim(*m.Components());
    (*m.X2).SetDim(*m.Components());
    (*m.Y).SetDim(*m.Components());
    (*m.Z).SetDim(*m.Components());
    (*m.EFF1).SetDim(*m.Components());
    (*m.YIN).SetDim(*m.Components());
    (*m.RESID).SetDim(*m.Components());
    (*m.K1).SetDim(*m.Components());
    (*m.SFLOWC).SetDim(*m.SEGMENTS);
}

// The flowsheet's flash, damping and property settings, the molar weight of water, the limits and
// the name of the water component, in the order of the members.
template <class M>
void Flash2WGlobals(Assigner& as, M& m) {
    qx::AssignGlobal<qx::global::GLOBALFLASHBASIS>(as, 1, m.GLOBALFLASHBASIS);
    qx::AssignGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(as, 2, m.GLOBALFLASHSMOOTHTOL);
    qx::AssignGlobal<qx::global::GLOBALPROPDAMPING>(as, 3, m.GLOBALPROPDAMPING);
    qx::AssignGlobal<qx::global::GLOBALPROPMODE>(as, 4, m.GLOBALPROPMODE);
    qx::AssignGlobal<qx::global::MWW>(as, 5, m.MWW);
    qx::AssignGlobal<qx::global::P_MAX>(as, 6, m.P_MAX);
    qx::AssignGlobal<qx::global::P_MIN>(as, 7, m.P_MIN);
    qx::AssignGlobal<qx::global::T_MAX>(as, 8, m.T_MAX);
    qx::AssignGlobal<qx::global::T_MIN>(as, 9, m.T_MIN);
    qx::AssignGlobal<qx::global::WATERID>(as, 10, m.WATERID);
}

// The options follow the flowsheet's settings, T and P its limits; the compositions start even, the
// free water has the molar weight of water, the efficiencies are fixed at 1 and the relation
// residuals at 0; no polymer, and a polymer flash is always rigorous.
template <class M>
void Flash2WDefaults(Assigner& as, M& m) {
    as.Set(11, *m.PROPMODE, (*m.GLOBALPROPMODE).v());
    as.Set(12, *m.EFFTYPE, "Vaporization");
    as.Set(13, *m.FLASHBASIS, (*m.GLOBALFLASHBASIS).v());
    as.Set(14, *m.RIGOR, "DECANT");
    as.Set(15, *m.PROPDAMPING, (*m.GLOBALPROPDAMPING).v());
    as.Set(16, *m.FLASHSMOOTHTOL, (*m.GLOBALFLASHSMOOTHTOL).v());
    LimitBounds(as, m, &*m.T, &*m.P, 17);
    const QX_SetValue components((*m.Components()).v());
    EqualFractions(as, 21, *m.X1, components);
    EqualFractions(as, 22, *m.X2, components);
    EqualFractions(as, 23, *m.Y, components);
    EqualFractions(as, 24, *m.Z, components);
    as.Set(25, (*m.VFR).LOWER(), int32_t{-1});
    as.Set(26, (*m.VFR).UPPER(), int32_t{1001});
    as.Set(27, *m.MWL2, (*m.MWW).v());
    FixedElements(as, 28, *m.EFF1, components, 1.0);
    as.Spec(30, *m.EFF2, 4);
    as.Set(31, *m.EFF2, 1.0);
    FixedElements(as, 32, *m.RESID, components, 0.0);
    as.Set(34, *m.POLYMERPROP, "No");
    if (SUValue::CompareCI("Yes", (*m.POLYMERPROP).v()) == 0) as.Set(35, *m.PROPMODE, "Rigorous");
}

QX_INTERNAL_END

}  // namespace qx::props
