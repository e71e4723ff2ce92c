// The stand-in property library's component data and shared correlations. Temperatures in K
// inside the library (the procedures take C), pressures in bar.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#define PK_EXPORT extern "C" __attribute__((visibility("default")))

namespace pk {

struct Component {
    const char* name;
    double mw;                 // kg/kmol
    double tb;                 // normal boiling point, K
    double tc;                 // critical temperature, K
    double pc;                 // critical pressure, bar
    double omega;              // acentric factor
    double vliq;               // liquid molar volume near 25 C, m3/kmol
    double cpig;               // ideal-gas heat capacity, kJ/kmol/K (taken constant)
    double hvap;               // heat of vaporization at the normal boiling point, kJ/kmol
    bool nonVolatile = false;  // a salt or an ion: stays in the condensed phases
};

// The data of a component by name (case ignored; H2O is water); a name the table does not hold
// gets the data of a generic heavy pseudo-component.
const Component& Lookup(const char* name);

// What a component is, as the table says: water (named WATER or H2O, any case), a salt or an ion
// (the non-volatile kind), or another. Every entry of the stand-in libraries and the host's
// initialisers ask this one place.
enum class Identity : int32_t { kOther = 0, kWater = 1, kNonVolatile = 2 };
Identity IdentityOf(const Component& c);
Identity IdentityOf(const char* name);
inline bool IsWater(const char* name) { return IdentityOf(name) == Identity::kWater; }
inline bool IsWater(const Component& c) { return IdentityOf(c) == Identity::kWater; }

// The numbering of the two liquids of a vapour-liquid-liquid flash. With the liquid identification
// "Density" liquid 2 is the denser (mass density sum x MW / sum x Vliq over the normalised
// composition, present or incipient); with "Key components" it is the liquid richer in the keys
// (the formers). Where the rule cannot tell the liquids apart (normalised compositions within
// kSameComposition per component) there is one liquid or none: liquid 2 holds it when at least half
// of it is formers (the water, or the keys), else liquid 1. Two liquids of one density (within
// kSameDensity, relative) that differ in composition are two: the formers' liquid is liquid 2 then,
// as the key rule has it. Compositions are normalised, over the components in order; former marks
// the water (or the keys).
inline constexpr double kSameComposition = 1e-9;
inline constexpr double kSameDensity = 1e-12;
enum class LiquidOrder : int32_t { kInOrder = 0, kReversed = 1, kOneInLiquid1 = 2, kOneInLiquid2 = 3 };
LiquidOrder OrderOfLiquids(const std::vector<const Component*>& comp, const std::vector<bool>& former,
                           const std::vector<double>& x1, const std::vector<double>& x2, bool byDensity);

// The components of the call in progress, in the order of the bracketing component list.
int32_t Count();
const Component& At(int32_t i);

// The states where the library's correlations answer: the bounds of the temperature and pressure
// variable types (-246 C to 5000 C, 1e-30 bar to 5e6 bar). Every correlation gives a finite value
// there; states outside are reported as failures. The temperature limits lie a hair outside the
// bounds, so that the bounds in C pass the conversion to K whatever its rounding.
inline constexpr double kTMin = 27.15 - 1e-9;    // K (-246 C)
inline constexpr double kTMax = 5273.15 + 1e-9;  // K (5000 C)
inline constexpr double kPMin = 1e-30;           // bar
inline constexpr double kPMax = 5e6;             // bar

// ln of the vapour pressure (bar) at T (K): the three-parameter corresponding-states correlation up
// to the critical temperature and, above it, its Clausius-Clapeyron continuation (ln P linear in
// 1/T with the slope at Tc), so that a supercritical component keeps a finite, smooth value. A
// non-volatile component has kNonVolatilePressure at every temperature: its equilibrium ratio is
// nothing beside any other's, and every quotient by it stays finite.
double LnVaporPressure(const Component& c, double tK);
// Vapour pressure (bar) at T (K): exp(LnVaporPressure).
double VaporPressure(const Component& c, double tK);
// d ln(VaporPressure) / dT at T (K), 1/K.
double DLnVaporPressureDT(const Component& c, double tK);

inline constexpr double kNonVolatilePressure = 1e-30;  // bar
inline constexpr double kCtoK = 273.15;
inline constexpr double kR = 8.31446;  // kJ/kmol/K

// The limited mutual solubility of the two liquids of a vapour-liquid-liquid system: the water's
// liquid and the liquid of the other components. A component dissolved in the other class's liquid
// has the activity coefficient 1/s, s being its solubility there (a mole fraction, at most 1), and
// 1 in its own class's liquid:
//   water in the others' liquid:  s1(T) = 5e-4 exp(0.0307 (T - 25 C))
//   the others in the water's:    s2(T) = 1e-5 exp(0.02 (T - 25 C))
// with d ln s / dT (1/K), 0 once s is 1. The three-phase flash, its K-values and the relations of
// the local property-model library share this model.
struct Solubility {
    double s1, dlns1, s2, dlns2;
};
inline Solubility SolubilitiesAt(double tC) {
    Solubility s{5e-4 * std::exp(0.0307 * (tC - 25.0)), 0.0307, 1e-5 * std::exp(0.02 * (tC - 25.0)), 0.02};
    if (s.s1 >= 1.0) s.s1 = 1.0, s.dlns1 = 0.0;
    if (s.s2 >= 1.0) s.s2 = 1.0, s.dlns2 = 0.0;
    return s;
}
// ln of the activity coefficient, and its derivative by T (1/K), of a component (water or not) in
// a liquid of the water's class (waterLiquid) or of the others'.
struct LnActivity {
    double ln, dlnT;
};
inline LnActivity ActivityIn(bool water, bool waterLiquid, const Solubility& sol) {
    if (water) return waterLiquid ? LnActivity{0.0, 0.0} : LnActivity{-std::log(sol.s1), -sol.dlns1};
    return waterLiquid ? LnActivity{-std::log(sol.s2), -sol.dlns2} : LnActivity{0.0, 0.0};
}

// Which liquid is the water's: the one rule of every entry of the stand-in libraries and of the
// host's start (pk_liquid_classes). A liquid's class is the one whose equilibrium with the phase
// beside it the point meets:
//   beside a vapour y:        y_i = K_i x_i, K_i = ideal_i g_i with the class's coefficients g
//                             (WaterClassBesideVapour);
//   beside the other liquid:  x2_i = g1_i / g2_i x1_i over the normalised compositions, the classes
//                             of both liquids at once (ClassesOfLiquids);
//   beside free water:        the others' (kWaterClassBesideFreeWater): the free water, pure water,
//                             is the water's liquid, and its equilibrium ties the water alone, so it
//                             cannot tell; the free-water flash dissolves the water in the other
//                             liquid at its solubility, whatever that liquid holds.
// Beside a vapour or the other liquid, a liquid of at least half water (of its fractions' sum) is
// the water's, unless another class (pair of classes) meets the relation (within kMeetsRelation of
// the partner phase's size, least squares) and the half-water one clearly less (by half, and beyond
// the rounding of the misfits). So where the relations cannot tell (they agree, as for a liquid
// without water, or two liquids alike), half water decides; and the equations keep the class that
// the direct flash gives each liquid, present or incipient, where they start from its state (an
// incipient liquid of the water's class may hold little water, and one of the others' class much).
// Once water dissolves in the others' liquid at every fraction (s1 = 1, from some 273 C), that
// class holds the water as the water's does and the others at 1 rather than 1/s2: the direct flash
// forms no liquid of the water's class there, and the default is the others' for every liquid (a
// trace of ethanol in pure water at 300 C has the K-value of Raoult's law, not 100 times it). water
// marks the water among the components.
inline constexpr double kMeetsRelation = 1e-1;
inline constexpr bool kWaterClassBesideFreeWater = false;
// ideal: the K-values without the activity coefficients, Psat_i(T) / P (times the relation's
// factors, such as a lock's 1 + L).
bool WaterClassBesideVapour(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& ideal, const std::vector<bool>& water, const Solubility& sol);
struct LiquidClasses {
    bool water1, water2;
};
LiquidClasses ClassesOfLiquids(const std::vector<double>& x1, const std::vector<double>& x2,
                               const std::vector<bool>& water, const Solubility& sol);

}  // namespace pk
