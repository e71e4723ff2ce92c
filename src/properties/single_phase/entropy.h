// The mixture entropy sub-model: the molar entropy of each phase present, by the rigorous procedures
// of the property library or by local models, and for two or three phases the mixture's entropy as
// the fraction-weighted sum of the phase entropies.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_ENTR : public qx::Container<QX_PROPS_ENTR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_ENTR, "Model PROPS_ENTR\tV8.0")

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
    QX_STRINGPARAMETER VALIDPHASES;
    QX_PROPERTYMODE PROPMODE;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X2;
    QX_FRACTION VF;
    QX_FRACTION LF;
    QX_FRACTION LF1;
    QX_FRACTION LF2;
    QX_ENTR_MOL_VAP SV;
    QX_ENTR_MOL_LIQ SL;
    QX_ENTR_MOL_LIQ SL1;
    QX_ENTR_MOL_LIQ SL2;
    QX_ENTR_MOL S;
    QX_NOTYPE DSIDV;
    QX_NOTYPE DSIDL1;
    QX_NOTYPE DSIDL2;
};
