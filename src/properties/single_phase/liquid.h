// The liquid property sub-models: molar enthalpy, molar and mass density and molecular weight of one
// liquid, by the rigorous procedures of the property library or by a local model. The second type
// works on the temperature, pressure and composition of its holder through references.
#pragma once

#include <cstdint>

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/globals.h"

namespace qx::props {

QX_INTERNAL_BEGIN

// The call identifiers of the liquid statements, one per procedure statement in emission order.
struct LiquidCallIds {
    int32_t enth;
    int32_t dens;
    int32_t enthPolymer;
    int32_t densPolymer;
    int32_t molweight;
    int32_t params;
    int32_t enthLocal;
    int32_t densLocal;
    int32_t molweightLocal;
};

QX_INTERNAL_END

}  // namespace qx::props

class QX_PROPS_LIQUID : public qx::Container<QX_PROPS_LIQUID, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LIQUID, "Model PROPS_LIQUID\tV8.0")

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
    QX_DENS_MASS_LIQ RHOM;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};

class QX_PROPS_LIQUID_EXT : public qx::Container<QX_PROPS_LIQUID_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LIQUID_EXT, "Model PROPS_LIQUID_EXT\tV8.0")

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
    QX_External<QX_PRESSURE> P;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X;
    QX_PROPERTYMODE PROPMODE;
    QX_ENTH_MOL_LIQ H;
    QX_DENS_MOL_LIQ RHO;
    QX_MOLWEIGHT MW;
    QX_DENS_MASS_LIQ RHOM;
    QX_NOTYPE DSID;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
