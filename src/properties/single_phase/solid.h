// The solid property sub-model: molar enthalpy, molar density and molecular weight of a solid
// phase, always by the rigorous procedures of the property library.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_PROPS_SOLID : public qx::Container<QX_PROPS_SOLID, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_SOLID, "Model PROPS_SOLID\tV8.0")

    void Register();
    void Dims() { (*X).SetDim(*Components()); }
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
    QX_ENTH_MOL_SOL H;
    QX_DENS_MOL_SOL RHO;
    QX_MOLWEIGHT MW;
};
