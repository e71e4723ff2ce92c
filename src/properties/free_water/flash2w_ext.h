// The free-water flash on its holder's variables: temperature, pressure, phase fractions,
// compositions, phase enthalpies, vapour density and molar weight and the efficiency type are
// references that the host binds to the model that uses the flash; the rest are its own.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_FLASH2W_EXT : public qx::Container<QX_PROPS_FLASH2W_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH2W_EXT, "Model PROPS_FLASH2W_EXT\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions of the holder's arrays over the component list: vapour,
    // liquid 1, vapour again and liquid 2 (0.0 while the array is not bound).
    double Sigma114207576();
    double Sigma114207800();
    double Sigma114208024();
    double Sigma114208248();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALPROPDAMPING;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> MWW;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_Global<QX_STRINGPARAMETER> WATERID;
    QX_External<QX_EFFICTYPE> EFFTYPE;
    QX_External<QX_ENTH_MOL_LIQ> HL1;
    QX_External<QX_ENTH_MOL_LIQ> HL2;
    QX_External<QX_ENTH_MOL_VAP> HV;
    QX_External<QX_LIQFRACTION> LF1;
    QX_External<QX_LIQFRACTION> LF2;
    QX_External<QX_MOLWEIGHT> MWV;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_DENS_MOL_VAP> RHOV;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_VAPFRACTION> VF;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X1;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X2;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> Y;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_STRINGPARAMETER RIGOR;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTH_MOL H;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF1;
    QX_POS_SMALL EFF2;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K1;
    QX_K_VALUE K1W;
    QX_K_VALUE K2W;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_PHASEFACTOR VFACTOR;
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
};
