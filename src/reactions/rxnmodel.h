// The reaction model of one reactor point and what it holds: the copy of each phase's state into
// the driving-force conversions, the per-reaction union that picks the reaction's rate law, the
// base model with the state of a point, the model that turns rates into component rates and heat
// corrections, and a container of a replaceable reaction model.
#pragma once

#include "reactions/custom.h"
#include "reactions/equil.h"
#include "reactions/glhhw.h"
#include "reactions/lhhw.h"
#include "reactions/ratelaws.h"

// Copies the molar density, mole fractions and molar weight of each concentration type's phase
// into that type's driving-force conversion. Its references are the reaction model's members.
class QX_CALCCONC : public qx::Container<QX_CALCCONC, QX_GENERICMODEL> {
    QX_CONTAINER(QX_CALCCONC, "Model CALCCONC\tV8.0")

    void Register();
    template <class Pass>
    void Equations(Pass& eq);

    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL>> RHO;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
};

// One reaction of the set: while the reaction is on everywhere, the one rate law of its class;
// while it is off anywhere, its rate held at zero. Its references are the reaction model's members.
class QX_QEVRXNDISTUNION : public qx::Container<QX_QEVRXNDISTUNION, QX_GENERICMODEL> {
    QX_CONTAINER(QX_QEVRXNDISTUNION, "Model QEVRXNDISTUNION\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> CATEFF;
    QX_External<QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION>> CLSDIST;
    QX_External<QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC>> DRVFORCE;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> DRVFORCETERM;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> DRVFORCETERMREV;
    QX_External<QX_ARRAY_S<QX_FRACTION, QX_FRACTION>> HOLDUP;
    QX_External<QX_INTEGERPARAMETER> ICFG;
    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> K;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> KEQ;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> KREV;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> LNKEQ;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MW;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_ARRAY_S<QX_REACTION, QX_REACTION>> RATE;
    QX_External<QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL>> RHO;
    QX_External<QX_ARRAY_S<QX_QEVRXNSTATUS, QX_QEVRXNSTATUS>> RXNSTATUS;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>> Z;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_STRINGPARAMETER IRXN;
    QX_STRINGPARAMETER RXNCLASS;
    QX_INTEGERPARAMETER ICLS;
    QX_INTEGERPARAMETER ISUBCLS;
    QX_INTEGERPARAMETER IRXNCONCTYPE;
    QX_ARRAY_I<QX_POWERLAWRXNRATE, QX_POWERLAWRXNRATE> POWERLAW;
    QX_INTEGERSET QX_POWERLAW_SET1;
    QX_ARRAY_I<QX_LHHWRXNRATE, QX_LHHWRXNRATE> LHHW;
    QX_INTEGERSET QX_LHHW_SET1;
    QX_ARRAY_I<QX_GLHHWRXNRATE, QX_GLHHWRXNRATE> GLHHW;
    QX_INTEGERSET QX_GLHHW_SET1;
    QX_ARRAY_I<QX_EQUILRXNRATE, QX_EQUILRXNRATE> EQUIL;
    QX_INTEGERSET QX_EQUIL_SET1;
    QX_ARRAY_I<QX_CUSTOMRXNRATE, QX_CUSTOMRXNRATE> CUSTOM;
    QX_INTEGERSET QX_CUSTOM_SET1;
};

// The state of one reactor point: conditions, phase data, rate constants, rates, component rates
// and heat corrections, with their defaults. It has no equations.
class QX_QEVRXNBASEMODEL : public qx::Container<QX_QEVRXNBASEMODEL, QX_GENERICMODEL> {
    QX_CONTAINER(QX_QEVRXNBASEMODEL, "Model QEVRXNBASEMODEL\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNBASECFG> IRXNCFG;
    QX_INTEGERPARAMETER ICFG;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_ARRAY_S<QX_DENS_MOL, QX_DENS_MOL> RHO;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MW;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> HOLDUP;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> CATEFF;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> K;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> KREV;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KEQ;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> LNKEQ;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> DRVFORCETERM;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> DRVFORCETERMREV;
    QX_ARRAY_S<QX_REACTION, QX_REACTION> RATE;
    QX_ARRAY_SS<QX_REACTION, QX_REACTION> COMPRATE;
    QX_HEAT_REACT QRXNCORR;
    QX_ARRAY_S<QX_HEAT_REACT, QX_HEAT_REACT> QRXNCORRPHASE;
    QX_HEAT_REACT QREACTION;
};

// The reaction model of one point: the driving-force conversions, the class and reaction unions
// that compute the rates, and the molar weights, component rates and heat corrections.
class QX_QEVRXNMODEL : public qx::Container<QX_QEVRXNMODEL, QX_QEVRXNBASEMODEL> {
    QX_CONTAINER(QX_QEVRXNMODEL, "Model QEVRXNMODEL\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the model text from current values: the mole fractions of a phase, their weighted
    // sum over the components the configuration model knows, a component's generation in a phase,
    // a phase's heat correction, and the total heat correction.
    double Sigma112832848(QX_StringSetIter& ph);
    double Sigma112833128(QX_StringSetIter& ph);
    double Sigma112834608(QX_StringSetIter& s, QX_StringSetIter& ph);
    double Sigma112836088(QX_StringSetIter& ph);
    double Sigma112621256();

    QX_External<QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL>> IRXNCFGMODEL;
    QX_ARRAY_S<QX_QEVRXNSTATUS, QX_QEVRXNSTATUS> RXNSTATUS;
    QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC> DRVFORCE;
    QX_CALCCONC IDRVFORCE;
    QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION> CLSDIST;
    QX_ARRAY_S<QX_QEVRXNDISTUNION, QX_QEVRXNDISTUNION> RXNDIST;
};

// A replaceable reaction model beside a replaceable array of configuration models whose size
// follows IMAXCFGS. It has no equations.
class QX_QEVRXNCONTAINER : public qx::Container<QX_QEVRXNCONTAINER, QX_GENERICMODEL> {
    QX_CONTAINER(QX_QEVRXNCONTAINER, "Model QEVRXNCONTAINER\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);

    QX_Virtual<QX_ARRAY_I<QX_QEVRXNBASECFGMODEL, QX_QEVRXNBASECFGMODEL>> IRXNCFGMODEL;
    QX_INTEGERSET QX_IRXNCFGMODEL_SET1;
    QX_Virtual<QX_QEVRXNBASEMODEL> IRXNMODEL;
    QX_INTEGERPARAMETER IMAXCFGS;
};
