// Registrations, assignments and equations of the vapour property sub-models.
#include "properties/single_phase/vapor.h"

#include "frame/arguments.h"
#include "procedures/classes.h"

void QX_PROPS_VAPOR::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_PROPS_VAPOR::Dims() {
    (*Y).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_VAPOR::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

// The property mode follows the flowsheet's, the temperature and pressure bounds its limits, the
// composition starts even, no polymer, the segments are those of the component list, and a
// polymer vapour is always rigorous.
void QX_PROPS_VAPOR::Assignments(qx::Assigner& as) { qx::props::PhaseDefaults(as, *this, &*T, &*P, &*Y); }

// The choice of procedures is one statement in the first group: rigorous when PROPMODE is
// "Rigorous" in any case, with the polymer procedures when POLYMERPROP is anything but "No";
// local otherwise. The molecular weight is always the rigorous one, a statement of its own in the
// second group. A composition without an element for a component sends no procedure statement,
// since no argument list can be made for it.
template <class Pass>
void QX_PROPS_VAPOR::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    if (!qx::props::Covers(*Y, components)) return;
    auto state = [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *Y, components);
    };
    auto polymer = [&](auto& w) {
        state(w);
        w.Argument(*ZMOMC);
        qx::props::ArrayArgument(w, *SFLOWC, QX_SetValue((*SEGMENTS).v()));
        w.Argument(*SMOMC);
    };
    if (SUValue::CompareCI("Rigorous", (*PROPMODE).fv()) == 0) {
        if (SUValue::CompareCI("No", (*POLYMERPROP).fv()) == 0) {
            qx::Call<QXProc_PENTH_MOL_VAP>(eq, 1, 113458976, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                state(w);
                w.Argument(*H);
            });
            qx::Call<QXProc_PDENS_MOL_VAP>(eq, 1, 113459104, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                state(w);
                w.Argument(*RHO);
            });
        } else {
            qx::Call<QXProc_PENTH_MOL_VAPP>(eq, 1, 113459232, "QX_Eqn3", 0, list, [&](auto& w) {
                polymer(w);
                w.Argument(*H);
            });
            qx::Call<QXProc_PDENS_MOL_VAPP>(eq, 1, 113459360, "QX_Eqn4", 0, list, [&](auto& w) {
                polymer(w);
                w.Argument(*RHO);
            });
        }
    } else {
        qx::Call<QXProc_PVAPOR_PAR>(eq, 1, 113459488, "Loc_vapor_par", 1, list, [&](auto& w) {
            state(w);
            w.Argument(*DSID);
        });
        qx::Call<QXProc_PENTH_MOL_VAPL>(eq, 1, 113459616, "Loc_enth_mol_vap", 0, [&](auto& w) {
            state(w);
            w.Argument(*DSID);
            w.Argument(*H);
        });
        qx::Call<QXProc_PDENS_MOL_VAPL>(eq, 1, 113459744, "Loc_dens_mol_vap", 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*DSID);
            w.Argument(*RHO);
        });
    }
    qx::Call<QXProc_PMOLWEIGHT>(eq, 2, 113459872, "Rig_molweight", 0, list, [&](auto& w) {
        qx::props::ArrayArgument(w, *Y, components);
        w.Argument(*MW);
    });
}

template void QX_PROPS_VAPOR::Equations(qx::StructurePass&);
template void QX_PROPS_VAPOR::Equations(qx::EmitPass&);

void QX_PROPS_VAP_ENTR::Register() {
    qx::Register(this, S, "S", nullptr);
    qx::Register(this, DSID_ENTR, "DSID_ENTR", nullptr);
}

// After the vapour model's statements, in the first group of this type's own: the rigorous
// entropy on T, P and Y alone (also for a polymer vapour), or the local entropy parameters and
// the local entropy.
template <class Pass>
void QX_PROPS_VAP_ENTR::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    if (!qx::props::Covers(*Y, components)) return;
    auto state = [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *Y, components);
    };
    if (SUValue::CompareCI("Rigorous", (*PROPMODE).fv()) == 0) {
        qx::Call<QXProc_PENTR_MOL_VAP>(eq, 1, 113461344, "Rig_entr_mol_vap", 0, list, [&](auto& w) {
            state(w);
            w.Argument(*S);
        });
    } else {
        qx::Call<QXProc_PVAP_ENTR_PAR>(eq, 1, 113461472, "Loc_entr_par", 1, list, [&](auto& w) {
            state(w);
            w.Argument(*DSID_ENTR);
        });
        qx::Call<QXProc_PENTR_MOL_VAPL>(eq, 1, 113461600, "Loc_entr_mol_vap", 0, [&](auto& w) {
            state(w);
            w.Argument(*DSID_ENTR);
            w.Argument(*S);
        });
    }
}

template void QX_PROPS_VAP_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_VAP_ENTR::Equations(qx::EmitPass&);
