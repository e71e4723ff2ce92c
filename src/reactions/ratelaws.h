// The kinetic rate laws and what they hold: the conversion of a phase's mole fractions to
// concentrations, the equilibrium-constant sub-model, and the power-law rate law of one reaction.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"
#include "frame/structure_ref.h"
#include "reactions/config.h"
#include "reactions/models.h"

// Held by the reaction model of the rate-model tree, which the rate laws reach as their DRVFORCE.
class QX_QEVCLSDISTUNION;

// The mole fractions Z of one phase as concentrations CONC on the basis CBASIS.
class QX_MF2CONC : public qx::Container<QX_MF2CONC, QX_GENERICMODEL> {
    QX_CONTAINER(QX_MF2CONC, "Model MF2CONC\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_Global<QX_REALPARAMETER> BAR_TO_N_M2;
    QX_Global<QX_REALPARAMETER> KMOLE_TO_MOLE;
    QX_Global<QX_STRINGPARAMETER> WATERID;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_TEMPERATURE> T;
    QX_REALPARAMETER P_REF;
    QX_STRINGPARAMETER PHASE;
    QX_STRINGPARAMETER CBASIS;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> CONC;
    QX_DENS_MOL RHO;
    QX_MOLWEIGHT MW;
    QX_ARRAY_S<QX_FUGA_VAP, QX_FUGA_VAP> FUGA_COEFF_VAP;
    QX_ARRAY_S<QX_FUGA_LIQ, QX_FUGA_LIQ> FUGA_COEFF_LIQ;
    QX_ARRAY_S<QX_ACT_COEFF_LIQ, QX_ACT_COEFF_LIQ> GAMMA;
};

// The equilibrium constant of one reaction and its logarithm at the temperature TEQ, for the rate
// law that holds it: from the reaction's correlation, from the ideal-gas Gibbs energies of its
// components, or for a reaction with ions from the electrolyte procedure.
class QX_CALCKEQ : public qx::Container<QX_CALCKEQ, QX_GENERICMODEL> {
    QX_CONTAINER(QX_CALCKEQ, "Model CALCKEQ\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The stoichiometric sum of the standard Gibbs energies of the reaction's components.
    double Sigma111422768();

    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_Global<QX_REALPARAMETER> GJ_TO_KJ;
    QX_Global<QX_REALPARAMETER> HR_TO_S;
    QX_Global<QX_REALPARAMETER> R;
    QX_External<QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION>> CLSDIST;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_INTEGERPARAMETER> ICLS;
    QX_External<QX_STRINGPARAMETER> IRXN;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_INTEGERPARAMETER> IRXNCONCTYPE;
    QX_External<QX_INTEGERPARAMETER> ISUBCLS;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> KEQ;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> LNKEQ;
    QX_External<QX_TEMPERATURE> T;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_REALPARAMETER P_REF;
    QX_REALPARAMETER EPS;
    QX_ARRAY_S<QX_GIBBS_MOL_VAP, QX_GIBBS_MOL_VAP> G_0;
    QX_GIBBS_MOL_VAP DG_0;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZEQ;
    QX_TEMPERATURE TEQ;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> STOIC_COEF;
};

// The rate of one reaction of class "PowerLaw": Arrhenius rate constants, a driving force that is
// a product of concentration powers, an optional reverse side, and a rate per reactor volume or
// per catalyst weight. Its references are the holder's members of the same names.
class QX_POWERLAWRXNRATE : public qx::Container<QX_POWERLAWRXNRATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_POWERLAWRXNRATE, "Model POWERLAWRXNRATE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Products over the reaction's active components (forward or reverse), leaving out the one at
    // 0-based position k (-1: none).
    double Prod102351152(int32_t k);
    double Prod112578408(int32_t k);
    double Prod102352792(int32_t k);
    double Prod112581320(int32_t k);
    double Prod102369192(int32_t k);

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
    QX_ARRAY_I<QX_CALCKEQ, QX_CALCKEQ> EQUILCALC;
    QX_INTEGERSET QX_EQUILCALC_SET1;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERM;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERMREV;
    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_REALVARIABLE DRVSCALE;
};
