// The free-water flash property sub-model with molar entropies: the free-water flash with the
// entropy of the mixture and of each phase, the mixture's tied to the phases' by "Entr_constraint"
// and each phase's obtained from an entropy procedure of the property library.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

// A type of its own on the generic model, not a kind of QX_PROPS_FLASH2W: it holds the same members
// with the entropies among them.
class QX_PROPS_FLASH2W_ENTR : public qx::Container<QX_PROPS_FLASH2W_ENTR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_FLASH2W_ENTR, "Model PROPS_FLASH2W_ENTR\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums of the current mole fractions over the component list: vapour, liquid 1, vapour again
    // and liquid 2.
    double Sigma114329752();
    double Sigma114329976();
    double Sigma114330200();
    double Sigma114330424();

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
    QX_PROPERTYMODE PROPMODE;
    QX_EFFICTYPE EFFTYPE;
    QX_FLASHMODE FLASHBASIS;
    QX_STRINGPARAMETER RIGOR;
    QX_ONOFF PROPDAMPING;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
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
    QX_ENTR_MOL S;
    QX_ENTR_MOL_LIQ SL1;
    QX_ENTR_MOL_LIQ SL2;
    QX_ENTR_MOL_VAP SV;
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
    // Registered only: no statement of the type reads or sets them.
    QX_NOTYPE DSID_ENTR_VAP;
    QX_NOTYPE DSID_ENTR_LIQ1;
    QX_NOTYPE DSID_ENTR_WAT;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
