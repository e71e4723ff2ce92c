// The three-phase (vapour-liquid-liquid) flash property sub-model: the split of a mixture into a
// vapour and two liquids at its temperature and pressure, either as equations of the model or by a
// flash procedure of the property library, with the phase properties from rigorous procedures or
// from fitted local models.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_FLASH3 : public qx::Container<QX_PROPS_FLASH3, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH3, "Model PROPS_FLASH3\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions over the component list: the vapour (first and third),
    // liquid 1 (second) and liquid 2 (fourth).
    double Sigma113727120();
    double Sigma113727344();
    double Sigma113727568();
    double Sigma113727792();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALLLSTABILITYCHECK;
    QX_Global<QX_ONOFF> GLOBALPROPDAMPING;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_PROPERTYMODE PROPMODE;
    QX_EFFICTYPE EFFTYPE;
    QX_FLASHMODE FLASHBASIS;
    QX_STRINGPARAMETER RIGOR;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ONOFF LLSTABILITYCHECK;
    QX_STRINGSET KEYCOMPS;
    // Declared before its internal index set, registered after it.
    QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER> KEYCOMPSA;
    QX_STRINGSET QX_KEYCOMPSA_SET1;
    QX_LIQIDMETHODPARAM LIQIDMETHOD;
    QX_STRINGPARAMETER VALIDPHASES;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X2;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_LIQFRACTION LF1;
    QX_LIQFRACTION LF2;
    QX_VAPFRACTION VF;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTH_MOL H;
    QX_ENTH_MOL_LIQ HL1;
    QX_ENTH_MOL_LIQ HL2;
    QX_ENTH_MOL_VAP HV;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_DENS_MOL_VAP RHOV;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_MOLWEIGHT MWV;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF1;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF2;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K1;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K2;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_NOTYPE LOCK1;
    QX_NOTYPE LOCK2;
    QX_PHASEFACTOR VFACTOR;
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
