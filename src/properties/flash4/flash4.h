// The vapour, two-liquid and polymer flash property sub-model: a mixture split into a vapour, two
// liquids and a polymer-rich liquid, with local property models fitted by one three-phase
// key-component parameter procedure and the polymer phase's enthalpy and molar weight from the
// property library. The main variables are the holder's, reached through references.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_FLASH4 : public qx::Container<QX_PROPS_FLASH4, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH4, "Model PROPS_FLASH4\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions over the component list: the vapour (the first and the
    // third), liquid 1, liquid 2 and the polymer phase. 0.0 while the reference is unbound.
    double Sigma114800640();
    double Sigma114800864();
    double Sigma114801088();
    double Sigma114801312();
    double Sigma114812864();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALLLSTABILITYCHECK;
    QX_Global<QX_ONOFF> GLOBALPROPDAMPING;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_STRINGSET> MONSET;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>> CHI;
    QX_External<QX_ENTH_MOL_LIQ> HL1;
    QX_External<QX_ENTH_MOL_LIQ> HL2;
    QX_External<QX_ENTH_MOL_LIQ> HLP;
    QX_External<QX_ENTH_MOL_VAP> HV;
    QX_External<QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>> KP2;
    QX_External<QX_LIQFRACTION> LF1;
    QX_External<QX_LIQFRACTION> LF2;
    QX_External<QX_LIQFRACTION> LFP;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MWC;
    QX_External<QX_MOLWEIGHT> MWL1;
    QX_External<QX_MOLWEIGHT> MWL2;
    QX_External<QX_MOLWEIGHT> MWP;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_YESNO> PARTITION;
    QX_External<QX_FRACTION> PHIP;
    QX_External<QX_ARRAY_S<QX_PRESSURE, QX_PRESSURE>> PSAT;
    QX_External<QX_DENS_MOL_LIQ> RHOL1;
    QX_External<QX_DENS_MOL_LIQ> RHOL2;
    QX_External<QX_DENS_MOL_LIQ> RHOLP;
    QX_External<QX_DENS_MASS_LIQ> RHOML1;
    QX_External<QX_DENS_MOL_VAP> RHOV;
    QX_External<QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>> SFLOWC;
    QX_External<QX_SMOM_MASS> SMOMC;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_REALPARAMETER> TAU_KPY;
    QX_External<QX_VAPFRACTION> VF;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X1;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X2;
    QX_External<QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION>> XMA;
    QX_External<QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION>> XMM;
    QX_External<QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION>> XMP;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> XP;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> Y;
    QX_External<QX_ZMOM_MASS> ZMOMC;
    QX_COMPONENTLISTNAME POLYNRTL;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_STRINGPARAMETER RIGOR;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ONOFF LLSTABILITYCHECK;
    QX_STRINGSET KEYCOMPS;
    // Built before its internal index set, registered after it.
    QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER> KEYCOMPSA;
    QX_STRINGSET QX_KEYCOMPSA_SET1;
    QX_LIQIDMETHODPARAM LIQIDMETHOD;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTH_MOL H;
    QX_MOLWEIGHT MWV;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF1;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF2;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_STRINGSET POLYMER;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K1;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K2;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> KPC;
    QX_DENS_MASS_LIQ RHOML2;
    QX_NOTYPE LOCK1;
    QX_NOTYPE LOCK2;
    QX_PHASEFACTOR VFACTOR;
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_PHASEFACTOR PFACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_STRINGSET SEGMENTS;
    QX_TMOM_MASS TMOMC;
};
