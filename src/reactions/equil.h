// The equilibrium rate law of one reaction: the reaction held at its equilibrium constant while the
// host solves a steady state, and driven towards it at the class's rate constant otherwise.
#pragma once

#include "reactions/ratelaws.h"

class QX_EQUILRXNRATE : public qx::Container<QX_EQUILRXNRATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_EQUILRXNRATE, "Model EQUILRXNRATE\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Products over the reaction's reactants and products (or over one of the two sets) of the
    // concentrations or activities raised to their stoichiometric coefficients (negated for the
    // reactants of the rate forms), or of the current factors, leaving out the one at 0-based
    // position k (-1: none). Each value is taken as at least 1e-35.
    double Prod102829512(int32_t k);
    double Prod102834232(int32_t k);
    double Prod102865768(int32_t k);
    double Prod102869968(int32_t k);
    double Prod112814088(int32_t k);
    double Prod112607400(int32_t k);
    double Prod112816208(int32_t k);
    double Prod112610600(int32_t k);
    double Prod112818288(int32_t k);
    double Prod112819728(int32_t k);
    double Prod112821648(int32_t k);
    double Prod112822928(int32_t k);
    double Prod112824528(int32_t k);
    double Prod112825968(int32_t k);
    double Prod112827888(int32_t k);
    double Prod112829168(int32_t k);

    QX_External<QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION>> CLSDIST;
    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_INTEGERPARAMETER> ICLS;
    QX_External<QX_STRINGPARAMETER> IRXN;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_INTEGERPARAMETER> IRXNCONCTYPE;
    QX_External<QX_INTEGERPARAMETER> ISUBCLS;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> KEQ;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> LNKEQ;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_REACTION, QX_REACTION>> RATE;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_REALPARAMETER P_REF;
    QX_REALPARAMETER EPS;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZEQ;
    QX_ARRAY_S<QX_FUGA_VAP, QX_FUGA_VAP> FUGA_COEFF_VAP;
    QX_ARRAY_S<QX_FUGA_LIQ, QX_FUGA_LIQ> FUGA_COEFF_LIQ;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> A;
    QX_ARRAY_S<QX_ACT_COEFF_LIQ, QX_ACT_COEFF_LIQ> GAMMA;
    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COMPDRVFORCETERM;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> CONCUSER;
    QX_CALCKEQ EQUILCALC;
    QX_REALVARIABLE CONCPROD;
    QX_NOTYPE SOLMODE;
};
