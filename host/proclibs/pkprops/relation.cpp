// The vapour-liquid relation y = K x with a vaporization efficiency for a liquid that carries a
// polymer, over the components of the bracketing list, on the K-values of the library's two-phase
// model (flash2.h):
//
//   VI55ZE_spykxp  Y, X, EFF, L, T, P, ZMOMC, SFLOWC, SMOMC, VALIDPHASES -> R (one per component)
//
// with r_i = y_i - E_i (1 + L) K_i x_i, K_i = Psat_i(T) / P, which is 0 when the relation holds (the
// caller's residual is R_i - r_i). With two liquids ("Vapor-Liquid-Liquid") K_i carries the activity
// coefficient of the liquid's class (the water's liquid or the others', by the rule of
// components.h, WaterClassBesideVapour), as the three-phase flash has it. The polymer attributes
// leave the K-values unchanged; they must be finite and non-negative, as in the library's other
// polymer procedures. T is in C, P in bar. The entry serves calls of type 0 (values) only: its caller takes
// derivatives by differences.
//
// A call fails through the failure cell, and leaves the outputs as they were, when the vectors or
// the output do not have one element per component (at least one), a value is no number, an
// efficiency is negative, 1 + L is not positive, T or P lies outside the model's range, the phase
// setting names no vapour and liquid, or a result is no finite number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flash2.h"

namespace {

constexpr int32_t kTextWidth = 40;

// The argument list of one call (interface version 1: offsets from 1, texts as blank-padded
// 40-character fields).
struct Call {
    double* in;
    const int32_t* dimsIn;
    double* out;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;
    int32_t type;

    double In(int32_t k) const { return in[offIn[k] - 1]; }
    const double* InVector(int32_t k) const { return in + offIn[k] - 1; }
    double* OutVector(int32_t k) const { return out + offOut[k] - 1; }
    std::string Text(int32_t k) const {
        const char* field = reinterpret_cast<const char*>(in + offIn[k] - 1);
        size_t n = strnlen(field, kTextWidth);
        while (n > 0 && field[n - 1] == ' ') --n;
        return std::string(field, n);
    }
};

bool SameText(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
    }
    return true;
}

bool Finite(const double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Input positions.
enum : int32_t { kY, kX, kEff, kLock, kT, kP, kZmom, kSflow, kSmom, kPhases };

bool PolymerRelation(const Call& c) {
    if (c.type != 0) return false;
    const int32_t n = pk::Count();
    const int32_t segments = c.dimsIn[3];
    if (n < 1 || c.dimsIn[0] != n || c.dimsIn[1] != n || c.dimsIn[2] != n || c.dimsOut[0] != n || segments < 0)
        return false;
    const double *y = c.InVector(kY), *x = c.InVector(kX), *e = c.InVector(kEff);
    if (!Finite(y, n) || !Finite(x, n) || !Finite(e, n)) return false;
    for (int32_t i = 0; i < n; ++i)
        if (e[i] < 0.0) return false;
    const double f = 1.0 + c.In(kLock);
    const double tK = c.In(kT) + pk::kCtoK, p = c.In(kP);
    if (!(f > 0.0) || !(tK >= pk::kTMin && tK <= pk::kTMax) || !(p >= pk::kPMin && p <= pk::kPMax)) return false;
    const double* flows = c.InVector(kSflow);
    if (!Finite(flows, segments)) return false;
    for (int32_t s = 0; s < segments; ++s)
        if (flows[s] < 0.0) return false;
    const double zmom = c.In(kZmom), smom = c.In(kSmom);
    if (!(zmom >= 0.0 && std::isfinite(zmom) && smom >= 0.0 && std::isfinite(smom))) return false;
    const std::string phases = c.Text(kPhases);
    if (!SameText(phases, "Vapor-Liquid") && !SameText(phases, "Vapor-Liquid-Liquid")) return false;
    const auto un = static_cast<size_t>(n);
    std::vector<double> k(un), ideal(un);
    std::vector<bool> water(un);
    const pk::Solubility solubility = pk::SolubilitiesAt(tK - pk::kCtoK);
    for (size_t i = 0; i < un; ++i) {
        k[i] = std::exp(pk::LnPsat(pk::At(static_cast<int32_t>(i)), tK) - std::log(p));
        water[i] = pk::IsWater(pk::At(static_cast<int32_t>(i)));
        ideal[i] = f * k[i];
    }
    if (SameText(phases, "Vapor-Liquid-Liquid")) {
        const std::vector<double> xs(x, x + n), ys(y, y + n);
        const bool waterLiquid = pk::WaterClassBesideVapour(xs, ys, ideal, water, solubility);
        for (size_t i = 0; i < un; ++i) k[i] *= std::exp(pk::ActivityIn(water[i], waterLiquid, solubility).ln);
    }
    std::vector<double> r(un);
    for (int32_t i = 0; i < n; ++i) {
        r[static_cast<size_t>(i)] = y[i] - e[i] * f * k[static_cast<size_t>(i)] * x[i];
        if (!std::isfinite(r[static_cast<size_t>(i)])) return false;
    }
    double* out = c.OutVector(0);
    for (int32_t i = 0; i < n; ++i) out[i] = r[static_cast<size_t>(i)];
    return true;
}

}  // namespace

PK_EXPORT void VI55ZE_spykxp(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                             const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                             int32_t*, int32_t* callType) {
    const Call c{in, dimsIn, out, dimsOut, offIn, offOut, *callType};
    bool ok = false;
    try {
        ok = PolymerRelation(c);
    } catch (...) {
        ok = false;
    }
    *ifail = ok ? 0 : 1;
}
