// Registrations, assignments and equations of the liquid property sub-models.
#include "properties/single_phase/liquid.h"

#include "frame/arguments.h"
#include "procedures/classes.h"

using qx::V;

namespace {

using MoleFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

constexpr qx::props::LiquidCallIds kLiquidIds = {112799680, 112799808, 112799936, 112800064, 112800192,
                                                 112800384, 112800512, 112800640, 112800768};
constexpr qx::props::LiquidCallIds kLiquidExtIds = {113451808, 113451936, 113452064, 113452192, 113452320,
                                                    113452512, 113452640, 113452768, 113452896};

// Both liquid models in one walk, the whole choice being one statement: every equation in the
// first group. Rigorous when PROPMODE is "Rigorous" in any case, with the polymer procedures when
// POLYMERPROP is anything but "No"; local otherwise. t, p and x are the temperature, pressure and
// mole fractions the procedures read; when one of them is missing (an unbound reference, or a
// composition without an element for a component) the procedure statements are not sent, since
// no argument list can be made for them; the density relation does not read them and stays.
template <class Pass, class M>
void LiquidEquations(Pass& eq, M& m, QX_TEMPERATURE* t, QX_PRESSURE* p, MoleFractions* x,
                     const qx::props::LiquidCallIds& ids) {
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    const bool inputs = t != nullptr && p != nullptr && x != nullptr && qx::props::Covers(*x, components);
    auto state = [&](auto& w) {
        w.Argument(*t);
        w.Argument(*p);
        qx::props::ArrayArgument(w, *x, components);
    };
    auto polymer = [&](auto& w) {
        state(w);
        w.Argument(*m.ZMOMC);
        qx::props::ArrayArgument(w, *m.SFLOWC, QX_SetValue((*m.SEGMENTS).v()));
        w.Argument(*m.SMOMC);
    };
    if (SUValue::CompareCI("Rigorous", (*m.PROPMODE).fv()) == 0) {
        if (inputs) {
            if (SUValue::CompareCI("No", (*m.POLYMERPROP).fv()) == 0) {
                qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 1, ids.enth, "Rig_enth_mol_liq", 0, list, [&](auto& w) {
                    state(w);
                    w.Argument(*m.H);
                });
                qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 1, ids.dens, "Rig_dens_mol_liq", 0, list, [&](auto& w) {
                    state(w);
                    w.Argument(*m.RHO);
                });
            } else {
                qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 1, ids.enthPolymer, "QX_Eqn3", 0, list, [&](auto& w) {
                    polymer(w);
                    w.Argument(*m.H);
                });
                qx::Call<QXProc_PDENS_MOL_LIQP>(eq, 1, ids.densPolymer, "QX_Eqn4", 0, list, [&](auto& w) {
                    polymer(w);
                    w.Argument(*m.RHO);
                });
            }
            qx::Call<QXProc_PMOLWEIGHT>(eq, 1, ids.molweight, "Rig_molweight", 0, list, [&](auto& w) {
                qx::props::ArrayArgument(w, *x, components);
                w.Argument(*m.MW);
            });
        }
        eq.Equation(1, "Rig_dens_mass_liq", V(*m.RHOM) / V(*m.MW), V(*m.RHO));
    } else {
        if (inputs) {
            qx::Call<QXProc_PLIQUID_PAR>(eq, 1, ids.params, "Loc_Params", 1, list, [&](auto& w) {
                state(w);
                w.Argument(*m.DSID);
            });
            qx::Call<QXProc_PENTH_MOL_LIQL>(eq, 1, ids.enthLocal, "Loc_enth_mol_liq", 0, [&](auto& w) {
                w.Argument(*t);
                qx::props::ArrayArgument(w, *x, components);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*m.H);
            });
            qx::Call<QXProc_PDENS_MASS_LIQL>(eq, 1, ids.densLocal, "Loc_dens_mass_liq", 0, [&](auto& w) {
                w.Argument(*t);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*m.RHOM);
            });
            qx::Call<QXProc_PMOLWEIGHTL>(eq, 1, ids.molweightLocal, "Loc_molweight", 0, [&](auto& w) {
                qx::props::ArrayArgument(w, *x, components);
                w.Argument(*m.DSID);
                w.Argument(*m.MW);
            });
        }
        eq.Equation(1, "Loc_dens_mol_liq", V(*m.RHOM) / V(*m.MW), V(*m.RHO));
    }
}

}  // namespace

void QX_PROPS_LIQUID::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, RHOM, "RHOM", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_PROPS_LIQUID::Dims() {
    (*X).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_LIQUID::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

void QX_PROPS_LIQUID::Assignments(qx::Assigner& as) { qx::props::PhaseDefaults(as, *this, &*T, &*P, &*X); }

template <class Pass>
void QX_PROPS_LIQUID::Equations(Pass& eq) {
    LiquidEquations(eq, *this, &*T, &*P, &*X, kLiquidIds);
}

template void QX_PROPS_LIQUID::Equations(qx::StructurePass&);
template void QX_PROPS_LIQUID::Equations(qx::EmitPass&);

void QX_PROPS_LIQUID_EXT::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, RHOM, "RHOM", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

// The composition is the holder's array: only the segment flows are sized here.
void QX_PROPS_LIQUID_EXT::Dims() { (*SFLOWC).SetDim(*SEGMENTS); }

void QX_PROPS_LIQUID_EXT::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

// Through the references: statements on a reference the host has not bound are passed over.
void QX_PROPS_LIQUID_EXT::Assignments(qx::Assigner& as) {
    qx::props::PhaseDefaults(as, *this, qx::Linked(T) ? &*T : nullptr, qx::Linked(P) ? &*P : nullptr,
                             qx::Linked(X) ? &*X : nullptr);
}

template <class Pass>
void QX_PROPS_LIQUID_EXT::Equations(Pass& eq) {
    LiquidEquations(eq, *this, qx::Linked(T) ? &*T : nullptr, qx::Linked(P) ? &*P : nullptr,
                    qx::Linked(X) ? &*X : nullptr, kLiquidExtIds);
}

template void QX_PROPS_LIQUID_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_LIQUID_EXT::Equations(qx::EmitPass&);
