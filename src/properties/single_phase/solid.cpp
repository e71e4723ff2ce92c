// Registrations, assignments and equations of the solid property sub-model.
#include "properties/single_phase/solid.h"

#include "frame/arguments.h"
#include "procedures/classes.h"

void QX_PROPS_SOLID::Register() {
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, MW, "MW", nullptr);
}

void QX_PROPS_SOLID::Globals(qx::Assigner& as) { qx::props::LimitDefaults(as, *this); }

// The property mode follows the flowsheet's although no equation reads it; the bounds of T and P
// are the flowsheet limits and the composition starts even.
void QX_PROPS_SOLID::Assignments(qx::Assigner& as) {
    qx::props::ModeAndBounds(as, *this, &*T, &*P);
    qx::props::EqualFractions(as, 11, *X, QX_SetValue((*Components()).v()));
}

// Three rigorous procedure equations, each in a group of its own, whatever the property mode.
template <class Pass>
void QX_PROPS_SOLID::Equations(Pass& eq) {
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    if (!qx::props::Covers(*X, components)) return;
    qx::Call<QXProc_PENTH_MOL_SOL_PK>(eq, 1, 112797184, "Rig_enth_mol_sol", 0, list, [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *X, components);
        w.Argument(*H);
    });
    qx::Call<QXProc_PDENS_MOL_SOL_PK>(eq, 2, 112797312, "Rig_dens_mol_sol", 0, list, [&](auto& w) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *X, components);
        w.Argument(*RHO);
    });
    qx::Call<QXProc_PMOLWEIGHT>(eq, 3, 112797440, "Rig_molweight", 0, list, [&](auto& w) {
        qx::props::ArrayArgument(w, *X, components);
        w.Argument(*MW);
    });
}

template void QX_PROPS_SOLID::Equations(qx::StructurePass&);
template void QX_PROPS_SOLID::Equations(qx::EmitPass&);
