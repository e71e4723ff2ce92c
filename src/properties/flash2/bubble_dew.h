// The bubble-point and dew-point property sub-models: a vapour-liquid equilibrium at the edge of the
// two-phase region, y = K x for every component with the mole fractions of the forming phase summing
// to one, and the K-values and phase properties from the rigorous procedures or from a local model.
#pragma once

#include <cstdint>

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

namespace qx::props {

// The call identifiers of the saturation-point statements, one per procedure statement in
// emission order: the rigorous branch, then the local one.
struct SaturationCallIds {
    int32_t enthVap;
    int32_t densVap;
    int32_t densLiq;
    int32_t enthLiq;
    int32_t kvalues;
    int32_t molweightLiq;
    int32_t molweightVap;
    int32_t params;
    int32_t enthVapLocal;
    int32_t densVapLocal;
    int32_t enthLiqLocal;
    int32_t densMassLiqLocal;
    int32_t molweightLiqLocal;
    int32_t molweightVapLocal;
    int32_t kvaluesLocal;
};

// What a saturation point closes on: the vapour's mole fractions at the bubble point, the
// liquid's at the dew point.
enum class Closure { kVapour, kLiquid };

// The members, defaults and equations the bubble-point and dew-point models share. D names its
// closure (D::kClosure) and its call identifiers (D::kCallIds); everything else is written here once.
template <class D>
class SaturationPoint : public qx::Container<D, QX_GENERICMODEL> {
public:
    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The closing phase's mole fractions, and their sum over the component list from current values.
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>& Closing() { return D::kClosure == Closure::kVapour ? Y : X; }
    double ClosingSum();

    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_PROPERTYMODE PROPMODE;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_FRACTION HALF;
    QX_ENTH_MOL_LIQ HL;
    QX_ENTH_MOL_VAP HV;
    QX_DENS_MOL_LIQ RHOL;
    QX_DENS_MOL_VAP RHOV;
    QX_MOLWEIGHT MWL;
    QX_MOLWEIGHT MWV;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K;
    QX_DENS_MASS_LIQ RHOML;
    QX_NOTYPE DSID;
};

}  // namespace qx::props

// The bubble point: the vapour that forms has mole fractions summing to one.
class QX_PROPS_BUB2 : public qx::props::SaturationPoint<QX_PROPS_BUB2> {
    QX_CONTAINER(QX_PROPS_BUB2, "Model PROPS_BUB2\tV8.0")

    static constexpr qx::props::Closure kClosure = qx::props::Closure::kVapour;
    static constexpr qx::props::SaturationCallIds kCallIds = {0x6D4B960, 0x6D4B9E0, 0x6D4BA60, 0x6D4BB20, 0x6D4BBA0,
                                                              0x6D4BC20, 0x6D4BCA0, 0x6D4BD60, 0x6D4BDE0, 0x6D4BE60,
                                                              0x6D4BEE0, 0x6D4BF60, 0x6D4C020, 0x6D4C0A0, 0x6D4C120};

    // Sum of the current vapour mole fractions.
    double Sigma114784544();
};

// The dew point: the liquid that forms has mole fractions summing to one.
class QX_PROPS_DEW2 : public qx::props::SaturationPoint<QX_PROPS_DEW2> {
    QX_CONTAINER(QX_PROPS_DEW2, "Model PROPS_DEW2\tV8.0")

    static constexpr qx::props::Closure kClosure = qx::props::Closure::kLiquid;
    static constexpr qx::props::SaturationCallIds kCallIds = {0x6D4C9E0, 0x6D4CA60, 0x6D4CAE0, 0x6D4CBA0, 0x6D4CC20,
                                                              0x6D4CCA0, 0x6D4CD20, 0x6D4CDE0, 0x6D4CE60, 0x6D4CEE0,
                                                              0x6D4CF60, 0x6D4CFE0, 0x6D4D0A0, 0x6D4D120, 0x6D4D1A0};

    // Sum of the current liquid mole fractions.
    double Sigma114792160();
};
