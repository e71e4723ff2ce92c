// Registrations, assignments and equations of the three-phase flash with entropies: the
// three-phase flash's statement order with this type's groups, call identifiers and labels, and
// the entropy statements added at its hook points.
#include "properties/flash3_entr.h"

#include "frame/evaluation.h"
#include "properties/flash3_equations.h"

using qx::V;
using qx::props::Flash3Point;

namespace {

// Every statement after "Required_VF" stands one group further on, behind "Entr_constraint".
constexpr int32_t kEntropyBalanceGroup = 3;
constexpr int32_t kBlock = 4;

// The call identifiers of the three-phase flash's statements in this type, one running count over
// this type's own statements (the entropy statements included): the equation basis, the rigorous
// block, the local block, then the procedure bases.
constexpr qx::props::Flash3Layout kLayout = {
    {// Equation basis "Equation": phase factors.
     113927384, 113927512, 113927640,
     // Rigorous: stability fit (off, on), vapour, molar weights, liquids, K-values, relations.
     113928216, 113928344, 113928600, 113928856, 113929112, 113929240, 113929368, 113929560, 113929816, 113929944,
     113930200, 113930328, 113930456, 113930648, 113930776, 113930904, 113931032,
     // Rigorous with polymer attributes.
     113931160, 113931416, 113931544, 113931800, 113931928, 113932056, 113932248, 113932376,
     // Local.
     113932696, 113932824, 113933016, 113933144, 113933272, 113933400, 113933912, 113934168, 113934296, 113934552,
     113934680, 113934872, 113935128, 113935256, 113935448, 113935576, 113935704,
     // Procedure bases.
     113935832, 113935960, 113936088, 113936408, 113936536, 113936856, 113936984, 113937304, 113937432, 113937752,
     113937880, 113938072, 113938200, 113938456, 113938584, 113938840, 113938968, 113939224, 113939352, 113939608,
     113939992, 113940120, 113940248},
    {"QX_Eqn17",       "QX_Eqn18",        "QX_Eqn39",       "QX_Eqn41",        "QX_Eqn42",       "QX_Eqn44",
     "QX_Eqn45",       "QX_Eqn46",        "QX_Eqn49",       "QX_Eqn50",        "Proc_flashPHKC", "Proc_flashPHPol",
     "Proc_flashPVKC", "Proc_flashPVPol", "Proc_flashTVKC", "Proc_flashTVPol", "Proc_flashKC",   "Proc_flashPol",
     "QX_Eqn97",       "QX_Eqn98",        "QX_Eqn100",      "QX_Eqn101"},
    kBlock};

// The call identifiers of the entropy statements, in the same running count.
namespace id {
constexpr int32_t kRigVapour = 113928728;
constexpr int32_t kRigLiquid1 = 113929688;
constexpr int32_t kRigLiquid2 = 113930072;
constexpr int32_t kPolLiquid1 = 113931288;
constexpr int32_t kPolLiquid2 = 113931672;
constexpr int32_t kLocParamsLiquid1 = 113933528;
constexpr int32_t kLocParamsLiquid2 = 113933656;
constexpr int32_t kLocParamsVapour = 113933784;
constexpr int32_t kLocVapour = 113934040;
constexpr int32_t kLocLiquid1 = 113934424;
constexpr int32_t kLocLiquid2 = 113935000;
constexpr int32_t kProcLiquid1 = 113938328;
constexpr int32_t kProcLiquid2 = 113938712;
constexpr int32_t kProcPolLiquid1 = 113939096;
constexpr int32_t kProcPolLiquid2 = 113939480;
constexpr int32_t kProcVapour = 113939864;
}  // namespace id

using Flash3Fractions = qx::props::Flash3Fractions;

// The entropy statements, sent at the three-phase flash's hook points: the entropy balance after
// the framing equations, and each phase's molar entropy next to its enthalpy (or, in the procedure
// bases, next to its K-values and after the liquid molar densities), rigorous, with polymer
// attributes, or from a local entropy model fitted per phase.
class EntropyStatements {
public:
    EntropyStatements(QX_PROPS_FLASH3_ENTR& model, const SUValue& components)
        : m(model), list(model.Components()), x(components) {}

    template <class Pass>
    void operator()(Pass& eq, Flash3Point at) const {
        switch (at) {
            case Flash3Point::kAfterCommon:
                eq.Equation(kEntropyBalanceGroup, "Entr_constraint", V(*m.S),
                            (V(*m.VF) * V(*m.SV) + V(*m.LF1) * V(*m.SL1)) + V(*m.LF2) * V(*m.SL2));
                break;
            case Flash3Point::kAfterRigEnthV: Vapour(eq, "Rig_entr_mol_vap", id::kRigVapour); break;
            case Flash3Point::kAfterRigEnthL1: Liquid(eq, "Rig_entr_mol_liq1", id::kRigLiquid1, *m.X1, *m.SL1); break;
            case Flash3Point::kAfterRigEnthL2: Liquid(eq, "Rig_entr_mol_liq2", id::kRigLiquid2, *m.X2, *m.SL2); break;
            case Flash3Point::kAfterPolEnthL1: LiquidPolymer(eq, "QX_Eqn40", id::kPolLiquid1, *m.X1, *m.SL1); break;
            case Flash3Point::kAfterPolEnthL2: LiquidPolymer(eq, "QX_Eqn43", id::kPolLiquid2, *m.X2, *m.SL2); break;
            case Flash3Point::kAfterLocEquilibria:
                LocalParameters<QXProc_PLIQ_ENTR_PAR>(eq, "Loc_entr_liq1_par", id::kLocParamsLiquid1, *m.X1,
                                                      *m.DSID_ENTR_LIQ1);
                LocalParameters<QXProc_PLIQ_ENTR_PAR>(eq, "Loc_entr_liq2_par", id::kLocParamsLiquid2, *m.X2,
                                                      *m.DSID_ENTR_LIQ2);
                LocalParameters<QXProc_PVAP_ENTR_PAR>(eq, "Loc_entr_vap_par", id::kLocParamsVapour, *m.Y,
                                                      *m.DSID_ENTR_VAP);
                break;
            case Flash3Point::kAfterLocEnthV: LocalVapour(eq); break;
            case Flash3Point::kAfterLocEnthL1:
                LocalLiquid(eq, "Loc_entr_mol_liq1", id::kLocLiquid1, *m.X1, *m.DSID_ENTR_LIQ1, *m.SL1);
                break;
            case Flash3Point::kAfterLocEnthL2:
                LocalLiquid(eq, "Loc_entr_mol_liq2", id::kLocLiquid2, *m.X2, *m.DSID_ENTR_LIQ2, *m.SL2);
                break;
            case Flash3Point::kAfterProcK1: Liquid(eq, "Proc_entr_mol_liq1", id::kProcLiquid1, *m.X1, *m.SL1); break;
            case Flash3Point::kAfterProcK2: Liquid(eq, "Proc_entr_mol_liq2", id::kProcLiquid2, *m.X2, *m.SL2); break;
            case Flash3Point::kAfterProcPolK1: LiquidPolymer(eq, "QX_Eqn99", id::kProcPolLiquid1, *m.X1, *m.SL1); break;
            case Flash3Point::kAfterProcPolK2:
                LiquidPolymer(eq, "QX_Eqn102", id::kProcPolLiquid2, *m.X2, *m.SL2);
                break;
            case Flash3Point::kAfterProcMoleDensities: Vapour(eq, "Proc_entr_mol_vap", id::kProcVapour); break;
        }
    }

private:
    // Temperature, pressure and a composition: the head of the rigorous and parameter calls.
    template <class W>
    void State(W& w, Flash3Fractions& fractions) const {
        w.Argument(*m.T);
        w.Argument(*m.P);
        qx::props::ArrayArgument(w, fractions, x);
    }

    template <class Pass>
    void Vapour(Pass& eq, const char* label, int32_t callId) const {
        qx::Call<QXProc_PENTR_MOL_VAP>(eq, kBlock, callId, label, 0, list, [&](auto& w) {
            State(w, *m.Y);
            w.Argument(*m.SV);
        });
    }
    template <class Pass>
    void Liquid(Pass& eq, const char* label, int32_t callId, Flash3Fractions& fractions, QX_ENTR_MOL_LIQ& s) const {
        qx::Call<QXProc_PENTR_MOL_LIQ>(eq, kBlock, callId, label, 0, list, [&](auto& w) {
            State(w, fractions);
            w.Argument(s);
        });
    }
    // The liquid's entropy with the polymer attributes: zeroth moment, segment flows, second moment.
    template <class Pass>
    void LiquidPolymer(Pass& eq, const char* label, int32_t callId, Flash3Fractions& fractions,
                       QX_ENTR_MOL_LIQ& s) const {
        qx::Call<QXProc_PENTR_MOL_LIQP>(eq, kBlock, callId, label, 0, list, [&](auto& w) {
            State(w, fractions);
            w.Argument(*m.ZMOMC);
            qx::props::ArrayArgument(w, *m.SFLOWC, QX_SetValue((*m.SEGMENTS).v()));
            w.Argument(*m.SMOMC);
            w.Argument(s);
        });
    }
    // A phase's local entropy model fitted at the state; the same whatever the damping setting.
    template <class W, class Pass>
    void LocalParameters(Pass& eq, const char* label, int32_t callId, Flash3Fractions& fractions,
                         QX_NOTYPE& model) const {
        qx::Call<W>(eq, kBlock, callId, label, 1, list, [&](auto& w) {
            State(w, fractions);
            w.Argument(model);
        });
    }
    template <class Pass>
    void LocalVapour(Pass& eq) const {
        qx::Call<QXProc_PENTR_MOL_VAPL>(eq, kBlock, id::kLocVapour, "Loc_entr_mol_vap", 0, [&](auto& w) {
            State(w, *m.Y);
            w.Argument(*m.DSID_ENTR_VAP);
            w.Argument(*m.SV);
        });
    }
    // The local liquid entropy takes no pressure and no liquid number: each liquid has its own model.
    template <class Pass>
    void LocalLiquid(Pass& eq, const char* label, int32_t callId, Flash3Fractions& fractions, QX_NOTYPE& model,
                     QX_ENTR_MOL_LIQ& s) const {
        qx::Call<QXProc_PENTR_MOL_LIQL>(eq, kBlock, callId, label, 0, [&](auto& w) {
            w.Argument(*m.T);
            qx::props::ArrayArgument(w, fractions, x);
            w.Argument(model);
            w.Argument(s);
        });
    }

    QX_PROPS_FLASH3_ENTR& m;
    QX_COMPONENTLISTNAME& list;
    const SUValue& x;
};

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

void QX_PROPS_FLASH3_ENTR::Register() {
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
    qx::Register(this, S, "S", nullptr);
    qx::Register(this, SL1, "SL1", nullptr);
    qx::Register(this, SL2, "SL2", nullptr);
    qx::Register(this, SV, "SV", nullptr);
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
    qx::Register(this, DSID_ENTR_VAP, "DSID_ENTR_VAP", nullptr);
    qx::Register(this, DSID_ENTR_LIQ1, "DSID_ENTR_LIQ1", nullptr);
    qx::Register(this, DSID_ENTR_LIQ2, "DSID_ENTR_LIQ2", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

// The key-component texts by their internal set, the component arrays by the component list
// (fetched for each array), the segment flows by the segments; the entropies are scalars.
void QX_PROPS_FLASH3_ENTR::Dims() {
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
void QX_PROPS_FLASH3_ENTR::Globals(qx::Assigner& as) {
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
void QX_PROPS_FLASH3_ENTR::IndexSets(qx::Assigner& as) {
    const QX_StrSetValue keys = qx::props::KeySet(*this);
    QX_Value value(static_cast<const SUValue&>(keys), as.B(), as.A(), 10);
    InitialiseInternalIndexSet(*QX_KEYCOMPSA_SET1, &value, as.pass);
}

// The three-phase flash's defaults, statement for statement; the entropies keep their types'
// defaults. The options follow the flowsheet's settings, T and P its limits; no key components,
// the compositions start even, the efficiencies at 1 and the relation residuals at 0 (both
// fixed); no polymer, and a polymer flash is always rigorous.
void QX_PROPS_FLASH3_ENTR::Assignments(qx::Assigner& as) {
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

// The three-phase flash's statements with this type's layout, and the entropy statements at its
// hook points. As there, nothing is sent when an array the statements read lacks an element.
template <class Pass>
void QX_PROPS_FLASH3_ENTR::Equations(Pass& eq) {
    const qx::props::Flash3Vars vars{&T, &P, &X1, &X2, &Y, &LF1, &LF2, &VF, &HL1, &HL2, &HV, &RHOV, &MWV, &EFFTYPE};
    const QX_SetValue components((*Components()).v());
    if (!qx::props::Flash3Complete(*this, vars, components) ||
        !qx::props::Covers(*SFLOWC, QX_SetValue((*SEGMENTS).v())))
        return;
    qx::props::Flash3Equations(eq, *this, vars, kLayout, EntropyStatements(*this, components));
}

template void QX_PROPS_FLASH3_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH3_ENTR::Equations(qx::EmitPass&);

double QX_PROPS_FLASH3_ENTR::Sigma114004312() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_ENTR::Sigma114004536() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_ENTR::Sigma114004760() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_ENTR::Sigma114004984() { return SumOf(*X2, QX_SetValue((*Components()).v())); }
