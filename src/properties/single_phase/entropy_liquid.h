// The liquid property sub-model with entropy: the liquid model's molar enthalpy, molar and mass
// density and molecular weight, with the liquid's molar entropy added, rigorous or local.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_LIQ_ENTR : public qx::Container<QX_PROPS_LIQ_ENTR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LIQ_ENTR, "Model PROPS_LIQ_ENTR\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_PROPERTYMODE PROPMODE;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ENTH_MOL_LIQ H;
    QX_DENS_MOL_LIQ RHO;
    QX_MOLWEIGHT MW;
    QX_ENTR_MOL_LIQ S;
    QX_DENS_MASS_LIQ RHOM;
    QX_NOTYPE DSID;
    QX_NOTYPE DSID_ENTR;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
