// The two-phase (vapour-liquid) flash property sub-model: the phase split of a mixture at its
// temperature and pressure, either as equations of the model or by a flash procedure of the property
// library, with the phase properties from rigorous procedures or from fitted local models.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_FLASH2 : public qx::Container<QX_PROPS_FLASH2, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH2, "Model PROPS_FLASH2\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current vapour (first) and liquid (second) mole fractions over the component list.
    double Sigma113149720();
    double Sigma113149944();

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALPROPDAMPING;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_PROPERTYMODE PROPMODE;
    QX_EFFICTYPE EFFTYPE;
    QX_FLASHMODE FLASHBASIS;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_LIQFRACTION LF;
    QX_VAPFRACTION VF;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTH_MOL H;
    QX_ENTH_MOL_LIQ HL;
    QX_ENTH_MOL_VAP HV;
    QX_DENS_MOL_LIQ RHOL;
    QX_DENS_MOL_VAP RHOV;
    QX_MOLWEIGHT MWL;
    QX_MOLWEIGHT MWV;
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
    QX_STRINGPARAMETER VALIDPHASES;
};
