// The stand-in property library's component data and shared correlations. Temperatures in K
// inside the library (the procedures take C), pressures in bar.
#pragma once

#include <cstdint>

#define PK_EXPORT extern "C" __attribute__((visibility("default")))

namespace pk {

struct Component {
    const char* name;
    double mw;     // kg/kmol
    double tb;     // normal boiling point, K
    double tc;     // critical temperature, K
    double pc;     // critical pressure, bar
    double omega;  // acentric factor
    double vliq;   // liquid molar volume near 25 C, m3/kmol
    double cpig;   // ideal-gas heat capacity, kJ/kmol/K (taken constant)
    double hvap;   // heat of vaporization at the normal boiling point, kJ/kmol
};

// The data of a component by name (case ignored); a name the table does not hold gets the
// data of a generic heavy pseudo-component.
const Component& Lookup(const char* name);

// The components of the call in progress, in the order of the bracketing component list.
int32_t Count();
const Component& At(int32_t i);

// Vapour pressure (bar) at T (K): the three-parameter corresponding-states correlation.
double VaporPressure(const Component& c, double tK);
// d ln(VaporPressure) / dT at T (K), 1/K.
double DLnVaporPressureDT(const Component& c, double tK);

inline constexpr double kCtoK = 273.15;
inline constexpr double kR = 8.31446;  // kJ/kmol/K

}  // namespace pk
