// The two-phase (vapour-liquid) flash property sub-model on its holder's variables: the flash of the
// plain model, whose temperature, pressure, phase compositions, fractions, enthalpies, vapour density
// and molar weight and efficiency type are references to the holding model's members.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_FLASH2_EXT : public qx::Container<QX_PROPS_FLASH2_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH2_EXT, "Model PROPS_FLASH2_EXT\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the holder's current vapour (first) and liquid (second) mole fractions over the
    // component list; 0.0 while the reference is unbound.
    double Sigma113601768();
    double Sigma113601992();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALPROPDAMPING;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_External<QX_EFFICTYPE> EFFTYPE;
    QX_External<QX_ENTH_MOL_LIQ> HL;
    QX_External<QX_ENTH_MOL_VAP> HV;
    QX_External<QX_LIQFRACTION> LF;
    QX_External<QX_MOLWEIGHT> MWV;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_DENS_MOL_VAP> RHOV;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_VAPFRACTION> VF;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> Y;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_STRINGPARAMETER VALIDPHASES;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTH_MOL H;
    QX_DENS_MOL_LIQ RHOL;
    QX_MOLWEIGHT MWL;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K;
    QX_DENS_MASS_LIQ RHOML;
    QX_PHASEFACTOR VFACTOR;
    QX_PHASEFACTOR LFACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
