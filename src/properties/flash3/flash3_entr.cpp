// Registrations, assignments and equations of the three-phase flash with entropies: the
// three-phase flash's statement order with this type's groups, call identifiers and labels, and
// the entropy statements added at its hook points.
#include "properties/flash3/flash3_entr.h"

#include "frame/evaluation.h"
#include "properties/flash3/flash3_equations.h"
#include "properties/flash3/flash3_members.h"

using qx::V;
using qx::props::Flash3Point;

using qx::props::SumOf;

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

}  // namespace

// The three-phase flash's members, the entropies after VFR and the entropy models' identifiers
// after DSID.
void QX_PROPS_FLASH3_ENTR::Register() {
    qx::props::Flash3Register(
        *this,
        [this] {
            qx::Register(this, S, "S", nullptr);
            qx::Register(this, SL1, "SL1", nullptr);
            qx::Register(this, SL2, "SL2", nullptr);
            qx::Register(this, SV, "SV", nullptr);
        },
        [this] {
            qx::Register(this, DSID_ENTR_VAP, "DSID_ENTR_VAP", nullptr);
            qx::Register(this, DSID_ENTR_LIQ1, "DSID_ENTR_LIQ1", nullptr);
            qx::Register(this, DSID_ENTR_LIQ2, "DSID_ENTR_LIQ2", nullptr);
        });
}

// The entropies are scalars: the plain model's arrays.
void QX_PROPS_FLASH3_ENTR::Dims() { qx::props::Flash3Dims(*this); }

void QX_PROPS_FLASH3_ENTR::Globals(qx::Assigner& as) { qx::props::Flash3Globals(as, *this); }

void QX_PROPS_FLASH3_ENTR::IndexSets(qx::Assigner& as) { qx::props::Flash3IndexSets(as, *this); }

// The three-phase flash's defaults, statement for statement; the entropies keep their types' defaults.
void QX_PROPS_FLASH3_ENTR::Assignments(qx::Assigner& as) { qx::props::Flash3Defaults(as, *this); }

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
