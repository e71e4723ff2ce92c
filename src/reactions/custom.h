// The custom rate law of one reaction: it forms the reaction's active components and converts
// their driving-force concentrations into the reaction's units; the rate itself is the user's.
#pragma once

#include "reactions/ratelaws.h"

// Assignments fills ACTIVECOMPS with the reaction's forward and reverse active components, Dims
// sizes CONCUSER over that set, and Equations sends the one statement that converts the
// concentrations. Because the set decides the array's size, starting concentrations take hold only
// in an Assignments call made after the sizing. Without the reaction's parameters the set is not
// filled here and no equation is sent, while the global constants and scalar defaults are still
// assigned.
class QX_CUSTOMRXNRATE : public qx::Container<QX_CUSTOMRXNRATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_CUSTOMRXNRATE, "Model CUSTOMRXNRATE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    // The body lives in the source file, which instantiates it for the structure pass and the emit
    // pass, so another pass type needs its own instantiation there.
    template <class Pass>
    void Equations(Pass& eq);

    QX_Global<QX_REALPARAMETER> BAR_TO_N_M2;
    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_Global<QX_REALPARAMETER> HR_TO_S;
    QX_Global<QX_REALPARAMETER> R;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> CATEFF;
    QX_External<QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION>> CLSDIST;
    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> DRVFORCETERM;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> DRVFORCETERMREV;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> HOLDUP;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_INTEGERPARAMETER> ICLS;
    QX_External<QX_STRINGPARAMETER> IRXN;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_INTEGERPARAMETER> IRXNCONCTYPE;
    QX_External<QX_INTEGERPARAMETER> ISUBCLS;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> K;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> KEQ;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> KREV;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> LNKEQ;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_REACTION, QX_REACTION>> RATE;
    QX_External<QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL>> RHO;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_REALVARIABLE DFC;
    // Defaults to 0 while DFC defaults to 1.
    QX_REALVARIABLE DFCREV;
    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_REALVARIABLE DRVSCALE;
};
