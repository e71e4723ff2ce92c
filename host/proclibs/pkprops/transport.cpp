// Volumetric and transport properties of the stand-in property library: molar weights, densities
// of liquids, vapours and solids, surface tension, vapour pressures, thermal conductivities,
// viscosities and diffusivities, each from a simple textbook correlation over the component table.
//
// Conventions of every entry here:
// - Arguments as the wrappers pass them: temperature in C, pressure in bar, compositions as
//   fractions over the component list that brackets the call, in the order of that list.
//   Compositions are used as given (they are expected to sum to 1).
// - Results in the base units of the library's variable types: kg/kmol, kg/m3, kmol/m3, bar, N/m,
//   W/m/K, cP and cm2/s; the NC solid density in g/cm3.
// - The failure cell is set to 1, and nothing is computed, for inputs outside the correlations'
//   range: a temperature at or below 0 K, a pressure at or below 0, a fraction (or polymer
//   attribute) that is negative or no number, a composition without any amount, or a vector over
//   the components whose length is not the number of components of the bracketing list (so every
//   entry but the segment weights needs that list). A result that is no finite number also fails
//   the call.
// - The entries marked "with derivatives" also return, on a call of type 4, the derivative of
//   every output element by every input element in the derivative block, row by row (one row
//   per output element; columns T, P, then the composition). Temperatures enter in C, so a
//   derivative by T is the same per C and per K.
#include <cmath>
#include <cstdint>
#include <vector>

#include "components.h"

namespace {

using pk::Component;

// Liquid molar volume: the table's value near 25 C with a volumetric expansion of 1e-3 1/K.
constexpr double kExpansion = 1e-3;          // 1/K
constexpr double kVolumeReference = 298.15;  // K
// Solid molar volume: nine tenths of the liquid molar volume near 25 C, independent of T and P.
constexpr double kSolidVolumeRatio = 0.9;
// Molar weight of a polymer segment: the segment names do not reach the library, so every segment
// is taken as an ethylene repeat unit.
constexpr double kSegmentMolarWeight = 28.054;  // kg/kmol
// NC solids: an organic matrix of 1.30 g/cm3 and an ash of 2.70 g/cm3, mixed by volume.
constexpr double kOrganicDensity = 1.30;  // g/cm3
constexpr double kAshDensity = 2.70;      // g/cm3
constexpr int32_t kAshAttribute = 3;      // moisture, fixed carbon, volatile matter, ash (weight %)
// Liquid viscosity at the normal boiling point, and the activation energy of viscous flow as a
// fraction of the heat of vaporization (Eyring's rule).
constexpr double kViscosityAtBoiling = 0.3;  // cP
constexpr double kFlowActivation = 1.0 / 3.8;
constexpr double kAtm = 1.01325;  // bar

// One call's arguments on the 14-argument list: offsets count from 1, outputs lie one after
// another from the first output's offset.
struct Call {
    double* in;
    const int32_t* dimsIn;
    double* out;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;
    double* deriv;    // null when no derivatives are asked for
    int32_t outputs;  // output elements, as the wrapper counts them
    int32_t inputs;   // input elements, a constant counting one

    double In(int32_t i) const { return in[offIn[i] - 1]; }
    const double* Vector(int32_t i) const { return &in[offIn[i] - 1]; }
    double* Out() const { return &out[offOut[0] - 1]; }
    // The derivative of output element k by input element j; the block's shape is checked first.
    double& D(int32_t k, int32_t j) const { return deriv[k * inputs + j]; }
};

bool Finite(double x) { return std::isfinite(x); }

// Temperature in K from C; false outside the range.
bool Kelvin(double tC, double& tK) {
    tK = tC + pk::kCtoK;
    return Finite(tK) && tK > 0.0;
}

bool Pressure(double p) { return Finite(p) && p > 0.0; }

// The components of the bracketing list, for a vector of n elements over it.
bool Components(int32_t n, std::vector<const Component*>& list) {
    if (n != pk::Count()) return false;
    list.clear();
    for (int32_t i = 0; i < n; ++i) list.push_back(&pk::At(i));
    return true;
}

// Fractions: none negative or no number; with amount, some positive.
bool Fractions(const double* x, int32_t n, bool amount) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        if (!Finite(x[i]) || x[i] < 0.0) return false;
        sum += x[i];
    }
    return !amount || sum > 0.0;
}

// The state of a mixture call: T (C) at position 0, P (bar) at 1 and the composition vector at 2,
// the first array argument.
struct Mixture {
    double tK = 0.0;
    double p = 0.0;
    const double* x = nullptr;
    int32_t n = 0;
    std::vector<const Component*> c;
};

bool ReadMixture(const Call& call, Mixture& m) {
    m.n = call.dimsIn[0];
    m.x = call.Vector(2);
    m.p = call.In(1);
    return Kelvin(call.In(0), m.tK) && Pressure(m.p) && Components(m.n, m.c) && Fractions(m.x, m.n, true);
}

// Derivatives are written when the call asks for them and the block has the expected shape.
bool Derivatives(const Call& call, int32_t outputs, int32_t inputs, bool& wanted) {
    wanted = call.deriv != nullptr;
    return !wanted || (call.outputs == outputs && call.inputs == inputs);
}

bool FiniteResults(const double* y, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!Finite(y[i])) return false;
    return true;
}

// ---- pure-component correlations ----

double LiquidVolume(const Component& c, double tK) { return c.vliq * (1.0 + kExpansion * (tK - kVolumeReference)); }
double SolidVolume(const Component& c) { return kSolidVolumeRatio * c.vliq; }

// Surface tension (mN/m) and its derivative by T: the corresponding-states form
// s = Pc^(2/3) Tc^(1/3) Q (1 - Tr)^(11/9), Q = 0.1196 (1 + Tbr ln(Pc/1 atm) / (1 - Tbr)) - 0.279,
// with Pc in bar; 0 at and above the critical temperature.
double SurfaceTension(const Component& c, double tK, double& dT) {
    dT = 0.0;
    const double tr = tK / c.tc;
    if (tr >= 1.0) return 0.0;
    const double tbr = c.tb / c.tc;
    const double q = 0.1196 * (1.0 + tbr * std::log(c.pc / kAtm) / (1.0 - tbr)) - 0.279;
    const double scale = std::pow(c.pc, 2.0 / 3.0) * std::cbrt(c.tc) * q;
    dT = -11.0 / 9.0 * scale * std::pow(1.0 - tr, 2.0 / 9.0) / c.tc;
    return scale * std::pow(1.0 - tr, 11.0 / 9.0);
}

// Liquid viscosity: ln(eta / 0.3 cP) = B (1/T - 1/Tb) with B = Hvap / (3.8 R); returns ln eta (cP)
// and its derivative by T.
double LnLiquidViscosity(const Component& c, double tK, double& dT) {
    const double b = kFlowActivation * c.hvap / pk::kR;
    dT = -b / (tK * tK);
    return std::log(kViscosityAtBoiling) + b * (1.0 / tK - 1.0 / c.tb);
}

// Low-pressure gas viscosity (cP) and its derivative by T, from the corresponding-states form
// eta xi = 4.610 Tr^0.618 - 2.04 exp(-0.449 Tr) + 1.94 exp(-4.058 Tr) + 0.1 (eta in micropoise),
// xi = Tc^(1/6) M^(-1/2) (Pc/1 atm)^(-2/3).
double GasViscosity(const Component& c, double tK, double& dT) {
    const double tr = tK / c.tc;
    const double xi = std::pow(c.tc, 1.0 / 6.0) / std::sqrt(c.mw) / std::pow(c.pc / kAtm, 2.0 / 3.0);
    const double f = 4.610 * std::pow(tr, 0.618) - 2.04 * std::exp(-0.449 * tr) + 1.94 * std::exp(-4.058 * tr) + 0.1;
    const double df = 4.610 * 0.618 * std::pow(tr, -0.382) + 2.04 * 0.449 * std::exp(-0.449 * tr) -
                      1.94 * 4.058 * std::exp(-4.058 * tr);
    constexpr double kMicropoise = 1e-4;  // cP per micropoise
    dT = kMicropoise * df / (xi * c.tc);
    return kMicropoise * f / xi;
}

// Liquid thermal conductivity (W/m/K) and its derivative by T:
// k = 1.11 / M^(1/2) (3 + 20 (1 - Tr)^(2/3)) / (3 + 20 (1 - Tbr)^(2/3)), held at its critical
// value above the critical temperature.
double LiquidConductivity(const Component& c, double tK, double& dT) {
    const double tr = tK / c.tc;
    const double scale = 1.11 / std::sqrt(c.mw) / (3.0 + 20.0 * std::pow(1.0 - c.tb / c.tc, 2.0 / 3.0));
    if (tr >= 1.0) {
        dT = 0.0;
        return 3.0 * scale;
    }
    dT = -scale * 20.0 * 2.0 / 3.0 * std::pow(1.0 - tr, -1.0 / 3.0) / c.tc;
    return scale * (3.0 + 20.0 * std::pow(1.0 - tr, 2.0 / 3.0));
}

// Gas thermal conductivity (W/m/K) from the gas viscosity, modified Eucken:
// k = eta (Cp + 1.25 R) / M with eta in Pa s.
double GasConductivity(const Component& c, double tK, double& dT) {
    double dEta = 0.0;
    const double eta = GasViscosity(c, tK, dEta) * 1e-3;  // Pa s
    const double factor = 1e3 * (c.cpig + 1.25 * pk::kR) / c.mw;
    dT = dEta * 1e-3 * factor;
    return eta * factor;
}

// Molar volume (cm3/mol) that the diffusivity correlations take: the liquid molar volume near 25 C.
double DiffusionVolume(const Component& c) { return 1e3 * c.vliq; }

// Liquid diffusivity (cm2/s) of a solute i infinitely dilute in a solvent of molar weight m and
// viscosity eta (cP): D = 7.4e-8 m^(1/2) T / (eta V_i^0.6).
double LiquidDiffusivity(const Component& solute, double m, double eta, double tK) {
    return 7.4e-8 * std::sqrt(m) * tK / (eta * std::pow(DiffusionVolume(solute), 0.6));
}

// Gas diffusivity (cm2/s) of the pair i, j at T (K) and P (bar):
// D = 1.43e-3 T^1.75 / (P M_ij^(1/2) (V_i^(1/3) + V_j^(1/3))^2), M_ij = 2 / (1/M_i + 1/M_j).
double GasDiffusivity(const Component& i, const Component& j, double tK, double p) {
    const double mij = 2.0 / (1.0 / i.mw + 1.0 / j.mw);
    const double v = std::cbrt(DiffusionVolume(i)) + std::cbrt(DiffusionVolume(j));
    return 1.43e-3 * std::pow(tK, 1.75) / (p * std::sqrt(mij) * v * v);
}

// ---- the entries' computations ----

// Molar weight of every component of the list.
bool MolarWeights(const Call& call) {
    std::vector<const Component*> c;
    if (!Components(call.dimsOut[0], c)) return false;
    for (size_t i = 0; i < c.size(); ++i) call.Out()[i] = c[i]->mw;
    return true;
}

// Molar weight of every segment.
bool SegmentWeights(const Call& call) {
    for (int32_t i = 0; i < call.dimsOut[0]; ++i) call.Out()[i] = kSegmentMolarWeight;
    return true;
}

// Liquid mass density (kg/m3), ideal mixing of molar volumes: rho = sum x M / sum x V(T).
// With derivatives.
bool LiquidMassDensity(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || !Derivatives(call, 1, m.n + 2, wanted)) return false;
    double mass = 0.0, volume = 0.0, dVolume = 0.0;
    for (int32_t i = 0; i < m.n; ++i) {
        mass += m.x[i] * m.c[i]->mw;
        volume += m.x[i] * LiquidVolume(*m.c[i], m.tK);
        dVolume += m.x[i] * m.c[i]->vliq * kExpansion;
    }
    if (!(volume > 0.0)) return false;
    const double rho = mass / volume;
    *call.Out() = rho;
    if (wanted) {
        call.D(0, 0) = -rho / volume * dVolume;
        call.D(0, 1) = 0.0;
        for (int32_t i = 0; i < m.n; ++i) call.D(0, 2 + i) = (m.c[i]->mw - rho * LiquidVolume(*m.c[i], m.tK)) / volume;
    }
    return true;
}

// Vapour mass density (kg/m3), ideal gas: rho = P M / (R T) with P in kPa. With derivatives.
bool VapourMassDensity(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || !Derivatives(call, 1, m.n + 2, wanted)) return false;
    double mass = 0.0;
    for (int32_t i = 0; i < m.n; ++i) mass += m.x[i] * m.c[i]->mw;
    const double molar = 100.0 * m.p / (pk::kR * m.tK);  // kmol/m3
    const double rho = molar * mass;
    *call.Out() = rho;
    if (wanted) {
        call.D(0, 0) = -rho / m.tK;
        call.D(0, 1) = rho / m.p;
        for (int32_t i = 0; i < m.n; ++i) call.D(0, 2 + i) = molar * m.c[i]->mw;
    }
    return true;
}

// Surface tension (N/m): mole-fraction average of the pure-component values. With derivatives.
bool LiquidSurfaceTension(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || !Derivatives(call, 1, m.n + 2, wanted)) return false;
    double sigma = 0.0, dT = 0.0;
    std::vector<double> s(static_cast<size_t>(m.n));
    for (int32_t i = 0; i < m.n; ++i) {
        double d = 0.0;
        s[i] = 1e-3 * SurfaceTension(*m.c[i], m.tK, d);
        sigma += m.x[i] * s[i];
        dT += m.x[i] * 1e-3 * d;
    }
    *call.Out() = sigma;
    if (wanted) {
        call.D(0, 0) = dT;
        call.D(0, 1) = 0.0;
        for (int32_t i = 0; i < m.n; ++i) call.D(0, 2 + i) = s[i];
    }
    return true;
}

// Surface tension (N/m) of a liquid x against its vapour y, parachor form:
// sigma^(1/4) = sum_i [P_i] (x_i rhoL - y_i rhoV), with each parachor [P_i] = s_i^(1/4) V_i taken
// from the pure liquid, rhoL = 1 / sum x V (liquid) and rhoV = P / (R T) (ideal gas); 0 when the
// sum is not positive.
bool SurfaceTensionAgainstVapour(const Call& call) {
    Mixture m;
    if (!ReadMixture(call, m)) return false;
    const double* y = call.Vector(3);
    if (call.dimsIn[1] != m.n || !Fractions(y, m.n, false)) return false;
    double volume = 0.0;
    for (int32_t i = 0; i < m.n; ++i) volume += m.x[i] * LiquidVolume(*m.c[i], m.tK);
    if (!(volume > 0.0)) return false;
    const double rhoV = 100.0 * m.p / (pk::kR * m.tK);
    double root = 0.0;
    for (int32_t i = 0; i < m.n; ++i) {
        double d = 0.0;
        const double parachor = std::pow(SurfaceTension(*m.c[i], m.tK, d), 0.25) * LiquidVolume(*m.c[i], m.tK);
        root += parachor * (m.x[i] / volume - y[i] * rhoV);
    }
    *call.Out() = root > 0.0 ? 1e-3 * std::pow(root, 4.0) : 0.0;
    return true;
}

// Solid mass density (kg/m3): sum z M / sum z Vs.
bool SolidMassDensity(const Call& call) {
    Mixture m;
    if (!ReadMixture(call, m)) return false;
    double mass = 0.0, volume = 0.0;
    for (int32_t i = 0; i < m.n; ++i) {
        mass += m.x[i] * m.c[i]->mw;
        volume += m.x[i] * SolidVolume(*m.c[i]);
    }
    *call.Out() = mass / volume;
    return true;
}

// Solid molar density (kmol/m3): 1 / sum z Vs.
bool SolidMolarDensity(const Call& call) {
    Mixture m;
    if (!ReadMixture(call, m)) return false;
    double volume = 0.0;
    for (int32_t i = 0; i < m.n; ++i) volume += m.x[i] * SolidVolume(*m.c[i]);
    *call.Out() = 1.0 / volume;
    return true;
}

// Vapour pressure (bar) of a liquid mixture by Raoult's law: sum x_i Psat_i(T). The input is T at
// position 0 and the composition at 1.
bool MixtureVaporPressure(const Call& call) {
    double tK = 0.0;
    const int32_t n = call.dimsIn[0];
    const double* x = call.Vector(1);
    std::vector<const Component*> c;
    if (!Kelvin(call.In(0), tK) || !Components(n, c) || !Fractions(x, n, true)) return false;
    double p = 0.0;
    for (int32_t i = 0; i < n; ++i) p += x[i] * pk::VaporPressure(*c[i], tK);
    *call.Out() = p;
    return true;
}

// Vapour pressure (bar) of free water at T; the composition is checked but does not enter.
bool WaterVaporPressure(const Call& call) {
    double tK = 0.0;
    const int32_t n = call.dimsIn[0];
    std::vector<const Component*> c;
    if (!Kelvin(call.In(0), tK) || !Components(n, c) || !Fractions(call.Vector(1), n, true)) return false;
    *call.Out() = pk::VaporPressure(pk::Lookup("WATER"), tK);
    return true;
}

// Vapour pressure (bar) of every component of the list at T.
bool ComponentVaporPressures(const Call& call) {
    double tK = 0.0;
    std::vector<const Component*> c;
    if (!Kelvin(call.In(0), tK) || !Components(call.dimsOut[0], c)) return false;
    for (size_t i = 0; i < c.size(); ++i) call.Out()[i] = pk::VaporPressure(*c[i], tK);
    return true;
}

// A mole-fraction average sum x_i f_i(T) of a pure-component correlation. With derivatives.
template <double (*F)(const Component&, double, double&)>
bool Averaged(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || !Derivatives(call, 1, m.n + 2, wanted)) return false;
    double value = 0.0, dT = 0.0;
    std::vector<double> f(static_cast<size_t>(m.n));
    for (int32_t i = 0; i < m.n; ++i) {
        double d = 0.0;
        f[i] = F(*m.c[i], m.tK, d);
        value += m.x[i] * f[i];
        dT += m.x[i] * d;
    }
    *call.Out() = value;
    if (wanted) {
        call.D(0, 0) = dT;
        call.D(0, 1) = 0.0;
        for (int32_t i = 0; i < m.n; ++i) call.D(0, 2 + i) = f[i];
    }
    return true;
}

// The polymer attributes that follow the composition in the six-input liquid entries: the
// zeroth moment (position 3), the segment flows (4) and the second moment (5); none negative.
// Returns the weight-average chain length in segments, second moment over segment flow (0
// without segments).
bool PolymerChainLength(const Call& call, double& length) {
    const double zmom = call.In(3), smom = call.In(5);
    const int32_t segments = call.dimsIn[1];
    const double* flows = call.Vector(4);
    if (!Fractions(&zmom, 1, false) || !Fractions(&smom, 1, false) || !Fractions(flows, segments, false)) return false;
    double flow = 0.0;
    for (int32_t i = 0; i < segments; ++i) flow += flows[i];
    length = flow > 0.0 ? smom / flow : 0.0;
    return true;
}

// Thermal conductivity (W/m/K) of a liquid that holds a polymer: that of the mixture; the polymer
// attributes are checked but do not enter.
bool PolymerLiquidConductivity(const Call& call) {
    Mixture m;
    double length = 0.0;
    if (!ReadMixture(call, m) || !PolymerChainLength(call, length)) return false;
    double k = 0.0;
    for (int32_t i = 0; i < m.n; ++i) {
        double d = 0.0;
        k += m.x[i] * LiquidConductivity(*m.c[i], m.tK, d);
    }
    *call.Out() = k;
    return true;
}

// Liquid viscosity (cP) of the mixture: ln eta = sum x_i ln eta_i; d ln eta / dT into dT.
double MixtureLiquidViscosity(const Mixture& m, std::vector<double>& lnEta, double& dT) {
    double ln = 0.0;
    dT = 0.0;
    lnEta.assign(static_cast<size_t>(m.n), 0.0);
    for (int32_t i = 0; i < m.n; ++i) {
        double d = 0.0;
        lnEta[i] = LnLiquidViscosity(*m.c[i], m.tK, d);
        ln += m.x[i] * lnEta[i];
        dT += m.x[i] * d;
    }
    return std::exp(ln);
}

// Liquid viscosity (cP), logarithmic mixing. With derivatives.
bool LiquidViscosity(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || !Derivatives(call, 1, m.n + 2, wanted)) return false;
    std::vector<double> lnEta;
    double dLnT = 0.0;
    const double eta = MixtureLiquidViscosity(m, lnEta, dLnT);
    *call.Out() = eta;
    if (wanted) {
        call.D(0, 0) = eta * dLnT;
        call.D(0, 1) = 0.0;
        for (int32_t i = 0; i < m.n; ++i) call.D(0, 2 + i) = eta * lnEta[i];
    }
    return true;
}

// Liquid viscosity (cP) of a mixture that holds a polymer: that of the mixture raised by the
// chains, eta (1 + 0.01 L^0.7) with L the weight-average chain length in segments.
bool PolymerLiquidViscosity(const Call& call) {
    Mixture m;
    double length = 0.0;
    if (!ReadMixture(call, m) || !PolymerChainLength(call, length)) return false;
    std::vector<double> lnEta;
    double dLnT = 0.0;
    *call.Out() = MixtureLiquidViscosity(m, lnEta, dLnT) * (1.0 + 0.01 * std::pow(length, 0.7));
    return true;
}

// The p x q result of the binary diffusivities, over the components of the list both ways:
// element (i, j) at i + j p.
bool BinaryShape(const Call& call, const Mixture& m) { return call.dimsOut[0] == m.n && call.dimsOut[1] == m.n; }

// Liquid binary diffusivities (cm2/s): component i infinitely dilute in pure j, Wilke and Chang.
bool LiquidBinaryDiffusivities(const Call& call) {
    Mixture m;
    if (!ReadMixture(call, m) || !BinaryShape(call, m)) return false;
    for (int32_t j = 0; j < m.n; ++j) {
        double d = 0.0;
        const double eta = std::exp(LnLiquidViscosity(*m.c[j], m.tK, d));
        for (int32_t i = 0; i < m.n; ++i) call.Out()[i + j * m.n] = LiquidDiffusivity(*m.c[i], m.c[j]->mw, eta, m.tK);
    }
    return true;
}

// Gas binary diffusivities (cm2/s) of every pair, Fuller's form; the diagonal holds the
// self-diffusivities.
bool GasBinaryDiffusivities(const Call& call) {
    Mixture m;
    if (!ReadMixture(call, m) || !BinaryShape(call, m)) return false;
    for (int32_t j = 0; j < m.n; ++j)
        for (int32_t i = 0; i < m.n; ++i) call.Out()[i + j * m.n] = GasDiffusivity(*m.c[i], *m.c[j], m.tK, m.p);
    return true;
}

// Diffusivity (cm2/s) of each component in the liquid mixture: Wilke and Chang with the mixture as
// the solvent (molar weight sum x M, viscosity of the mixture). With derivatives.
bool LiquidDiffusivities(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || call.dimsOut[0] != m.n || !Derivatives(call, m.n, m.n + 2, wanted)) return false;
    std::vector<double> lnEta;
    double dLnT = 0.0;
    const double eta = MixtureLiquidViscosity(m, lnEta, dLnT);
    double mass = 0.0;
    for (int32_t j = 0; j < m.n; ++j) mass += m.x[j] * m.c[j]->mw;
    if (!(mass > 0.0)) return false;
    for (int32_t i = 0; i < m.n; ++i) {
        const double d = LiquidDiffusivity(*m.c[i], mass, eta, m.tK);
        call.Out()[i] = d;
        if (!wanted) continue;
        call.D(i, 0) = d * (1.0 / m.tK - dLnT);
        call.D(i, 1) = 0.0;
        for (int32_t j = 0; j < m.n; ++j) call.D(i, 2 + j) = d * (0.5 * m.c[j]->mw / mass - lnEta[j]);
    }
    return true;
}

// Diffusivity (cm2/s) of each component in the gas mixture by Blanc's law over all components,
// the component itself with its self-diffusivity: 1 / D_i = sum_j y_j / D_ij. With derivatives.
bool GasDiffusivities(const Call& call) {
    Mixture m;
    bool wanted = false;
    if (!ReadMixture(call, m) || call.dimsOut[0] != m.n || !Derivatives(call, m.n, m.n + 2, wanted)) return false;
    for (int32_t i = 0; i < m.n; ++i) {
        double sum = 0.0;
        for (int32_t j = 0; j < m.n; ++j) sum += m.x[j] / GasDiffusivity(*m.c[i], *m.c[j], m.tK, m.p);
        const double d = 1.0 / sum;
        call.Out()[i] = d;
        if (!wanted) continue;
        call.D(i, 0) = 1.75 * d / m.tK;
        call.D(i, 1) = -d / m.p;
        for (int32_t j = 0; j < m.n; ++j) call.D(i, 2 + j) = -d * d / GasDiffusivity(*m.c[i], *m.c[j], m.tK, m.p);
    }
    return true;
}

// Runs one computation and judges it: the failure cell is 0 only when the inputs were in range and
// every result and derivative is a finite number.
void Run(bool (*compute)(const Call&), double* in, const int32_t* dimsIn, double* out, const int32_t* dimsOut,
         const int32_t* offIn, const int32_t* offOut, int32_t* ifail, double* deriv, const int32_t* nOut,
         const int32_t* nIn, const int32_t* type) {
    const bool derivatives = *type == 4 && deriv != nullptr;
    const Call call{in, dimsIn, out, dimsOut, offIn, offOut, derivatives ? deriv : nullptr, *nOut, *nIn};
    bool ok = compute(call) && FiniteResults(call.Out(), *nOut);
    if (ok && derivatives) ok = FiniteResults(deriv, *nOut * *nIn);
    *ifail = ok ? 0 : 1;
}

}  // namespace

// The entries of the 14-argument list (interface versions 1 and 2).
#define PK_TRANSPORT_ENTRY(NAME, COMPUTE)                                                                  \
    PK_EXPORT void NAME(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,  \
                        const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* deriv, \
                        int32_t* nOut, int32_t* nIn, int32_t* type) {                                      \
        Run(COMPUTE, in, dimsIn, out, dimsOut, offIn, offOut, ifail, deriv, nOut, nIn, type);              \
    }

PK_TRANSPORT_ENTRY(VI55ZE_gpizw0, MolarWeights)
PK_TRANSPORT_ENTRY(VI55ZE_gpizsp, SegmentWeights)
PK_TRANSPORT_ENTRY(VI55ZE_gpidldx, LiquidMassDensity)
PK_TRANSPORT_ENTRY(VI55ZE_gpidvdx, VapourMassDensity)
PK_TRANSPORT_ENTRY(VI55ZE_gpidltx, LiquidSurfaceTension)
PK_TRANSPORT_ENTRY(VI55ZE_gpiltxy, SurfaceTensionAgainstVapour)
PK_TRANSPORT_ENTRY(VI55ZE_gpisdx, SolidMassDensity)
PK_TRANSPORT_ENTRY(VI55ZE_gpismxci, SolidMolarDensity)
PK_TRANSPORT_ENTRY(VI55ZE_gpi0px, MixtureVaporPressure)
PK_TRANSPORT_ENTRY(VI55ZE_gpi3px, MixtureVaporPressure)
PK_TRANSPORT_ENTRY(VI55ZE_gpiwpx, WaterVaporPressure)
PK_TRANSPORT_ENTRY(VI55ZE_gpizp0, ComponentVaporPressures)
PK_TRANSPORT_ENTRY(VI55ZE_gpidlkx, Averaged<LiquidConductivity>)
PK_TRANSPORT_ENTRY(VI55ZE_GPIPLKX, PolymerLiquidConductivity)
PK_TRANSPORT_ENTRY(VI55ZE_gpidvkx, Averaged<GasConductivity>)
PK_TRANSPORT_ENTRY(VI55ZE_gpidlvx, LiquidViscosity)
PK_TRANSPORT_ENTRY(VI55ZE_gpipvisc, PolymerLiquidViscosity)
PK_TRANSPORT_ENTRY(VI55ZE_gpidvvx, Averaged<GasViscosity>)
PK_TRANSPORT_ENTRY(VI55ZE_gpDiffus_bin_liq, LiquidBinaryDiffusivities)
PK_TRANSPORT_ENTRY(VI55ZE_gpDiffus_bin_vap, GasBinaryDiffusivities)
PK_TRANSPORT_ENTRY(VI55ZE_gpidldc, LiquidDiffusivities)
PK_TRANSPORT_ENTRY(VI55ZE_gpidvdc, GasDiffusivities)

// Mass density (g/cm3) of an NC solid substream on the 16-argument list (interface version 4):
// T (C), P (bar), the mass fractions over the NC components of the list and four attribute
// matrices (components x attributes, the component index fastest): the proximate, ultimate,
// sulfur and general analyses. Row i of the proximate analysis belongs to component i; its
// fourth attribute is the ash in weight percent (0 to 100). Each component is organic matter of
// 1.30 g/cm3 with its ash of 2.70 g/cm3, mixed by volume; a component without a proximate
// analysis row has no ash. The other analyses are accepted as given. Values only: the entry
// computes no derivatives and reads neither the derivative count nor the index lists.
PK_EXPORT void ZKT13_gpdens_mass_ncsolid(int32_t*, double* in, int32_t* dimsIn, double* out, int32_t*,
                                         const int32_t* offIn, const int32_t* offOut, int32_t*, double*, int32_t*,
                                         int32_t*, int32_t*, int32_t*, int32_t*, double*, int32_t* ifail) {
    *ifail = 1;
    double tK = 0.0;
    const int32_t n = dimsIn[0];
    const double* w = &in[offIn[2] - 1];
    std::vector<const Component*> c;
    if (!Kelvin(in[offIn[0] - 1], tK) || !Pressure(in[offIn[1] - 1]) || !Components(n, c) || !Fractions(w, n, true))
        return;
    for (int32_t a = 0; a < 4; ++a) {
        const int32_t rows = dimsIn[1 + 2 * a], columns = dimsIn[2 + 2 * a];
        if (!Fractions(&in[offIn[3 + a] - 1], rows * columns, false)) return;
    }
    const int32_t rows = dimsIn[1], columns = dimsIn[2];
    const double* proximate = &in[offIn[3] - 1];
    double mass = 0.0, volume = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double ash = i < rows && kAshAttribute < columns ? proximate[i + kAshAttribute * rows] / 100.0 : 0.0;
        if (ash > 1.0) return;
        mass += w[i];
        volume += w[i] * ((1.0 - ash) / kOrganicDensity + ash / kAshDensity);
    }
    double& rho = out[offOut[0] - 1];
    rho = mass / volume;
    *ifail = Finite(rho) ? 0 : 1;
}
