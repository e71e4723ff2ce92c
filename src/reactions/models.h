// The per-configuration models of the reaction framework: the base model with the quantities of a
// configuration as a whole, the heat-of-reaction model, and the configuration model that the rate
// laws work with (activities, power method, and a heat-of-reaction sub-model on request).
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"
#include "frame/structure_ref.h"
#include "reactions/config.h"

class QX_QEVRXNBASECFGMODEL : public qx::Container<QX_QEVRXNBASECFGMODEL, QX_GENERICMODEL> {
    QX_CONTAINER(QX_QEVRXNBASECFGMODEL, "Model QEVRXNBASECFGMODEL\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNBASECFG> IRXNCFG;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWS;
    QX_CAT_FRACTION BEDVOIDAGE;
    QX_DENS_MASS_SOL CATDENSITY;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> DHRXNREF;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> DHRXNCORR;
    QX_ARRAY_SS<QX_ENTH_MOL, QX_ENTH_MOL> DHRXNCORRPHASE;
    QX_PROPMODETYPE PROPOPTION;
    QX_ARRAY_S<QX_CPMASSPARAM, QX_CPMASSPARAM> CPMC;
    QX_TEMPERATURE T;
    QX_ARRAY_S<QX_PRIMARYPHASETYPE, QX_PRIMARYPHASETYPE> COMPPRIMARYPHASE;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> HREACTION;
};

// The heats of reaction of every reaction of a configuration, from the enthalpies of its
// stoichiometric reactant and product mixtures; its references are its holder's members.
class QX_CALCDHRXN : public qx::Container<QX_CALCDHRXN, QX_GENERICMODEL> {
    QX_CONTAINER(QX_CALCDHRXN, "Model CALCDHRXN\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Right sides of the coefficient sums and of the sensible heats of the two mixtures of
    // reaction r, from current values.
    double Sigma111578960(QX_StringSetIter& r);
    double Sigma111579184(QX_StringSetIter& r);
    double Sigma111413048(QX_StringSetIter& r);
    double Sigma111414288(QX_StringSetIter& r);

    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_External<QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL>> DHRXNCORR;
    QX_External<QX_ARRAY_SS<QX_ENTH_MOL, QX_ENTH_MOL>> DHRXNCORRPHASE;
    QX_External<QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL>> DHRXNREF;
    QX_External<QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL>> HREACTION;
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNCFG> IRXNCFG;
    QX_STRINGPARAMETER IRXN;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> DHPROP;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> HREAC;
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> HPROD;
    QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION> ZREAC;
    QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION> ZPROD;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> SUMREAC;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> SUMPROD;
    QX_ARRAY_S<QX_STRINGSET, QX_STRINGSET> INERTS;
    QX_PROPMODETYPE PROPOPTION;
    QX_ARRAY_S<QX_CPMASSPARAM, QX_CPMASSPARAM> CPMC;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWC;
    QX_TEMPERATURE T;
    QX_ARRAY_S<QX_PRIMARYPHASETYPE, QX_PRIMARYPHASETYPE> COMPPRIMARYPHASE;
};

class QX_QEVRXNCFGMODEL : public qx::Container<QX_QEVRXNCFGMODEL, QX_QEVRXNBASECFGMODEL> {
    QX_CONTAINER(QX_QEVRXNCFGMODEL, "Model QEVRXNCFGMODEL\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The product of the activities of reaction r's active classes, leaving out the one at
    // 0-based position k (-1: none).
    double Prod111585488(QX_StringSetIter& r, int32_t k);

    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> RXNACT;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> TOTALACT;
    QX_FRACTION HOMFRACREAC;
    QX_ARRAY_S<QX_QEVRXNSTATUS, QX_QEVRXNSTATUS> RXNSTATUS;
    QX_YESNO CALCHEATOFREACTION;
    QX_ARRAY_I<QX_CALCDHRXN, QX_CALCDHRXN> CALCDHRXN;
    QX_INTEGERSET QX_CALCDHRXN_SET1;
    QX_POWMETHODDEF POWMETHOD;
    QX_REALPARAMETER EPSPOW;
};
