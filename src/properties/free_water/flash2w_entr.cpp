// Registrations, assignments and equations of the free-water flash property sub-model with entropies.
#include "properties/free_water/flash2w_entr.h"

#include "frame/evaluation.h"
#include "properties/free_water/flash2w_equations.h"
#include "properties/free_water/flash2w_members.h"

using qx::props::SumOf;

namespace {

using qx::props::Flash2WPoint;

// The entropy model's call identifiers, labels and groups: "Entr_constraint" takes the third group,
// so the molar weight of water is the fourth statement and the flash-basis statement the fifth.
constexpr qx::props::Flash2WLayout kFlash2WEntrLayout = {
    {// Flash as equations: the phase factors.
     113971992, 113972120, 113972248,
     // Rigorous properties.
     113972760, 113973016, 113973144, 113973272, 113973400, 113973528, 113973976, 113974104, 113974232, 113974360,
     113974680, 113974872, 113975064, 113975192, 113975320, 113975448,
     // Local properties.
     114557472, 114557664, 114557856, 114557984, 114558112, 114558240, 114558368, 114558496, 114558688, 114558816,
     114559008, 114559136, 114559328,
     // Three-phase flash procedures.
     114559456, 114559584, 114559712, 114560032, 114560160, 114560480, 114560608, 114560928, 114561056, 114561376,
     114561504, 114561632, 114561760, 114562016, 114562144, 114562592, 114562720, 114562848, 114563104, 114563232,
     114563360},
    {"QX_Eqn4", "QX_Eqn36", "QX_Eqn37", "QX_Eqn38", "QX_Eqn39", "QX_Eqn41", "QX_Eqn42", "QX_Eqn43", "QX_Eqn44",
     "Proc_flashPH", "Proc_flash", "QX_Eqn90", "QX_Eqn91", "QX_Eqn92"},
    5};

// The phase entropy statements of one property block: labels and call identifiers.
struct EntropyCalls {
    const char* vapour;
    int32_t vapourId;
    const char* water;
    int32_t waterId;
    const char* liquid1;
    int32_t liquid1Id;
    const char* polymerLiquid1;
    int32_t polymerLiquid1Id;
};

constexpr EntropyCalls kRigorousEntropies = {"Rig_entr_mol_vap",  113973656, "Rig_entr_mol_liq2", 113973784,
                                             "Rig_entr_mol_liq1", 113974488, "QX_Eqn40",          113975576};
constexpr EntropyCalls kProcedureEntropies = {"Proc_entr_mol_vap",  114562272, "Proc_entr_mol_liq2", 114562400,
                                              "Proc_entr_mol_liq1", 114562976, "QX_Eqn93",           114563488};

// The statements the entropies add to the free-water flash's: the mixture's entropy balance after
// "Required_VF"; with rigorous properties and with a flash procedure, the vapour's and the free
// water's entropy after the phase properties they follow, and liquid 1's after the water K-values
// (from the polymer procedure when POLYMERPROP is not "No"). The local properties have none.
struct EntropyStatements {
    QX_PROPS_FLASH2W_ENTR* m;
    const QX_SetValue* components;
    const QX_SetValue* segments;

    template <class Pass>
    void operator()(Pass& eq, Flash2WPoint point) const {
        switch (point) {
            case Flash2WPoint::kAfterRequiredVF: Balance(eq); break;
            case Flash2WPoint::kAfterRigorousWater: VapourAndWater(eq, kRigorousEntropies); break;
            case Flash2WPoint::kAfterRigorousKValues: Liquid1(eq, kRigorousEntropies); break;
            case Flash2WPoint::kAfterPolymerKValues: PolymerLiquid1(eq, kRigorousEntropies); break;
            case Flash2WPoint::kAfterProcMolWeights: VapourAndWater(eq, kProcedureEntropies); break;
            case Flash2WPoint::kAfterProcKValues: Liquid1(eq, kProcedureEntropies); break;
            case Flash2WPoint::kAfterProcPolymerKValues: PolymerLiquid1(eq, kProcedureEntropies); break;
        }
    }

private:
    static constexpr int32_t kBlock = kFlash2WEntrLayout.block;

    // The mixture's entropy is the fraction-weighted sum of the phases'.
    template <class Pass>
    void Balance(Pass& eq) const {
        using qx::V;
        eq.Equation(3, "Entr_constraint", V(*m->S),
                    V(*m->VF) * V(*m->SV) + V(*m->LF1) * V(*m->SL1) + V(*m->LF2) * V(*m->SL2));
    }

    template <class Pass>
    void VapourAndWater(Pass& eq, const EntropyCalls& c) const {
        qx::Call<QXProc_PENTR_MOL_VAP>(eq, kBlock, c.vapourId, c.vapour, 0, m->Components(), [&](auto& w) {
            State(w, *m->Y);
            w.Argument(*m->SV);
        });
        qx::Call<QXProc_PENTR_MOL_WAT>(eq, kBlock, c.waterId, c.water, 0, m->Components(), [&](auto& w) {
            w.Argument(*m->T);
            w.Argument(*m->P);
            w.Argument(*m->SL2);
        });
    }

    template <class Pass>
    void Liquid1(Pass& eq, const EntropyCalls& c) const {
        qx::Call<QXProc_PENTR_MOL_LIQ>(eq, kBlock, c.liquid1Id, c.liquid1, 0, m->Components(), [&](auto& w) {
            State(w, *m->X1);
            w.Argument(*m->SL1);
        });
    }

    template <class Pass>
    void PolymerLiquid1(Pass& eq, const EntropyCalls& c) const {
        qx::Call<QXProc_PENTR_MOL_LIQP>(eq, kBlock, c.polymerLiquid1Id, c.polymerLiquid1, 0, m->Components(),
                                        [&](auto& w) {
                                            State(w, *m->X1);
                                            w.Argument(*m->ZMOMC);
                                            qx::props::ArrayArgument(w, *m->SFLOWC, *segments);
                                            w.Argument(*m->SMOMC);
                                            w.Argument(*m->SL1);
                                        });
    }

    // Temperature, pressure and a composition over the component list.
    template <class W>
    void State(W& w, qx::props::Flash2WFractions& x) const {
        w.Argument(*m->T);
        w.Argument(*m->P);
        qx::props::ArrayArgument(w, x, *components);
    }
};

}  // namespace

// The free-water flash's members, the entropies after VFR and the entropy models'
// identifiers after DSID.
void QX_PROPS_FLASH2W_ENTR::Register() {
    qx::props::Flash2WRegister(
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
            qx::Register(this, DSID_ENTR_WAT, "DSID_ENTR_WAT", nullptr);
        });
}

void QX_PROPS_FLASH2W_ENTR::Dims() { qx::props::Flash2WDims(*this); }

void QX_PROPS_FLASH2W_ENTR::Globals(qx::Assigner& as) { qx::props::Flash2WGlobals(as, *this); }

// The free-water flash's defaults, statement for statement; the entropies keep their types' defaults.
void QX_PROPS_FLASH2W_ENTR::Assignments(qx::Assigner& as) { qx::props::Flash2WDefaults(as, *this); }

// The free-water flash's section over this model's own members, with the entropy statements added.
template <class Pass>
void QX_PROPS_FLASH2W_ENTR::Equations(Pass& eq) {
    const qx::props::Flash2WVars vars{&*T,  &*P,   &*X1,  &*X2, &*Y,    &*LF1, &*LF2,
                                      &*VF, &*HL1, &*HL2, &*HV, &*RHOV, &*MWV, &*EFFTYPE};
    const QX_SetValue components((*Components()).v());
    const QX_SetValue segments((*SEGMENTS).v());
    qx::props::Flash2WSection<Pass, QX_PROPS_FLASH2W_ENTR, EntropyStatements>(
        eq, *this, vars, kFlash2WEntrLayout, EntropyStatements{this, &components, &segments})
        .Run();
}

template void QX_PROPS_FLASH2W_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2W_ENTR::Equations(qx::EmitPass&);

double QX_PROPS_FLASH2W_ENTR::Sigma114329752() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_ENTR::Sigma114329976() { return SumOf(*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_ENTR::Sigma114330200() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_ENTR::Sigma114330424() { return SumOf(*X2, QX_SetValue((*Components()).v())); }
