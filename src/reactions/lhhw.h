// The adsorption (LHHW) rate law of one reaction: Arrhenius rate constants and driving forces as
// in the power law, divided by an adsorption expression over the reaction's own adsorption terms.
#pragma once

#include "reactions/ratelaws.h"

class QX_LHHWRXNRATE : public qx::Container<QX_LHHWRXNRATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_LHHWRXNRATE, "Model LHHWRXNRATE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The components active in any of the reaction's adsorption terms; one static set, cleared and
    // refilled by every call.
    SUValue& UnionFn102424960();
    // Products over term i's active components (iter on ADSTERMSET) or over the reaction's active
    // components, leaving out the one at 0-based position k (-1: none), and the sums over the
    // terms: one bar per concentration (the scales) and the current factors (the expression).
    double Prod102533008(QX_IntegerSetIter& iter, int32_t k);
    double Sigma102533088();
    double Prod111431568(QX_IntegerSetIter& iter, int32_t k);
    double Sigma111431368();
    double Prod102536968(QX_IntegerSetIter& iter, int32_t k);
    double Sigma102537048();
    double Prod102556848(int32_t k);
    double Prod112590440(int32_t k);
    double Prod102558488(int32_t k);
    double Prod112593352(int32_t k);
    double Prod102599512(int32_t k);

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
    QX_INTEGERSET ADSTERMSET;
    QX_STRINGSET ACTIVECOMPS;
    QX_REALVARIABLE DRVSCALE;
    QX_REALVARIABLE ADSSCALE;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> KADTERMSCALE;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> LNKADS;
    QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE> KADS;
    QX_REALVARIABLE ADSEXPRESS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERM;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERMREV;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_ARRAY_IS<QX_REALVARIABLE, QX_REALVARIABLE> ADSCOMPDRVFORCETERM;
    QX_ARRAY_I<QX_CALCKEQ, QX_CALCKEQ> EQUILCALC;
    QX_INTEGERSET QX_EQUILCALC_SET1;
};
