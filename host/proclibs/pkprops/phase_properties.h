// The stand-in property library's properties of a phase: pure-component enthalpy, entropy and heat
// capacity of gas, liquid and solid, their ideal mixtures and the molar densities. Per component,
// with T in K, P in bar, T0 = kRefTemperature and P0 = kRefPressure:
//   gas     h = GasEnthalpy(T) = cp (T - T0)                          kJ/kmol
//           s = (h(T0) - Gf) / T0 + cp ln(T / T0) - R ln(P / P0)        kJ/kmol/K
//   liquid  h = LiquidEnthalpy(T) = GasEnthalpy(T) - VaporizationEnthalpy(T), the heat of
//           vaporization from the Watson relation Hvap ((Tc - T) / (Tc - Tb))^0.38, 0 at and above Tc
//           g = g_gas(T, P0) + R T ln(Psat(T) / P0),  s = (h - g) / T  (pressure has no effect)
//   solid   h = h_liquid - Hfus,  s = s_liquid - Hfus / Tm,  Hfus = 0.2 Hvap(Tb), Tm = 0.7 Tb
// and g = h - T s. Gf is the Gibbs energy of formation of the ideal gas at T0 and P0 (0 for a
// component without one in the table). Gas and liquid mix ideally (entropies gain -R sum x ln x); a
// solid is a mechanical mixture of its pure solids. The molar volume of a liquid is the mole-fraction
// sum of the table's liquid volumes (a solid's: 0.9 of them), the gas is ideal.
#pragma once

#include <cstdint>

#include "components.h"

namespace pk {

inline constexpr double kRefTemperature = 298.15;  // K
inline constexpr double kRefPressure = 1.01325;    // bar

// Molar enthalpies of the pure component at T (K), kJ/kmol.
double GasEnthalpy(const Component& c, double tK);
double VaporizationEnthalpy(const Component& c, double tK);
double LiquidEnthalpy(const Component& c, double tK);

enum class Phase { kGas, kLiquid, kSolid };
enum class Quantity { kEnthalpy, kEntropy, kGibbs, kCp, kCv, kDensity };

// Enthalpy (kJ/kmol), entropy (kJ/kmol/K) and heat capacity of a pure component, with their
// derivatives by T (K) and the entropy's by P (bar).
struct Pure {
    double h, s, cp;
    double hT, sT, sP, cpT;
};
Pure PureState(const Component& c, Phase phase, double tK, double p);

// One quantity (not the density) of a phase of n components (At(i)) with mole fractions x, in
// kJ/kmol or kJ/kmol/K. With d, also its derivatives: d[0] by T (K), d[1] by P (bar), d[2 + i] by
// x[i].
double PhaseProperty(Quantity q, Phase phase, double tK, double p, const double* x, int32_t n, double* d);

// Molar density (kmol/m3) of a phase and its derivatives as PhaseProperty gives them; negative when
// the mixture has no volume.
double PhaseMolarDensity(Phase phase, double tK, double p, const double* x, int32_t n, double* d);

}  // namespace pk
