// The local property models of the stand-in local property-model library: their forms, the
// parameter sets that the parameter procedures fit, and the link through which a model's local
// evaluation procedures reach the set that its parameter procedure fitted.
//
// Units at the entry points, as the calling models pass them: temperature C, pressure bar, molar
// enthalpy GJ/kmol, molar entropy kJ/kmol/K, mass density kg/m3, molar density kmol/m3, molar
// weight kg/kmol, fractions kmol/kmol. Inside the forms theta = T + 273.15 is the temperature in K.
//
// The forms (i runs over the components of the fit's component list, in its order):
//   molar weight          MW(x)       = sum x_i M_i
//   liquid j enthalpy     h_j(T, x)   = 1e-6 sum x_i (cp_i (theta - Tref) - dHv_i) + dh_j
//   liquid j entropy      s_j(T, x)   = sum x_i (cp_i ln(theta / Tref) - dHv_i / Tb_i) - R sum x_i ln x_i + ds_j
//   liquid j density      rho_j(T)    = rho0_j (1 - beta (theta - theta0_j))
//   vapour enthalpy       h_V(T, y)   = 1e-6 sum y_i cp_i (theta - Tref) + dh_V
//   vapour entropy        s_V(T,P,y)  = sum y_i cp_i ln(theta / Tref) - R ln(P / Pref) - R sum y_i ln y_i + ds_V
//   vapour molar density  rho_V(T, P) = 100 P / (z R theta)
//   free water            h_W(T)      = 1e-6 (cp_w (theta - Tref) - dHv_w) + dh_W
//                         s_W(T)      = cp_w ln(theta / Tref) - dHv_w / Tb_w + ds_W
//                         rho_W(T)    = rho0_W (1 - beta (theta - theta0_W))
//   K-values, vapour over liquid j      ln K_ji(T, P) = A_ji - dHv_i / (R theta) - ln P
//   K-value of water, vapour over free water   ln K_W(T, P) = A_W - dHv_w / (R theta) - ln P
//   distribution ratios, liquid 2 over liquid 1   ln KLL_i = C_i
//   distribution ratio of water, free water over liquid 1   ln KLW = C_W
// with the ideal-gas heat capacity cp, the heat of vaporization dHv, the normal boiling point Tb and
// the molar weight M of each component taken from the component data when the set is fitted
// (the evaluation procedures have no component list). x ln x is 0 at x = 0.
//
// A parameter procedure fits the corrections dh, ds, rho0, z, A and C so that each form gives, at
// the fit temperature and pressure and the compositions it was given, the stand-in property
// library's rigorous value there, which the procedure computes itself. Each parameter procedure object owns one set,
// whose number it keeps in the object's host integer; every call refits that set in place (a derivative probe included)
// and returns its number as the link DSID, so the link is constant and its derivatives are zero. The free water is
// always liquid 2 of a set.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#define QXPM_EXPORT extern "C" __attribute__((visibility("default")))

namespace qxpm {

inline constexpr double kCtoK = 273.15;
inline constexpr double kTref = 298.15;       // K, reference temperature of enthalpies and entropies
inline constexpr double kPref = 1.01325;      // bar, reference pressure of the vapour entropy
inline constexpr double kR = 8.31446;         // kJ/kmol/K
inline constexpr double kExpansion = 1e-3;    // 1/K, beta: relative volume expansion of a liquid
inline constexpr double kRatioFloor = 1e-20;  // K-values and distribution ratios are fitted from at least this

inline double Kelvin(double tC) { return tC + kCtoK; }

// What a set keeps of a component.
struct ComponentData {
    double mw;    // kg/kmol
    double cp;    // ideal-gas heat capacity, kJ/kmol/K
    double hvap;  // heat of vaporization, kJ/kmol
    double tb;    // normal boiling point, K
};

// The local model of one phase.
struct Phase {
    bool fitted = false;
    double t0 = 0.0;        // fit temperature, C
    double dh = 0.0;        // enthalpy correction, GJ/kmol
    double ds = 0.0;        // entropy correction, kJ/kmol/K
    double rho0 = 0.0;      // liquids: mass density at t0, kg/m3
    double z = 1.0;         // vapour: compressibility factor
    std::vector<double> a;  // liquids with a vapour: A_i of the K-values, one per component
};

// What a parameter procedure fitted.
enum class SetKind : int32_t {
    kLiquid = 1,     // liquid 1
    kVapour,         // vapour
    kWater,          // free water (liquid 2)
    kFlash2,         // vapour, liquid 1, K-values of liquid 1
    kFlash2W,        // vapour, liquid 1, free water, K-values of liquid 1 and of water
    kLiquidEntropy,  // entropy of liquid 1
    kVapourEntropy,  // entropy of the vapour
    kWaterEntropy,   // entropy of the free water (liquid 2)
    kFlash3,         // vapour, liquids 1 and 2, K-values of both liquids
    kLiquidLiquid,   // liquids 1 and 2, distribution ratios
    kLiquidWater,    // liquid 1, free water, distribution ratio of water
};

struct LocalSet {
    SetKind kind = SetKind::kLiquid;
    std::vector<ComponentData> components;  // the fit's component list, in its order
    ComponentData water{};                  // the component of the free water
    Phase vapour;
    Phase liquid[2];
    double aWater = 0.0;      // A_W
    std::vector<double> cLL;  // C_i
    double cLW = 0.0;         // C_W

    size_t Count() const { return components.size(); }
};

// ---- the forms; the composition arrays have Count() elements ----

inline double XLogX(double x) { return x > 0.0 ? x * std::log(x) : 0.0; }

inline double MolarWeight(const LocalSet& s, const double* x) {
    double mw = 0.0;
    for (size_t i = 0; i < s.Count(); ++i) mw += x[i] * s.components[i].mw;
    return mw;
}

// The forms without their corrections, which the fits compare with the rigorous values.
inline double LiquidEnthalpyBase(const LocalSet& s, double tC, const double* x) {
    double h = 0.0;
    for (size_t i = 0; i < s.Count(); ++i)
        h += x[i] * (s.components[i].cp * (Kelvin(tC) - kTref) - s.components[i].hvap);
    return 1e-6 * h;
}
inline double LiquidEntropyBase(const LocalSet& s, double tC, const double* x) {
    double v = 0.0;
    for (size_t i = 0; i < s.Count(); ++i) {
        const ComponentData& c = s.components[i];
        v += x[i] * (c.cp * std::log(Kelvin(tC) / kTref) - c.hvap / c.tb) - kR * XLogX(x[i]);
    }
    return v;
}
inline double VapourEnthalpyBase(const LocalSet& s, double tC, const double* y) {
    double h = 0.0;
    for (size_t i = 0; i < s.Count(); ++i) h += y[i] * s.components[i].cp * (Kelvin(tC) - kTref);
    return 1e-6 * h;
}
inline double VapourEntropyBase(const LocalSet& s, double tC, double pBar, const double* y) {
    double v = -kR * std::log(pBar / kPref);
    for (size_t i = 0; i < s.Count(); ++i)
        v += y[i] * s.components[i].cp * std::log(Kelvin(tC) / kTref) - kR * XLogX(y[i]);
    return v;
}
inline double WaterEnthalpyBase(const LocalSet& s, double tC) {
    return 1e-6 * (s.water.cp * (Kelvin(tC) - kTref) - s.water.hvap);
}
inline double WaterEntropyBase(const LocalSet& s, double tC) {
    return s.water.cp * std::log(Kelvin(tC) / kTref) - s.water.hvap / s.water.tb;
}
// ln K_ji + ln P - A_ji and its water counterpart: the temperature term of the K-values.
inline double KTemperatureTerm(const ComponentData& c, double tC) { return -c.hvap / (kR * Kelvin(tC)); }

// liquid: 1 or 2.
inline double LiquidEnthalpy(const LocalSet& s, int liquid, double tC, const double* x) {
    return LiquidEnthalpyBase(s, tC, x) + s.liquid[liquid - 1].dh;
}
inline double LiquidEntropy(const LocalSet& s, int liquid, double tC, const double* x) {
    return LiquidEntropyBase(s, tC, x) + s.liquid[liquid - 1].ds;
}
// rho0 exp(-beta (T - T0)): the linear form to first order near the fit temperature, and positive at
// every temperature (the linear form turns negative 1 / beta above it).
inline double LiquidMassDensity(const LocalSet& s, int liquid, double tC) {
    const Phase& p = s.liquid[liquid - 1];
    return p.rho0 * std::exp(-kExpansion * (tC - p.t0));
}
// d LiquidMassDensity / dT, kg/m3/K.
inline double DLiquidMassDensityDT(const LocalSet& s, int liquid, double tC) {
    return -kExpansion * LiquidMassDensity(s, liquid, tC);
}
inline double VapourEnthalpy(const LocalSet& s, double tC, const double* y) {
    return VapourEnthalpyBase(s, tC, y) + s.vapour.dh;
}
inline double VapourEntropy(const LocalSet& s, double tC, double pBar, const double* y) {
    return VapourEntropyBase(s, tC, pBar, y) + s.vapour.ds;
}
inline double VapourMolarDensity(const LocalSet& s, double tC, double pBar) {
    return 100.0 * pBar / (s.vapour.z * kR * Kelvin(tC));
}
inline double WaterEnthalpy(const LocalSet& s, double tC) { return WaterEnthalpyBase(s, tC) + s.liquid[1].dh; }
inline double WaterEntropy(const LocalSet& s, double tC) { return WaterEntropyBase(s, tC) + s.liquid[1].ds; }
inline double WaterMassDensity(const LocalSet& s, double tC) { return LiquidMassDensity(s, 2, tC); }
inline double KValue(const LocalSet& s, int liquid, size_t i, double tC, double pBar) {
    return std::exp(s.liquid[liquid - 1].a[i] + KTemperatureTerm(s.components[i], tC) - std::log(pBar));
}
inline double WaterKValue(const LocalSet& s, double tC, double pBar) {
    return std::exp(s.aWater + KTemperatureTerm(s.water, tC) - std::log(pBar));
}
inline double LiquidLiquidRatio(const LocalSet& s, size_t i) { return std::exp(s.cLL[i]); }
inline double WaterRatio(const LocalSet& s) { return std::exp(s.cLW); }

}  // namespace qxpm

// The set that a link names, or null: a link is the number of its set (1, 2, ...) as a real.
QXPM_EXPORT const qxpm::LocalSet* qxpm_local_set(double link);
