// Registrations, assignments and equations of the liquid property sub-model with entropy.
#include "properties/single_phase/entropy_liquid.h"

#include "frame/arguments.h"
#include "procedures/classes.h"

using qx::V;

void QX_PROPS_LIQ_ENTR::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, S, "S", nullptr);
    qx::Register(this, RHOM, "RHOM", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, DSID_ENTR, "DSID_ENTR", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_PROPS_LIQ_ENTR::Dims() {
    (*X).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_LIQ_ENTR::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

// The liquid model's defaults: the property mode follows the flowsheet's, the temperature and
// pressure bounds its limits, the composition starts even, no polymer, the segments are those of
// the component list, and a polymer liquid is always rigorous. The entropy and its local-model
// link keep their types' defaults.
void QX_PROPS_LIQ_ENTR::Assignments(qx::Assigner& as) { qx::props::PhaseDefaults(as, *this, &*T, &*P, &*X); }

// The whole choice is one statement: every equation in the first group. Rigorous when PROPMODE is
// "Rigorous" in any case, with the polymer procedures when POLYMERPROP is anything but "No"; local
// otherwise, where the entropy has parameters of its own. A composition without an element for a
// component sends no procedure statement, since no argument list can be made for it; the density
// relation does not read it and stays.
template <class Pass>
void QX_PROPS_LIQ_ENTR::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    const bool inputs = qx::props::Covers(*X, components);
    auto state = [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *X, components);
    };
    auto polymer = [&](auto& w) {
        state(w);
        w.Argument(*ZMOMC);
        qx::props::ArrayArgument(w, *SFLOWC, QX_SetValue((*SEGMENTS).v()));
        w.Argument(*SMOMC);
    };
    if (SUValue::CompareCI("Rigorous", (*PROPMODE).fv()) == 0) {
        if (inputs) {
            if (SUValue::CompareCI("No", (*POLYMERPROP).fv()) == 0) {
                qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 1, 113455200, "Rig_enth_mol_liq", 0, list, [&](auto& w) {
                    state(w);
                    w.Argument(*H);
                });
                qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 1, 113455328, "Rig_dens_mol_liq", 0, list, [&](auto& w) {
                    state(w);
                    w.Argument(*RHO);
                });
                qx::Call<QXProc_PENTR_MOL_LIQ>(eq, 1, 113455456, "Rig_entr_mol_liq", 0, list, [&](auto& w) {
                    state(w);
                    w.Argument(*S);
                });
            } else {
                qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 1, 113455584, "QX_Eqn4", 0, list, [&](auto& w) {
                    polymer(w);
                    w.Argument(*H);
                });
                qx::Call<QXProc_PDENS_MOL_LIQP>(eq, 1, 113455712, "QX_Eqn5", 0, list, [&](auto& w) {
                    polymer(w);
                    w.Argument(*RHO);
                });
                qx::Call<QXProc_PENTR_MOL_LIQP>(eq, 1, 113455840, "QX_Eqn6", 0, list, [&](auto& w) {
                    polymer(w);
                    w.Argument(*S);
                });
            }
            qx::Call<QXProc_PMOLWEIGHT>(eq, 1, 113455968, "Rig_molweight", 0, list, [&](auto& w) {
                qx::props::ArrayArgument(w, *X, components);
                w.Argument(*MW);
            });
        }
        eq.Equation(1, "Rig_dens_mass_liq", V(*RHOM) / V(*MW), V(*RHO));
    } else {
        if (inputs) {
            qx::Call<QXProc_PLIQUID_PAR>(eq, 1, 113456160, "Loc_Params", 1, list, [&](auto& w) {
                state(w);
                w.Argument(*DSID);
            });
            qx::Call<QXProc_PLIQ_ENTR_PAR>(eq, 1, 113456288, "Loc_entr_par", 1, list, [&](auto& w) {
                state(w);
                w.Argument(*DSID_ENTR);
            });
            qx::Call<QXProc_PENTH_MOL_LIQL>(eq, 1, 113456416, "Loc_enth_mol_liq", 0, [&](auto& w) {
                w.Argument(*T);
                qx::props::ArrayArgument(w, *X, components);
                w.Argument(*DSID);
                w.Argument(int32_t{1});
                w.Argument(*H);
            });
            qx::Call<QXProc_PDENS_MASS_LIQL>(eq, 1, 113456544, "Loc_dens_mass_liq", 0, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*DSID);
                w.Argument(int32_t{1});
                w.Argument(*RHOM);
            });
            qx::Call<QXProc_PMOLWEIGHTL>(eq, 1, 113456672, "Loc_molweight", 0, [&](auto& w) {
                qx::props::ArrayArgument(w, *X, components);
                w.Argument(*DSID);
                w.Argument(*MW);
            });
        }
        eq.Equation(1, "Loc_dens_mol_liq", V(*RHOM) / V(*MW), V(*RHO));
        if (inputs) {
            qx::Call<QXProc_PENTR_MOL_LIQL>(eq, 1, 113456864, "Loc_entr_mol_liq", 0, [&](auto& w) {
                w.Argument(*T);
                qx::props::ArrayArgument(w, *X, components);
                w.Argument(*DSID_ENTR);
                w.Argument(*S);
            });
        }
    }
}

template void QX_PROPS_LIQ_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_LIQ_ENTR::Equations(qx::EmitPass&);
