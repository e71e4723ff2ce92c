// The power term of the rate laws, the host's solution mode and second mode, and the sensor's
// integer part and noise.
#include "flowlib.h"

using flowlib::Buffer;

namespace {

// The stand-in host's solution mode: 1 steady state (the callers test for 1), 2 dynamic.
int32_t g_solutionMode = 1;

struct Power {
    double value, dBase, dExponent, dTolerance;
};

// b^e for a base at or above the tolerance (and above 0). Below the tolerance the power is
// continued by its tangent at the tolerance, eps^e + e eps^(e-1) (b - eps), so that value and slope
// stay continuous down to 0 and below. False when no such value exists (a base not above 0 with a
// tolerance not above 0) or an input is no finite number.
bool PowerTerm(double b, double e, double eps, Power& p) {
    if (!flowlib::Finite({b, e, eps})) return false;
    if (b > 0.0 && b >= eps) {
        const double y = std::pow(b, e);
        p = {y, e * std::pow(b, e - 1.0), y * std::log(b), 0.0};
        return true;
    }
    if (eps <= 0.0) return false;
    const double at = std::pow(eps, e);
    const double slope = e * std::pow(eps, e - 1.0);
    const double d = b - eps;
    const double logEps = std::log(eps);
    p = {at + slope * d, slope, at * logEps + std::pow(eps, e - 1.0) * d * (1.0 + e * logEps),
         e * (e - 1.0) * std::pow(eps, e - 2.0) * d};
    return true;
}

// Mixes the 64 bits of a state into a well-spread value (the finaliser of the split-mix generator).
uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Sets the solution mode the stand-in host reports (1 steady state, 2 dynamic); any other value
// leaves it unchanged. Returns the mode in force.
FLOWLIB_EXPORT int32_t flowlib_set_solution_mode(int32_t mode) {
    if (mode == 1 || mode == 2) g_solutionMode = mode;
    return g_solutionMode;
}

// Inputs: base, exponent, tolerance; output the power. With call type 4 the derivatives of the power
// by the three inputs, each entry placed by its row and column.
FLOWLIB_ENTRY4(ZKT13_spPow) {
    const Buffer a{in, offIn};
    Power p;
    if (!PowerTerm(a.Real(0), a.Real(1), a.Real(2), p)) {
        *ifail = 1;
        return;
    }
    out[offOut[0] - 1] = p.value;
    if (*callType == flowlib::kValuesAndDerivatives && derivatives && rows && columns) {
        const double d[3] = {p.dBase, p.dExponent, p.dTolerance};
        for (int32_t i = 0; i < *derivativeCount; ++i)
            derivatives[i] = rows[i] == 1 && columns[i] >= 1 && columns[i] <= 3 ? d[columns[i] - 1] : 0.0;
    }
    *ifail = 0;
}

// No inputs; output the solution mode.
FLOWLIB_ENTRY(VI55ZE_spsolmod) {
    out[offOut[0] - 1] = g_solutionMode;
    *ifail = 0;
}

// No inputs; output the host's second mode. The stand-in host has none and answers 0.
FLOWLIB_ENTRY(VI55ZE_sprmod) {
    out[offOut[0] - 1] = 0.0;
    *ifail = 0;
}

// Input a value; output the largest whole number not above it (so that a number of elapsed sampling
// intervals times the interval never lies after the time it counts).
FLOWLIB_ENTRY(VI55ZE_spint) {
    const double x = Buffer{in, offIn}.Real(0);
    if (!std::isfinite(x)) {
        *ifail = 1;
        return;
    }
    out[offOut[0] - 1] = std::floor(x);
    *ifail = 0;
}

// Input the time; output a normally distributed value of mean 0 and standard deviation 1 (Box-Muller
// from two uniform values). The value is a function of the time alone: the same time gives the same
// noise, so runs repeat exactly.
FLOWLIB_ENTRY(VI55ZE_spgauss) {
    double t = Buffer{in, offIn}.Real(0);
    if (!std::isfinite(t)) {
        *ifail = 1;
        return;
    }
    t += 0.0;  // -0 and 0 are one time
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    const uint64_t s1 = Mix(bits + 0x9E3779B97F4A7C15ull);
    const uint64_t s2 = Mix(s1 + 0x9E3779B97F4A7C15ull);
    const double u1 = 1.0 - static_cast<double>(s1 >> 11) * 0x1.0p-53;  // (0, 1]
    const double u2 = static_cast<double>(s2 >> 11) * 0x1.0p-53;        // [0, 1)
    out[offOut[0] - 1] = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    *ifail = 0;
}
