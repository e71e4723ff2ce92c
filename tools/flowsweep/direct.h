// The stand-in property library's direct flash of each family's own model, called at its entry
// points as the host's procedures call them, apart from the solve: the state at a given T and P,
// and the bubble and dew temperatures that the sweep draws its states near.
#pragma once

#include <string>
#include <vector>

namespace flowsweep {

// How a family's direct flash splits a feed: a vapour and one liquid; a vapour and two liquids
// numbered by density; a vapour, a liquid and the free water (liquid 2, the water alone); the two
// liquids alone, whatever a vapour would do, numbered by density or with liquid 2 the free water.
enum class Split { kTwoPhase, kThreePhase, kFreeWater, kLiquids, kLiquidWater };

// A state: the fractions of the vapour, liquid 1 and liquid 2 (the two-phase flash's liquid is
// liquid 1), their normalised compositions (incipient where a phase is absent; the two-phase
// flash's liquid 2 is empty) and the mixture's enthalpy (GJ/kmol), with the free water's part of
// it (its fraction times the water's molar enthalpy; 0 but where liquid 2 is the free water). ok
// is false where the entry fails.
struct State {
    bool ok = false;
    double fraction[3] = {0.0, 0.0, 0.0};
    std::vector<double> c[3];
    double h = 0.0, hWater = 0.0;
};

// The direct flash at T (C) and P (bar) of the feed z (normalised by the entry).
State Direct(Split split, const std::vector<std::string>& names, double t, double p, const std::vector<double>& z);

// Whether the split has a vapour.
inline bool HasVapour(Split split) { return split != Split::kLiquids && split != Split::kLiquidWater; }

// Whether the direct flash's state s of the feed z holds a liquid: the two-phase flash's by its
// vapour fraction below 1, the others' by their liquids' fractions, or where a trace's first liquid
// (some 1e-17) leaves the vapour at 1 to the last bit and liquid 1 at 0, by the vapour's composition
// that it leaves apart from the feed's.
bool HoldsLiquid(const State& s, const std::vector<double>& z);

// The K-values between a vapour of composition y and a liquid of composition x at t and p, as the
// flashes' K-value procedure gives them (not the ratio of the compositions, which for an absent
// phase's normalised incipient composition is the K-value over the sum that normalises it); empty
// where it fails.
std::vector<double> KValues(const std::vector<std::string>& names, double t, double p, const std::vector<double>& x,
                            const std::vector<double>& y);

// The temperature (C) at P where the direct flash's vapour fraction first exceeds 0 (bubble) or
// where the last liquid goes (dew), within [lo, hi], by bisection to the doubles' resolution; NaN
// where the state does not change sides inside the range.
double Bubble(Split split, const std::vector<std::string>& names, double p, const std::vector<double>& z, double lo,
              double hi);
double Dew(Split split, const std::vector<std::string>& names, double p, const std::vector<double>& z, double lo,
           double hi);

// The molar weight (kg/kmol) and liquid molar volume (m3/kmol) of a component, as the stand-in's
// component table holds them (water by either of its names; an unknown name the pseudo-component).
double MolarWeight(const std::string& name);
double LiquidVolume(const std::string& name);
bool IsWaterName(const std::string& name);

}  // namespace flowsweep
