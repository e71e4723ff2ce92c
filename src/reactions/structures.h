// The structure tree of a reaction set below its configuration: the attribute base and class
// definition, the stoichiometry of one component, and the kinetic parameter structures of each
// class (power law, generalised and plain adsorption laws, equilibrium, custom rates).
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/structure_ref.h"

// The common base of the reaction framework's configuration structures: a type identity only.
class QX_QEVRXNATTRDEF : public qx::Container<QX_QEVRXNATTRDEF, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_QEVRXNATTRDEF, "Structure QEVRXNATTRDEF\tV8.0")
};

// The kinetic class of a reaction or of a reaction class. Nothing here assigns it: it keeps its
// type default until an owner does.
class QX_RXNCLSDEFSTRUCT : public qx::Container<QX_RXNCLSDEFSTRUCT, QX_QEVRXNATTRDEF> {
    QX_CONTAINER(QX_RXNCLSDEFSTRUCT, "Structure RXNCLSDEFSTRUCT\tV8.0")

    void Register();

    QX_RXNCLASSDEF_RXNCLSDEFSTRUCT RXNCLASS;
};

// The stoichiometry of one component in one phase: the reactions it takes part in and its
// coefficient in each. The host fills both; the structure only fixes the coefficients.
class QX_CSTOICHPARAM : public qx::Container<QX_CSTOICHPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_CSTOICHPARAM, "Structure CSTOICHPARAM\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    QX_STRINGSET ACTIVERXN;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> COEF;
};

// The eight coefficients of the forward and reverse driving-force constants of a power-law
// reaction, exp(A + B/Tk + C ln Tk + D Tk), fixed at 0 (the reverse A at -10).
class QX_POWERLAWRXNPARAM : public qx::Container<QX_POWERLAWRXNPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_POWERLAWRXNPARAM, "Structure POWERLAWRXNPARAM\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);

    QX_REALVARIABLE AF;
    QX_REALVARIABLE BF;
    QX_REALVARIABLE CF;
    QX_REALVARIABLE DF;
    QX_REALVARIABLE AR;
    QX_REALVARIABLE BR;
    QX_REALVARIABLE CR;
    QX_REALVARIABLE DR;
};

// The same coefficients for a reaction of the generalised adsorption law: a type of its own.
class QX_GLHHWRXNPARAM : public qx::Container<QX_GLHHWRXNPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_GLHHWRXNPARAM, "Structure GLHHWRXNPARAM\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);

    QX_REALVARIABLE AF;
    QX_REALVARIABLE BF;
    QX_REALVARIABLE CF;
    QX_REALVARIABLE DF;
    QX_REALVARIABLE AR;
    QX_REALVARIABLE BR;
    QX_REALVARIABLE CR;
    QX_REALVARIABLE DR;
};

// One term of an adsorption expression: its active components and the exponent of each.
class QX_ADSPARAM : public qx::Container<QX_ADSPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_ADSPARAM, "Structure ADSPARAM\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    QX_STRINGSET ACTIVECOMPS;
    QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE> EXPONENT;
};

// What the reactions of one sub-class of a generalised adsorption class share: phase and basis of
// its concentrations, the adsorption terms and power, and the conversion of partial pressures
// from N/sqm into the class's pressure unit.
class QX_GLHHWCLSPARAM : public qx::Container<QX_GLHHWCLSPARAM, QX_QEVRXNATTRDEF> {
    QX_CONTAINER(QX_GLHHWCLSPARAM, "Structure GLHHWCLSPARAM\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);

    QX_RXNPHASEDEF PHASE;
    QX_CBASISDEF CBASIS;
    QX_INTEGERPARAMETER NADSTERM;
    QX_INTEGERSET ADSTERMSET;
    QX_ARRAY_II<QX_REALVARIABLE, QX_REALVARIABLE> KADSCOEF;
    QX_INTEGERSET QX_KADSCOEF_SET2;
    QX_REALVARIABLE ADS_POWER;
    QX_ARRAY_I<QX_ADSPARAM, QX_ADSPARAM> ADSPARAM;
    QX_PRESUNITDEF PRESUNIT;
    QX_REALVARIABLE CONCUNITCONV1;
    QX_REALVARIABLE CONCUNITCONV2;
};

// The parameters only an adsorption-law reaction needs: its adsorption terms and power, and the
// driving-force coefficients.
class QX_LHHWRXNPARAM : public qx::Container<QX_LHHWRXNPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_LHHWRXNPARAM, "Structure LHHWRXNPARAM\tV8.0")

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);

    QX_INTEGERPARAMETER NADSTERM;
    QX_INTEGERSET ADSTERMSET;
    QX_ARRAY_II<QX_REALVARIABLE, QX_REALVARIABLE> KADSCOEF;
    QX_INTEGERSET QX_KADSCOEF_SET2;
    QX_REALVARIABLE ADS_POWER;
    QX_ARRAY_I<QX_ADSPARAM, QX_ADSPARAM> ADSPARAM;
    QX_REALVARIABLE AF;
    QX_REALVARIABLE BF;
    QX_REALVARIABLE CF;
    QX_REALVARIABLE DF;
    QX_REALVARIABLE AR;
    QX_REALVARIABLE BR;
    QX_REALVARIABLE CR;
    QX_REALVARIABLE DR;
};

// The mark of an equilibrium-class reaction: its data live in the reaction's union.
class QX_EQUILRXNPARAM : public qx::Container<QX_EQUILRXNPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_EQUILRXNPARAM, "Structure EQUILRXNPARAM\tV8.0")
};

// The settings of an equilibrium class: which form of the rate equations its law emits and the
// rate constant that drives a reaction towards equilibrium.
class QX_EQUILCLSPARAM : public qx::Container<QX_EQUILCLSPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_EQUILCLSPARAM, "Structure EQUILCLSPARAM\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);

    QX_YESNO USEDISTINCTSSRATEEQN;
    QX_LOGICALPARAMETER USECONCPRODUCT;
    QX_REALVARIABLE K;
};

// One variable of a user's rate expression: what it stands for, its component and phase, value,
// units text and expression text.
class QX_CUSTOMVARSTRUCT : public qx::Container<QX_CUSTOMVARSTRUCT, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_CUSTOMVARSTRUCT, "Structure CUSTOMVARSTRUCT\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);

    QX_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT VARTYPE;
    QX_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT VARCOMP;
    QX_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT VARPHASE;
    QX_REALVARIABLE VARVALUE;
    QX_STRINGPARAMETER VARUNITS;
    QX_STRINGPARAMETER VAREQN;
};

// A custom-class reaction: the user's variable names with one description each, the rate
// expression as text and the state of its validation. Registered and kept, never read here.
class QX_CUSTOMRXNPARAM : public qx::Container<QX_CUSTOMRXNPARAM, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_CUSTOMRXNPARAM, "Structure CUSTOMRXNPARAM\tV8.0")

    void Register();
    void Dims();

    QX_STRINGSET VARNAMELIST;
    QX_ARRAY_S<QX_CUSTOMVARSTRUCT, QX_CUSTOMVARSTRUCT> CUSTOMVARS;
    QX_STRINGPARAMETER RATEEXPRESSION;
    QX_RATEVALIDPARAM_CUSTOMRXNPARAM RATEEXPRESSIONSTATUS;
};
