// The stand-in property library's pure-component and mixture properties of a phase, shared by its
// energy and volumetric entries and by the local property-model library, which fits its local models
// to them (phase_properties.h gives the model).
#include "phase_properties.h"

#include <cmath>
#include <cstring>

namespace {

using pk::Component;
using pk::Phase;
using pk::Pure;
using pk::Quantity;

constexpr double kT0 = pk::kRefTemperature;
constexpr double kP0 = pk::kRefPressure;
constexpr double kWatsonExponent = 0.38;  // of the heat of vaporisation of the shared model
constexpr double kFusionShare = 0.2;      // heat of fusion per heat of vaporisation at Tb
constexpr double kMeltingShare = 0.7;     // melting point per normal boiling point
constexpr double kSolidVolume = 0.9;      // a solid's molar volume per the liquid's
constexpr double kMixFloor = 1e-20;       // below it, x ln x continues along its tangent

// Gibbs energy of formation of the ideal gas at T0 and P0, kJ/kmol.
struct Formation {
    const char* name;
    double gf;
};
constexpr Formation kFormation[] = {
    {"WATER", -228572},   {"METHANE", -50460}, {"ETHANE", -31855},    {"PROPANE", -24290},  {"N-BUTANE", -16570},
    {"N-PENTANE", -8650}, {"N-HEXANE", 150},   {"BENZENE", 129665},   {"TOLUENE", 122050},  {"NITROGEN", 0},
    {"OXYGEN", 0},        {"CO2", -394359},    {"METHANOL", -162240}, {"ETHANOL", -167850},
};

double FormationGibbs(const Component& c) {
    for (const Formation& f : kFormation)
        if (std::strcmp(f.name, c.name) == 0) return f.gf;
    return 0.0;
}

// x ln x, continued along its tangent below kMixFloor so that the slope stays finite at x = 0.
double Mix(double x) {
    if (x >= kMixFloor) return x * std::log(x);
    return kMixFloor * std::log(kMixFloor) + (std::log(kMixFloor) + 1.0) * (x - kMixFloor);
}
double MixSlope(double x) { return std::log(std::fmax(x, kMixFloor)) + 1.0; }

}  // namespace

namespace pk {

double GasEnthalpy(const Component& c, double tK) { return c.cpig * (tK - kT0); }

double VaporizationEnthalpy(const Component& c, double tK) {
    if (tK >= c.tc) return 0.0;
    return c.hvap * std::pow((c.tc - tK) / (c.tc - c.tb), kWatsonExponent);
}

double LiquidEnthalpy(const Component& c, double tK) { return GasEnthalpy(c, tK) - VaporizationEnthalpy(c, tK); }

Pure PureState(const Component& c, Phase phase, double tK, double p) {
    const double sGasP0 = (pk::GasEnthalpy(c, kT0) - FormationGibbs(c)) / kT0 + c.cpig * std::log(tK / kT0);
    Pure gas{
        pk::GasEnthalpy(c, tK), sGasP0 - pk::kR * std::log(p / kP0), c.cpig, c.cpig, c.cpig / tK, -pk::kR / p, 0.0};
    if (phase == Phase::kGas) return gas;
    // The heat of vaporisation (c.hvap at Tb, falling to 0 at Tc) and its first two derivatives.
    const double hvap = pk::VaporizationEnthalpy(c, tK);
    const double below = c.tc - tK;
    const double hvapT = below > 0 ? -kWatsonExponent * hvap / below : 0.0;
    const double hvapTT = below > 0 ? kWatsonExponent * (kWatsonExponent - 1.0) * hvap / (below * below) : 0.0;
    const double lnRatio = pk::LnVaporPressure(c, tK) - std::log(kP0);
    const double g = gas.h - tK * sGasP0 + pk::kR * tK * lnRatio;
    const double gT = -sGasP0 + pk::kR * lnRatio + pk::kR * tK * pk::DLnVaporPressureDT(c, tK);
    Pure liquid;
    liquid.h = pk::LiquidEnthalpy(c, tK);
    liquid.hT = c.cpig - hvapT;
    liquid.s = (liquid.h - g) / tK;
    liquid.sT = (liquid.hT - gT - liquid.s) / tK;
    liquid.sP = 0.0;
    liquid.cp = liquid.hT;
    liquid.cpT = -hvapTT;
    if (phase == Phase::kLiquid) return liquid;
    const double fusion = kFusionShare * c.hvap;
    liquid.h -= fusion;
    liquid.s -= fusion / (kMeltingShare * c.tb);
    return liquid;
}

// One quantity of a phase of n components (pk::At(i)) with mole fractions x, in kJ/kmol or
// kJ/kmol/K. With d, also its derivatives: d[0] by T (K), d[1] by P (bar), d[2 + i] by x[i].
double PhaseProperty(Quantity q, Phase phase, double tK, double p, const double* x, int32_t n, double* d) {
    const bool mixes = phase != Phase::kSolid;
    const double cvShift = phase == Phase::kGas ? pk::kR : 0.0;  // cv = cp - R for the gas
    double h = 0, s = 0, cp = 0, hT = 0, sT = 0, sP = 0, cpT = 0, amount = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Pure c = PureState(pk::At(i), phase, tK, p);
        const double si = c.s - (mixes ? pk::kR * MixSlope(x[i]) : 0.0);  // by x[i], mixing included
        h += x[i] * c.h;
        s += x[i] * c.s - (mixes ? pk::kR * Mix(x[i]) : 0.0);
        cp += x[i] * c.cp;
        hT += x[i] * c.hT;
        sT += x[i] * c.sT;
        sP += x[i] * c.sP;
        cpT += x[i] * c.cpT;
        amount += x[i];
        if (d == nullptr) continue;
        switch (q) {
            case Quantity::kEnthalpy: d[2 + i] = c.h; break;
            case Quantity::kEntropy: d[2 + i] = si; break;
            case Quantity::kGibbs: d[2 + i] = c.h - tK * si; break;
            case Quantity::kCp: d[2 + i] = c.cp; break;
            case Quantity::kCv: d[2 + i] = c.cp - cvShift; break;
            case Quantity::kDensity: break;
        }
    }
    double value = 0, dT = 0, dP = 0;
    switch (q) {
        case Quantity::kEnthalpy: value = h, dT = hT; break;
        case Quantity::kEntropy: value = s, dT = sT, dP = sP; break;
        case Quantity::kGibbs: value = h - tK * s, dT = hT - s - tK * sT, dP = -tK * sP; break;
        case Quantity::kCp: value = cp, dT = cpT; break;
        case Quantity::kCv: value = cp - cvShift * amount, dT = cpT; break;
        case Quantity::kDensity: break;
    }
    if (d) d[0] = dT, d[1] = dP;
    return value;
}

// Molar density (kmol/m3) of a phase and its derivatives as PhaseProperty gives them; negative when the
// mixture has no volume.
double PhaseMolarDensity(Phase phase, double tK, double p, const double* x, int32_t n, double* d) {
    if (phase == Phase::kGas) {
        const double rho = 100.0 * p / (pk::kR * tK);  // bar = 100 kPa
        if (d) {
            d[0] = -rho / tK;
            d[1] = rho / p;
            for (int32_t i = 0; i < n; ++i) d[2 + i] = 0.0;
        }
        return rho;
    }
    // The density of the phase whose composition x gives, as fractions that need not sum to 1 (an
    // absent phase's, from equilibrium with the present one): amount over volume.
    const double share = phase == Phase::kSolid ? kSolidVolume : 1.0;
    double v = 0, amount = 0;
    for (int32_t i = 0; i < n; ++i) {
        v += x[i] * share * pk::At(i).vliq;
        amount += x[i];
    }
    if (!(v > 0)) return -1.0;
    const double rho = amount / v;
    if (d) {
        d[0] = d[1] = 0.0;
        for (int32_t i = 0; i < n; ++i) d[2 + i] = (1.0 - rho * share * pk::At(i).vliq) / v;
    }
    return rho;
}

}  // namespace pk
