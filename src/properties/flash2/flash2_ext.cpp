// Registrations, assignments and equations of the two-phase flash sub-model on its holder's
// variables. The equations are the plain flash model's section, run over the references.
#include "properties/flash2/flash2_ext.h"

#include "frame/evaluation.h"
#include "properties/flash2/flash2_equations.h"
#include "properties/flash2/flash2_members.h"

using qx::props::Bound;
using qx::props::EachElement;
using qx::props::SumOf;

namespace {

// The plain model's labels and block under this type's call identifiers: each of its statements
// carries the plain model's identifier moved by 0x2A00.
constexpr qx::props::Flash2Layout kFlash2ExtLayout = {qx::props::Offset(qx::props::kFlash2Layout.ids, 0x2A00),
                                                      qx::props::kFlash2Layout.labels, 3, true};

static_assert(kFlash2ExtLayout.ids.phaseLiq == 0x6C38620 && kFlash2ExtLayout.ids.procMwVap == 0x6C3A1A0 &&
              kFlash2ExtLayout.ids.locParamsOff == 0x6C38FE0 && kFlash2ExtLayout.ids.locParamsOn == 0x6C390A0 &&
              kFlash2ExtLayout.ids.flashPH == 0x6C397E0 && kFlash2ExtLayout.ids.flashTP == 0x6C39D20);

}  // namespace

void QX_PROPS_FLASH2_EXT::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    qx::props::RegisterLimits(*this);
    qx::Register(this, EFFTYPE, "EFFTYPE", nullptr);
    qx::Register(this, HL, "HL", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, LF, "LF", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHOL, "RHOL", nullptr);
    qx::Register(this, MWL, "MWL", nullptr);
    qx::Register(this, EFF, "EFF", "Component VLE efficiency");
    qx::Register(this, YIN, "YIN", nullptr);
    qx::Register(this, RESID, "RESID", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, RHOML, "RHOML", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, LFACTOR, "LFACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

// The phase compositions are the holder's arrays: only the own arrays are sized here.
void QX_PROPS_FLASH2_EXT::Dims() {
    QX_STRINGSET& components = *Components();
    (*Z).SetDim(components);
    (*EFF).SetDim(components);
    (*YIN).SetDim(components);
    (*RESID).SetDim(components);
    (*K).SetDim(components);
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_FLASH2_EXT::Globals(qx::Assigner& as) { qx::props::Flash2Globals(as, *this); }

// The options follow the flowsheet's settings and the holder's T and P its limits; the efficiency
// type and the compositions are the holder's or keep their type's default. Efficiencies start at 1
// and the relation residuals at 0 (both fixed); no polymer, the segments of the component list, and
// a polymer flash is always rigorous. The bounds of an unbound reference are passed over.
void QX_PROPS_FLASH2_EXT::Assignments(qx::Assigner& as) {
    as.Set(9, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(10, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(11, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(12, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(13, *VALIDPHASES, "Vapor-Liquid");
    qx::props::LimitBounds(as, *this, Bound(T), Bound(P), 14);
    as.Set(18, (*VFR).LOWER(), int32_t{-1});
    as.Set(19, (*VFR).UPPER(), int32_t{2});
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    qx::props::FixedElements(as, 20, *EFF, components, 1.0);
    qx::props::FixedElements(as, 22, *RESID, components, 0.0);
    as.Set(24, *POLYMERPROP, "No");
    as.Set(25, *SEGMENTS, QX_SetValue((*list.OPTIONS())("SEGMENTS").v()));
    if (SUValue::CompareCI("Yes", (*POLYMERPROP).v()) == 0) as.Set(26, *PROPMODE, "Rigorous");
}

// The plain flash's section over the bound members; a statement that reads an unbound reference
// is not sent.
template <class Pass>
void QX_PROPS_FLASH2_EXT::Equations(Pass& eq) {
    const qx::props::Flash2Vars vars{Bound(T),  Bound(P),  Bound(X),    Bound(Y),   Bound(LF),     Bound(VF),
                                     Bound(HL), Bound(HV), Bound(RHOV), Bound(MWV), Bound(EFFTYPE)};
    qx::props::Flash2Equations(eq, *this, vars, kFlash2ExtLayout, qx::props::NoFlash2Statements{});
}

template void QX_PROPS_FLASH2_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2_EXT::Equations(qx::EmitPass&);

double QX_PROPS_FLASH2_EXT::Sigma113601768() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2_EXT::Sigma113601992() { return SumOf(Bound(X), QX_SetValue((*Components()).v())); }
