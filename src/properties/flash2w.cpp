// Registrations, assignments and equations of the free-water flash property sub-model.
#include "properties/flash2w.h"

#include "frame/evaluation.h"
#include "properties/flash2w_equations.h"

namespace {

// The plain model's call identifiers, labels and groups: the flash-basis statement is the fourth.
constexpr qx::props::Flash2WLayout kFlash2WLayout = {
    {// Flash as equations: the phase factors.
     113945624, 113945752, 113945880,
     // Rigorous properties.
     113946392, 113946648, 113946776, 113946904, 113947032, 113947160, 113947352, 113947480, 113947608, 113947736,
     113947928, 113948120, 113948312, 113948440, 113948568, 113948696,
     // Local properties.
     113949208, 113949400, 113949592, 113949720, 113949848, 113949976, 113950104, 113950232, 113950424, 113950552,
     113950744, 113950872, 113951064,
     // Three-phase flash procedures.
     113951192, 113951320, 113951448, 113951768, 113951896, 113952216, 113952344, 113952664, 113952792, 113953112,
     113953240, 113953368, 113953496, 113953752, 113953880, 113954072, 113954200, 113954328, 113954456, 113954584,
     113954712},
    {"QX_Eqn3", "QX_Eqn32", "QX_Eqn33", "QX_Eqn34", "QX_Eqn35", "QX_Eqn36", "QX_Eqn37", "QX_Eqn38", "QX_Eqn39",
     "Proc_flashPH", "Proc_flash", "QX_Eqn82", "QX_Eqn83", "QX_Eqn84"},
    4};

// Calls f with each element of the array named by the set, in the set's order; names the array has
// no element for are passed over.
template <class Array, class F>
void EachElement(Array& array, const SUValue& set, const F& f) {
    QX_StringSetIter i(set);
    while (i.Next())
        if (qx::props::Existing(array, i.v()) != nullptr) f(array(i.v()));
}

// Sum of the current values of the array's elements over the set, from 0.0.
template <class Array>
double SumOf(Array& array, const SUValue& set) {
    return qx::eval::Sigma(set, [&](QX_StringSetIter& i) {
        return qx::props::Existing(array, i.v()) != nullptr ? array(i.v()).v() : 0.0;
    });
}

}  // namespace

void QX_PROPS_FLASH2W::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    QX_REGISTER_GLOBAL(GLOBALPROPMODE);
    QX_REGISTER_GLOBAL(MWW);
    QX_REGISTER_GLOBAL(P_MAX);
    QX_REGISTER_GLOBAL(P_MIN);
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    QX_REGISTER_GLOBAL(WATERID);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, EFFTYPE, "EFFTYPE", "Efficiency type");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, RIGOR, "RIGOR", nullptr);
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, RHOL1, "RHOL1", nullptr);
    qx::Register(this, RHOL2, "RHOL2", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, MWL1, "MWL1", nullptr);
    qx::Register(this, MWL2, "MWL2", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, EFF1, "EFF1", "Liquid 1 component efficiency");
    qx::Register(this, EFF2, "EFF2", "Liquid 2 component efficiency");
    qx::Register(this, YIN, "YIN", nullptr);
    qx::Register(this, RESID, "RESID", nullptr);
    qx::Register(this, K1, "K1", nullptr);
    qx::Register(this, K1W, "K1W", nullptr);
    qx::Register(this, K2W, "K2W", nullptr);
    qx::Register(this, RHOML1, "RHOML1", nullptr);
    qx::Register(this, RHOML2, "RHOML2", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(this, L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_PROPS_FLASH2W::Dims() {
    (*X1).SetDim(*Components());
    (*X2).SetDim(*Components());
    (*Y).SetDim(*Components());
    (*Z).SetDim(*Components());
    (*EFF1).SetDim(*Components());
    (*YIN).SetDim(*Components());
    (*RESID).SetDim(*Components());
    (*K1).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

// The flowsheet's flash, damping and property settings, the molar weight of water, the limits and
// the name of the water component, in the order of the members.
void QX_PROPS_FLASH2W::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, GLOBALFLASHBASIS);
    QX_ASSIGN_GLOBAL(as, 2, GLOBALFLASHSMOOTHTOL);
    QX_ASSIGN_GLOBAL(as, 3, GLOBALPROPDAMPING);
    QX_ASSIGN_GLOBAL(as, 4, GLOBALPROPMODE);
    QX_ASSIGN_GLOBAL(as, 5, MWW);
    QX_ASSIGN_GLOBAL(as, 6, P_MAX);
    QX_ASSIGN_GLOBAL(as, 7, P_MIN);
    QX_ASSIGN_GLOBAL(as, 8, T_MAX);
    QX_ASSIGN_GLOBAL(as, 9, T_MIN);
    QX_ASSIGN_GLOBAL(as, 10, WATERID);
}

// The options follow the flowsheet's settings, T and P its limits; the compositions start even, the
// free water has the molar weight of water, the efficiencies are fixed at 1 and the relation
// residuals at 0; no polymer, and a polymer flash is always rigorous.
void QX_PROPS_FLASH2W::Assignments(qx::Assigner& as) {
    as.Set(11, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(12, *EFFTYPE, "Vaporization");
    as.Set(13, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(14, *RIGOR, "DECANT");
    as.Set(15, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(16, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(17, (*T).LOWER(), (*T_MIN).v());
    as.Set(18, (*T).UPPER(), (*T_MAX).v());
    as.Set(19, (*P).LOWER(), (*P_MIN).v());
    as.Set(20, (*P).UPPER(), (*P_MAX).v());
    const QX_SetValue components((*Components()).v());
    qx::props::EqualFractions(as, 21, *X1, components);
    qx::props::EqualFractions(as, 22, *X2, components);
    qx::props::EqualFractions(as, 23, *Y, components);
    qx::props::EqualFractions(as, 24, *Z, components);
    as.Set(25, (*VFR).LOWER(), int32_t{-1});
    as.Set(26, (*VFR).UPPER(), int32_t{1001});
    as.Set(27, *MWL2, (*MWW).v());
    EachElement(*EFF1, components, [&](QX_POS_SMALL& e) { as.Spec(28, e, 4); });
    EachElement(*EFF1, components, [&](QX_POS_SMALL& e) { as.Set(29, e, 1.0); });
    as.Spec(30, *EFF2, 4);
    as.Set(31, *EFF2, 1.0);
    EachElement(*RESID, components, [&](QX_NOTYPE& r) { as.Spec(32, r, 4); });
    EachElement(*RESID, components, [&](QX_NOTYPE& r) { as.Set(33, r, 0.0); });
    as.Set(34, *POLYMERPROP, "No");
    if (SUValue::CompareCI("Yes", (*POLYMERPROP).v()) == 0) as.Set(35, *PROPMODE, "Rigorous");
}

template <class Pass>
void QX_PROPS_FLASH2W::Equations(Pass& eq) {
    const qx::props::Flash2WVars vars{&*T,  &*P,   &*X1,  &*X2, &*Y,    &*LF1, &*LF2,
                                      &*VF, &*HL1, &*HL2, &*HV, &*RHOV, &*MWV, &*EFFTYPE};
    qx::props::Flash2WSection<Pass, QX_PROPS_FLASH2W>(eq, *this, vars, kFlash2WLayout).Run();
}

template void QX_PROPS_FLASH2W::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2W::Equations(qx::EmitPass&);

double QX_PROPS_FLASH2W::Sigma114168696() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114168920() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114169144() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W::Sigma114169368() { return SumOf(*X2, QX_SetValue((*Components()).v())); }

// The holders' arrays of free-water flash models, and the wrappers over them.
template class QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>;
template class QX_External<QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>>;
template class QX_Virtual<QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>>;
