// Vessel geometry of horizontal cylinders with conical or torispherical heads (liquid volume and
// wetted area at a liquid level), and the flow through a manually set valve.
//
// Lengths in m, areas in m2, volumes in m3. The level h is measured from the bottom of the shell and
// lies between 0 and the diameter D; R = D / 2. A conical head of length a has its apex on the axis.
// A torispherical head has a crown of radius Rc (at least R) and a knuckle of radius rk (above 0, at
// most R); its straight flange sf is a short cylinder of the shell's diameter.
#include <functional>

#include "flowlib.h"

using flowlib::Buffer;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kMostIntervals = 100000;  // keeps the work of one call bounded

// Area of the part of a circle of radius r that lies below a line at height y above its centre.
double Segment(double r, double y) {
    if (r <= 0.0 || y <= -r) return 0.0;
    if (y >= r) return kPi * r * r;
    return r * r * std::acos(-y / r) + y * std::sqrt(r * r - y * y);
}

// Angle of the arc of a circle of radius r that lies below the line at height y above its centre.
double WetAngle(double r, double y) {
    if (r <= 0.0) return y > 0.0 ? 2.0 * kPi : y < 0.0 ? 0.0 : kPi;
    return 2.0 * std::acos(std::fmax(-1.0, std::fmin(1.0, -y / r)));
}

// Simpson's rule with n intervals (n even).
double Simpson(const std::function<double(double)>& f, double a, double b, int32_t n) {
    const double step = (b - a) / n;
    double sum = f(a) + f(b);
    for (int32_t i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(a + i * step);
    return sum * step / 3.0;
}

// Integral of Segment(r, R - h) over r from 0 to R, in closed form. For a level below the axis,
// s = R - h and w = sqrt(R^2 - s^2):
//   R^3/3 acos(s/R) - 2/3 s R w + s^3/3 ln((R + w) / s);
// above the axis the full circles less the empty part, by symmetry.
double ConeIntegral(double R, double h) {
    if (h > R) return kPi * R * R * R / 3.0 - ConeIntegral(R, 2.0 * R - h);
    const double s = R - h;
    const double w = std::sqrt(std::fmax(R * R - s * s, 0.0));
    const double tail = s > 0.0 ? s * s * s / 3.0 * std::log((R + w) / s) : 0.0;
    return R * R * R / 3.0 * std::acos(s / R) - 2.0 / 3.0 * s * R * w + tail;
}

// Liquid volume of a conical head of length a: each cross-section at distance x from the apex is a
// circle of radius R x / a, so the volume is a / R times the integral above.
double ConeVolume(double R, double a, double h) { return a / R * ConeIntegral(R, h); }

// Wetted area of a conical head: over the circles of radius r from the apex to the shell, the wetted
// arc r times its angle, times the slant factor sqrt(a^2 + R^2) / R. A flat head (a = 0) is the disc.
double ConeArea(double R, double a, double h, int32_t n) {
    const double y = h - R;
    return std::sqrt(a * a + R * R) / R * Simpson([&](double r) { return r * WetAngle(r, y); }, 0.0, R, n);
}

// A torispherical head's profile in two arcs: the knuckle by its angle t from the shell (radius
// R - rk + rk cos t, axial position rk sin t) and the crown by its angle p from the axis (radius
// Rc sin p). They meet where sin p1 = cos t1 = (R - rk) / (Rc - rk).
struct Head {
    double R, Rc, rk, t1, p1;
};

bool MakeHead(double R, double Rc, double rk, Head& head) {
    if (!flowlib::Finite({Rc, rk}) || rk <= 0.0 || rk > R || Rc < R) return false;
    const double sinP1 = Rc > rk ? (R - rk) / (Rc - rk) : 0.0;
    const double p1 = std::asin(std::fmin(sinP1, 1.0));
    head = {R, Rc, rk, kPi / 2.0 - p1, p1};
    return true;
}

// Volume (area false) or wetted area (area true) of the head at level h: over the knuckle
// Segment(r) dx with dx = rk cos t dt, or r WetAngle(r) ds with ds = rk dt; over the crown likewise
// with dx = Rc sin p dp and ds = Rc dp.
double HeadIntegral(const Head& k, double h, int32_t n, bool area) {
    const double y = h - k.R;
    auto knuckle = [&](double t) {
        const double r = k.R - k.rk + k.rk * std::cos(t);
        return area ? r * WetAngle(r, y) * k.rk : Segment(r, y) * k.rk * std::cos(t);
    };
    auto crown = [&](double p) {
        const double r = k.Rc * std::sin(p);
        return area ? r * WetAngle(r, y) * k.Rc : Segment(r, y) * k.Rc * std::sin(p);
    };
    return Simpson(knuckle, 0.0, k.t1, n) + Simpson(crown, 0.0, k.p1, n);
}

bool ShellValid(double D, double L, double h) {
    return flowlib::Finite({D, L, h}) && D > 0.0 && L >= 0.0 && h >= 0.0 && h <= D;
}
bool IntervalsValid(int32_t n) { return n >= 2 && n % 2 == 0 && n <= kMostIntervals; }

void Put(double* out, const int32_t* offOut, int32_t* ifail, bool ok, double value) {
    if (ok) out[offOut[0] - 1] = value;
    *ifail = ok ? 0 : 1;
}

// The characteristic of a valve: the fraction of the full flow coefficient at position x (0 to 1).
bool Characteristic(const std::string& kind, double x, double rangeability, double& f) {
    if (kind == "LINEAR") {
        f = x;
    } else if (kind == "EQUAL") {
        if (!(rangeability > 1.0)) return false;
        f = std::pow(rangeability, x - 1.0);
    } else if (kind == "QUICK") {
        f = std::sqrt(x);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Wetted area of a horizontal cylinder with two conical heads. Inputs D, L (the shell's length),
// a1, a2 (the heads' lengths), h and the number of Simpson intervals per head; output the area of the
// shell and both heads in contact with the liquid.
FLOWLIB_ENTRY4(ZKT13_spAWCSimpson) {
    const Buffer a{in, offIn};
    const double D = a.Real(0), L = a.Real(1), a1 = a.Real(2), a2 = a.Real(3), h = a.Real(4);
    const int32_t n = a.Integer(5);
    const bool ok = ShellValid(D, L, h) && flowlib::Finite({a1, a2}) && a1 >= 0.0 && a2 >= 0.0 && IntervalsValid(n);
    const double R = D / 2.0;
    Put(out, offOut, ifail, ok, ok ? L * R * WetAngle(R, h - R) + ConeArea(R, a1, h, n) + ConeArea(R, a2, h, n) : 0.0);
}

// Wetted area of a horizontal cylinder with two torispherical heads. Inputs D, L, Rc1, rk1, Rc2, rk2,
// sf, h and the number of Simpson intervals per arc of a head; output the wetted area of the shell,
// both straight flanges and both heads.
FLOWLIB_ENTRY4(ZKT13_spAWTSimpson) {
    const Buffer a{in, offIn};
    const double D = a.Real(0), L = a.Real(1), sf = a.Real(6), h = a.Real(7);
    const int32_t n = a.Integer(8);
    const double R = D / 2.0;
    Head first, second;
    const bool ok = ShellValid(D, L, h) && std::isfinite(sf) && sf >= 0.0 && IntervalsValid(n) &&
                    MakeHead(R, a.Real(2), a.Real(3), first) && MakeHead(R, a.Real(4), a.Real(5), second);
    Put(out, offOut, ifail, ok,
        ok ? (L + 2.0 * sf) * R * WetAngle(R, h - R) + HeadIntegral(first, h, n, true) +
                 HeadIntegral(second, h, n, true)
           : 0.0);
}

// Liquid volume of a horizontal cylinder with two conical heads. Inputs D, L, a1, a2, h; output the
// volume, in closed form.
FLOWLIB_ENTRY4(ZKT13_SPVHORIZCONE) {
    const Buffer a{in, offIn};
    const double D = a.Real(0), L = a.Real(1), a1 = a.Real(2), a2 = a.Real(3), h = a.Real(4);
    const bool ok = ShellValid(D, L, h) && flowlib::Finite({a1, a2}) && a1 >= 0.0 && a2 >= 0.0;
    const double R = D / 2.0;
    Put(out, offOut, ifail, ok, ok ? L * Segment(R, h - R) + ConeVolume(R, a1, h) + ConeVolume(R, a2, h) : 0.0);
}

// Liquid volume of a horizontal cylinder with two equal torispherical heads. Inputs D, L, Rc, rk, sf,
// h and the number of Simpson intervals per arc of a head; output the volume of the shell, both
// straight flanges and both heads.
FLOWLIB_ENTRY4(ZKT13_SPVVHORIZTOR) {
    const Buffer a{in, offIn};
    const double D = a.Real(0), L = a.Real(1), sf = a.Real(4), h = a.Real(5);
    const int32_t n = a.Integer(6);
    const double R = D / 2.0;
    Head head;
    const bool ok = ShellValid(D, L, h) && std::isfinite(sf) && sf >= 0.0 && IntervalsValid(n) &&
                    MakeHead(R, a.Real(2), a.Real(3), head);
    Put(out, offOut, ifail, ok, ok ? (L + 2.0 * sf) * Segment(R, h - R) + 2.0 * HeadIntegral(head, h, n, false) : 0.0);
}

// Flow through a manually set valve.
// Inputs: 0 the characteristic ("LINEAR", "EQUAL" percentage or "QUICK" opening), 1 the phase
// ("LIQUID" or "VAPOUR"), 2 the position x (0 to 1), 3 the flow coefficient Kv at full opening (m3/h
// of water at 1 bar), 4 and 5 the pressures P1 and P2 (bar), 6 the upstream density (kg/m3), 7 the
// molar weight (kg/kmol), 8 the rangeability (above 1; equal percentage only), 9 the fraction of Kv
// that leaks when closed (0 to below 1), 10 the pressure-drop ratio factor xT of a vapour (above 0,
// at most 1), 11 the valve's tag (not used).
// Outputs: the mass flow (kg/s), the molar flow (kmol/s) and the volumetric flow at upstream density
// (m3/s), negative when P2 exceeds P1.
// Liquid: Q = Kv c sqrt(dP / (rho / 1000)) m3/h with c = leak + (1 - leak) f(x). Vapour: the pressure
// drop is limited to xT times the upstream pressure (choked flow) and Q is multiplied by the
// expansion factor 1 - dP / (3 xT P_upstream).
FLOWLIB_ENTRY(VI55ZE_spmanw) {
    const Buffer a{in, offIn};
    const std::string kind = a.Text(0), phase = a.Text(1);
    const double x = a.Real(2), kv = a.Real(3), p1 = a.Real(4), p2 = a.Real(5), rho = a.Real(6), mw = a.Real(7),
                 rangeability = a.Real(8), leak = a.Real(9), xt = a.Real(10);
    const bool vapour = phase == "VAPOUR" || phase == "VAPOR";
    double f = 0.0;
    if (!flowlib::Finite({x, kv, p1, p2, rho, mw, rangeability, leak, xt}) || (!vapour && phase != "LIQUID") ||
        x < 0.0 || x > 1.0 || kv < 0.0 || p1 <= 0.0 || p2 <= 0.0 || rho <= 0.0 || mw <= 0.0 || leak < 0.0 ||
        leak >= 1.0 || !(xt > 0.0 && xt <= 1.0) || !Characteristic(kind, x, rangeability, f)) {
        *ifail = 1;
        return;
    }
    const double c = leak + (1.0 - leak) * f;
    const double sign = p1 >= p2 ? 1.0 : -1.0;
    const double upstream = std::fmax(p1, p2);
    double dp = std::fabs(p1 - p2);
    double expansion = 1.0;
    if (vapour) {
        dp = std::fmin(dp, xt * upstream);
        expansion = 1.0 - dp / (3.0 * xt * upstream);
    }
    const double q = sign * kv * c * std::sqrt(dp / (rho / 1000.0)) * expansion / 3600.0;
    out[offOut[0] - 1] = q * rho;
    out[offOut[1] - 1] = q * rho / mw;
    out[offOut[2] - 1] = q;
    *ifail = 0;
}
