// The stand-in property library's energy and volumetric entries: enthalpy, entropy, Gibbs energy and
// heat capacity of gas, liquid, free-water and solid phases, molar densities and the molar weight of
// a mixture.
//
// The entries give the phase properties of phase_properties.h, which extend the library's ideal two-phase model
// (flash2.h), so that they agree with its flashes and K-values: the same enthalpies, the same vapour pressures, the
// same range. Per component, with T in K, P in bar, T0 = 298.15 K and P0 = 1.01325 bar:
//   gas     h = GasEnthalpy(T)                                  kJ/kmol
//           s = (h(T0) - Gf) / T0 + cp ln(T / T0) - R ln(P / P0)  kJ/kmol/K
//   liquid  h = LiquidEnthalpy(T) (the gas's less the heat of vaporisation)
//           g = g_gas(T, P0) + R T ln(Psat(T) / P0),  s = (h - g) / T  (pressure has no effect)
//   solid   h = h_liquid - Hfus,  s = s_liquid - Hfus / Tm,  Hfus = 0.2 Hvap(Tb), Tm = 0.7 Tb
// and g = h - T s. Gf is the Gibbs energy of formation of the ideal gas at T0 and P0 (0 for a
// component this file does not list), so a component's ideal-gas Gibbs energy at T0 and P0 is Gf
// whatever the enthalpies count from. The liquid's Gibbs energy equals the gas's exactly at the
// vapour pressure, as the model's K-values Psat / P say.
//
// Mixtures: gas and liquid mix ideally (enthalpies and heat capacities add up by mole fraction,
// entropies gain -R sum x ln x); a solid is a mechanical mixture of its pure solids. The molar
// volume of a liquid is the mole-fraction sum of the table's liquid volumes (a solid's: 0.9 of
// them), the gas is ideal, and free water is pure liquid water. The mole fractions are used as given
// (a vector's size is the call's; components beyond the list count as the table's pseudo-component),
// but by the molar weight, which is the mass over the moles (the fractions over their sum); only the
// entries of a mixture without a phase flash the normalised mixture, over the list.
//
// Results are in the base units of the library's variable types: GJ/kmol (enthalpy, Gibbs energy),
// kJ/kmol/K (entropy, heat capacity), kmol/m3 (density), kg/kmol (molar weight), MJ/kg (mass
// enthalpy). An entry sets the failure cell to 1 for a temperature or pressure outside the model's
// range, a negative or non-finite fraction or polymer attribute, a mixture without volume, or a call
// type it does not serve (0 for all entries, 4 for those that return derivatives).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "flash2.h"
#include "phase_properties.h"

namespace {

using pk::Component;

constexpr double kP0 = pk::kRefPressure;  // bar
constexpr double kGJ = 1e-6;              // GJ per kJ
constexpr double kNcHeatCapacity = 1.2;   // a nonconventional solid's heat capacity, kJ/kg/K

using pk::Phase;
using pk::Pure;
using pk::PureState;
using pk::Quantity;

// ---- what the entries receive ----

// The 14-argument list of interface versions 1 and 2; offsets count from 1.
struct Call {
    double* in;
    const int32_t* dimsIn;
    double* out;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;
    int32_t* ifail;
    double* deriv;
    const int32_t* nOut;
    const int32_t* nIn;
    const int32_t* type;

    const double* Input(int32_t i) const { return in + offIn[i] - 1; }
    double* Output(int32_t k) const { return out + offOut[k] - 1; }
};

// T in C to K, and whether T and P lie in the model's range (false for no number).
bool InRange(double tC, double p, double& tK) {
    tK = tC + pk::kCtoK;
    return tK >= pk::kTMin && tK <= pk::kTMax && p >= pk::kPMin && p <= pk::kPMax;
}

bool NonNegative(const double* v, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!(std::isfinite(v[i]) && v[i] >= 0)) return false;
    return true;
}

// Whether the call asks for what the entry serves: values (0), and values with derivatives (4) from
// an entry that returns them, given room for one derivative per input element.
bool Serves(const Call& c, bool derivatives, int32_t inputs) {
    if (*c.type == 0) return true;
    return derivatives && *c.type == 4 && c.deriv != nullptr && *c.nOut == 1 && *c.nIn == inputs;
}

// A phase entry: T (C), P (bar) and a vector of mole fractions in, one result out.
void PhaseEntry(const Call& c, Phase phase, Quantity q, bool derivatives) {
    const int32_t n = c.dimsIn[0];
    double tK;
    const double p = *c.Input(1);
    const double* x = c.Input(2);
    if (!Serves(c, derivatives, 2 + n) || !InRange(*c.Input(0), p, tK) || !NonNegative(x, n)) return;
    double* d = *c.type == 4 ? c.deriv : nullptr;
    if (q == Quantity::kDensity) {
        const double rho = pk::PhaseMolarDensity(phase, tK, p, x, n, d);
        if (rho < 0) return;
        *c.Output(0) = rho;
    } else {
        const double scale = q == Quantity::kEnthalpy || q == Quantity::kGibbs ? kGJ : 1.0;
        *c.Output(0) = scale * pk::PhaseProperty(q, phase, tK, p, x, n, d);
        for (int32_t i = 0; d && i < 2 + n; ++i) d[i] *= scale;
    }
    *c.ifail = 0;
}

// A phase that carries polymer: as the plain phase, after the zeroth moment, the segment flows and
// the second moment (arguments 3 to 5) were checked. The ideal model takes the polymer as one of the
// components of the list; the attributes do not change the result.
void PolymerEntry(const Call& c, Phase phase, Quantity q) {
    if (!NonNegative(c.Input(3), 1) || !NonNegative(c.Input(4), c.dimsIn[1]) || !NonNegative(c.Input(5), 1)) return;
    PhaseEntry(c, phase, q, false);
}

// Free water: pure liquid water at T (C) and P (bar); no composition. Its density is the table's,
// whatever T and P.
void WaterEntry(const Call& c, Quantity q) {
    double tK;
    if (!Serves(c, true, 2) || !InRange(*c.Input(0), *c.Input(1), tK)) return;
    const Component& water = pk::Lookup("WATER");
    const Pure w = PureState(water, Phase::kLiquid, tK, *c.Input(1));
    double value = 1.0 / water.vliq, dT = 0;
    if (q == Quantity::kEnthalpy) {
        value = kGJ * w.h;
        dT = kGJ * w.hT;
    } else if (q == Quantity::kEntropy) {
        value = w.s;
        dT = w.sT;
    }
    *c.Output(0) = value;
    if (*c.type == 4) c.deriv[0] = dT, c.deriv[1] = 0.0;
    *c.ifail = 0;
}

// A mixture without a phase: the model's flash at T and P over the component list (the fractions
// normalised, one per component), and the quantity of its gas and liquid together per kmol.
void EquilibriumEntry(const Call& c, Quantity q) {
    double tK;
    const double p = *c.Input(1);
    pk::Mixture mixture;
    pk::Phases split;
    if (!Serves(c, false, 2 + c.dimsIn[0]) || !InRange(*c.Input(0), p, tK) || !mixture.Load(c.dimsIn[0], c.Input(2)) ||
        !pk::FlashTP(mixture, tK, p, split))
        return;
    const int32_t n = static_cast<int32_t>(mixture.Size());
    double value = kGJ * split.H();
    if (q == Quantity::kEntropy)
        value = split.vf * pk::PhaseProperty(q, Phase::kGas, tK, p, split.y.data(), n, nullptr) +
                (1.0 - split.vf) * pk::PhaseProperty(q, Phase::kLiquid, tK, p, split.x.data(), n, nullptr);
    *c.Output(0) = value;
    *c.ifail = 0;
}

// The Gibbs energy of each component as ideal gas at T and P0: one result per element of the output
// vector, whose size is the call's; the mole fractions do not enter a pure component's value.
void IdealGasGibbsEntry(const Call& c) {
    double tK;
    if (!Serves(c, false, 1 + c.dimsIn[0]) || !InRange(*c.Input(0), kP0, tK) || !NonNegative(c.Input(1), c.dimsIn[0]))
        return;
    double* g = c.Output(0);
    for (int32_t i = 0; i < c.dimsOut[0]; ++i) {
        const Pure gas = PureState(pk::At(i), Phase::kGas, tK, kP0);
        g[i] = kGJ * (gas.h - tK * gas.s);
    }
    *c.ifail = 0;
}

// The molar weight of a mixture: its mass over its moles, the components' weights weighed by the
// fractions over their sum, so that an absent phase's incipient composition (unnormalised, its sum
// as small as 1e-20 at cryogenic temperatures) has the weight of the phase that would form, as the
// direct flashes report it, and not one below any component's. Fractions that sum to 0 weigh 0.
void MolarWeightEntry(const Call& c) {
    const int32_t n = c.dimsIn[0];
    const double* x = c.Input(0);
    if (!Serves(c, false, n) || !NonNegative(x, n)) return;
    double mass = 0, moles = 0;
    for (int32_t i = 0; i < n; ++i) mass += x[i] * pk::At(i).mw, moles += x[i];
    *c.Output(0) = moles > 0 ? mass / moles : 0.0;
    *c.ifail = 0;
}

}  // namespace

// An entry on the 14-argument list: the failure cell starts at 1, and the statement clears it when
// the entry succeeds.
#define PK_ENTRY(NAME, STATEMENT)                                                                          \
    PK_EXPORT void NAME(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,  \
                        const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* deriv, \
                        int32_t* nOut, int32_t* nIn, int32_t* type) {                                      \
        const Call call{in, dimsIn, out, dimsOut, offIn, offOut, ifail, deriv, nOut, nIn, type};           \
        *ifail = 1;                                                                                        \
        STATEMENT;                                                                                         \
    }

// Enthalpy.
PK_ENTRY(VI55ZE_gpidlhx, PhaseEntry(call, Phase::kLiquid, Quantity::kEnthalpy, true))
PK_ENTRY(VI55ZE_gpidvhx, PhaseEntry(call, Phase::kGas, Quantity::kEnthalpy, true))
PK_ENTRY(VI55ZE_gpidlhw, WaterEntry(call, Quantity::kEnthalpy))
PK_ENTRY(VI55ZE_gpi2ex, EquilibriumEntry(call, Quantity::kEnthalpy))
PK_ENTRY(VI55ZE_gpipenth, PolymerEntry(call, Phase::kLiquid, Quantity::kEnthalpy))
PK_ENTRY(VI55ZE_gpipenthv, PolymerEntry(call, Phase::kGas, Quantity::kEnthalpy))
PK_ENTRY(VI55ZE_gpisexci, PhaseEntry(call, Phase::kSolid, Quantity::kEnthalpy, false))
PK_ENTRY(VI55ZE_gpisex, PhaseEntry(call, Phase::kSolid, Quantity::kEnthalpy, false))
// Entropy.
PK_ENTRY(VI55ZE_gpidvsx, PhaseEntry(call, Phase::kGas, Quantity::kEntropy, true))
PK_ENTRY(VI55ZE_gpidlsx, PhaseEntry(call, Phase::kLiquid, Quantity::kEntropy, true))
PK_ENTRY(VI55ZE_gpidlsw, WaterEntry(call, Quantity::kEntropy))
PK_ENTRY(VI55ZE_gpissx, PhaseEntry(call, Phase::kSolid, Quantity::kEntropy, false))
PK_ENTRY(VI55ZE_gpi2sx, EquilibriumEntry(call, Quantity::kEntropy))
PK_ENTRY(VI55ZE_gpipent, PolymerEntry(call, Phase::kLiquid, Quantity::kEntropy))
// Gibbs energy.
PK_ENTRY(VI55ZE_gpidlgx, PhaseEntry(call, Phase::kLiquid, Quantity::kGibbs, true))
PK_ENTRY(VI55ZE_gpidvgx, PhaseEntry(call, Phase::kGas, Quantity::kGibbs, true))
PK_ENTRY(VI55ZE_gpisgx, PhaseEntry(call, Phase::kSolid, Quantity::kGibbs, false))
PK_ENTRY(VI55ZE_gpizgx_idlgas, IdealGasGibbsEntry(call))
// Heat capacities.
PK_ENTRY(VI55ZE_gpidlcp, PhaseEntry(call, Phase::kLiquid, Quantity::kCp, true))
PK_ENTRY(VI55ZE_gpidvcp, PhaseEntry(call, Phase::kGas, Quantity::kCp, true))
PK_ENTRY(VI55ZE_gpidlcv, PhaseEntry(call, Phase::kLiquid, Quantity::kCv, true))
PK_ENTRY(VI55ZE_gpidvcv, PhaseEntry(call, Phase::kGas, Quantity::kCv, true))
PK_ENTRY(VI55ZE_gpipcp, PolymerEntry(call, Phase::kLiquid, Quantity::kCp))
// Densities and the molar weight.
PK_ENTRY(VI55ZE_gpidlmx, PhaseEntry(call, Phase::kLiquid, Quantity::kDensity, true))
PK_ENTRY(VI55ZE_gpidvmx, PhaseEntry(call, Phase::kGas, Quantity::kDensity, true))
PK_ENTRY(VI55ZE_gpidlmw, WaterEntry(call, Quantity::kDensity))
PK_ENTRY(VI55ZE_gpipden, PolymerEntry(call, Phase::kLiquid, Quantity::kDensity))
PK_ENTRY(VI55ZE_gpipdenv, PolymerEntry(call, Phase::kGas, Quantity::kDensity))
PK_ENTRY(VI55ZE_gpismx, PhaseEntry(call, Phase::kSolid, Quantity::kDensity, false))
PK_ENTRY(VI55ZE_gpi0wx, MolarWeightEntry(call))

// The mass enthalpy (MJ/kg) of a nonconventional solid on the 16-argument list of interface version
// 4: T (C), P (bar), the mass fractions over the solid's component list and four component-attribute
// matrices (components by attribute elements, first index fastest). Each component counts with a
// heat capacity of kNcHeatCapacity from 25 C; the attribute values are received but do not change
// the result (an attribute not given, 1e35, included).
PK_EXPORT void ZKT13_gpenth_mass_ncsolid(int32_t* type, double* in, int32_t* dimsIn, double* out, int32_t*,
                                         const int32_t* offIn, const int32_t* offOut, int32_t*, double*, int32_t*,
                                         int32_t*, int32_t*, int32_t*, int32_t*, double*, int32_t* ifail) {
    *ifail = 1;
    const int32_t n = dimsIn[0];
    const double tC = in[offIn[0] - 1];
    const double p = in[offIn[1] - 1];
    const double* w = in + offIn[2] - 1;
    double tK;
    if (*type != 0 || !InRange(tC, p, tK) || !NonNegative(w, n)) return;
    double total = 0;
    for (int32_t i = 0; i < n; ++i) total += w[i];
    out[offOut[0] - 1] = 1e-3 * kNcHeatCapacity * (tC - 25.0) * total;
    *ifail = 0;
}
