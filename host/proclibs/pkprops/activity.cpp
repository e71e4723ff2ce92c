// Stand-in entries for activity and fugacity coefficients, electrolyte equilibrium, true components,
// a parameter table, stream properties and pH. Every entry takes the host's 14-argument list with
// offsets counted from 1 and texts as blank-padded 40-character fields; it sets the failure cell to
// 1 when its inputs lie outside what it covers (a vector whose size is not the component count, a
// temperature or pressure out of range, a name or species it does not know), and to 0 otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "components.h"
#include "zktexp/proclib_services.h"

namespace {

constexpr int32_t kTextWidth = 40;      // characters of one text element
constexpr double kWaterMW = 0.018015;   // kg/mol, for molalities
constexpr double kT0 = 298.15;          // K, reference temperature of the species data
constexpr double kAqueousTMin = 0.0;    // C, range of the aqueous species data
constexpr double kAqueousTMax = 200.0;  // C
constexpr double kWaterSG60F = 999.0;   // kg/m3, density of water at 60 F

// The entry's view of its argument list.
struct Args {
    double* in;
    const int32_t* dimsIn;
    double* out;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;

    double Real(int32_t i) const { return in[offIn[i] - 1]; }
    const double* Reals(int32_t i) const { return in + offIn[i] - 1; }
    int32_t Integer(int32_t i) const {
        int32_t value;
        std::memcpy(&value, in + offIn[i] - 1, sizeof value);
        return value;
    }
    // The text of a field without its trailing blanks.
    std::string Text(int32_t i) const {
        const char* field = reinterpret_cast<const char*>(in + offIn[i] - 1);
        size_t n = strnlen(field, kTextWidth);
        while (n > 0 && field[n - 1] == ' ') --n;
        return std::string(field, n);
    }
    double* Out(int32_t i) const { return out + offOut[i] - 1; }
};

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// The names of the components of the call in progress.
const char* ComponentName(int32_t i) {
    const char* name = zkt_component_name(i);
    return name ? name : "";
}

// ---- aqueous species ----

enum class Kind { kWater, kSolute, kSalt };

// Standard Gibbs energy and enthalpy of formation at 25 C (kJ/mol): water as liquid, solutes in
// water on the molality scale, salts as solids. A salt dissolves into its cation and anion.
struct Species {
    const char* name;
    double g;
    double h;
    Kind kind;
    int32_t charge;
    const char* cation;
    const char* anion;
};

// The water first: whatever its name, the component table's identity finds it (FindSpecies).
const Species kSpecies[] = {
    {"WATER", -237.13, -285.83, Kind::kWater, 0, nullptr, nullptr},
    {"H+", 0.0, 0.0, Kind::kSolute, 1, nullptr, nullptr},
    {"H3O+", -237.13, -285.83, Kind::kSolute, 1, nullptr, nullptr},
    {"OH-", -157.24, -229.99, Kind::kSolute, -1, nullptr, nullptr},
    {"NA+", -261.91, -240.12, Kind::kSolute, 1, nullptr, nullptr},
    {"K+", -283.27, -252.38, Kind::kSolute, 1, nullptr, nullptr},
    {"CL-", -131.23, -167.16, Kind::kSolute, -1, nullptr, nullptr},
    {"CO2", -385.98, -413.80, Kind::kSolute, 0, nullptr, nullptr},
    {"HCO3-", -586.77, -691.99, Kind::kSolute, -1, nullptr, nullptr},
    {"CO3--", -527.81, -677.14, Kind::kSolute, -2, nullptr, nullptr},
    {"NACL", -384.14, -411.15, Kind::kSalt, 0, "NA+", "CL-"},
    {"NACLS", -384.14, -411.15, Kind::kSalt, 0, "NA+", "CL-"},
    {"KCL", -409.14, -436.75, Kind::kSalt, 0, "K+", "CL-"},
};

// The species of a component by name: the water by the component table's identity (pk::IsWater),
// the others by the species table's names.
const Species* FindSpecies(const char* name) {
    if (pk::IsWater(name)) return &kSpecies[0];
    for (const Species& s : kSpecies)
        if (s.kind != Kind::kWater && SameName(s.name, name)) return &s;
    return nullptr;
}

int32_t FindComponent(const char* name) {
    for (int32_t i = 0; i < pk::Count(); ++i)
        if (SameName(ComponentName(i), name)) return i;
    return -1;
}

int32_t WaterIndex() {
    for (int32_t i = 0; i < pk::Count(); ++i)
        if (pk::IsWater(pk::At(i))) return i;
    return -1;
}

bool AqueousRange(double tC) { return tC >= kAqueousTMin && tC <= kAqueousTMax; }

// ln K at T (C) from the Gibbs energy and the enthalpy of reaction at 25 C (kJ/kmol), the enthalpy
// taken constant (van 't Hoff).
double VantHoff(double dg, double dh, double tC) {
    const double t = tC + pk::kCtoK;
    return -dg / (pk::kR * kT0) - dh / pk::kR * (1.0 / t - 1.0 / kT0);
}

// ln K at T (C) of the reaction with the given coefficient per component of the list. False when a
// component with a coefficient is not in the species table.
bool LnK(const double* stoic, double tC, double& lnK) {
    double dg = 0.0, dh = 0.0;
    for (int32_t i = 0; i < pk::Count(); ++i) {
        if (stoic[i] == 0.0) continue;
        const Species* s = FindSpecies(ComponentName(i));
        if (s == nullptr) return false;
        dg += stoic[i] * s->g * 1000.0;  // kJ/kmol
        dh += stoic[i] * s->h * 1000.0;
    }
    lnK = VantHoff(dg, dh, tC);
    return true;
}

// Sum of coefficient times ln(activity) over the reaction: water by its mole fraction, solutes by
// their molality (ideal dilute solution), salts as pure solids. False when a dissolved species of
// the reaction is absent (zero fraction) or there is no water.
bool LnActivityProduct(const double* x, const double* stoic, double& sum) {
    const int32_t w = WaterIndex();
    if (w < 0 || !(x[w] > 0.0)) return false;
    sum = 0.0;
    for (int32_t i = 0; i < pk::Count(); ++i) {
        if (stoic[i] == 0.0) continue;
        const Species* s = FindSpecies(ComponentName(i));
        if (s == nullptr) return false;
        if (s->kind == Kind::kSalt) continue;
        if (!(x[i] > 0.0)) return false;
        const double a = s->kind == Kind::kWater ? x[i] : x[i] / (x[w] * kWaterMW);
        sum += stoic[i] * std::log(a);
    }
    return true;
}

// The residual of one reaction's equilibrium, Q/K - 1 with Q the activity product: zero at
// equilibrium, and for a salt (its solid not in Q) with the slack of its phase added: zero at
// saturation with slack 0 and, below it, with the slack 1 - Q/K, the share of the solubility
// product the solution lacks, which lies in [0, 1]. Being linear in each ion's fraction, it is
// defined where a product is absent (Q = 0) and differences of a fixed step give its slope however
// small the fraction. Inputs T (C), P (bar), X, the component types (not read: the species table
// decides), the coefficients, and for a salt the slack; the size of X and of the coefficients is
// the component count.
void EquilibriumResidual(const Args& a, int32_t* ifail, bool salt) {
    *ifail = 1;
    const int32_t n = pk::Count();
    if (a.dimsIn[0] != n || a.dimsIn[2] != n) return;
    const double tC = a.Real(0);
    if (!AqueousRange(tC) || !(a.Real(1) > 0.0)) return;
    const double* x = a.Reals(2);
    const double* stoic = a.Reals(4);
    double lnK, lnQ;
    if (!LnK(stoic, tC, lnK)) return;
    // A product that is absent makes Q 0 (a reactant that is absent as well leaves it undefined).
    bool absent = false;
    for (int32_t i = 0; i < n; ++i) {
        const Species* s = FindSpecies(ComponentName(i));
        absent = absent || (stoic[i] > 0.0 && s != nullptr && s->kind != Kind::kSalt && x[i] == 0.0);
    }
    double ratio = 0.0;
    if (!absent) {
        if (!LnActivityProduct(x, stoic, lnQ)) return;
        ratio = std::exp(lnQ - lnK);
    } else {
        const int32_t w = WaterIndex();
        if (w < 0 || !(x[w] > 0.0)) return;
        for (int32_t i = 0; i < n; ++i) {
            const Species* s = FindSpecies(ComponentName(i));
            if (stoic[i] < 0.0 && (s == nullptr || (s->kind != Kind::kSalt && !(x[i] > 0.0)))) return;
        }
    }
    const double slack = salt ? a.Real(5) : 0.0;
    if (!std::isfinite(ratio) || !std::isfinite(slack)) return;
    *a.Out(0) = ratio - 1.0 + slack;
    *ifail = 0;
}

// ---- the mixture's composition ----

// The composition normalised to a sum of 1; false for a negative fraction or a zero sum.
bool Normalised(const double* z, int32_t n, std::vector<double>& out) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        if (!(z[i] >= 0.0)) return false;
        sum += z[i];
    }
    if (!(sum > 0.0)) return false;
    out.assign(z, z + n);
    for (double& v : out) v /= sum;
    return true;
}

bool Conditions(double tC, double p) { return tC > -pk::kCtoK && p > 0.0 && std::isfinite(tC) && std::isfinite(p); }

// Fraction of the fluid that vaporises for equilibrium ratios k (Rachford-Rice, solved by bisection
// on [0, 1]); 0 below the bubble point, 1 above the dew point.
double VaporFraction(const std::vector<double>& f, const std::vector<double>& k) {
    auto g = [&](double beta) {
        double s = 0.0;
        for (size_t i = 0; i < f.size(); ++i) s += f[i] * (k[i] - 1.0) / (1.0 + beta * (k[i] - 1.0));
        return s;
    };
    if (g(0.0) <= 0.0) return 0.0;
    bool allVolatile = true;
    for (size_t i = 0; i < f.size(); ++i) allVolatile = allVolatile && (f[i] == 0.0 || k[i] > 0.0);
    if (allVolatile && g(1.0) >= 0.0) return 1.0;
    double lo = 0.0, hi = 1.0;
    for (int32_t it = 0; it < 100; ++it) {
        const double mid = 0.5 * (lo + hi);
        (g(mid) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

// Liquid activity coefficients of an ideal solution: 1 for every component. Inputs T (C), P (bar),
// X; output one coefficient per component.
PK_EXPORT void VI55ZE_gpilax(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                             const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                             int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    if (dimsIn[0] != n || dimsOut[0] != n || !Conditions(a.Real(0), a.Real(1))) return;
    for (int32_t i = 0; i < n; ++i) a.Out(0)[i] = 1.0;
    *ifail = 0;
}

// Liquid fugacity coefficients of an ideal solution (Raoult): the component's vapour pressure over
// the pressure, Psat_i(T) / P. Inputs T (C), P (bar), X; with call type 4 also the derivatives, one
// row per component over the input elements T, P, X: phi dlnPsat/dT, -phi / P, and 0 for X.
PK_EXPORT void VI55ZE_gpidlfu(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                              const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* deriv,
                              int32_t* nOut, int32_t* nIn, int32_t* type) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    const double tC = a.Real(0), p = a.Real(1);
    if (dimsIn[0] != n || dimsOut[0] != n || !Conditions(tC, p)) return;
    const double tK = tC + pk::kCtoK;
    const bool derivatives = *type == 4 && deriv != nullptr && *nOut == n && *nIn == n + 2;
    for (int32_t i = 0; i < n; ++i) {
        const pk::Component& c = pk::At(i);
        const double phi = pk::VaporPressure(c, tK) / p;
        a.Out(0)[i] = phi;
        if (!derivatives) continue;
        double* row = deriv + static_cast<int64_t>(i) * *nIn;
        std::fill(row, row + *nIn, 0.0);
        row[0] = phi * pk::DLnVaporPressureDT(c, tK);
        row[1] = -phi / p;
    }
    *ifail = 0;
}

// Vapour fugacity coefficients of an ideal gas: 1 for every component, all derivatives 0. Inputs
// T (C), P (bar), Y.
PK_EXPORT void VI55ZE_gpidvfu(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                              const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* deriv,
                              int32_t* nOut, int32_t* nIn, int32_t* type) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    if (dimsIn[0] != n || dimsOut[0] != n || !Conditions(a.Real(0), a.Real(1))) return;
    for (int32_t i = 0; i < n; ++i) a.Out(0)[i] = 1.0;
    if (*type == 4 && deriv != nullptr) std::fill(deriv, deriv + static_cast<int64_t>(*nOut) * *nIn, 0.0);
    *ifail = 0;
}

// The equilibrium residual of one reaction in an aqueous electrolyte, prod a_i^nu_i / K(T) - 1,
// zero at equilibrium. T from 0 to 200 C.
PK_EXPORT void VI55ZE_gppEqResid(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                                 const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                                 int32_t*, int32_t*) {
    EquilibriumResidual(Args{in, dimsIn, out, dimsOut, offIn, offOut}, ifail, false);
}

// The saturation residual of a salt reaction, Q/K - 1 + slack (Q the ions' activity product): zero
// at saturation with slack 0, and below saturation when the slack is 1 - Q/K.
PK_EXPORT void VI55ZE_gppSaltResid(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                                   const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*,
                                   int32_t*, int32_t*, int32_t*) {
    EquilibriumResidual(Args{in, dimsIn, out, dimsOut, offIn, offOut}, ifail, true);
}

// The equilibrium constant K(T) of a reaction (molality scale for solutes). Inputs T (C) and the
// coefficients per component.
PK_EXPORT void VI55ZE_gpikeq_elec(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                                  const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                                  int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    double lnK;
    if (dimsIn[0] != pk::Count() || !AqueousRange(a.Real(0)) || !LnK(a.Reals(1), a.Real(0), lnK)) return;
    *a.Out(0) = std::exp(lnK);
    *ifail = 0;
}

// True components and phases of an apparent composition at T (C) and P (bar). A salt dissolves
// completely into its ions when both are in the component list and otherwise stays a solid. The
// fluid splits into vapour and liquid with the ideal equilibrium ratios Psat_i(T) / P; ions are not
// volatile. Outputs the true vapour, liquid and solid mole fractions, the true molar vapour and
// solid fractions and the ratio of true to apparent moles.
PK_EXPORT void VI55ZE_gpitrvls(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                               const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                               int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    const double tC = a.Real(0), p = a.Real(1);
    std::vector<double> t;
    if (dimsIn[0] != n || dimsOut[0] != n || dimsOut[1] != n || dimsOut[2] != n || !Conditions(tC, p) ||
        !Normalised(a.Reals(2), n, t))
        return;
    std::vector<bool> solid(static_cast<size_t>(n), false);
    for (int32_t i = 0; i < n; ++i) {
        const Species* s = FindSpecies(ComponentName(i));
        if (s == nullptr || s->kind != Kind::kSalt) continue;
        const int32_t cation = FindComponent(s->cation), anion = FindComponent(s->anion);
        if (cation < 0 || anion < 0) {
            solid[i] = true;
            continue;
        }
        const int32_t zc = FindSpecies(s->cation)->charge, za = -FindSpecies(s->anion)->charge;
        t[cation] += t[i] * za;  // electroneutral: |z_anion| cations per |z_cation| anions
        t[anion] += t[i] * zc;
        t[i] = 0.0;
    }
    double total = 0.0, solids = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        total += t[i];
        if (solid[i]) solids += t[i];
    }
    std::vector<double> f(t), k(static_cast<size_t>(n), 0.0);
    const double tK = tC + pk::kCtoK;
    for (int32_t i = 0; i < n; ++i) {
        const Species* s = FindSpecies(ComponentName(i));
        if (solid[i]) f[i] = 0.0;
        if (s == nullptr || s->charge == 0) k[i] = pk::VaporPressure(pk::At(i), tK) / p;
    }
    const double fluid = total - solids;
    for (double& v : f) v = fluid > 0.0 ? v / fluid : 0.0;
    const double beta = fluid > 0.0 ? VaporFraction(f, k) : 0.0;
    double *y = a.Out(0), *x = a.Out(1), *s = a.Out(2);
    double sy = 0.0, sx = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        x[i] = f[i] > 0.0 ? f[i] / (1.0 + beta * (k[i] - 1.0)) : 0.0;
        y[i] = k[i] * x[i];
        sx += x[i];
        sy += y[i];
        s[i] = solid[i] && solids > 0.0 ? t[i] / solids : 0.0;
    }
    // At a phase boundary the phase that is not there takes its incipient composition.
    for (int32_t i = 0; i < n; ++i) {
        x[i] = sx > 0.0 ? x[i] / sx : 0.0;
        y[i] = sy > 0.0 ? y[i] / sy : 0.0;
    }
    *a.Out(3) = beta * fluid / total;
    *a.Out(4) = solids / total;
    *a.Out(5) = total;
    *ifail = 0;
}

// A parameter of every component of the list by name, from the component table: "MW" (kg/kmol),
// "TB" and "TC" (C), "PC" (bar), "OMEGA", "VLIQ" (m3/kmol). The integer names the data set; the
// stand-in holds set 1 only. The output vector has one element per component.
PK_EXPORT void VI55ZE_gpipp(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                            const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                            int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    if (dimsOut[0] != n || a.Integer(1) != 1) return;
    struct Parameter {
        const char* name;
        double pk::Component::*field;
        double shift;  // from the table's unit to the procedure's
    };
    static const Parameter kParameters[] = {
        {"MW", &pk::Component::mw, 0.0}, {"TB", &pk::Component::tb, -pk::kCtoK}, {"TC", &pk::Component::tc, -pk::kCtoK},
        {"PC", &pk::Component::pc, 0.0}, {"OMEGA", &pk::Component::omega, 0.0},  {"VLIQ", &pk::Component::vliq, 0.0},
    };
    const std::string name = a.Text(0);
    for (const Parameter& parameter : kParameters) {
        if (!SameName(parameter.name, name.c_str())) continue;
        for (int32_t i = 0; i < n; ++i) a.Out(0)[i] = pk::At(i).*parameter.field + parameter.shift;
        *ifail = 0;
    }
}

// A property of a liquid mixture by name: "SG", the specific gravity at 60 F from ideal mixing of
// the components' liquid molar volumes, or "WAT", the Watson characterisation factor
// (molar-average normal boiling point in degrees Rankine)^(1/3) / SG. Inputs the name and Z.
PK_EXPORT void VI55ZE_gpipz(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                            const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                            int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    std::vector<double> z;
    if (dimsIn[0] != n || !Normalised(a.Reals(1), n, z)) return;
    double mass = 0.0, volume = 0.0, tb = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const pk::Component& c = pk::At(i);
        mass += z[static_cast<size_t>(i)] * c.mw;
        volume += z[static_cast<size_t>(i)] * c.vliq;
        tb += z[static_cast<size_t>(i)] * c.tb;
    }
    const double sg = mass / volume / kWaterSG60F;
    const std::string name = a.Text(0);
    if (SameName(name.c_str(), "SG"))
        *a.Out(0) = sg;
    else if (SameName(name.c_str(), "WAT"))
        *a.Out(0) = std::cbrt(1.8 * tb) / sg;
    else
        return;
    *ifail = 0;
}

// The pH of an aqueous mixture at T (C, 0 to 200) and P (bar): -log10 of the hydrogen ion's
// molality when H+ or H3O+ is in the list with a positive fraction, else that of neutral water,
// -log10 Kw(T) / 2. Water must be present.
PK_EXPORT void VI55ZE_gpiph(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                            const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*,
                            int32_t*, int32_t*) {
    const Args a{in, dimsIn, out, dimsOut, offIn, offOut};
    *ifail = 1;
    const int32_t n = pk::Count();
    const double tC = a.Real(0);
    std::vector<double> z;
    if (dimsIn[0] != n || !AqueousRange(tC) || !(a.Real(1) > 0.0) || !Normalised(a.Reals(2), n, z)) return;
    const int32_t w = WaterIndex();
    if (w < 0 || !(z[static_cast<size_t>(w)] > 0.0)) return;
    int32_t h = FindComponent("H+");
    if (h < 0) h = FindComponent("H3O+");
    if (h >= 0 && z[static_cast<size_t>(h)] > 0.0) {
        *a.Out(0) = -std::log10(z[static_cast<size_t>(h)] / (z[static_cast<size_t>(w)] * kWaterMW));
    } else {
        // Kw from the dissociation of water; the list need not hold the ions.
        const Species &h2o = *FindSpecies("WATER"), &hplus = *FindSpecies("H+"), &oh = *FindSpecies("OH-");
        const double lnKw = VantHoff((hplus.g + oh.g - h2o.g) * 1000.0, (hplus.h + oh.h - h2o.h) * 1000.0, tC);
        *a.Out(0) = -0.5 * lnKw / std::log(10.0);
    }
    *ifail = 0;
}
