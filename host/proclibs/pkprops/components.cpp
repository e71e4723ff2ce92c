// The component table of the stand-in property library and its vapour-pressure correlation.
#include "components.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "zktexp/proclib_services.h"

namespace pk {

namespace {

const Component kComponents[] = {
    // name        MW       Tb      Tc      Pc      omega  Vliq    cp      Hvap
    {"WATER", 18.015, 373.15, 647.10, 220.64, 0.345, 0.0181, 33.6, 40650},
    {"METHANE", 16.043, 111.66, 190.56, 45.99, 0.011, 0.0380, 35.7, 8190},
    {"ETHANE", 30.070, 184.55, 305.32, 48.72, 0.099, 0.0555, 52.5, 14690},
    {"PROPANE", 44.097, 231.02, 369.83, 42.48, 0.152, 0.0757, 73.6, 19040},
    {"N-BUTANE", 58.123, 272.65, 425.12, 37.96, 0.200, 0.0965, 98.5, 22440},
    {"N-PENTANE", 72.150, 309.22, 469.70, 33.70, 0.252, 0.1162, 120.0, 25790},
    {"N-HEXANE", 86.177, 341.88, 507.60, 30.25, 0.301, 0.1314, 143.0, 28850},
    {"BENZENE", 78.114, 353.24, 562.05, 48.95, 0.210, 0.0894, 82.4, 30720},
    {"TOLUENE", 92.141, 383.78, 591.75, 41.08, 0.264, 0.1068, 103.6, 33180},
    {"NITROGEN", 28.014, 77.35, 126.20, 33.98, 0.037, 0.0347, 29.1, 5570},
    {"OXYGEN", 31.999, 90.19, 154.58, 50.43, 0.022, 0.0280, 29.4, 6820},
    {"CO2", 44.010, 194.67, 304.21, 73.83, 0.224, 0.0370, 37.1, 16700},
    {"METHANOL", 32.042, 337.85, 512.60, 80.97, 0.565, 0.0407, 44.1, 35210},
    {"ETHANOL", 46.069, 351.44, 513.90, 61.48, 0.645, 0.0585, 65.4, 38560},
    // Salts and ions of aqueous electrolytes: non-volatile. The solids' boiling and critical points
    // are those of the molten salt; an ion takes the data of its salt's, its own molar weight and
    // the partial molar volume of its half of the salt.
    {"NACLS", 58.443, 1738.0, 3400.0, 260.0, 0.300, 0.0270, 50.5, 170000, true},
    {"NACL", 58.443, 1738.0, 3400.0, 260.0, 0.300, 0.0270, 50.5, 170000, true},
    {"KCL", 74.551, 1693.0, 3200.0, 220.0, 0.300, 0.0375, 51.3, 162000, true},
    {"NA+", 22.990, 1738.0, 3400.0, 260.0, 0.300, 0.0135, 25.3, 85000, true},
    {"K+", 39.098, 1693.0, 3200.0, 220.0, 0.300, 0.0188, 25.7, 81000, true},
    {"CL-", 35.453, 1738.0, 3400.0, 260.0, 0.300, 0.0135, 25.3, 85000, true},
    {"H+", 1.008, 1738.0, 3400.0, 260.0, 0.300, 0.0010, 20.8, 85000, true},
    {"H3O+", 19.023, 1738.0, 3400.0, 260.0, 0.300, 0.0181, 33.6, 85000, true},
    {"OH-", 17.007, 1738.0, 3400.0, 260.0, 0.300, 0.0181, 29.9, 85000, true},
    {"HCO3-", 61.017, 1738.0, 3400.0, 260.0, 0.300, 0.0240, 40.0, 85000, true},
    {"CO3--", 60.009, 1738.0, 3400.0, 260.0, 0.300, 0.0240, 40.0, 85000, true},
};

const Component kPseudo = {"PSEUDO", 100.0, 400.0, 600.0, 30.0, 0.300, 0.1200, 150.0, 35000};

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

}  // namespace

const Component& Lookup(const char* name) {
    if (name != nullptr && SameName(name, "H2O")) name = "WATER";
    if (name != nullptr)
        for (const Component& c : kComponents)
            if (SameName(c.name, name)) return c;
    return kPseudo;
}

Identity IdentityOf(const Component& c) {
    if (&c == &kComponents[0]) return Identity::kWater;
    return c.nonVolatile ? Identity::kNonVolatile : Identity::kOther;
}

Identity IdentityOf(const char* name) { return IdentityOf(Lookup(name)); }

LiquidOrder OrderOfLiquids(const std::vector<const Component*>& comp, const std::vector<bool>& former,
                           const std::vector<double>& x1, const std::vector<double>& x2, bool byDensity) {
    double mass1 = 0.0, volume1 = 0.0, mass2 = 0.0, volume2 = 0.0, formers1 = 0.0, formers2 = 0.0;
    bool same = true;
    for (size_t i = 0; i < comp.size(); ++i) {
        same = same && std::fabs(x1[i] - x2[i]) <= kSameComposition;
        mass1 += x1[i] * comp[i]->mw, volume1 += x1[i] * comp[i]->vliq;
        mass2 += x2[i] * comp[i]->mw, volume2 += x2[i] * comp[i]->vliq;
        if (former[i]) formers1 += x1[i], formers2 += x2[i];
    }
    if (same) return formers1 >= 0.5 ? LiquidOrder::kOneInLiquid2 : LiquidOrder::kOneInLiquid1;
    if (byDensity) {
        const double rho1 = mass1 / volume1, rho2 = mass2 / volume2;
        // Two liquids of one density but apart in composition: the formers' liquid is liquid 2.
        if (!(std::fabs(rho1 - rho2) <= kSameDensity * std::max(rho1, rho2)))
            return rho2 > rho1 ? LiquidOrder::kInOrder : LiquidOrder::kReversed;
    }
    return formers2 >= formers1 ? LiquidOrder::kInOrder : LiquidOrder::kReversed;
}

namespace {

// The class that the rule gives a liquid where the relations cannot tell: the water's where at
// least half of it is water, unless water dissolves in the others' liquid at every fraction.
bool HalfWater(const std::vector<double>& x, const std::vector<bool>& water, const Solubility& sol) {
    if (sol.s1 >= 1.0) return false;
    double w = 0.0, total = 0.0;
    for (size_t i = 0; i < x.size(); ++i) total += x[i], w += water[i] ? x[i] : 0.0;
    return total > 0.0 && w >= 0.5 * total;
}

// A misfit within what the rounding of the compositions leaves of it, over scale: each share off
// by some units in its last place.
constexpr double kRoundingMisfit =
    256.0 * std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon();

// The rule's choice among the classes 0 to count - 1 (a bit per liquid, set for the water's): the
// half-water choice, unless another meets its relation (its misfit within kMeetsRelation of scale,
// both squared) and the half-water one clearly less, by half and beyond the rounding of the
// misfits. A choice whose relation is met to that rounding is met as well as any: where the
// relations agree (two liquids of the others alone, whose classes scale every component's ratio
// alike) each misfit is rounding, and half of one told the classes by the last bits of the
// compositions: benzene and CO2 at 141 C had liquid 2 of the water's class at one point and of the
// others' a unit in the last place away, K jumping between 1e-4 and 1, and the steps went to and
// fro to the iteration limit.
template <class Misfit>
unsigned Choose(unsigned half, unsigned count, const Misfit& misfit, double scale) {
    unsigned best = half;
    double least = misfit(half);
    for (unsigned c = 0; c < count; ++c) {
        const double m = misfit(c);
        if (least > kRoundingMisfit * scale && m < 0.5 * least && m <= kMeetsRelation * kMeetsRelation * scale)
            least = m, best = c;
    }
    return best;
}

}  // namespace

bool WaterClassBesideVapour(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& ideal, const std::vector<bool>& water, const Solubility& sol) {
    double scale = 0.0;
    for (double e : y) scale += e * e;
    auto misfit = [&](unsigned waterClass) {
        double sum = 0.0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double r = y[i] - ideal[i] * std::exp(ActivityIn(water[i], waterClass != 0, sol).ln) * x[i];
            sum += r * r;
        }
        return sum;
    };
    return Choose(HalfWater(x, water, sol) ? 1 : 0, 2, misfit, scale) != 0;
}

LiquidClasses ClassesOfLiquids(const std::vector<double>& x1, const std::vector<double>& x2,
                               const std::vector<bool>& water, const Solubility& sol) {
    const size_t n = x1.size();
    auto normalised = [](std::vector<double> v) {
        double sum = 0.0;
        for (double e : v) sum += e;
        if (sum > 0.0)
            for (double& e : v) e /= sum;
        return v;
    };
    const std::vector<double> a = normalised(x1), b = normalised(x2);
    double scale = 0.0;
    for (double e : b) scale += e * e;
    auto misfit = [&](unsigned pair) {
        std::vector<double> kx(n);
        for (size_t i = 0; i < n; ++i)
            kx[i] = std::exp(ActivityIn(water[i], (pair & 1) != 0, sol).ln -
                             ActivityIn(water[i], (pair & 2) != 0, sol).ln) *
                    a[i];
        kx = normalised(kx);
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) sum += (b[i] - kx[i]) * (b[i] - kx[i]);
        return sum;
    };
    const unsigned half = (HalfWater(x1, water, sol) ? 1 : 0) | (HalfWater(x2, water, sol) ? 2 : 0);
    const unsigned pair = Choose(half, 4, misfit, scale);
    return {(pair & 1) != 0, (pair & 2) != 0};
}

int32_t Count() { return zkt_component_count(); }

const Component& At(int32_t i) { return Lookup(zkt_component_name(i)); }

namespace {

// ln(P/Pc) = f0(Tr) + omega f1(Tr), the corresponding-states form, up to Tc.
double LnCorrespondingStates(const Component& c, double tK) {
    const double tr = tK / c.tc;
    const double f0 = 5.92714 - 6.09648 / tr - 1.28862 * std::log(tr) + 0.169347 * std::pow(tr, 6);
    const double f1 = 15.2518 - 15.6875 / tr - 13.4721 * std::log(tr) + 0.43577 * std::pow(tr, 6);
    return std::log(c.pc) + f0 + c.omega * f1;
}

double DLnCorrespondingStatesDT(const Component& c, double tK) {
    const double tr = tK / c.tc;
    const double df0 = 6.09648 / (tr * tr) - 1.28862 / tr + 6 * 0.169347 * std::pow(tr, 5);
    const double df1 = 15.6875 / (tr * tr) - 13.4721 / tr + 6 * 0.43577 * std::pow(tr, 5);
    return (df0 + c.omega * df1) / c.tc;
}

}  // namespace

// Above Tc the form's sixth powers of Tr would raise the pressure without bound (overflowing at a
// few Tc); the continuation keeps ln P and its slope continuous at Tc.
double LnVaporPressure(const Component& c, double tK) {
    if (c.nonVolatile) return std::log(kNonVolatilePressure);
    if (tK <= c.tc) return LnCorrespondingStates(c, tK);
    return LnCorrespondingStates(c, c.tc) + c.tc * DLnCorrespondingStatesDT(c, c.tc) * (1.0 - c.tc / tK);
}

double VaporPressure(const Component& c, double tK) { return std::exp(LnVaporPressure(c, tK)); }

double DLnVaporPressureDT(const Component& c, double tK) {
    if (c.nonVolatile) return 0.0;
    if (tK <= c.tc) return DLnCorrespondingStatesDT(c, tK);
    return DLnCorrespondingStatesDT(c, c.tc) * (c.tc / tK) * (c.tc / tK);
}

}  // namespace pk

// The host's questions, from outside the procedure calls: a component's identity (0 another, 1 water,
// 2 a salt or an ion).
PK_EXPORT int32_t pk_component_identity(const char* name) { return static_cast<int32_t>(pk::IdentityOf(name)); }

// The order of two liquids (normalised compositions over n named components) by the numbering rule
// (OrderOfLiquids): 0 in order, 1 reversed, 2 one liquid that liquid 1 holds, 3 one that liquid 2
// holds; -1 for no components. former marks the water (density) or the keys (key components).
PK_EXPORT int32_t pk_liquid_order(int32_t n, const char* const* names, const double* x1, const double* x2,
                                  int32_t byDensity, const int32_t* former) {
    if (n < 1) return -1;
    std::vector<const pk::Component*> comp;
    std::vector<bool> formers;
    for (int32_t i = 0; i < n; ++i) {
        comp.push_back(&pk::Lookup(names[i]));
        formers.push_back(former[i] != 0);
    }
    return static_cast<int32_t>(pk::OrderOfLiquids(comp, formers, std::vector<double>(x1, x1 + n),
                                                   std::vector<double>(x2, x2 + n), byDensity != 0));
}

// The activity coefficients g (one per named component, n of them) in a liquid of the water's class
// (waterLiquid) or of the others' at T (C): 1 for a component of the liquid's class, 1/s for one of
// the other class, and 1 for that too once it dissolves at every fraction (s = 1). 0, or -1 for no
// components.
PK_EXPORT int32_t pk_activity_coefficients(int32_t n, const char* const* names, int32_t waterLiquid, double tC,
                                           double* g) {
    if (n < 1) return -1;
    const pk::Solubility solubility = pk::SolubilitiesAt(tC);
    for (int32_t i = 0; i < n; ++i)
        g[i] = std::exp(pk::ActivityIn(pk::IsWater(names[i]), waterLiquid != 0, solubility).ln);
    return 0;
}

// The classes of two liquids (compositions over n named components, normalised or not) at T (C) by
// the rule (ClassesOfLiquids): water[0] and water[1] are 1 where liquid 1 and liquid 2 are the
// water's, else 0. 0, or -1 for no components.
PK_EXPORT int32_t pk_liquid_classes(int32_t n, const char* const* names, const double* x1, const double* x2, double tC,
                                    int32_t* water) {
    if (n < 1) return -1;
    std::vector<bool> isWater;
    for (int32_t i = 0; i < n; ++i) isWater.push_back(pk::IsWater(names[i]));
    const pk::LiquidClasses classes = pk::ClassesOfLiquids(
        std::vector<double>(x1, x1 + n), std::vector<double>(x2, x2 + n), isWater, pk::SolubilitiesAt(tC));
    water[0] = classes.water1 ? 1 : 0;
    water[1] = classes.water2 ? 1 : 0;
    return 0;
}
