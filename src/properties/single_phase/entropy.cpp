// Registrations, assignments and equations of the mixture entropy sub-model.
#include "properties/single_phase/entropy.h"

#include "frame/arguments.h"
#include "procedures/classes.h"

using qx::V;

// Builds the equations that give a stream's molar entropy for whichever phases its configuration
// names. Registration ties the variables to their names, sizing puts the four compositions on the
// component list, and the assignments fill in starting values. The equation step then reads the
// configuration and the property mode, and sends procedure statements that tie temperature,
// pressure and composition to an entropy for each phase. With one phase that entropy is the result
// itself; with more, a closing equation weights the phase entropies by the phase fractions.
// Vapour, liquid and free water each have one shared statement builder, so the branches differ
// only in labels, identifiers and variables.
void QX_PROPS_ENTR::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
    qx::Register(this, PROPMODE, "PROPMODE", "Physical property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, LF, "LF", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, SV, "SV", nullptr);
    qx::Register(this, SL, "SL", nullptr);
    qx::Register(this, SL1, "SL1", nullptr);
    qx::Register(this, SL2, "SL2", nullptr);
    qx::Register(this, S, "S", nullptr);
    qx::Register(this, DSIDV, "DSIDV", nullptr);
    qx::Register(this, DSIDL1, "DSIDL1", nullptr);
    qx::Register(this, DSIDL2, "DSIDL2", nullptr);
}

// All four compositions take the same component list as their index, whichever phases are
// configured. The equations test each array against that list before sending anything, so a
// composition left unsized here would silence the whole model.
void QX_PROPS_ENTR::Dims() {
    (*Y).SetDim(*Components());
    (*X).SetDim(*Components());
    (*X1).SetDim(*Components());
    (*X2).SetDim(*Components());
}

void QX_PROPS_ENTR::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

// The property mode follows the flowsheet's, the bounds of T and P are the flowsheet limits and
// every composition starts even. The phase configuration is the holder's to set.
void QX_PROPS_ENTR::Assignments(qx::Assigner& as) {
    qx::props::ModeAndBounds(as, *this, &*T, &*P);
    const QX_SetValue components((*Components()).v());
    qx::props::EqualFractions(as, 11, *Y, components);
    qx::props::EqualFractions(as, 12, *X, components);
    qx::props::EqualFractions(as, 13, *X1, components);
    qx::props::EqualFractions(as, 14, *X2, components);
}

namespace {

using MoleFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The labels and call identifiers of one phase's statements: the rigorous procedure, then the
// local parameter and evaluation procedures.
struct Phase {
    // A phase uses either the rigorous pair or the two local pairs, never both, because the
    // property mode is one choice for the whole model. The values are given by position in the
    // calls below, so the field order must match them.
    const char* rigorous;
    int32_t rigorousId;
    const char* params;
    int32_t paramsId;
    const char* local;
    int32_t localId;
};

}  // namespace

// The whole choice is one statement: every equation in the first group. VALIDPHASES picks the
// phases and PROPMODE, "Rigorous" in any case, the rigorous procedures, anything else the local
// models; an unknown configuration gives no equation. For two or three phases the mixture entropy
// is the fraction-weighted sum of the phase entropies, the fractions taken as they stand.
template <class Pass>
void QX_PROPS_ENTR::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    // All four compositions must cover the component list, even those the chosen configuration
    // does not read. One gap stops everything, the mixture sum included: a Vapor-Only model sends
    // nothing if X2 lacks a component.
    if (!qx::props::Covers(*Y, components) || !qx::props::Covers(*X, components) ||
        !qx::props::Covers(*X1, components) || !qx::props::Covers(*X2, components))
        return;
    const char* phases = (*VALIDPHASES).fv();
    auto is = [&](const char* text) { return SUValue::CompareCI(text, phases) == 0; };
    const bool rigorous = SUValue::CompareCI("Rigorous", (*PROPMODE).fv()) == 0;

    // The caller picks the variable that receives the entropy: S when vapour is the only phase, SV
    // when a sum follows.
    auto vapour = [&](const Phase& k, QX_ENTR_MOL& out) {
        if (rigorous) {
            qx::Call<QXProc_PENTR_MOL_VAP>(eq, 1, k.rigorousId, k.rigorous, 0, list, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*P);
                qx::props::ArrayArgument(w, *Y, components);
                w.Argument(out);
            });
            return;
        }
        // DSIDV links the two local statements: it closes this argument list and is handed on to
        // the evaluation below, so both must name the same variable.
        qx::Call<QXProc_PVAP_ENTR_PAR>(eq, 1, k.paramsId, k.params, 1, list, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            qx::props::ArrayArgument(w, *Y, components);
            w.Argument(*DSIDV);
        });
        qx::Call<QXProc_PENTR_MOL_VAPL>(eq, 1, k.localId, k.local, 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            qx::props::ArrayArgument(w, *Y, components);
            w.Argument(*DSIDV);
            w.Argument(out);
        });
    };
    // Composition, link and result are parameters here because two liquids can be present at once,
    // and each needs its own set so that their local models stay apart.
    auto liquid = [&](const Phase& k, MoleFractions& x, QX_NOTYPE& link, QX_ENTR_MOL& out) {
        if (rigorous) {
            qx::Call<QXProc_PENTR_MOL_LIQ>(eq, 1, k.rigorousId, k.rigorous, 0, list, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*P);
                qx::props::ArrayArgument(w, x, components);
                w.Argument(out);
            });
            return;
        }
        qx::Call<QXProc_PLIQ_ENTR_PAR>(eq, 1, k.paramsId, k.params, 1, list, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            qx::props::ArrayArgument(w, x, components);
            w.Argument(link);
        });
        // Unlike the vapour evaluation, this one takes no pressure; pressure enters the local
        // liquid model only through the parameter statement.
        qx::Call<QXProc_PENTR_MOL_LIQL>(eq, 1, k.localId, k.local, 0, [&](auto& w) {
            w.Argument(*T);
            qx::props::ArrayArgument(w, x, components);
            w.Argument(link);
            w.Argument(out);
        });
    };
    // The free water: no composition, and its local evaluation takes no pressure.
    auto water = [&](const Phase& k) {
        // Free water is always the second liquid, so its result and link are fixed as SL2 and
        // DSIDL2 instead of being passed in.
        if (rigorous) {
            qx::Call<QXProc_PENTR_MOL_WAT>(eq, 1, k.rigorousId, k.rigorous, 0, list, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*P);
                w.Argument(*SL2);
            });
            return;
        }
        qx::Call<QXProc_PWAT_ENTR_PAR>(eq, 1, k.paramsId, k.params, 1, list, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*DSIDL2);
        });
        qx::Call<QXProc_PENTR_MOL_WATL>(eq, 1, k.localId, k.local, 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*DSIDL2);
            w.Argument(*SL2);
        });
    };
    auto threePhaseSum = [&] {
        // With VF 0.2, LF1 0.5, LF2 0.3 and entropies SV 100, SL1 -50, SL2 -60, S is 20 - 25 - 18
        // = -23.
        eq.Equation(1, "Molar_Entropy", V(*S), (V(*VF) * V(*SV) + V(*LF1) * V(*SL1)) + V(*LF2) * V(*SL2));
    };

    if (is("Vapor-Only")) {
        // The phase entropy goes straight into S, so no fraction is read and SV stays out of the
        // equations.
        vapour({"Rig_entr_mol_vap", 114597600, "Local_Property_Params", 114597728, "Local_Entropy", 114597856}, *S);
    } else if (is("Liquid-Only")) {
        liquid({"Rig_entr_mol_liq", 114598112, "Local_Property_Params", 114598240, "Local_Entropy", 114598368}, *X,
               *DSIDL1, *S);
    } else if (is("Vapor-Liquid")) {
        vapour({"Rig_entr_mol_vap", 114598624, "Local_Property_Params_v", 114598880, "Local_Entropy_v", 114599008},
               *SV);
        liquid({"Rig_entr_mol_liq", 114598752, "Local_Property_Params_l", 114599136, "Local_Entropy_l", 114599264}, *X,
               *DSIDL1, *SL);
        // With VF 0.25, SV 80, LF 0.75 and SL -40, S is 20 - 30 = -10.
        eq.Equation(1, "Molar_Entropy", V(*S), V(*VF) * V(*SV) + V(*LF) * V(*SL));
    } else if (is("Vapor-Liquid-FreeWater")) {
        vapour({"Rig_entr_mol_vap", 114599584, "Local_Property_Params_v", 114599968, "Local_Entropy_v", 114600096},
               *SV);
        // The organic liquid reads X1 and writes SL1; X and SL serve only the configurations with
        // a single liquid.
        liquid({"Rig_entr_mol_liq1", 114599712, "Local_Property_Params_l1", 114600224, "Local_Entropy_l1", 114600352},
               *X1, *DSIDL1, *SL1);
        water({"Rig_entr_mol_liq2", 114599840, "Local_Property_Params_l2", 114600480, "Local_Entropy_l2", 114600608});
        threePhaseSum();
    } else if (is("Vapor-Liquid-Liquid")) {
        vapour({"Rig_entr_mol_vap", 114600928, "Local_Property_Params_v", 114601312, "Local_Entropy_v", 114601440},
               *SV);
        liquid({"Rig_entr_mol_liq1", 114601056, "Local_Property_Params_l1", 114601568, "Local_Entropy_l1", 114601696},
               *X1, *DSIDL1, *SL1);
        // The second liquid has a composition of its own, X2, and reuses DSIDL2 and SL2, which
        // free water takes in the branch above. Only one of these branches can run, so the two
        // uses never meet.
        liquid({"Rig_entr_mol_liq2", 114601184, "Local_Property_Params_l2", 114601824, "Local_Entropy_l2", 114601952},
               *X2, *DSIDL2, *SL2);
        threePhaseSum();
    }
}

// The template body is visible only in this source file, so both passes are instantiated here;
// another pass type would need its own line to link.
template void QX_PROPS_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_ENTR::Equations(qx::EmitPass&);
