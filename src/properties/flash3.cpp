// Registrations, assignments and equations of the three-phase flash property sub-model.
#include "properties/flash3.h"

#include "frame/evaluation.h"
#include "properties/flash3_equations.h"

namespace {

// The plain model's call identifiers, one running count along its statements: the equation basis,
// the rigorous block, the local block, then the procedure bases.
constexpr qx::props::Flash3Layout kFlash3Layout = {
    {// Equation basis "Equation": phase factors.
     113504032, 113504160, 113504288,
     // Rigorous: stability fit (off, on), vapour, molar weights, liquids, K-values, relations.
     113504864, 113504992, 113505248, 113505376, 113505632, 113505760, 113505888, 113506080, 113506208, 113506336,
     113506464, 113506592, 113506720, 113506912, 113507040, 113507168, 113507296,
     // Rigorous with polymer attributes.
     113507424, 113507552, 113507680, 113507808, 113507936, 113508064, 113508256, 113508384,
     // Local.
     113508704, 113508832, 113509024, 113509152, 113509280, 113509408, 113509536, 113509664, 113509792, 113509920,
     113510048, 113510240, 113510368, 113510496, 113510688, 113510816, 113510944,
     // Procedure bases.
     113511072, 113511200, 113511328, 113511648, 113511776, 113512096, 113512224, 113512544, 113512672, 113512992,
     113513120, 113513312, 113513440, 113513568, 113513696, 113513824, 113513952, 113514080, 113514208, 113514336,
     113514592, 113514720, 113514848},
    {"QX_Eqn16",       "QX_Eqn17",        "QX_Eqn35",       "QX_Eqn36",        "QX_Eqn37",       "QX_Eqn38",
     "QX_Eqn39",       "QX_Eqn40",        "QX_Eqn43",       "QX_Eqn44",        "Proc_flashPHKC", "Proc_flashPHPol",
     "Proc_flashPVKC", "Proc_flashPVPol", "Proc_flashTVKC", "Proc_flashTVPol", "Proc_flashKC",   "Proc_flashPol",
     "QX_Eqn83",       "QX_Eqn84",        "QX_Eqn85",       "QX_Eqn86"},
    3};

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

void QX_PROPS_FLASH3::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALLLSTABILITYCHECK);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    QX_REGISTER_GLOBAL(GLOBALPROPMODE);
    QX_REGISTER_GLOBAL(P_MAX);
    QX_REGISTER_GLOBAL(P_MIN);
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, EFFTYPE, "EFFTYPE", "Efficiency type");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, RIGOR, "RIGOR", nullptr);
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, LLSTABILITYCHECK, "LLSTABILITYCHECK", "Check for liquid-liquid stability");
    qx::Register(this, KEYCOMPS, "KEYCOMPS", "Key components");
    qx::Register(this, QX_KEYCOMPSA_SET1, "QX_KEYCOMPSA_SET1", nullptr);
    qx::Register(this, KEYCOMPSA, "KEYCOMPSA", nullptr);
    qx::Register(this, LIQIDMETHOD, "LIQIDMETHOD", "Liquid phase identification method");
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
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
    qx::Register(this, K2, "K2", nullptr);
    qx::Register(this, RHOML1, "RHOML1", nullptr);
    qx::Register(this, RHOML2, "RHOML2", nullptr);
    qx::Register(this, LOCK1, "LOCK1", nullptr);
    qx::Register(this, LOCK2, "LOCK2", nullptr);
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

// The key-component texts by their internal set, the component arrays by the component list
// (fetched for each array), the segment flows by the segments.
void QX_PROPS_FLASH3::Dims() {
    (*KEYCOMPSA).SetDim(*QX_KEYCOMPSA_SET1);
    (*X1).SetDim(*Components());
    (*X2).SetDim(*Components());
    (*Y).SetDim(*Components());
    (*Z).SetDim(*Components());
    (*EFF1).SetDim(*Components());
    (*EFF2).SetDim(*Components());
    (*YIN).SetDim(*Components());
    (*RESID).SetDim(*Components());
    (*K1).SetDim(*Components());
    (*K2).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

// The flowsheet's flash, stability, damping and property settings and its limits.
void QX_PROPS_FLASH3::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, GLOBALFLASHBASIS);
    QX_ASSIGN_GLOBAL(as, 2, GLOBALFLASHSMOOTHTOL);
    QX_ASSIGN_GLOBAL(as, 3, GLOBALLLSTABILITYCHECK);
    QX_ASSIGN_GLOBAL(as, 4, GLOBALPROPDAMPING);
    QX_ASSIGN_GLOBAL(as, 5, GLOBALPROPMODE);
    QX_ASSIGN_GLOBAL(as, 6, P_MAX);
    QX_ASSIGN_GLOBAL(as, 7, P_MIN);
    QX_ASSIGN_GLOBAL(as, 8, T_MAX);
    QX_ASSIGN_GLOBAL(as, 9, T_MIN);
}

// The key-component texts run over {"0"} and the key components, as the equations' key set does.
void QX_PROPS_FLASH3::IndexSets(qx::Assigner& as) {
    const QX_StrSetValue keys = qx::props::KeySet(*this);
    QX_Value value(static_cast<const SUValue&>(keys), as.B(), as.A(), 10);
    InitialiseInternalIndexSet(*QX_KEYCOMPSA_SET1, &value, as.pass);
}

// The options follow the flowsheet's settings, T and P its limits; no key components, the
// compositions start even, the efficiencies at 1 and the relation residuals at 0 (both fixed); no
// polymer, and a polymer flash is always rigorous.
void QX_PROPS_FLASH3::Assignments(qx::Assigner& as) {
    as.Set(11, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(12, *EFFTYPE, "Vaporization");
    as.Set(13, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(14, *RIGOR, "FULL");
    as.Set(15, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(16, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(17, *LLSTABILITYCHECK, (*GLOBALLLSTABILITYCHECK).v());
    as.Set(18, *KEYCOMPS, QX_SetValue(SU_SET));
    {
        const QX_SetValue keys((*KEYCOMPS).v());
        QX_StringSetIter k(keys);
        while (k.Next())
            if (qx::props::Existing(*KEYCOMPSA, k.v()) != nullptr) as.Set(19, (*KEYCOMPSA)(k.v()), k.v());
    }
    as.Set(20, *VALIDPHASES, "Vapor-Liquid-Liquid");
    as.Set(21, (*T).LOWER(), (*T_MIN).v());
    as.Set(22, (*T).UPPER(), (*T_MAX).v());
    as.Set(23, (*P).LOWER(), (*P_MIN).v());
    as.Set(24, (*P).UPPER(), (*P_MAX).v());
    const QX_SetValue components((*Components()).v());
    qx::props::EqualFractions(as, 25, *X1, components);
    qx::props::EqualFractions(as, 26, *X2, components);
    qx::props::EqualFractions(as, 27, *Y, components);
    qx::props::EqualFractions(as, 28, *Z, components);
    as.Set(29, (*VFR).LOWER(), int32_t{-1});
    as.Set(30, (*VFR).UPPER(), int32_t{1001});
    EachElement(*EFF1, components, [&](QX_POS_SMALL& e) { as.Spec(31, e, 4); });
    EachElement(*EFF1, components, [&](QX_POS_SMALL& e) { as.Set(32, e, 1.0); });
    EachElement(*EFF2, components, [&](QX_POS_SMALL& e) { as.Spec(33, e, 4); });
    EachElement(*EFF2, components, [&](QX_POS_SMALL& e) { as.Set(34, e, 1.0); });
    EachElement(*RESID, components, [&](QX_NOTYPE& r) { as.Spec(35, r, 4); });
    EachElement(*RESID, components, [&](QX_NOTYPE& r) { as.Set(36, r, 0.0); });
    as.Set(37, *POLYMERPROP, "No");
    if (SUValue::CompareCI("Yes", (*POLYMERPROP).v()) == 0) as.Set(38, *PROPMODE, "Rigorous");
}

template <class Pass>
void QX_PROPS_FLASH3::Equations(Pass& eq) {
    const qx::props::Flash3Vars vars{&T, &P, &X1, &X2, &Y, &LF1, &LF2, &VF, &HL1, &HL2, &HV, &RHOV, &MWV, &EFFTYPE};
    const QX_SetValue components((*Components()).v());
    if (!qx::props::Flash3Complete(*this, vars, components) ||
        !qx::props::Covers(*SFLOWC, QX_SetValue((*SEGMENTS).v())))
        return;
    qx::props::Flash3Equations(eq, *this, vars, kFlash3Layout, qx::props::NoFlash3Statements{});
}

template void QX_PROPS_FLASH3::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH3::Equations(qx::EmitPass&);

double QX_PROPS_FLASH3::Sigma113727120() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3::Sigma113727344() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3::Sigma113727568() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3::Sigma113727792() { return SumOf(*X2, QX_SetValue((*Components()).v())); }

// The holders' arrays of flash models with the wrappers over them.
template class QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>;
template class QX_External<QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>>;
template class QX_Virtual<QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>>;
