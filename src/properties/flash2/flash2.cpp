// Registrations, assignments and equations of the two-phase flash property sub-model.
#include "properties/flash2/flash2.h"

#include "frame/evaluation.h"
#include "properties/flash2/flash2_equations.h"
#include "properties/flash2/flash2_members.h"

using qx::props::EachElement;
using qx::props::SumOf;

// Members are registered in the order in which the class declares them. The name string repeats
// the member's own name, and the text after it is a description or null.
void QX_PROPS_FLASH2::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    // Stands where the class declares GLOBALPROPMODE and the T and P limits, which have no line of
    // their own here.
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, EFFTYPE, "EFFTYPE", "Efficiency type");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, LF, "LF", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, HL, "HL", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, RHOL, "RHOL", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, MWL, "MWL", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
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
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
}

// The sizing is shared with the entropy flash, so a change in the helper reaches both models.
void QX_PROPS_FLASH2::Dims() { qx::props::Flash2Dims(*this); }

void QX_PROPS_FLASH2::Globals(qx::Assigner& as) { qx::props::Flash2Globals(as, *this); }

// The options follow the flowsheet's settings, T and P its limits; the compositions start even, the
// efficiencies at 1 and the relation residuals at 0 (both fixed); no polymer, the segments of the
// component list, a vapour-liquid phase setting, and a polymer flash is always rigorous.
void QX_PROPS_FLASH2::Assignments(qx::Assigner& as) {
    // The statement numbers rise through the method, and a helper that sends several statements
    // takes a run of them.
    as.Set(9, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(10, *EFFTYPE, "Vaporization");
    as.Set(11, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(12, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(13, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    // Starts at 14 and leaves 15 to 17 to the helper, as the next statement is 18.
    qx::props::LimitBounds(as, *this, &*T, &*P, 14);
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    qx::props::EqualFractions(as, 18, *X, components);
    qx::props::EqualFractions(as, 19, *Y, components);
    qx::props::EqualFractions(as, 20, *Z, components);
    // The bounds reach past the physical range of 0 to 1, so a value such as 1.2 is still within
    // them.
    as.Set(21, (*VFR).LOWER(), int32_t{-1});
    as.Set(22, (*VFR).UPPER(), int32_t{2});
    // Takes two numbers, 23 and 24, so the next statement is 25; RESID likewise takes 26 and 27.
    qx::props::FixedElements(as, 23, *EFF, components, 1.0);
    qx::props::EqualFractions(as, 25, *YIN, components);
    qx::props::FixedElements(as, 26, *RESID, components, 0.0);
    as.Set(28, *POLYMERPROP, "No");
    as.Set(29, *SEGMENTS, QX_SetValue((*list.OPTIONS())("SEGMENTS").v()));
    as.Set(30, *VALIDPHASES, "Vapor-Liquid");
    // Has to follow statements 9 and 28, because it reads POLYMERPROP and replaces the PROPMODE
    // taken from the flowsheet. The comparison ignores case, so "YES" counts as well.
    if (SUValue::CompareCI("Yes", (*POLYMERPROP).v()) == 0) as.Set(31, *PROPMODE, "Rigorous");
}

template <class Pass>
void QX_PROPS_FLASH2::Equations(Pass& eq) {
    // The entries are matched by position. X and Y have the same type, so swapping them would
    // still compile but exchange the phases.
    const qx::props::Flash2Vars vars{&T, &P, &X, &Y, &LF, &VF, &HL, &HV, &RHOV, &MWV, &EFFTYPE};
    // The last argument is the hook through which the entropy flash adds its statements; this
    // model adds none.
    qx::props::Flash2Equations(eq, *this, vars, qx::props::kFlash2Layout, qx::props::NoFlash2Statements{});
}

// The template's body is in this source file, so each pass type used elsewhere needs its
// instantiation here.
template void QX_PROPS_FLASH2::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2::Equations(qx::EmitPass&);

// The component set is read from the list at each call, so the sum follows the list's current
// content.
double QX_PROPS_FLASH2::Sigma113149720() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2::Sigma113149944() { return SumOf(*X, QX_SetValue((*Components()).v())); }
