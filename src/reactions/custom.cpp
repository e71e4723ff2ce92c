// Registrations, assignments and equations of the custom rate law.
#include "reactions/custom.h"

#include "reactions/laws.h"

using qx::rxn::Find;
using qx::rxn::ReactionParameters;

void QX_CUSTOMRXNRATE::Register() {
    QX_REGISTER_GLOBAL(BAR_TO_N_M2);
    QX_REGISTER_GLOBAL(C_TO_K);
    QX_REGISTER_GLOBAL(HR_TO_S);
    QX_REGISTER_GLOBAL(R);
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, DRVFORCETERM, "DRVFORCETERM", nullptr);
    qx::Register(this, DRVFORCETERMREV, "DRVFORCETERMREV", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, KREV, "KREV", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RATE, "RATE", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, DFC, "DFC", "Driving force constant for forward reaction");
    qx::Register(this, DFCREV, "DFCREV", "Driving force constant for reverse reaction");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration in user-specified units");
    qx::Register(this, DRVSCALE, "DRVSCALE", "Scaling factor for driving force");
}

void QX_CUSTOMRXNRATE::Dims() { CONCUSER.SetDim(ACTIVECOMPS); }

void QX_CUSTOMRXNRATE::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, C_TO_K);
    QX_ASSIGN_GLOBAL(as, 3, HR_TO_S);
    QX_ASSIGN_GLOBAL(as, 4, R);
}

// Defaults of the driving-force constants, the reaction's active components, and the starting
// concentrations in the reaction's units. The components this call assigns get their
// concentrations only once the host has sized CONCUSER over them (the next call, after SetDims):
// a statement never goes through an element the array does not hold.
void QX_CUSTOMRXNRATE::Assignments(qx::Assigner& as) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    as.Set(5, DFC, 1.0);
    as.Set(6, DFCREV, 0.0);
    if (rx) {
        QX_SetValue all(rx->ACTIVECOMPS.v());
        all += rx->ACTIVECOMPSREV.v();
        as.Set(7, ACTIVECOMPS, all);
    }
    const QX_SetValue own(ACTIVECOMPS.v());
    for (QX_StringSetIter c(own); c.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(CONCUSER, c.v())) as.Set(8, x->LOWER(), int32_t{0});
    as.Spec(9, DRVSCALE, 4);
    as.Set(10, DRVSCALE, 1.0);
    if (rx) qx::rxn::UserConcentrationValues(as, 11, *this, rx->CONCUNITCONV1, rx->CONCUNITCONV2);
}

// One statement: every active component's concentration in the reaction's units.
template <class Pass>
void QX_CUSTOMRXNRATE::Equations(Pass& eq) {
    if (QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this))
        qx::rxn::UserConcentrations(eq, 1, "QX_Eqn1", *this, rx->CONCUNITCONV1, rx->CONCUNITCONV2);
}

template void QX_CUSTOMRXNRATE::Equations(qx::StructurePass&);
template void QX_CUSTOMRXNRATE::Equations(qx::EmitPass&);
