// The liquid and free-water equilibrium sub-models: a liquid split into an organic liquid and a
// phase of free water, with the phase properties and the water's K value from the rigorous
// procedures of the property library or from a fitted local model. The second type works on the
// temperature, pressure, compositions, fractions and enthalpies of its holder through references.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_LWE : public qx::Container<QX_PROPS_LWE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LWE, "Model PROPS_LWE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions of the organic liquid (first) and of the free water
    // (second) over the component list.
    double Sigma114472048();
    double Sigma114472272();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> MWW;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_Global<QX_STRINGPARAMETER> WATERID;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X2;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_FRACTION LF1;
    QX_FRACTION LF2;
    QX_ENTH_MOL H;
    QX_ENTH_MOL_LIQ HL1;
    QX_ENTH_MOL_LIQ HL2;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_POS_SMALL EFF;
    QX_K_VALUE KLW;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};

class QX_PROPS_LWE_EXT : public qx::Container<QX_PROPS_LWE_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LWE_EXT, "Model PROPS_LWE_EXT\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions of the holder's organic liquid (first) and free water
    // (second) over this model's component list.
    double Sigma114483760();
    double Sigma114483984();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> MWW;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_Global<QX_STRINGPARAMETER> WATERID;
    QX_External<QX_ENTH_MOL_LIQ> HL1;
    QX_External<QX_ENTH_MOL_LIQ> HL2;
    QX_External<QX_FRACTION> LF1;
    QX_External<QX_FRACTION> LF2;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X1;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X2;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_ENTH_MOL H;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_POS_SMALL EFF;
    QX_K_VALUE KLW;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
