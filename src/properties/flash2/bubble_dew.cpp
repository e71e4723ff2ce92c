// Registrations, assignments and equations of the bubble-point and dew-point property sub-models,
// written once for both.
#include "properties/flash2/bubble_dew.h"

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "procedures/classes.h"

using qx::V;

namespace qx::props {

template <class D>
void SaturationPoint<D>::Register() {
    RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Physical property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, HALF, "HALF", nullptr);
    qx::Register(this, HL, "HL", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, RHOL, "RHOL", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, MWL, "MWL", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, RHOML, "RHOML", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
}

template <class D>
void SaturationPoint<D>::Dims() {
    QX_STRINGSET& components = *this->Components();
    (*X).SetDim(components);
    (*Y).SetDim(components);
    (*K).SetDim(components);
}

template <class D>
void SaturationPoint<D>::Globals(qx::Assigner& as) {
    LimitDefaults(as, *this);
}

// The property mode follows the flowsheet's, the temperature and pressure bounds its limits, both
// compositions start even, and HALF is the fixed liquid fraction the local model is fitted at.
template <class D>
void SaturationPoint<D>::Assignments(qx::Assigner& as) {
    ModeAndBounds(as, *this, &*T, &*P);
    const QX_SetValue components(this->Components().v());
    EqualFractions(as, 11, *X, components);
    EqualFractions(as, 12, *Y, components);
    as.Set(13, *HALF, 0.5);
    as.Spec(14, *HALF, 4);
}

// y = K x for every component in the first group, the closure of the forming phase in the second,
// and the choice of property statements, one statement, in the third: rigorous when PROPMODE is
// "Rigorous" in any case, local otherwise. The molar-density relation stands in both branches; it
// links the liquid's mass density to its molar density, which the rigorous branch obtains from a
// procedure and the local branch from the mass density. Arrays without an element for every
// component send no statement that reads them, since neither their equations nor the procedures'
// argument lists can be made.
template <class D>
template <class Pass>
void SaturationPoint<D>::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *this->Components();
    const QX_SetValue components(list.v());
    const bool arrays = Covers(*X, components) && Covers(*Y, components) && Covers(*K, components);
    const SaturationCallIds& ids = D::kCallIds;
    if (arrays) {
        QX_StringSetIter i(components);
        while (i.Next()) eq.Equation(1, "Equilibrium1", V((*Y)(i.v())), V((*K)(i.v())) * V((*X)(i.v())));
        QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>& closing = *Closing();
        eq.Equation(2, "Equilibrium2", qx::Sum(components, [&](QX_StringSetIter& j) { return V(closing(j.v())); }),
                    R(1.0));
    }
    auto vapour = [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        ArrayArgument(w, *Y, components);
    };
    auto liquid = [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        ArrayArgument(w, *X, components);
    };
    auto density = [&](const char* name) { eq.Equation(3, name, 0.05 * V(*RHOML) / V(*MWL), 0.05 * V(*RHOL)); };
    if (SUValue::CompareCI("Rigorous", (*PROPMODE).fv()) == 0) {
        if (arrays) {
            qx::Call<QXProc_PENTH_MOL_VAP>(eq, 3, ids.enthVap, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                vapour(w);
                w.Argument(*HV);
            });
            qx::Call<QXProc_PDENS_MOL_VAP>(eq, 3, ids.densVap, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                vapour(w);
                w.Argument(*RHOV);
            });
            qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 3, ids.densLiq, "Rig_dens_mol_liq", 0, list, [&](auto& w) {
                liquid(w);
                w.Argument(*RHOL);
            });
        }
        density("Rig_mole_dens_liq");
        if (arrays) {
            qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 3, ids.enthLiq, "Rig_enth_mol_liq1", 0, list, [&](auto& w) {
                liquid(w);
                w.Argument(*HL);
            });
            qx::Call<QXProc_PKVALUES>(eq, 3, ids.kvalues, "Rig_kvalues", 0, list, [&](auto& w) {
                liquid(w);
                ArrayArgument(w, *Y, components);
                ArrayArgument(w, *K, components);
            });
            qx::Call<QXProc_PMOLWEIGHT>(eq, 3, ids.molweightLiq, "Rig_molweight1", 0, list, [&](auto& w) {
                ArrayArgument(w, *X, components);
                w.Argument(*MWL);
            });
            qx::Call<QXProc_PMOLWEIGHT>(eq, 3, ids.molweightVap, "Rig_molweight2", 0, list, [&](auto& w) {
                ArrayArgument(w, *Y, components);
                w.Argument(*MWV);
            });
        }
    } else {
        // The fit takes the fixed liquid fraction HALF and no damping (0); the liquid procedures
        // take the number of the liquid phase (1).
        if (arrays) {
            qx::Call<QXProc_PFLASH2_PAR>(eq, 3, ids.params, "Local_flash2_par", 1, list, [&](auto& w) {
                liquid(w);
                ArrayArgument(w, *Y, components);
                w.Argument(*HALF);
                ArrayArgument(w, *K, components);
                w.Argument(*HL);
                w.Argument(*HV);
                w.Argument(*RHOML);
                w.Argument(*RHOV);
                w.Argument(*MWL);
                w.Argument(*MWV);
                w.Argument(int32_t{0});
                w.Argument(*DSID);
            });
            qx::Call<QXProc_PENTH_MOL_VAPL>(eq, 3, ids.enthVapLocal, "Local_enth_mol_vap", 0, [&](auto& w) {
                vapour(w);
                w.Argument(*DSID);
                w.Argument(*HV);
            });
            qx::Call<QXProc_PDENS_MOL_VAPL>(eq, 3, ids.densVapLocal, "Local_dens_mol_vap", 0, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*P);
                w.Argument(*DSID);
                w.Argument(*RHOV);
            });
            qx::Call<QXProc_PENTH_MOL_LIQL>(eq, 3, ids.enthLiqLocal, "Local_enth_mol_liq1", 0, [&](auto& w) {
                w.Argument(*T);
                ArrayArgument(w, *X, components);
                w.Argument(*DSID);
                w.Argument(int32_t{1});
                w.Argument(*HL);
            });
            qx::Call<QXProc_PDENS_MASS_LIQL>(eq, 3, ids.densMassLiqLocal, "Local_dens_mass_liq1", 0, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*DSID);
                w.Argument(int32_t{1});
                w.Argument(*RHOML);
            });
        }
        density("Loc_mole_dens_liq");
        if (arrays) {
            qx::Call<QXProc_PMOLWEIGHTL>(eq, 3, ids.molweightLiqLocal, "Local_molewt_liq1", 0, [&](auto& w) {
                ArrayArgument(w, *X, components);
                w.Argument(*DSID);
                w.Argument(*MWL);
            });
            qx::Call<QXProc_PMOLWEIGHTL>(eq, 3, ids.molweightVapLocal, "Local_molewt_vap", 0, [&](auto& w) {
                ArrayArgument(w, *Y, components);
                w.Argument(*DSID);
                w.Argument(*MWV);
            });
            qx::Call<QXProc_PKVALUESL>(eq, 3, ids.kvaluesLocal, "Local_kvalues1", 0, [&](auto& w) {
                w.Argument(*T);
                w.Argument(*P);
                w.Argument(*DSID);
                w.Argument(int32_t{1});
                ArrayArgument(w, *K, components);
            });
        }
    }
}

template <class D>
double SaturationPoint<D>::ClosingSum() {
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>& closing = *Closing();
    return qx::eval::Sigma(QX_SetValue(this->Components().v()),
                           [&](QX_StringSetIter& i) { return closing(i.v()).v(); });
}

template class SaturationPoint<QX_PROPS_BUB2>;
template class SaturationPoint<QX_PROPS_DEW2>;
template void SaturationPoint<QX_PROPS_BUB2>::Equations(qx::StructurePass&);
template void SaturationPoint<QX_PROPS_BUB2>::Equations(qx::EmitPass&);
template void SaturationPoint<QX_PROPS_DEW2>::Equations(qx::StructurePass&);
template void SaturationPoint<QX_PROPS_DEW2>::Equations(qx::EmitPass&);

}  // namespace qx::props

double QX_PROPS_BUB2::Sigma114784544() { return ClosingSum(); }
double QX_PROPS_DEW2::Sigma114792160() { return ClosingSum(); }
