// The generalised adsorption (GLHHW) kinetics: the adsorption expression of one sub-class of a
// class, the class-level union that holds one per sub-class, and the rate law of one reaction
// that divides its driving forces by its class's expression.
#pragma once

#include "reactions/ratelaws.h"

// The adsorption expression of one sub-class: constants from the temperature correlation,
// concentration factors in the class's units, and the scaled sum of the terms.
class QX_GLHHWCLSDIST : public qx::Container<QX_GLHHWCLSDIST, QX_GENERICMODEL> {
    QX_CONTAINER(QX_GLHHWCLSDIST, "Model GLHHWCLSDIST\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The components active in any of the class's terms; one static set, cleared and refilled by
    // every call.
    SUValue& UnionFn102165408();
    // Products over the active components of term iter, leaving out the one at 0-based position k
    // (-1: none), and the sums over the terms: one bar per concentration (the scale) and the
    // current factors.
    double Prod102186408(QX_IntegerSetIter& iter, int32_t k);
    double Sigma102186488();
    double Prod111420328(QX_IntegerSetIter& iter, int32_t k);
    double Sigma111420128();

    QX_Global<QX_REALPARAMETER> BAR_TO_N_M2;
    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> CATEFF;
    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> HOLDUP;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_INTEGERPARAMETER> ICLS;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL>> RHO;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_INTEGERPARAMETER ISUBCLS;
    QX_INTEGERPARAMETER ICLSCONCTYPE;
    QX_INTEGERSET ADSTERMSET;
    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> LNKADS;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> KADS;
    QX_REALVARIABLE ADSEXPRESS;
    QX_REALVARIABLE ADSSCALE;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> KADTERMSCALE;
    QX_ARRAY_IS<QX_REALVARIABLE, QX_REALVARIABLE> ADSCOMPDRVFORCETERM;
};

// One kinetic class at one point: for a generalised adsorption class one adsorption expression per
// sub-class, for any other class none. It has no equations of its own.
class QX_QEVCLSDISTUNION : public qx::Container<QX_QEVCLSDISTUNION, QX_GENERICMODEL> {
    QX_CONTAINER(QX_QEVCLSDISTUNION, "Model QEVCLSDISTUNION\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);

    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> CATEFF;
    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> HOLDUP;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL>> RHO;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_INTEGERPARAMETER ICLS;
    QX_INTEGERPARAMETER ICLSCONCTYPE;
    QX_ARRAY_I<QX_GLHHWCLSDIST, QX_GLHHWCLSDIST> GLHHW;
    QX_INTEGERSET QX_GLHHW_SET1;
};

// The rate of one reaction of a generalised adsorption class: Arrhenius constants and driving
// forces as in the power law, the rate divided by the adsorption expression of the reaction's
// class and sub-class.
class QX_GLHHWRXNRATE : public qx::Container<QX_GLHHWRXNRATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_GLHHWRXNRATE, "Model GLHHWRXNRATE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Products over the reaction's forward or reverse active components, leaving out the one at
    // 0-based position k (-1: none).
    double Prod102697912(int32_t k);
    double Prod112600200(int32_t k);
    double Prod102699472(int32_t k);
    double Prod112603112(int32_t k);
    double Prod102806032(int32_t k);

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
    QX_REALVARIABLE DFCREV;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERM;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERMREV;
    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_REALVARIABLE DRVSCALE;
    QX_ARRAY_I<QX_CALCKEQ, QX_CALCKEQ> EQUILCALC;
    QX_INTEGERSET QX_EQUILCALC_SET1;
};
