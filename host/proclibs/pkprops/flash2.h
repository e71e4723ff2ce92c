// The ideal two-phase model of the stand-in property library: Raoult K-values, ideal-gas and
// ideal-liquid enthalpies, and the vapour-liquid flash for each pair of given quantities. Other
// procedure families of the library may use it for their own phase equilibria and enthalpies.
//
// Model: K_i = Psat_i(T) / P with Psat from LnVaporPressure (components.h), continued above the
// critical temperature, so that a supercritical component keeps a finite, smooth K-value. The vapour is an
// ideal gas, H_i = cp_i (T - 298.15 K); the liquid is an ideal solution, H_i minus the heat of
// vaporization from the Watson relation dHvap(T) = Hvap (Tc - T)^0.38 / (Tc - Tb)^0.38, which is 0
// at and above Tc. Enthalpies are in kJ/kmol relative to the ideal gas at 25 C.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components.h"
#include "phase_properties.h"

namespace pk {

// The range of the model is the library's (kTMin to kTMax, kPMin to kPMax in components.h).

// ln Psat (Psat in bar) and its derivative by T (1/K) at T (K), continued above Tc.
inline double LnPsat(const Component& c, double tK) { return LnVaporPressure(c, tK); }
inline double DLnPsatDT(const Component& c, double tK) { return DLnVaporPressureDT(c, tK); }

// The components of a call and its overall composition, normalised to a sum of 1.
struct Mixture {
    std::vector<const Component*> components;
    std::vector<double> z;

    // From the call's component list and n fractions: false unless n equals the number of
    // components (at least one) and every fraction is finite and non-negative with a positive sum.
    bool Load(int32_t n, const double* fractions);
    size_t Size() const { return z.size(); }
};

// A two-phase state. A phase that is absent (vf 0 or 1) gets the composition of its incipient
// phase, so that every output is defined and continuous across the phase boundaries.
struct Phases {
    double tK = 0.0;
    double p = 0.0;   // bar
    double vf = 0.0;  // vapour fraction, kmol/kmol
    std::vector<double> y, x;
    double hv = 0.0, hl = 0.0;  // kJ/kmol
    double H() const { return vf * hv + (1.0 - vf) * hl; }
};

// The flashes of a mixture, each from its two given quantities (T in K, P in bar, H in kJ/kmol, vf
// from 0 to 1). Each returns false when a given value or the solution lies outside the range
// or no state of the model meets the given values. Given T and H, only a state between the bubble
// and the dew point answers: outside it, or above the critical temperature of every component
// present, H does not depend on P, which would be undetermined.
bool FlashTP(const Mixture& m, double tK, double p, Phases& out);
bool FlashPV(const Mixture& m, double p, double vf, Phases& out);
bool FlashTV(const Mixture& m, double tK, double vf, Phases& out);
bool FlashPH(const Mixture& m, double p, double h, Phases& out);
bool FlashTH(const Mixture& m, double tK, double h, Phases& out);

}  // namespace pk
