// The ideal two-phase model of the stand-in property library (flash2.h) and its entry points: the
// two-phase flashes, with and without polymer attributes, bubble and dew temperatures, log ratios
// and K-values.
//
// Every entry takes the 14-argument list of interface versions 1 and 2 with offsets counted from 1,
// and works over the component list of the bracketed call: each composition vector must have one
// element per component. Units as the calling models hold them: T in C, P in bar, molar enthalpies
// in GJ/kmol, fractions in kmol/kmol. An entry sets the failure cell to 1 and leaves its outputs
// alone when an input is no finite number or lies outside the model's range (flash2.h), a vector
// does not match the component list, no state of the model meets the given values, or a flash's
// state would not keep every component's balance (balance.h).
//
//   VI55ZE_gpi2fe   T, P, Z                 -> Y, X, VF, HV, HL
//   VI55ZE_gpi2ph   P, H, Z                 -> T, VF, Y, X, HV, HL
//   VI55ZE_gpi2pv   P, VF, Z                -> T, Y, X, HV, HL
//   VI55ZE_gpi2tv   T, VF, Z                -> P, Y, X, HV, HL
//   VI55ZE_gpi2th   T, H, Z                 -> P, VF, Y, X, HV, HL
//   VI55ZE_gpipfl2, VI55ZE_gpip2ph, VI55ZE_gpip2pv, VI55ZE_gpip2tv: the same flashes (T and P, P and
//                   H, P and VF, T and VF) with the polymer attributes ZMOMC, SFLOWC (any number of
//                   segments) and SMOMC after Z. The ideal model has no polymer interaction: the
//                   attributes must be finite and not negative and leave the split unchanged.
//   VI55ZE_gpibtx   P, X                    -> bubble temperature
//   VI55ZE_gpidtx   P, Y                    -> dew temperature
//   VI55ZE_gpiplrl  T, P, X, ZMOMC, SFLOWC, SMOMC -> ln(sum K_i x_i), ln(ZMOMC SMOMC / (sum SFLOWC)^2)
//   VI55ZE_gpiplrv  T, P, Y, ZMOMC, SFLOWC, SMOMC -> ln(sum y_i / K_i), the same polymer ratio
//                   The first ratio is ln(Pbubble / P) of the liquid, or ln(P / Pdew) of the vapour:
//                   above 0 the phase is unstable. The second is the log of the polymer's
//                   polydispersity; it needs positive moments and a positive total segment flow.
//   VI55ZE_gpid0kx  T, P, X, Y              -> K (one per component); with call type 4 also the
//                   derivatives dK_i/dT and dK_i/dP (the compositions do not enter Raoult's law), row
//                   by row in the derivative block: one row per K-value, one column per input element
//   VI55ZE_gpipkvl  T, P, X, ZMOMC, SFLOWC, SMOMC, Y -> K
//   VI55ZE_gpikvw   T, P, X1, Y             -> K1W, K2W
//   VI55ZE_gpipkvw  T, P, X1, ZMOMC, SFLOWC, SMOMC, Y -> K1W, K2W
//                   The K-values of water for the first liquid and for the free-water liquid:
//                   Psat(water) / P over the free water, and that over the water's solubility in
//                   the first liquid (components.h) over it. The component list must hold water.
#include "flash2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "balance.h"

namespace pk {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kGJ = 1e-6;  // GJ per kJ

bool TemperatureInRange(double tK) { return tK >= kTMin && tK <= kTMax; }  // false for no number
bool PressureInRange(double p) { return p >= kPMin && p <= kPMax; }

// A root of an increasing function f(x, df) (value, derivative through df) between lo and hi, where
// f changes sign, from x: Newton steps, bisection where a step would leave the bracket or the last
// one did not halve |f|. Near the root f lies at the rounding of its terms, and Newton's steps creep:
// beside a trace's dew point the sum stays at some 1e-25 while steps of 1e-21 creep through a
// bracket a million times as wide; and where a heavy trace alone moves the sum below the last
// place of the large terms (propane and ethane with 2e-14 of ethanol, a liquid of 7e-10), each
// step takes off some 4 % of it, the slope being the whole sum's, and the iterations ran out.
// Converged when a step is below a few units of the last place plus resolution, the one wanted
// near 0.
template <class F>
bool SolveIncreasing(const F& f, double lo, double hi, double x, double resolution, double& root) {
    double last = HUGE_VAL;
    for (int it = 0; it < 300; ++it) {
        double df = 0.0;
        const double fx = f(x, df);
        if (!std::isfinite(fx)) return false;
        if (fx == 0.0) {
            root = x;
            return true;
        }
        (fx < 0.0 ? lo : hi) = x;
        double next = x - fx / df;
        if (!(df > 0.0) || !(next > lo && next < hi) || !(std::fabs(fx) <= 0.5 * last)) next = 0.5 * (lo + hi);
        last = std::fabs(fx);
        const double tol = 8.0 * kEps * std::max(std::fabs(next), std::fabs(x)) + resolution;
        if (std::fabs(next - x) <= tol || hi - lo <= tol) {
            root = next;
            return true;
        }
        x = next;
    }
    return false;
}

// A root of f between a and b, where f(a) = fa and f(b) = fb differ in sign, to within tol: the
// bracketing method of inverse quadratic interpolation, secants and bisection. f may answer with
// no number, which ends the search as a failure.
template <class F>
bool SolveBracketed(const F& f, double a, double b, double fa, double fb, double tol, double& root) {
    if (fa == 0.0 || fb == 0.0) {
        root = fa == 0.0 ? a : b;
        return true;
    }
    if (!std::isfinite(fa) || !std::isfinite(fb) || (fa > 0.0) == (fb > 0.0)) return false;
    double c = a, fc = fa, d = b - a, e = d;
    for (int it = 0; it < 300; ++it) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const double tol1 = 2.0 * kEps * std::fabs(b) + 0.5 * tol;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol1 || fb == 0.0) {
            root = b;
            return true;
        }
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            else
                p = -p;
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        } else {
            d = e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : (m > 0.0 ? tol1 : -tol1);
        fb = f(b);
        if (!std::isfinite(fb)) return false;
    }
    return false;
}

// ln K_i = ln Psat_i(T) - ln P.
std::vector<double> KValues(const Mixture& m, double tK, double p) {
    std::vector<double> k(m.Size());
    const double lnP = std::log(p);
    for (size_t i = 0; i < k.size(); ++i) k[i] = std::exp(LnPsat(*m.components[i], tK) - lnP);
    return k;
}

void Normalise(std::vector<double>& v) {
    double sum = 0.0;
    for (double e : v) sum += e;
    for (double& e : v) e /= sum;
}

// 1 + vf (K - 1), which is z_i / x_i, written so that it is exact at vf 0 and 1 whatever the size
// of K.
double Denominator(double k, double vf) { return (1.0 - vf) + vf * k; }

// The phase compositions at vapour fraction vf and liquid fraction lf = 1 - vf: x_i = z_i / (lf +
// vf K_i), y_i = K_i x_i; each normalised, so that an absent phase takes its incipient composition.
// lf is given apart where it is smaller than the last places of vf can tell.
void Split(const Mixture& m, const std::vector<double>& k, double vf, double lf, Phases& r) {
    r.vf = vf;
    r.x.resize(m.Size());
    r.y.resize(m.Size());
    for (size_t i = 0; i < m.Size(); ++i) {
        r.x[i] = m.z[i] / (lf + vf * k[i]);
        r.y[i] = k[i] * r.x[i];
    }
    Normalise(r.x);
    Normalise(r.y);
}

void Enthalpies(const Mixture& m, Phases& r) {
    r.hv = r.hl = 0.0;
    for (size_t i = 0; i < m.Size(); ++i) {
        r.hv += r.y[i] * GasEnthalpy(*m.components[i], r.tK);
        r.hl += r.x[i] * LiquidEnthalpy(*m.components[i], r.tK);
    }
}

// ln(sum y) - ln(sum x) at vapour fraction vf, and its derivative by ln K_i through dlnK (each K_i
// moving with the factor exp(dlnK_i)): zero on the two-phase solution, rising with every K_i.
double Imbalance(const Mixture& m, const std::vector<double>& k, double vf, const std::vector<double>& dlnK,
                 double& derivative) {
    double sx = 0.0, sy = 0.0, dx = 0.0, dy = 0.0;
    for (size_t i = 0; i < m.Size(); ++i) {
        const double d = Denominator(k[i], vf);
        const double x = m.z[i] / d;
        sx += x;
        sy += k[i] * x;
        const double kd = m.z[i] * k[i] / (d * d) * dlnK[i];
        dy += (1.0 - vf) * kd;
        dx -= vf * kd;
    }
    derivative = dy / sy - dx / sx;
    return std::log(sy) - std::log(sx);
}

bool Finish(const Mixture& m, const std::vector<double>& k, double vf, double lf, Phases& r) {
    Split(m, k, vf, lf, r);
    Enthalpies(m, r);
    return std::isfinite(r.H());
}

bool Finish(const Mixture& m, const std::vector<double>& k, double vf, Phases& r) {
    return Finish(m, k, vf, 1.0 - vf, r);
}

}  // namespace

bool Mixture::Load(int32_t n, const double* fractions) {
    components.clear();
    z.clear();
    if (n < 1 || n != Count() || fractions == nullptr) return false;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        if (!(fractions[i] >= 0.0) || !std::isfinite(fractions[i])) return false;
        sum += fractions[i];
        components.push_back(&At(i));
        z.push_back(fractions[i]);
    }
    if (!(sum > 0.0) || !std::isfinite(sum)) return false;
    Normalise(z);
    return true;
}

// Below the bubble point the mixture is liquid, above the dew point vapour; between them the vapour
// fraction solves sum z_i (K_i - 1) / (1 + vf (K_i - 1)) = 0, which falls with vf.
bool FlashTP(const Mixture& m, double tK, double p, Phases& out) {
    if (!TemperatureInRange(tK) || !PressureInRange(p) || m.Size() == 0) return false;
    const std::vector<double> k = KValues(m, tK, p);
    double bubble = 0.0, dew = 0.0;
    for (size_t i = 0; i < m.Size(); ++i) {
        bubble += m.z[i] * k[i];
        dew += m.z[i] / k[i];
    }
    out.tK = tK;
    out.p = p;
    double vf, lf;
    if (bubble <= 1.0) {
        vf = 0.0, lf = 1.0;
    } else if (dew <= 1.0) {
        vf = 1.0, lf = 0.0;
    } else {
        // g = sum z_i (K_i - 1) / (lf + vf K_i), which falls with vf, and S = sum z_i (K_i - 1)^2 /
        // (lf + vf K_i)^2, its slope's size.
        auto rachford = [&](double v, double l, double& slope) {
            double g = 0.0;
            slope = 0.0;
            for (size_t i = 0; i < m.Size(); ++i) {
                const double a = k[i] - 1.0, d = l + v * k[i];
                g += m.z[i] * a / d;
                slope += m.z[i] * a * a / (d * d);
            }
            return g;
        };
        // The root in the smaller fraction, to its own last places: a liquid of 1e-9 beside its
        // vapour is resolved as a vapour of 1e-9 beside its liquid is, and as one of 0.5.
        double ignored = 0.0;
        const bool liquidSmaller = rachford(0.5, 0.5, ignored) > 0.0;
        auto rr = [&](double small, double& df) {
            const double g = liquidSmaller ? rachford(1.0 - small, small, df) : rachford(small, 1.0 - small, df);
            return liquidSmaller ? g : -g;
        };
        // None of the smaller phase where the sum is not below 0 without it: the phase border, to
        // the rounding of the sum (beside a dew point a hair from where the test of the sums above
        // put it, a liquid that halving would look for down to 1e-91 and beyond).
        double small = 0.0, slope = 0.0;
        if (rr(0.0, slope) < 0.0 && !SolveIncreasing(rr, 0.0, 0.5, 0.25, 0.0, small)) return false;
        vf = liquidSmaller ? 1.0 - small : small;
        lf = liquidSmaller ? small : 1.0 - small;
    }
    return Finish(m, k, vf, lf, out);
}

// The temperature at which the mixture splits with vapour fraction vf at p: the root of the
// imbalance in 1/T, where it is nearly linear.
bool FlashPV(const Mixture& m, double p, double vf, Phases& out) {
    if (!PressureInRange(p) || !(vf >= 0.0 && vf <= 1.0) || m.Size() == 0) return false;
    std::vector<double> dlnK(m.Size());
    auto g = [&](double u, double& du) {
        const double tK = 1.0 / u;
        for (size_t i = 0; i < m.Size(); ++i) dlnK[i] = DLnPsatDT(*m.components[i], tK);
        double dT = 0.0;
        const double f = Imbalance(m, KValues(m, tK, p), vf, dlnK, dT);
        du = tK * tK * dT;
        return -f;
    };
    double ignored = 0.0;
    const double coldest = g(1.0 / kTMin, ignored), hottest = g(1.0 / kTMax, ignored);
    if (!(coldest >= 0.0 && hottest <= 0.0)) return false;
    double u;
    if (!SolveIncreasing(g, 1.0 / kTMax, 1.0 / kTMin, 1.0 / 300.0, 1e-19, u)) return false;
    const double tK = std::clamp(1.0 / u, kTMin, kTMax);
    out.tK = tK;
    out.p = p;
    return Finish(m, KValues(m, tK, p), vf, out);
}

namespace {

// The pressure at which the mixture splits with vapour fraction vf at T: between the dew and the
// bubble pressure, the root of the imbalance in ln P, whatever the size of the pressure.
bool SplitAtT(const Mixture& m, double tK, double vf, Phases& out) {
    if (!TemperatureInRange(tK) || !(vf >= 0.0 && vf <= 1.0) || m.Size() == 0) return false;
    std::vector<double> psat(m.Size());
    double bubble = 0.0, dewInverse = 0.0;
    for (size_t i = 0; i < m.Size(); ++i) {
        psat[i] = std::exp(LnPsat(*m.components[i], tK));
        bubble += m.z[i] * psat[i];
        dewInverse += m.z[i] / psat[i];
    }
    const double lnBubble = std::log(bubble), lnDew = -std::log(dewInverse);
    double lnP;
    if (vf == 0.0 || lnBubble - lnDew <= 8.0 * kEps * std::max(1.0, std::fabs(lnBubble))) {
        lnP = lnBubble;
    } else if (vf == 1.0) {
        lnP = lnDew;
    } else {
        const std::vector<double> dlnK(m.Size(), -1.0);  // d ln K_i / d ln P
        auto g = [&](double q, double& dq) {
            std::vector<double> k(m.Size());
            for (size_t i = 0; i < m.Size(); ++i) k[i] = psat[i] * std::exp(-q);
            const double f = Imbalance(m, k, vf, dlnK, dq);
            dq = -dq;
            return -f;
        };
        if (!SolveIncreasing(g, lnDew, lnBubble, 0.5 * (lnDew + lnBubble), 1e-15, lnP)) return false;
    }
    const double p = std::exp(lnP);
    out.tK = tK;
    out.p = p;
    return p > 0.0 && std::isfinite(p) && Finish(m, KValues(m, tK, p), vf, out);
}

}  // namespace

bool FlashTV(const Mixture& m, double tK, double vf, Phases& out) {
    return SplitAtT(m, tK, vf, out) && PressureInRange(out.p);
}

// The mixture's enthalpy rises with T at a given P, so the temperature is the root of H(T) - h.
// Where the boiling range is too narrow to resolve in T (a pure component boils at one
// temperature), the state on the jump of H(T) is found by vapour fraction instead.
bool FlashPH(const Mixture& m, double p, double h, Phases& out) {
    if (!PressureInRange(p) || !std::isfinite(h) || m.Size() == 0) return false;
    auto byT = [&](double tK) {
        Phases r;
        return FlashTP(m, tK, p, r) ? r.H() - h : kNaN;
    };
    double tK;
    if (!SolveBracketed(byT, kTMin, kTMax, byT(kTMin), byT(kTMax), 1e-12, tK)) return false;
    if (!FlashTP(m, tK, p, out)) return false;
    if (std::fabs(out.H() - h) <= 1e-9 * std::max(1.0, std::fabs(h))) return true;
    auto byVF = [&](double vf) {
        Phases r;
        return FlashPV(m, p, vf, r) ? r.H() - h : kNaN;
    };
    double vf;
    if (!SolveBracketed(byVF, 0.0, 1.0, byVF(0.0), byVF(1.0), 1e-15, vf)) return false;
    return FlashPV(m, p, vf, out);
}

// At a given T the enthalpy rises with the vapour fraction; outside the two-phase region it does
// not depend on P, so only a state between the bubble and the dew point answers.
bool FlashTH(const Mixture& m, double tK, double h, Phases& out) {
    if (!TemperatureInRange(tK) || !std::isfinite(h) || m.Size() == 0) return false;
    auto byVF = [&](double vf) {
        Phases r;
        return SplitAtT(m, tK, vf, r) ? r.H() - h : kNaN;
    };
    double vf;
    if (!SolveBracketed(byVF, 0.0, 1.0, byVF(0.0), byVF(1.0), 1e-15, vf)) return false;
    return FlashTV(m, tK, vf, out);
}

namespace {

// One call of an entry: the argument buffer, the dimension sizes and the offsets (from 1).
struct Call {
    double* in;
    const int32_t* dimsIn;
    double* out;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;
    double* derivatives;
    int32_t outputCount;
    int32_t inputCount;
    int32_t type;

    double In(int32_t i) const { return in[offIn[i] - 1]; }
    const double* InVector(int32_t i) const { return &in[offIn[i] - 1]; }
    double& Out(int32_t k) const { return out[offOut[k] - 1]; }
    double* OutVector(int32_t k) const { return &out[offOut[k] - 1]; }
};

bool AllFinite(const double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The polymer attributes at positions first (ZMOMC), first + 1 (SFLOWC, `segments` elements) and
// first + 2 (SMOMC): finite and not negative.
bool PolymerValid(const Call& c, int32_t first, int32_t segments) {
    const double* flows = c.InVector(first + 1);
    if (segments < 0 || !AllFinite(flows, segments)) return false;
    for (int32_t i = 0; i < segments; ++i)
        if (flows[i] < 0.0) return false;
    const double zmom = c.In(first), smom = c.In(first + 2);
    return zmom >= 0.0 && smom >= 0.0 && std::isfinite(zmom) && std::isfinite(smom);
}

double Celsius(double tK) { return tK - kCtoK; }
double Kelvin(double tC) { return tC + kCtoK; }

// The quantities a flash hands back, in the order of its outputs.
enum Field { kT, kP, kVF, kY, kX, kHV, kHL };

// The two given quantities of a flash.
enum class Given { TP, PH, PV, TV, TH };

template <size_t N>
void Write(const Call& c, const Phases& r, const Field (&fields)[N]) {
    for (size_t k = 0; k < N; ++k) {
        const auto pos = static_cast<int32_t>(k);
        switch (fields[k]) {
            case kT: c.Out(pos) = Celsius(r.tK); break;
            case kP: c.Out(pos) = r.p; break;
            case kVF: c.Out(pos) = r.vf; break;
            case kY: std::copy(r.y.begin(), r.y.end(), c.OutVector(pos)); break;
            case kX: std::copy(r.x.begin(), r.x.end(), c.OutVector(pos)); break;
            case kHV: c.Out(pos) = r.hv * kGJ; break;
            case kHL: c.Out(pos) = r.hl * kGJ; break;
        }
    }
}

// A flash: the two given quantities at positions 0 and 1, Z at 2 and, with a polymer, the polymer
// attributes at 3 to 5; the two composition outputs over the components.
bool Flash(const Call& c, Given given, bool polymer) {
    Mixture m;
    if (!m.Load(c.dimsIn[0], c.InVector(2))) return false;
    if (polymer && !PolymerValid(c, 3, c.dimsIn[1])) return false;
    const auto n = static_cast<int32_t>(m.Size());
    if (c.dimsOut[0] != n || c.dimsOut[1] != n) return false;
    const double a = c.In(0), b = c.In(1);
    Phases r;
    // A state that loses or makes any of a component is no answer: the call fails.
    auto balanced = [&] { return BalanceHolds(m.z, {{r.vf, &r.y}, {1.0 - r.vf, &r.x}}); };
    switch (given) {
        case Given::TP:
            if (!FlashTP(m, Kelvin(a), b, r) || !balanced()) return false;
            Write(c, r, {kY, kX, kVF, kHV, kHL});
            return true;
        case Given::PH:
            if (!FlashPH(m, a, b / kGJ, r) || !balanced()) return false;
            Write(c, r, {kT, kVF, kY, kX, kHV, kHL});
            return true;
        case Given::PV:
            if (!FlashPV(m, a, b, r) || !balanced()) return false;
            Write(c, r, {kT, kY, kX, kHV, kHL});
            return true;
        case Given::TV:
            if (!FlashTV(m, Kelvin(a), b, r) || !balanced()) return false;
            Write(c, r, {kP, kY, kX, kHV, kHL});
            return true;
        case Given::TH:
            if (!FlashTH(m, Kelvin(a), b / kGJ, r) || !balanced()) return false;
            Write(c, r, {kP, kVF, kY, kX, kHV, kHL});
            return true;
    }
    return false;
}

// Bubble (vf 0) or dew (vf 1) temperature from P at position 0 and the composition at 1.
bool SaturationTemperature(const Call& c, double vf) {
    Mixture m;
    Phases r;
    if (!m.Load(c.dimsIn[0], c.InVector(1)) || !FlashPV(m, c.In(0), vf, r)) return false;
    c.Out(0) = Celsius(r.tK);
    return true;
}

bool LogRatios(const Call& c, bool liquid) {
    Mixture m;
    const int32_t segments = c.dimsIn[1];
    const double tK = Kelvin(c.In(0)), p = c.In(1);
    if (!m.Load(c.dimsIn[0], c.InVector(2)) || !PolymerValid(c, 3, segments) || !TemperatureInRange(tK) ||
        !PressureInRange(p))
        return false;
    const std::vector<double> k = KValues(m, tK, p);
    double ratio = 0.0;
    for (size_t i = 0; i < m.Size(); ++i) ratio += liquid ? k[i] * m.z[i] : m.z[i] / k[i];
    double segmentFlow = 0.0;
    const double* flows = c.InVector(4);
    for (int32_t i = 0; i < segments; ++i) segmentFlow += flows[i];
    const double dispersity = c.In(3) * c.In(5) / (segmentFlow * segmentFlow);
    if (!(dispersity > 0.0) || !std::isfinite(dispersity)) return false;
    c.Out(0) = std::log(ratio);
    c.Out(1) = std::log(dispersity);
    return true;
}

// T and P at positions 0 and 1, the liquid composition at 2, with a polymer its attributes at 3 to 5,
// then the vapour composition: both finite and over the components.
bool KValueInputs(const Call& c, bool polymer, double& tK, double& p, int32_t& n) {
    n = Count();
    tK = Kelvin(c.In(0));
    p = c.In(1);
    const int32_t vapourDim = polymer ? 2 : 1, vapourPos = polymer ? 6 : 3;
    return n >= 1 && c.dimsIn[0] == n && c.dimsIn[vapourDim] == n && TemperatureInRange(tK) && PressureInRange(p) &&
           AllFinite(c.InVector(2), n) && AllFinite(c.InVector(vapourPos), n) &&
           (!polymer || PolymerValid(c, 3, c.dimsIn[1]));
}

bool KValuesEntry(const Call& c, bool polymer, bool derivatives) {
    double tK, p;
    int32_t n;
    if (!KValueInputs(c, polymer, tK, p, n) || c.dimsOut[0] != n) return false;
    const bool withDerivatives = derivatives && c.type == 4 && c.derivatives != nullptr;
    const int32_t columns = c.inputCount;
    if (withDerivatives && (c.outputCount != n || columns != 2 + 2 * n)) return false;
    double* k = c.OutVector(0);
    for (int32_t i = 0; i < n; ++i) k[i] = std::exp(LnPsat(At(i), tK) - std::log(p));
    if (withDerivatives) {
        std::fill_n(c.derivatives, static_cast<size_t>(n) * static_cast<size_t>(columns), 0.0);
        for (int32_t i = 0; i < n; ++i) {
            c.derivatives[i * columns + 0] = k[i] * DLnPsatDT(At(i), tK);  // per K, the same per C
            c.derivatives[i * columns + 1] = -k[i] / p;
        }
    }
    return true;
}

bool WaterKValues(const Call& c, bool polymer) {
    double tK, p;
    int32_t n;
    if (!KValueInputs(c, polymer, tK, p, n)) return false;
    for (int32_t i = 0; i < n; ++i) {
        const Component& water = At(i);
        if (!IsWater(water)) continue;
        // Over the free water, a pure water liquid, Raoult's law; over liquid 1, the liquid beside
        // the free water (the others', components.h), with the water's activity coefficient there.
        c.Out(1) = std::exp(LnPsat(water, tK) - std::log(p));
        c.Out(0) = c.Out(1) * std::exp(ActivityIn(true, kWaterClassBesideFreeWater, SolubilitiesAt(tK - kCtoK)).ln);
        return true;
    }
    return false;
}

}  // namespace

}  // namespace pk

// The entry points: each unpacks the argument list and sets the failure cell.
#define PK_FLASH2_ENTRY(NAME, BODY)                                                                                   \
    PK_EXPORT void NAME(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,             \
                        const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* derivatives,      \
                        int32_t* outputCount, int32_t* inputCount, int32_t* callType) {                               \
        const pk::Call c{in, dimsIn, out, dimsOut, offIn, offOut, derivatives, *outputCount, *inputCount, *callType}; \
        *ifail = (BODY) ? 0 : 1;                                                                                      \
    }

PK_FLASH2_ENTRY(VI55ZE_gpi2fe, pk::Flash(c, pk::Given::TP, false))
PK_FLASH2_ENTRY(VI55ZE_gpi2ph, pk::Flash(c, pk::Given::PH, false))
PK_FLASH2_ENTRY(VI55ZE_gpi2pv, pk::Flash(c, pk::Given::PV, false))
PK_FLASH2_ENTRY(VI55ZE_gpi2tv, pk::Flash(c, pk::Given::TV, false))
PK_FLASH2_ENTRY(VI55ZE_gpi2th, pk::Flash(c, pk::Given::TH, false))
PK_FLASH2_ENTRY(VI55ZE_gpipfl2, pk::Flash(c, pk::Given::TP, true))
PK_FLASH2_ENTRY(VI55ZE_gpip2ph, pk::Flash(c, pk::Given::PH, true))
PK_FLASH2_ENTRY(VI55ZE_gpip2pv, pk::Flash(c, pk::Given::PV, true))
PK_FLASH2_ENTRY(VI55ZE_gpip2tv, pk::Flash(c, pk::Given::TV, true))
PK_FLASH2_ENTRY(VI55ZE_gpibtx, pk::SaturationTemperature(c, 0.0))
PK_FLASH2_ENTRY(VI55ZE_gpidtx, pk::SaturationTemperature(c, 1.0))
PK_FLASH2_ENTRY(VI55ZE_gpiplrl, pk::LogRatios(c, true))
PK_FLASH2_ENTRY(VI55ZE_gpiplrv, pk::LogRatios(c, false))
PK_FLASH2_ENTRY(VI55ZE_gpid0kx, pk::KValuesEntry(c, false, true))
PK_FLASH2_ENTRY(VI55ZE_gpipkvl, pk::KValuesEntry(c, true, false))
PK_FLASH2_ENTRY(VI55ZE_gpikvw, pk::WaterKValues(c, false))
PK_FLASH2_ENTRY(VI55ZE_gpipkvw, pk::WaterKValues(c, true))
