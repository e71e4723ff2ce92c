// Three-phase flash and liquid-liquid K-value entries of the stand-in property library: a vapour and
// two liquids of limited mutual solubility, every phase ideal but for one constant activity
// coefficient per component and liquid.
//
// Model. The components fall in two classes: the formers of the water's liquid (the water) and the
// others. The split below calls the liquid of the others liquid 1 and the water's liquid 2, before
// the liquids are numbered as the identification method says. A component dissolved in the other class's liquid
// has the activity coefficient 1/s, s being its solubility there (a mole fraction, at most 1), and
// 1 in its own class's liquid:
//   formers in liquid 1:  s1(T) = 5e-4 exp(0.0307 (T - 25 C))  (water in a hydrocarbon liquid)
//   others in liquid 2:   s2(T) = 1e-5 exp(0.02 (T - 25 C))    (a hydrocarbon in water)
// Each component follows the modified Raoult law over both liquids, y_i P = g1_i x1_i Psat_i(T) =
// g2_i x2_i Psat_i(T), so K1_i = y_i / x1_i = g1_i Psat_i / P and KLL_i = x2_i / x1_i = g1_i / g2_i.
// Psat is the corresponding-states correlation of components.h up to the critical temperature and
// its Clausius-Clapeyron continuation above it. With these K-values the phase fractions (VF, LF2,
// LF1 = 1 - VF - LF2) minimise the convex function F = -sum z_i ln(LF1 + VF K1_i + LF2 KLL_i) over
// the triangle of non-negative fractions; a phase at fraction 0 is absent and reports its incipient
// composition. Enthalpies (GJ/kmol) are those of the ideal gas from 25 C with constant cp, less the
// Watson heat of vaporization for the liquids; mixing adds nothing.
//
// Given values: T and P direct; P and H, P and VF by the temperature, T and VF, T and H by the
// pressure that meets the given value (false position; VF uses the vapour fraction continued below 0
// and above 1 by the stability sums, so that VF 0 and 1 give bubble and dew points). The enthalpy
// flash at given T reports P and VF as its first two outputs. The liquid identification method
// numbers the liquids and changes nothing else: "Key components" calls the liquid richer in the
// named key components liquid 2 (each text names a component of the list, and one does at least;
// blank texts, such as the placeholder of the set {"0"}, are passed over); "Density" calls the
// denser liquid (mass density from the liquid molar volumes) liquid 2, and so do the polymer
// flashes, which take no method. The plain flashes
// keep the water's liquid as liquid 2 (the free water of the free-water models). Liquids that the
// rule cannot tell apart are one liquid (components.h, OrderOfLiquids): liquid 2 holds it when at
// least half of it is water (the keys), else liquid 1, and the other is absent with the same
// composition; so pure water is liquid 2 at every state where it is liquid. The rigour text must be "FULL" or "DECANT":
// with "DECANT" liquid 2 is free water, the formers alone (the others do not dissolve in it:
// KLL_i = 0), as the free-water models have it; a list without a former has none (its composition
// all 0). Polymer attributes must be finite and non-negative and do not change the result. An
// absent phase's fraction is exactly 0, and the present ones sum to 1 to the last bit.
//
// K-values: K(i) = x2(i) / x1(i) = g1(i) / g2(i) between two given liquids, each of the class (the
// water's liquid or the others') that the rule of components.h gives the pair (ClassesOfLiquids;
// the water is the one former here), with dK/dT from the plain entry on call type 4 (the
// coefficients do not depend on P or the compositions otherwise); KLW = x2(w) / x1(w) between
// liquid 1 and the free water, a pure water liquid, is the water's coefficient in liquid 1, the
// others' liquid beside free water.
//
// Range: T and P within the library's range (components.h: -246 to 5000 C, 1e-30 to 5e6 bar), mole
// fractions non-negative with a positive sum (they are normalised), at least one component and
// array sizes equal to the number of components of the bracketing list, a vapour fraction from 0 to
// 1, a given enthalpy met within the range. Anything else sets the failure cell, as does a state that would not keep
// every component's balance (balance.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "balance.h"
#include "components.h"
#include "zktexp/proclib_services.h"

namespace pk {
namespace {

constexpr double kTMinC = kTMin - kCtoK;  // C
constexpr double kTMaxC = kTMax - kCtoK;  // C
constexpr double kTRefC = 25.0;           // C, zero of the enthalpies
constexpr double kGJperKJ = 1e-6;
constexpr int kTextWidth = 40;  // a text field of the Fortran convention
constexpr double kKFloor = 1e-250, kKCeiling = 1e250;
constexpr double kEps = std::numeric_limits<double>::epsilon();

double LnPsat(const Component& c, double tK) { return LnVaporPressure(c, tK); }

// Heat of vaporization (kJ/kmol) by the Watson relation from the normal boiling point; 0 from Tc on.
double Vaporization(const Component& c, double tK) {
    return tK >= c.tc ? 0.0 : c.hvap * std::pow((c.tc - tK) / (c.tc - c.tb), 0.38);
}

bool SameText(const std::string& a, const char* b) {
    if (b == nullptr || a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// A text field of the argument buffer without its trailing blanks.
std::string Field(const char* field) {
    size_t n = strnlen(field, kTextWidth);
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field, n);
}

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool NonNegative(const double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!InRange(v[i], 0.0, HUGE_VAL)) return false;
    return true;
}

// Normalised mole fractions; false when one is negative or no number, or their sum is not positive.
bool Fractions(const double* v, int32_t n, std::vector<double>& x) {
    if (!NonNegative(v, n)) return false;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += v[i];
    if (!(sum > 0.0) || !std::isfinite(sum)) return false;
    x.assign(v, v + n);
    for (double& e : x) e /= sum;
    return true;
}

// The polymer attributes ZMOMC, SFLOWC (over the segments) and SMOMC in input positions 3 to 5.
bool PolymerAttributes(const double* in, const int32_t* dimsIn, const int32_t* offIn) {
    return InRange(in[offIn[3] - 1], 0.0, HUGE_VAL) && NonNegative(&in[offIn[4] - 1], dimsIn[1]) &&
           InRange(in[offIn[5] - 1], 0.0, HUGE_VAL);
}

// The components of the call in progress, which of them form the water's liquid (the water: the
// thermodynamics) and which name liquid 2 (the water too, or the key components of a key-component
// flash: the numbering only).
struct System {
    int32_t n = 0;
    std::vector<const Component*> comp;
    std::vector<bool> former, keys;
};

// Marks the water (whatever its name in the table) as the former of the water's liquid and as the
// liquid-2 key; false without components.
bool WaterSystem(System& s) {
    s.n = Count();
    if (s.n < 1) return false;
    for (int32_t i = 0; i < s.n; ++i) {
        s.comp.push_back(&At(i));
        s.former.push_back(IsWater(*s.comp.back()));
    }
    s.keys = s.former;
    return true;
}

// Phase compositions, fractions and enthalpies of one flash.
struct State {
    double t = 0.0, p = 0.0;  // C, bar
    double vf = 0.0, lf1 = 0.0, lf2 = 0.0;
    std::vector<double> y, x1, x2;
    double hv = 0.0, hl1 = 0.0, hl2 = 0.0;  // GJ/kmol
    double sv = 0.0, s1 = 0.0, s2 = 0.0;    // unnormalised composition sums (stability)
    double ahead = 0.0;  // s1 - s2 term by term: a trace's part where the majors' terms match exactly
    double H() const { return vf * hv + lf1 * hl1 + lf2 * hl2; }
    // The vapour fraction continued below 0 (a vapour that is not yet stable) and above 1 (liquids
    // that are no longer stable): continuous and increasing with T, decreasing with P.
    double ExtendedVF() const {
        if (vf <= 0.0) return sv - 1.0;
        if (vf >= 1.0) return 2.0 - std::max(s1, s2);
        return vf;
    }
};

// The root of an increasing f between lo and hi, f(lo) = flo < 0 < fhi = f(hi), to the last bits:
// false position with the Illinois halving, and a bisection whenever the bracket shrank too little.
template <class Fn>
double Root(double lo, double hi, double flo, double fhi, const Fn& f) {
    int side = 0;
    double width = hi - lo;
    for (int it = 0; it < 300 && hi - lo > 1e-15 * (std::fabs(lo) + std::fabs(hi)) + 1e-300; ++it) {
        double x = it % 3 == 2 && hi - lo > 0.25 * width ? 0.5 * (lo + hi) : (lo * fhi - hi * flo) / (fhi - flo);
        if (it % 3 == 2) width = hi - lo;
        if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
        if (x <= lo || x >= hi) break;  // no number left between the ends
        const double fx = f(x);
        if (fx == 0.0) return x;
        if (fx < 0.0) {
            lo = x, flo = fx;
            if (side < 0) fhi *= 0.5;
            side = -1;
        } else {
            hi = x, fhi = fx;
            if (side > 0) flo *= 0.5;
            side = 1;
        }
    }
    return 0.5 * (lo + hi);
}

// The minimisation of F(vf, lf2) = -sum z_i ln(1 + vf a_i + lf2 c_i), a_i = K1_i - 1, c_i = KLL_i - 1,
// over vf >= 0, lf2 >= 0, vf + lf2 <= 1, nested: phi(vf) = min over lf2 in [0, 1 - vf] of F is
// convex too, so the root of its increasing slope gives vf, and the inner minimum lf2. A component
// that is not fed (z_i = 0) has no term. The nested solution then starts Newton's method on the
// three fractions (Polish), which finds them to the last bits, liquid 1's own included, so that
// differences of the results over small steps stay meaningful and every balance holds.
class PhaseSplit {
public:
    PhaseSplit(const std::vector<double>& z, const std::vector<double>& k1, const std::vector<double>& kll)
        : z_(z), k1_(k1), kll_(kll), a_(z.size()), c_(z.size()) {
        for (size_t i = 0; i < z.size(); ++i) a_[i] = k1[i] - 1.0, c_[i] = kll[i] - 1.0;
    }

    // The fractions of the vapour, liquid 2 and liquid 1.
    std::array<double, 3> Solve() const {
        bool upper;
        auto outer = [&](double vf) {
            const std::array<double, 2> g = Gradient(vf, Inner(vf, upper));
            return upper ? g[0] - g[1] : g[0];  // along vf + lf2 = 1 while liquid 1 is absent
        };
        const double atNone = outer(0.0), atAll = outer(1.0);
        const double vf = atNone >= 0.0 ? 0.0 : atAll <= 0.0 ? 1.0 : Root(0.0, 1.0, atNone, atAll, outer);
        const double lf2 = Inner(vf, upper);
        std::array<double, 3> b{vf, lf2, upper ? 0.0 : std::max(0.0, 1.0 - vf - lf2)};
        if (Polish(b) <= kMet) return b;
        // The nested solution resolves the fractions only to the rounding of 1, so a phase that
        // holds nothing but a trace (1e-30 of hexane beside water) comes out as a rounding leftover
        // in whichever phase the rounding fell, and Newton's steps cannot carry the trace over to
        // its own phase from there. Start again from the phases that hold more than rounding, each
        // trace that they leave without a phase put in the one that takes it most readily.
        std::array<double, 3> traces = TraceStart(b);
        if (Polish(traces) < Distance(b)) b = traces;
        if (Distance(b) <= kMet) return b;
        // Where a trace's phase holds a share of a larger component, the nested solution may put
        // the larger phases' split itself off (nitrogen at 1.7e-9 over water at -195 C, its vapour
        // beside a liquid 1 of 8e-37 of ethanol that holds nitrogen too, came out a vapour of 1e-3,
        // and the polishing stopped at 1.6e-8 with the water's balance 1.5e-8 off): the split of
        // the vapour and liquid 2 alone, liquid 1 absent (vf + lf2 = 1), and the traces' phases
        // from there: the slope of F along that edge, each term over the two phases' own share
        // (v K1 + (1 - v) KLL), which 1 + v a + lf2 c would leave as the rounding of 1 for a
        // component that liquid 1 holds alone. The ends are taken a hair inside, where a component
        // that only the phase at the other end holds still has a share.
        auto edge = [&](double v) {
            double g = 0.0;
            for (size_t i = 0; i < z_.size(); ++i)
                if (z_[i] != 0.0) g -= z_[i] * (k1_[i] - kll_[i]) / (v * k1_[i] + (1.0 - v) * kll_[i]);
            return g;
        };
        const double lo = std::numeric_limits<double>::min(), hi = 1.0 - kEps;
        const double atLiquid2 = edge(lo), atVapour = edge(hi);
        if (!(atLiquid2 < 0.0 && atVapour > 0.0)) return b;
        const double vf2 = Root(lo, hi, atLiquid2, atVapour, edge);
        std::array<double, 3> split = TraceStart({vf2, 1.0 - vf2, 0.0});
        if (Polish(split) < Distance(b)) b = split;
        return b;
    }

private:
    std::array<double, 2> Gradient(double vf, double lf2) const {
        std::array<double, 2> g{0.0, 0.0};
        for (size_t i = 0; i < z_.size(); ++i) {
            if (z_[i] == 0.0) continue;
            const double t = 1.0 + vf * a_[i] + lf2 * c_[i];
            g[0] -= z_[i] * a_[i] / t;
            g[1] -= z_[i] * c_[i] / t;
        }
        return g;
    }

    // The lf2 in [0, 1 - vf] that minimises F at vf; upper tells that the end 1 - vf holds it
    // against a falling slope (liquid 1 absent).
    double Inner(double vf, bool& upper) const {
        const double top = std::max(0.0, 1.0 - vf);
        auto slope = [&](double lf2) { return Gradient(vf, lf2)[1]; };
        const double atNone = slope(0.0);
        upper = false;
        if (atNone >= 0.0) return 0.0;
        const double atTop = top == 0.0 ? atNone : slope(top);
        if (atTop <= 0.0) {
            upper = true;
            return top;
        }
        return Root(0.0, top, atNone, atTop, slope);
    }

    // G(b) = sum_p b_p - sum_i z_i ln t_i with t_i = sum_p b_p E_pi (E: K1 for the vapour, KLL for
    // liquid 2, 1 for liquid 1) at b >= 0, its gradient 1 - s_p, s_p = sum_i z_i E_pi / t_i being
    // the sum of phase p's composition, and its Hessian sum_i z_i E_pi E_qi / t_i^2. False where a
    // fed component has no phase to be in.
    struct Local {
        double g = 0.0;
        std::array<double, 3> s{};
        std::array<std::array<double, 3>, 3> h{};
    };
    bool Evaluate(const std::array<double, 3>& b, Local& r) const {
        r = Local{};
        r.g = b[0] + b[1] + b[2];
        for (size_t i = 0; i < z_.size(); ++i) {
            if (z_[i] == 0.0) continue;
            const std::array<double, 3> e{k1_[i], kll_[i], 1.0};
            const double t = b[0] * e[0] + b[1] * e[1] + b[2];
            if (!(t > 0.0)) return false;
            r.g -= z_[i] * std::log(t);
            for (size_t p = 0; p < 3; ++p) {
                const double w = z_[i] * e[p] / t;
                r.s[p] += w;
                for (size_t q = 0; q < 3; ++q) r.h[p][q] += w * e[q] / t;
            }
        }
        return std::isfinite(r.g);
    }

    // How far b is from the minimum of G: a present phase's composition sum off 1, an absent
    // phase's above 1 (it would form). G is convex, so a point where this is rounding is the
    // minimum.
    static double Distance(const std::array<double, 3>& b, const Local& r) {
        double d = 0.0;
        for (size_t p = 0; p < 3; ++p) d = std::max(d, b[p] > 0.0 ? std::fabs(r.s[p] - 1.0) : r.s[p] - 1.0);
        return d;
    }
    double Distance(const std::array<double, 3>& b) const {
        Local r;
        return Evaluate(b, r) ? Distance(b, r) : HUGE_VAL;
    }

    // The start for the traces: the phases larger than kTraceOnly as the first polishing left them,
    // and a phase for each fed component that they leave without one. Placed alone in phase
    // p beside the others' incipient sum s, a trace i lowers G least where b_p = z_i / (1 - s),
    // by z_i ln(z_i E_pi / (1 - s)): so it goes where E_pi / (1 - s) is largest, and the traces
    // that go to one phase fill it together. Taken from the largest down, a trace that the phases
    // of the larger ones hold already, its own phase's share of t_i within t_i's rounding, opens
    // none: such a phase (8e-160 of ethane's vapour beside 7e-45 of ethanol's liquid, both beside
    // water) moves no t_i, so that G's curvature cannot tell it from the larger trace's, and the
    // polishing could neither empty it nor fill it: it stood, a vapour some 50 K below the bubble
    // point, and the free-water model's liquid 1 there came out 0.
    std::array<double, 3> TraceStart(const std::array<double, 3>& first) const {
        std::array<double, 3> b{};
        for (size_t p = 0; p < 3; ++p) b[p] = first[p] > kTraceOnly ? first[p] : 0.0;
        std::array<double, 3> held{}, sum{};
        std::vector<size_t> orphans;
        for (size_t i = 0; i < z_.size(); ++i) {
            if (z_[i] == 0.0) continue;
            const std::array<double, 3> e{k1_[i], kll_[i], 1.0};
            const double t = b[0] * e[0] + b[1] * e[1] + b[2];
            if (!(t > 0.0)) {
                orphans.push_back(i);
                continue;
            }
            for (size_t p = 0; p < 3; ++p) sum[p] += z_[i] * e[p] / t;
        }
        std::stable_sort(orphans.begin(), orphans.end(), [&](size_t x, size_t y) { return z_[x] > z_[y]; });
        auto share = [&](size_t p, double amount) { return amount / std::max(1.0 - sum[p], kEps); };
        for (size_t i : orphans) {
            const std::array<double, 3> e{k1_[i], kll_[i], 1.0};
            size_t best = 2;
            double bestScore = 0.0, t = 0.0;
            for (size_t p = 0; p < 3; ++p) {
                const double score = e[p] / std::max(1.0 - sum[p], kEps);
                if (score > bestScore) best = p, bestScore = score;
                t += (b[p] + share(p, held[p])) * e[p];
            }
            if (t > 0.0 && share(best, z_[i]) * e[best] <= kEps * t) continue;
            held[best] += z_[i];
        }
        for (size_t p = 0; p < 3; ++p)
            if (held[p] > 0.0) b[p] += share(p, held[p]);
        return b;
    }

    // The Newton step d over the phases in `active`: H d = s - 1, scaled by the Hessian's diagonal
    // and eliminated with partial pivoting; false when the phases cannot be told apart (H singular
    // over them, as for two phases of one composition).
    static bool Step(const Local& r, const std::array<bool, 3>& active, std::array<double, 3>& d) {
        std::array<size_t, 3> idx{};
        size_t m = 0;
        for (size_t p = 0; p < 3; ++p)
            if (active[p]) idx[m++] = p;
        std::array<std::array<double, 4>, 3> a{};
        std::array<double, 3> scale{};
        for (size_t u = 0; u < m; ++u) {
            scale[u] = r.h[idx[u]][idx[u]] > 0.0 ? 1.0 / std::sqrt(r.h[idx[u]][idx[u]]) : 0.0;
            if (!(scale[u] > 0.0) || !std::isfinite(scale[u])) return false;
        }
        for (size_t u = 0; u < m; ++u) {
            for (size_t v = 0; v < m; ++v) a[u][v] = scale[u] * r.h[idx[u]][idx[v]] * scale[v];
            a[u][3] = scale[u] * (r.s[idx[u]] - 1.0);
        }
        for (size_t col = 0; col < m; ++col) {
            size_t pivot = col;
            for (size_t row = col + 1; row < m; ++row)
                if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
            if (!(std::fabs(a[pivot][col]) > 1e-13)) return false;
            std::swap(a[col], a[pivot]);
            for (size_t row = col + 1; row < m; ++row) {
                const double f = a[row][col] / a[col][col];
                for (size_t k = col; k < 4; ++k) a[row][k] -= f * a[col][k];
            }
        }
        d = {0.0, 0.0, 0.0};
        for (size_t u = m; u-- > 0;) {
            double v = a[u][3];
            for (size_t k = u + 1; k < m; ++k) v -= a[u][k] * d[idx[k]] / scale[k];
            d[idx[u]] = v / a[u][u] * scale[u];
        }
        for (size_t p = 0; p < 3; ++p)
            if (!std::isfinite(d[p])) return false;
        return true;
    }

    // Where G's curvature cannot tell the active phases apart (two components in three phases, one
    // in two: the Hessian singular over them), G is linear along the direction n that keeps every
    // t_i (sum_p n_p E_pi = 0), with the slope sum_p n_p (1 - s_p). Taken downhill, n carries one
    // phase's share to the others until a present phase empties: at two components' three-phase
    // temperature the vapour forms as liquid 1 vanishes, where Newton's step has no answer. The
    // state then has a phase fewer, and Newton's steps go on from there. A trace that the phases
    // hold apart keeps G from being quite linear along n (2e-15 of toluene beside the three phases
    // of water and benzene spreads them over a band of P some 3e-14 of itself wide, the vapour
    // growing from 0 to 0.02 as P falls): where G's slope turns uphill along the move, the move
    // stops where it is 0, and where it is the rounding of the sums already, the point is the
    // minimum. d is that move, the emptying phase's share taken whole where it empties; false
    // where no such direction lowers G beyond that rounding.
    bool Exchange(const Local& r, const std::array<bool, 3>& active, const std::array<double, 3>& b,
                  std::array<double, 3>& d) const {
        std::array<size_t, 3> idx{};
        size_t m = 0;
        for (size_t p = 0; p < 3; ++p)
            if (active[p]) idx[m++] = p;
        std::array<double, 3> n{};
        if (m == 2) {
            // H = [[a, c], [c, e]] of rank 1: (c, -a) or (e, -c), the larger.
            const double a = r.h[idx[0]][idx[0]], c = r.h[idx[0]][idx[1]], e = r.h[idx[1]][idx[1]];
            if (a >= e)
                n[idx[0]] = c, n[idx[1]] = -a;
            else
                n[idx[0]] = e, n[idx[1]] = -c;
        } else if (m == 3) {
            // The cross product of the two rows that span H's rows best.
            double largest = 0.0;
            for (size_t u = 0; u < 3; ++u)
                for (size_t v = u + 1; v < 3; ++v) {
                    const auto& f = r.h[u];
                    const auto& g = r.h[v];
                    const std::array<double, 3> c{f[1] * g[2] - f[2] * g[1], f[2] * g[0] - f[0] * g[2],
                                                  f[0] * g[1] - f[1] * g[0]};
                    const double size = std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]);
                    if (size > largest) largest = size, n = c;
                }
        } else {
            return false;
        }
        // A null direction of H to well within its rounding, or no such move.
        for (size_t u = 0; u < m; ++u) {
            double sum = 0.0, size = 0.0;
            for (size_t v = 0; v < m; ++v) {
                sum += r.h[idx[u]][idx[v]] * n[idx[v]];
                size += std::fabs(r.h[idx[u]][idx[v]] * n[idx[v]]);
            }
            if (!(std::fabs(sum) <= 1e-8 * size)) return false;
        }
        double slope = 0.0;
        for (size_t p = 0; p < 3; ++p) slope += n[p] * (1.0 - r.s[p]);
        if (!(slope != 0.0) || !std::isfinite(slope)) return false;
        if (slope > 0.0)
            for (double& v : n) v = -v;
        size_t emptying = 3;
        double step = HUGE_VAL;
        for (size_t p = 0; p < 3; ++p) {
            if (n[p] >= 0.0) continue;
            if (b[p] == 0.0) return false;  // a phase at 0 cannot give
            if (b[p] / -n[p] < step) step = b[p] / -n[p], emptying = p;
        }
        if (emptying == 3) return false;
        for (size_t p = 0; p < 3; ++p) d[p] = n[p] * step;
        d[emptying] = -b[emptying];
        // G's slope along the move at its share alpha of the way (each s_p as Evaluate sums it);
        // false where a fed component has no phase to be in there.
        auto along = [&](double alpha, double& slopeThere) {
            std::array<double, 3> x{};
            for (size_t p = 0; p < 3; ++p) x[p] = p == emptying && alpha == 1.0 ? 0.0 : b[p] + alpha * d[p];
            Local there;
            if (!Evaluate(x, there)) return false;
            slopeThere = 0.0;
            for (size_t p = 0; p < 3; ++p) slopeThere += d[p] * (1.0 - there.s[p]);
            return true;
        };
        double atStart = 0.0, atEnd = 0.0;
        if (along(0.0, atStart) && atStart < 0.0 && along(1.0, atEnd) && atEnd > 0.0) {
            if (-atStart <= kMet * (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]))) return false;
            const double alpha = Root(0.0, 1.0, atStart, atEnd, [&](double a) {
                double slopeThere = HUGE_VAL;
                return along(a, slopeThere) ? slopeThere : HUGE_VAL;
            });
            for (double& v : d) v *= alpha;
        }
        return true;
    }

    // Newton's method on G over b >= 0 from the nested solution. Its minimum is F's (there
    // sum_p b_p = 1), and each present phase's composition sums to 1 there, with liquid 1's fraction
    // a variable of its own: a liquid 1 that holds only a trace (some 1e-12 of the feed) is resolved
    // to its own size, where 1 - vf - lf2 is not. An absent phase joins when it would form; a step
    // that would take a fraction below 0 stops it there. Keeps the best point met.
    // Returns how far the point kept is from the minimum (Distance).
    double Polish(std::array<double, 3>& b) const {
        Local r;
        if (!Evaluate(b, r)) return HUGE_VAL;
        std::array<double, 3> best = b;
        double bestDistance = Distance(b, r);
        for (int it = 0; it < 60 && bestDistance > 0.0; ++it) {
            std::array<bool, 3> active{};
            for (size_t p = 0; p < 3; ++p) active[p] = b[p] > 0.0 || r.s[p] > 1.0 + kMet;
            std::array<double, 3> d{};
            bool solved = false;
            for (int tries = 0; tries < 3 && !solved; ++tries) {
                if (!Step(r, active, d)) {
                    // G's curvature cannot tell the active phases apart. Until the present phases
                    // are at their own minimum they go on alone; there one of them gives way.
                    std::array<bool, 3> present{};
                    bool settled = true;
                    for (size_t p = 0; p < 3; ++p) {
                        present[p] = b[p] > 0.0;
                        if (present[p] && !(std::fabs(r.s[p] - 1.0) <= kMet)) settled = false;
                    }
                    // Three phases of what is nearly two components, a trace held apart beside
                    // them: H is singular over the three to its rounding but not over two. The
                    // larger two take Newton's step with the smallest held, and the moves along H's
                    // null direction (Exchange) then settle what the trace asks of the three.
                    std::array<bool, 3> pair = present;
                    if (present[0] && present[1] && present[2])
                        pair[static_cast<size_t>(std::min_element(b.begin(), b.end()) - b.begin())] = false;
                    if (!settled && present != active && Step(r, present, d)) {
                        active = present;
                    } else if (!settled && pair != present && Step(r, pair, d)) {
                        active = pair;
                    } else {
                        if (!Exchange(r, active, b, d)) return Distance(b, r);
                        solved = true;
                        break;
                    }
                }
                solved = true;
                for (size_t p = 0; p < 3; ++p)
                    if (active[p] && b[p] == 0.0 && d[p] <= 0.0) active[p] = false, solved = false;
            }
            if (!solved) return Distance(b, r);
            double alpha = 1.0;
            size_t blocking = 3;
            for (size_t p = 0; p < 3; ++p)
                if (active[p] && b[p] + d[p] < 0.0 && b[p] / -d[p] < alpha) alpha = b[p] / -d[p], blocking = p;
            Local next;
            std::array<double, 3> x{};
            bool accepted = false;
            for (int halving = 0; halving < 40 && !accepted; ++halving, alpha *= 0.5, blocking = 3) {
                for (size_t p = 0; p < 3; ++p) x[p] = active[p] ? std::max(0.0, b[p] + alpha * d[p]) : b[p];
                if (blocking < 3) x[blocking] = 0.0;
                accepted = Evaluate(x, next) && next.g <= r.g + 8.0 * kEps * (std::fabs(r.g) + 1.0);
            }
            if (!accepted) break;
            bool moved = false;
            for (size_t p = 0; p < 3; ++p) moved = moved || std::fabs(x[p] - b[p]) > 2.0 * kEps * x[p];
            b = x;
            r = next;
            const double distance = Distance(b, r);
            if (distance < bestDistance) best = b, bestDistance = distance;
            if (!moved) break;
        }
        b = best;
        return bestDistance;
    }

    // A Distance that is the minimum's, to the rounding of the composition sums (each term carries
    // a few units in the last place): beyond it an absent phase forms. At 1e-12 the three-phase
    // pressure of water and a trace of benzene, where the sums meet 1, came out 1e-12 of itself
    // apart from where the vapour forms, some 4,000 units in the last place of P.
    static constexpr double kMet = 16.0 * kEps;
    // A phase no larger may hold only traces, or what the nested solution's rounding left there
    // (1e-14 of a vapour of water at -20 C and 5 bar, after the first polishing).
    static constexpr double kTraceOnly = 1e-9;

    const std::vector<double>& z_;
    const std::vector<double>& k1_;
    const std::vector<double>& kll_;
    std::vector<double> a_, c_;
};

// The liquids numbered by the rule (components.h): with byDensity the denser is liquid 2, else the
// formers' liquid; one liquid (the two alike) goes whole to the liquid that the rule names, the other
// absent with the same composition. That composition is the present liquid's (the larger): the two
// alike may still differ by a trace of up to kSameComposition that only the present one holds
// (1e-12 of hexane beside water at 300 C, where the water's liquid and the others' take water
// alike). Of two absent liquids alike it is the one that forms first, whose unnormalised sum is the
// larger (ahead, summed term by term, so that a trace of 1e-167 still tells where the water's terms
// match exactly): above some 273 C, where water dissolves in the others' liquid at every fraction,
// a dew point's liquid of nearly pure water is of the others' class, and a trace of ethane in it
// has its K-value of Raoult's law, not 1/s2 (some 250) times it. So free water alone ("DECANT", a
// feed of formers only) is liquid 2; with decant a liquid that holds any of the others is liquid 1,
// as free water is the formers alone.
void NumberLiquids(const System& sys, State& s, bool byDensity, bool decant) {
    LiquidOrder order = OrderOfLiquids(sys.comp, sys.keys, s.x1, s.x2, byDensity);
    if (order == LiquidOrder::kOneInLiquid1 || order == LiquidOrder::kOneInLiquid2) {
        // The present liquid; of two absent ones, the one nearer to forming, else the liquid that
        // the rule names.
        const bool second = s.lf1 != s.lf2   ? s.lf2 > s.lf1
                            : s.ahead != 0.0 ? s.ahead < 0.0
                                             : order == LiquidOrder::kOneInLiquid2;
        (second ? s.x1 : s.x2) = second ? s.x2 : s.x1;
        bool others = false;
        for (size_t i = 0; i < s.x1.size(); ++i) others = others || (!sys.former[i] && s.x1[i] > 0.0);
        if (decant && others) order = LiquidOrder::kOneInLiquid1;
    }
    switch (order) {
        case LiquidOrder::kInOrder: break;
        case LiquidOrder::kReversed:
            std::swap(s.x1, s.x2);
            std::swap(s.s1, s.s2);
            s.ahead = -s.ahead;
            std::swap(s.lf1, s.lf2);
            break;
        case LiquidOrder::kOneInLiquid1:
            s.lf1 += s.lf2;
            s.lf2 = 0.0;
            break;
        case LiquidOrder::kOneInLiquid2:
            s.lf2 += s.lf1;
            s.lf1 = 0.0;
            break;
    }
}

// The fractions of the phases present sum to 1 to the last bit, and an absent phase's is exactly 0:
// the largest present phase takes what the others leave of 1 (a change of a few units of the last
// place, which every balance bears), so that the model's liquid 1, what VF and LF2 leave of 1, is
// no rounding leftover where it is absent (an all-vapour feed whose fractions sum to 1 - 1e-16).
void CloseFractions(State& s) {
    double* f[3] = {&s.vf, &s.lf1, &s.lf2};
    int largest = 0;
    for (int p = 1; p < 3; ++p)
        if (*f[p] > *f[largest]) largest = p;
    double others = 0.0;
    for (int p = 0; p < 3; ++p)
        if (p != largest) others += *f[p];
    *f[largest] = 1.0 - others;
}

// The flash at T (C) and P (bar); with byDensity the denser liquid is reported as liquid 2. Without
// a vapour (liquids) the split is that of the liquids alone: the same K-values, the vapour left out.
State FlashTP(const System& sys, const std::vector<double>& z, double tC, double p, bool byDensity, bool decant,
              bool liquids = false) {
    const double tK = tC + kCtoK;
    const Solubility sol = SolubilitiesAt(tC);
    const auto n = static_cast<size_t>(sys.n);
    std::vector<double> k1(n), kll(n);
    for (size_t i = 0; i < n; ++i) {
        const double g1 = sys.former[i] ? 1.0 / sol.s1 : 1.0;
        const double g2 = sys.former[i] ? 1.0 : 1.0 / sol.s2;
        k1[i] = liquids ? kKFloor : std::clamp(g1 * std::exp(LnPsat(*sys.comp[i], tK)) / p, kKFloor, kKCeiling);
        kll[i] = decant && !sys.former[i] ? 0.0 : g1 / g2;
    }
    const std::array<double, 3> b = PhaseSplit(z, k1, kll).Solve();
    State s;
    s.t = tC;
    s.p = p;
    s.vf = b[0];
    s.lf2 = b[1];
    s.lf1 = b[2];
    s.y.resize(n), s.x1.resize(n), s.x2.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = b[2] + b[0] * k1[i] + b[1] * kll[i];
        s.x1[i] = z[i] > 0.0 ? z[i] / t : 0.0;
        s.y[i] = k1[i] * s.x1[i];
        s.x2[i] = kll[i] * s.x1[i];
        s.sv += s.y[i], s.s1 += s.x1[i], s.s2 += s.x2[i];
        s.ahead += s.x1[i] - s.x2[i];
    }
    // Free water from a feed without its formers: the formers alone, as an incipient phase; none
    // where the list has no former (no free water can form, and it has no composition).
    if (decant && !(s.s2 > 0.0))
        for (size_t i = 0; i < n; ++i) s.x2[i] = sys.former[i] ? 1.0 : 0.0;
    const double formers = decant && !(s.s2 > 0.0) ? std::count(sys.former.begin(), sys.former.end(), true) : s.s2;
    for (size_t i = 0; i < n; ++i) s.y[i] /= s.sv, s.x1[i] /= s.s1, s.x2[i] = formers > 0.0 ? s.x2[i] / formers : 0.0;
    NumberLiquids(sys, s, byDensity && !decant, decant);
    CloseFractions(s);
    for (size_t i = 0; i < n; ++i) {
        const Component& c = *sys.comp[i];
        const double gas = c.cpig * (tC - kTRefC) * kGJperKJ;
        const double vap = Vaporization(c, tK) * kGJperKJ;
        s.hv += s.y[i] * gas;
        s.hl1 += s.x1[i] * (gas - vap);
        s.hl2 += s.x2[i] * (gas - vap);
    }
    return s;
}

// The x in [lo, hi] at which the monotone f meets target; false when the target lies outside f's
// values at the ends.
template <class Fn>
bool Meet(double lo, double hi, double target, bool increasing, const Fn& f, double& x) {
    const double sign = increasing ? 1.0 : -1.0;
    auto g = [&](double v) { return sign * (f(v) - target); };
    const double glo = g(lo), ghi = g(hi);
    if (!std::isfinite(glo) || !std::isfinite(ghi) || glo > 0.0 || ghi < 0.0) return false;
    x = glo == 0.0 ? lo : ghi == 0.0 ? hi : Root(lo, hi, glo, ghi, g);
    return true;
}

enum class Basis { TP, PH, PV, TV, TH, Liquids };
enum class Form { Plain, Polymer, Key };

// The outputs in argument order; the three compositions are arrays over the components.
enum Out : uint8_t { kT, kP, kVF, kY, kX1, kX2, kLF2, kHV, kHL1, kHL2 };
std::vector<Out> Outputs(Basis basis) {
    const std::vector<Out> rest = {kY, kX1, kX2, kLF2, kHV, kHL1, kHL2};
    std::vector<Out> head;
    switch (basis) {
        case Basis::TP:
        case Basis::Liquids: return {kY, kX1, kX2, kVF, kLF2, kHV, kHL1, kHL2};
        case Basis::PH: head = {kT, kVF}; break;
        case Basis::PV: head = {kT}; break;
        case Basis::TV: head = {kP}; break;
        case Basis::TH: head = {kP, kVF}; break;
    }
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

bool Flash3(const double* in, const int32_t* dimsIn, double* out, const int32_t* dimsOut, const int32_t* offIn,
            const int32_t* offOut, Basis basis, Form form) {
    System sys;
    if (!WaterSystem(sys) || dimsIn[0] != sys.n) return false;
    auto real = [&](int k) { return in[offIn[k] - 1]; };
    auto text = [&](int k, int32_t e) {
        return Field(reinterpret_cast<const char*>(&in[offIn[k] - 1]) + kTextWidth * e);
    };
    std::vector<double> z;
    if (!Fractions(&in[offIn[2] - 1], sys.n, z)) return false;

    // The polymer flashes take no identification method: theirs is the default, the density.
    bool byDensity = form == Form::Polymer, decant = false;
    if (form == Form::Polymer) {
        if (!PolymerAttributes(in, dimsIn, offIn)) return false;
    } else {
        const std::string rigour = text(3, 0);
        decant = SameText(rigour, "DECANT");
        if (!SameText(rigour, "FULL") && !decant) return false;
    }
    if (form == Form::Key) {
        const std::string method = text(4, 0);
        if (SameText(method, "Key components")) {
            std::fill(sys.keys.begin(), sys.keys.end(), false);
            bool any = false;
            for (int32_t e = 0; e < dimsIn[1]; ++e) {
                const std::string key = text(5, e);
                if (key.empty()) continue;
                int32_t i = 0;
                while (i < sys.n && !SameText(key, zkt_component_name(i))) ++i;
                if (i == sys.n) return false;
                sys.keys[static_cast<size_t>(i)] = any = true;
            }
            if (!any) return false;
        } else if (SameText(method, "Density")) {
            byDensity = true;
        } else {
            return false;
        }
    }

    // The two given values, then the state that meets them.
    const double v0 = real(0), v1 = real(1);
    auto tp = [&](double tC, double p) { return FlashTP(sys, z, tC, p, byDensity, decant, basis == Basis::Liquids); };
    const double lnPMin = std::log(kPMin), lnPMax = std::log(kPMax);
    State s;
    double x = 0.0;
    switch (basis) {
        case Basis::TP:
        case Basis::Liquids:
            if (!InRange(v0, kTMinC, kTMaxC) || !InRange(v1, kPMin, kPMax)) return false;
            s = tp(v0, v1);
            break;
        case Basis::PH:
            if (!InRange(v0, kPMin, kPMax) || !Meet(
                                                  kTMinC, kTMaxC, v1, true, [&](double t) { return tp(t, v0).H(); }, x))
                return false;
            s = tp(x, v0);
            break;
        case Basis::PV:
            if (!InRange(v0, kPMin, kPMax) || !InRange(v1, 0.0, 1.0) ||
                !Meet(
                    kTMinC, kTMaxC, v1, true, [&](double t) { return tp(t, v0).ExtendedVF(); }, x))
                return false;
            s = tp(x, v0);
            break;
        case Basis::TV:
            if (!InRange(v0, kTMinC, kTMaxC) || !InRange(v1, 0.0, 1.0) ||
                !Meet(
                    lnPMin, lnPMax, v1, false, [&](double lp) { return tp(v0, std::exp(lp)).ExtendedVF(); }, x))
                return false;
            s = tp(v0, std::exp(x));
            break;
        case Basis::TH:
            if (!InRange(v0, kTMinC, kTMaxC) ||
                !Meet(
                    lnPMin, lnPMax, v1, false, [&](double lp) { return tp(v0, std::exp(lp)).H(); }, x))
                return false;
            s = tp(v0, std::exp(x));
            break;
    }

    // A state that loses or makes any of a component is no answer: the call fails.
    if (!BalanceHolds(z, {{s.vf, &s.y}, {s.lf1, &s.x1}, {s.lf2, &s.x2}})) return false;

    int32_t vector = 0;
    int32_t k = 0;
    for (Out o : Outputs(basis)) {
        double* cell = &out[offOut[k++] - 1];
        const std::vector<double>* composition = o == kY ? &s.y : o == kX1 ? &s.x1 : o == kX2 ? &s.x2 : nullptr;
        if (composition) {
            if (dimsOut[vector++] != sys.n) return false;
            std::copy(composition->begin(), composition->end(), cell);
            continue;
        }
        switch (o) {
            case kT: *cell = s.t; break;
            case kP: *cell = s.p; break;
            case kVF: *cell = s.vf; break;
            case kLF2: *cell = s.lf2; break;
            case kHV: *cell = s.hv; break;
            case kHL1: *cell = s.hl1; break;
            case kHL2: *cell = s.hl2; break;
            default: break;
        }
    }
    return true;
}

// K(i) = x2(i) / x1(i) = g1(i) / g2(i) from T, P and both liquids; with a derivative block (outputs
// by input elements T, P, X1, then the polymer attributes and X2) dK/dT fills the first column.
bool LiquidLiquid(const double* in, const int32_t* dimsIn, double* out, const int32_t* dimsOut, const int32_t* offIn,
                  const int32_t* offOut, bool polymer, double* derivatives, int32_t nOut, int32_t nIn) {
    System sys;
    if (!WaterSystem(sys)) return false;
    const int x2At = polymer ? 6 : 3;
    const int32_t x2Dim = polymer ? 2 : 1;
    const double tC = in[offIn[0] - 1], p = in[offIn[1] - 1];
    std::vector<double> x1, x2;
    if (dimsIn[0] != sys.n || dimsIn[x2Dim] != sys.n || dimsOut[0] != sys.n || !InRange(tC, kTMinC, kTMaxC) ||
        !InRange(p, kPMin, kPMax) || !Fractions(&in[offIn[2] - 1], sys.n, x1) ||
        !Fractions(&in[offIn[x2At] - 1], sys.n, x2))
        return false;
    if (polymer && !PolymerAttributes(in, dimsIn, offIn)) return false;
    if (derivatives && (nOut != sys.n || nIn != 2 + 2 * sys.n)) return false;
    const Solubility sol = SolubilitiesAt(tC);
    const LiquidClasses classes = ClassesOfLiquids(x1, x2, sys.former, sol);
    double* k = &out[offOut[0] - 1];
    for (int32_t i = 0; i < sys.n; ++i) {
        const bool water = sys.former[static_cast<size_t>(i)];
        const LnActivity a1 = pk::ActivityIn(water, classes.water1, sol),
                         a2 = pk::ActivityIn(water, classes.water2, sol);
        k[i] = std::exp(a1.ln - a2.ln);
        if (derivatives) {
            double* row = derivatives + static_cast<int64_t>(i) * nIn;
            std::fill_n(row, nIn, 0.0);
            row[0] = k[i] * (a1.dlnT - a2.dlnT);
        }
    }
    return true;
}

// KLW = x2(w) / x1(w) of the water between liquid 1 and the free water (pure water, g = 1): the
// water's coefficient in the liquid beside free water, of the class that the rule gives it
// (components.h). X1 is checked and does not change it.
bool LiquidFreeWater(const double* in, const int32_t* dimsIn, double* out, const int32_t* offIn, const int32_t* offOut,
                     bool polymer) {
    System sys;
    if (!WaterSystem(sys)) return false;
    const double tC = in[offIn[0] - 1], p = in[offIn[1] - 1];
    std::vector<double> x1;
    if (dimsIn[0] != sys.n || !InRange(tC, kTMinC, kTMaxC) || !InRange(p, kPMin, kPMax) ||
        !Fractions(&in[offIn[2] - 1], sys.n, x1))
        return false;
    if (polymer && !PolymerAttributes(in, dimsIn, offIn)) return false;
    out[offOut[0] - 1] = std::exp(ActivityIn(true, kWaterClassBesideFreeWater, SolubilitiesAt(tC)).ln);
    return true;
}

}  // namespace
}  // namespace pk

// The entries, on the 14-argument list of interface versions 1 and 2; offsets count from 1.
#define PK_FLASH3_ENTRY(NAME, BASIS, FORM)                                                                      \
    PK_EXPORT void NAME(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,       \
                        const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,  \
                        int32_t*, int32_t*) {                                                                   \
        *ifail = pk::Flash3(in, dimsIn, out, dimsOut, offIn, offOut, pk::Basis::BASIS, pk::Form::FORM) ? 0 : 1; \
    }

PK_FLASH3_ENTRY(VI55ZE_gpi3fh, TP, Plain)
PK_FLASH3_ENTRY(VI55ZE_gpi3ph, PH, Plain)
PK_FLASH3_ENTRY(VI55ZE_gpi3pv, PV, Plain)
PK_FLASH3_ENTRY(VI55ZE_gpi3tv, TV, Plain)
PK_FLASH3_ENTRY(VI55ZE_gpi3th, TH, Plain)
PK_FLASH3_ENTRY(VI55ZE_gpipfl3, TP, Polymer)
PK_FLASH3_ENTRY(VI55ZE_gpip3ph, PH, Polymer)
PK_FLASH3_ENTRY(VI55ZE_gpip3pv, PV, Polymer)
PK_FLASH3_ENTRY(VI55ZE_gpip3tv, TV, Polymer)
PK_FLASH3_ENTRY(VI55ZE_gpi3fhkc, TP, Key)
PK_FLASH3_ENTRY(VI55ZE_gpi3phkc, PH, Key)
PK_FLASH3_ENTRY(VI55ZE_gpi3pvkc, PV, Key)
PK_FLASH3_ENTRY(VI55ZE_gpi3tvkc, TV, Key)
PK_FLASH3_ENTRY(VI55ZE_gpi3thkc, TH, Key)
// The host's: the liquid-liquid split at T and P, arguments as the key-component flash at T and P
// (the vapour fraction 0 and the vapour's composition, incipient at no pressure, of no use).
PK_FLASH3_ENTRY(pk_liquid_split, Liquids, Key)

// Liquid-liquid K-values; the plain entry fills the derivative block on call type 4.
PK_EXPORT void VI55ZE_gpidkll(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                              const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* derivatives,
                              int32_t* nOut, int32_t* nIn, int32_t* type) {
    double* block = *type == 4 ? derivatives : nullptr;
    *ifail = pk::LiquidLiquid(in, dimsIn, out, dimsOut, offIn, offOut, false, block, *nOut, *nIn) ? 0 : 1;
}

PK_EXPORT void VI55ZE_gpipkll(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                              const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                              int32_t*, int32_t*) {
    *ifail = pk::LiquidLiquid(in, dimsIn, out, dimsOut, offIn, offOut, true, nullptr, 0, 0) ? 0 : 1;
}

// The liquid-free-water K-value of the water.
PK_EXPORT void VI55ZE_gpiklw(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn,
                             const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                             int32_t*, int32_t*) {
    *ifail = pk::LiquidFreeWater(in, dimsIn, out, offIn, offOut, false) ? 0 : 1;
}

PK_EXPORT void VI55ZE_gpipklw(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn,
                              const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                              int32_t*, int32_t*) {
    *ifail = pk::LiquidFreeWater(in, dimsIn, out, offIn, offOut, true) ? 0 : 1;
}
