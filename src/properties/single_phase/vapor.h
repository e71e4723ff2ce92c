// The vapour property sub-models: molar enthalpy, molar density and molecular weight of a vapour,
// by the rigorous procedures of the property library or by a local model, and the same with the
// vapour's molar entropy added by a type derived from the first.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_VAPOR : public qx::Container<QX_PROPS_VAPOR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_VAPOR, "Model PROPS_VAPOR\tV8.0")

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
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ENTH_MOL_VAP H;
    QX_DENS_MOL_VAP RHO;
    QX_MOLWEIGHT MW;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};

// Everything of the vapour model, and after its equations the vapour's molar entropy in groups of
// its own.
class QX_PROPS_VAP_ENTR : public qx::Container<QX_PROPS_VAP_ENTR, QX_PROPS_VAPOR> {
    QX_CONTAINER(QX_PROPS_VAP_ENTR, "Model PROPS_VAP_ENTR\tV8.0")

    void Register();
    template <class Pass>
    void Equations(Pass& eq);

    QX_ENTR_MOL_VAP S;
    QX_NOTYPE DSID_ENTR;
};
