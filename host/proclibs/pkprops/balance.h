// The material balance that every direct flash of the stand-in property library checks before it
// reports a state: a state that loses or makes any of a component is a failure, never an answer.
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <vector>

namespace pk {

// One phase of a reported state: its fraction of the feed (kmol/kmol) and its mole fractions.
struct PhaseShare {
    double fraction;
    const std::vector<double>* x;
};

// True when every component's amount over the phases, sum of fraction times mole fraction, meets
// its feed mole fraction z_i to 1e-12 of it, give or take the rounding of the phase fractions (a
// few units of the last place of 1, times the component's mole fractions in the phases): so a trace
// component held by a phase of some 1e-12 of the feed is checked as closely as doubles allow.
// False for a fraction outside [0, 1] (beyond that rounding) and for anything that is no number.
inline bool BalanceHolds(const std::vector<double>& z, std::initializer_list<PhaseShare> phases) {
    constexpr double kRelative = 1e-12;
    constexpr double kRounding = 64.0 * std::numeric_limits<double>::epsilon();
    for (const PhaseShare& p : phases)
        if (!(p.fraction >= -kRounding && p.fraction <= 1.0 + kRounding) || p.x->size() != z.size()) return false;
    for (size_t i = 0; i < z.size(); ++i) {
        double amount = 0.0, spread = 0.0;
        for (const PhaseShare& p : phases) {
            amount += p.fraction * (*p.x)[i];
            spread += std::fabs((*p.x)[i]);
        }
        if (!(std::fabs(amount - z[i]) <= kRelative * z[i] + kRounding * spread)) return false;
    }
    return true;
}

}  // namespace pk
