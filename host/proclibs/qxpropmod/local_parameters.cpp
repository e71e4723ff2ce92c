// The parameter procedures of the stand-in local property-model library: each fits the local models
// of its phases (local_models.h) at the calling model's state (T, P and the phases' compositions) to
// the stand-in property library's own properties there: the enthalpies, entropies and densities of
// phase_properties.h and the equilibrium ratios of its thermodynamics (Raoult's K-values for one
// liquid beside a vapour; with two liquids or free water each liquid's activity coefficients,
// components.h). Under the local property mode the values the calling model hands in (K-values,
// enthalpies, densities, molar weights) are this library's own local model's outputs, and a fit to
// them would fit any state to itself; they are checked as inputs and otherwise not used. The locks
// of the vapour-liquid-liquid and liquid-liquid fits are 0.
//
// Every entry takes the 14-argument list of interface version 1 (offsets from 1, texts as
// blank-padded 40-character fields) and is called between the bracketing of the model's component
// list. A call of any type (evaluation, before or after a solution) fits the same way; the outputs'
// values found in the buffer are not used. An input outside its range (a temperature at or below
// absolute zero, a pressure, density or molar weight that is not positive, a value that is no
// number, a composition whose size is not the component list's, a damping flag other than 0 and 1,
// an unknown liquid identification method, a key component outside the list when key components
// identify the liquids, a state where the library's ratios are no finite numbers) fails the call
// through the failure cell and leaves the set, the outputs and the inputs as they were.
// Fractions are taken within [0, 1] and K-values and distribution ratios from 1e-20 up; the
// procedures whose inputs the wrapper writes back hand those values back in their input cells,
// with the key components in the spelling of the component list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "local_models.h"
#include "zktexp/proclib_services.h"

// The component data are those of the stand-in property library, compiled into this library too.
#include "../pkprops/components.h"
#include "../pkprops/phase_properties.h"

namespace {

using qxpm::ComponentData;
using qxpm::LocalSet;
using qxpm::Phase;
using qxpm::SetKind;

constexpr int kTextWidth = 40;
constexpr size_t kMaxSets = size_t{1} << 20;

std::vector<std::unique_ptr<LocalSet>>& Sets() {
    static std::vector<std::unique_ptr<LocalSet>> sets;
    return sets;
}

// Stores a fitted set into the set that the calling object owns (its number in the object's host
// integer), or into a new one it then owns. The set's number, or 0 when no set can be made.
int32_t Commit(LocalSet&& fitted, int32_t* owned) {
    auto& sets = Sets();
    const int32_t id = owned ? *owned : 0;
    if (id >= 1 && static_cast<size_t>(id) <= sets.size() && sets[static_cast<size_t>(id) - 1]->kind == fitted.kind) {
        *sets[static_cast<size_t>(id) - 1] = std::move(fitted);
        return id;
    }
    if (sets.size() >= kMaxSets) return 0;
    sets.push_back(std::make_unique<LocalSet>(std::move(fitted)));
    const auto made = static_cast<int32_t>(sets.size());
    if (owned) *owned = made;
    return made;
}

ComponentData DataOf(const pk::Component& c) { return {c.mw, c.cpig, c.hvap, c.tb}; }

// A field's text: up to its first NUL, without trailing blanks.
std::string FieldText(const char* field) {
    size_t n = strnlen(field, kTextWidth);
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field, n);
}

bool SameText(const std::string& a, const char* b) {
    if (b == nullptr || a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
    }
    return true;
}

// The argument buffer as an entry sees it.
struct Call {
    double* buffer;
    const int32_t* dims;
    const int32_t* offIn;
    const int32_t* offOut;

    double* Cell(int32_t k) const { return buffer + offIn[k] - 1; }
    char* Field(int32_t k, int32_t e) const { return reinterpret_cast<char*>(Cell(k)) + kTextWidth * e; }
    double& Out(int32_t o) const { return buffer[offOut[o] - 1]; }
};

// One fit: reads and checks the inputs, builds the set, and at the end commits it and writes the
// outputs, or fails and changes nothing.
class Fitter {
public:
    Fitter(const Call& call, SetKind kind, bool handBack) : m_call(call), m_handBack(handBack) {
        m_set.kind = kind;
        m_set.water = DataOf(pk::Lookup("WATER"));
        const int32_t n = pk::Count();
        for (int32_t i = 0; i < n; ++i) {
            m_components.push_back(&pk::At(i));
            m_set.components.push_back(DataOf(pk::At(i)));
        }
    }

    LocalSet& Set() { return m_set; }
    void Fail() { m_ok = false; }
    bool Ok() const { return m_ok; }

    double Value(int32_t k) {
        const double v = *m_call.Cell(k);
        if (!std::isfinite(v)) m_ok = false;
        return v;
    }
    double Temperature(int32_t k) {
        const double t = Value(k);
        if (!(qxpm::Kelvin(t) > 0.0)) m_ok = false;
        return t;
    }
    double Positive(int32_t k) {
        const double v = Value(k);
        if (!(v > 0.0)) m_ok = false;
        return v;
    }
    int32_t Flag(int32_t k) {
        int32_t v;
        std::memcpy(&v, m_call.Cell(k), sizeof v);
        if (v != 0 && v != 1) m_ok = false;
        return v;
    }
    double Fraction(int32_t k) { return Within(m_call.Cell(k), 0.0, 1.0); }
    double Ratio(int32_t k) { return Within(m_call.Cell(k), qxpm::kRatioFloor, HUGE_VAL); }
    // A vector over the components, dimension d of the call.
    std::vector<double> Fractions(int32_t k, int32_t d) { return Vector(k, d, 0.0, 1.0); }
    std::vector<double> Ratios(int32_t k, int32_t d) { return Vector(k, d, qxpm::kRatioFloor, HUGE_VAL); }

    // Each phase is fitted to the stand-in property library's own properties at the state (T, P and
    // the phase's composition as given, phase_properties.h): its enthalpy, entropy and density. The
    // values handed in for them are the calling model's, which under the local property mode are
    // this set's own outputs, so they are checked as inputs and otherwise not used.
    void Liquid(int j, double t, double p, const std::vector<double>& x) {
        if (!m_ok) return;
        double tK;
        if (!InRange(t, p, tK)) return Fail();
        const auto n = static_cast<int32_t>(x.size());
        Phase& phase = m_set.liquid[j - 1];
        Start(phase, t);
        phase.dh = 1e-6 * pk::PhaseProperty(pk::Quantity::kEnthalpy, pk::Phase::kLiquid, tK, p, x.data(), n, nullptr) -
                   qxpm::LiquidEnthalpyBase(m_set, t, x.data());
        phase.ds = pk::PhaseProperty(pk::Quantity::kEntropy, pk::Phase::kLiquid, tK, p, x.data(), n, nullptr) -
                   qxpm::LiquidEntropyBase(m_set, t, x.data());
        // The mass density of the liquid of this composition; a liquid without any amount (an absent
        // phase not yet given a composition) takes the equimolar mixture's.
        double amount = 0.0;
        for (double v : x) amount += v;
        const std::vector<double> z = amount > 0.0 ? x : std::vector<double>(x.size(), 1.0 / double(x.size()));
        const double rho = pk::PhaseMolarDensity(pk::Phase::kLiquid, tK, p, z.data(), n, nullptr);
        double mass = 0.0;
        for (size_t i = 0; i < z.size(); ++i) mass += z[i] * m_components[i]->mw;
        LiquidDensity(j, mass / (amount > 0.0 ? amount : 1.0) * rho);
        Check(phase);
    }
    // The free water: pure liquid water.
    void Water(double t, double p) {
        if (!m_ok) return;
        double tK;
        if (!InRange(t, p, tK)) return Fail();
        const pk::Component& w = pk::Lookup("WATER");
        const pk::Pure pure = pk::PureState(w, pk::Phase::kLiquid, tK, p);
        Phase& phase = m_set.liquid[1];
        Start(phase, t);
        phase.dh = 1e-6 * pure.h - qxpm::WaterEnthalpyBase(m_set, t);
        phase.ds = pure.s - qxpm::WaterEntropyBase(m_set, t);
        LiquidDensity(2, w.mw / w.vliq);
        Check(phase);
    }
    void Vapour(double t, double p, const std::vector<double>& y) {
        if (!m_ok) return;
        double tK;
        if (!InRange(t, p, tK)) return Fail();
        const auto n = static_cast<int32_t>(y.size());
        Phase& phase = m_set.vapour;
        Start(phase, t);
        phase.dh = 1e-6 * pk::PhaseProperty(pk::Quantity::kEnthalpy, pk::Phase::kGas, tK, p, y.data(), n, nullptr) -
                   qxpm::VapourEnthalpyBase(m_set, t, y.data());
        phase.ds = pk::PhaseProperty(pk::Quantity::kEntropy, pk::Phase::kGas, tK, p, y.data(), n, nullptr) -
                   qxpm::VapourEntropyBase(m_set, t, p, y.data());
        const double rho = pk::PhaseMolarDensity(pk::Phase::kGas, tK, p, y.data(), n, nullptr);
        phase.z = 100.0 * p / (rho * qxpm::kR * tK);
        Check(phase);
    }
    // The K-values between the vapour and liquid j.
    void KValues(int j, double t, double p, const std::vector<double>& k) {
        if (!m_ok) return;
        std::vector<double>& a = m_set.liquid[j - 1].a;
        a.resize(k.size());
        for (size_t i = 0; i < k.size(); ++i) {
            a[i] = std::log(k[i]) + std::log(p) - qxpm::KTemperatureTerm(m_set.components[i], t);
            if (!std::isfinite(a[i])) Fail();
        }
    }
    void WaterKValue(double t, double p, double k) {
        if (m_ok) m_set.aWater = std::log(k) + std::log(p) - qxpm::KTemperatureTerm(m_set.water, t);
        if (!std::isfinite(m_set.aWater)) Fail();
    }

    // The liquid identification method: true for key components, false for density.
    bool KeyComponentMethod(int32_t k) {
        const std::string method = FieldText(m_call.Field(k, 0));
        if (SameText(method, "Key components")) return true;
        if (!SameText(method, "Density")) Fail();
        return false;
    }
    // The key components, m fields from dimension d: each names a component of the list and is
    // handed back in the list's spelling. A name the list does not hold fails the call when key
    // components identify the liquids, as do fields that name none at all, and is left as it is
    // otherwise; blank fields stay blank.
    void KeyComponents(int32_t k, int32_t d, bool required) {
        const int32_t m = m_call.dims[d];
        bool any = false;
        for (int32_t e = 0; e < m; ++e) {
            char* field = m_call.Field(k, e);
            const std::string name = FieldText(field);
            if (name.empty()) continue;
            const char* found = nullptr;
            for (int32_t i = 0; i < zkt_component_count() && !found; ++i)
                if (SameText(name, zkt_component_name(i))) found = zkt_component_name(i);
            if (found)
                m_texts.emplace_back(field, found);
            else if (required)
                Fail();
            any = any || found != nullptr;
        }
        if (required && !any) Fail();
    }

    // Commits the set, hands the inputs back and writes the outputs: the link, then the others.
    bool Finish(int32_t* owned, std::initializer_list<double> more = {}) {
        if (!m_ok) return false;
        for (double v : more)
            if (!std::isfinite(v)) return false;
        const int32_t id = Commit(std::move(m_set), owned);
        if (id == 0) return false;
        if (m_handBack) {
            for (auto& [cell, value] : m_values) *cell = value;
            for (auto& [field, text] : m_texts) {
                std::memset(field, ' ', kTextWidth);
                std::memcpy(field, text.data(), std::min<size_t>(text.size(), kTextWidth));
            }
        }
        m_call.Out(0) = id;
        int32_t o = 1;
        for (double v : more) m_call.Out(o++) = v;
        return true;
    }

private:
    // T (C) to K, and whether T and P lie where the property library answers.
    static bool InRange(double t, double p, double& tK) {
        tK = qxpm::Kelvin(t);
        return tK >= pk::kTMin && tK <= pk::kTMax && p >= pk::kPMin && p <= pk::kPMax;
    }
    void Check(const Phase& p) {
        if (!(std::isfinite(p.dh) && std::isfinite(p.ds) && std::isfinite(p.z) && p.z > 0.0 && std::isfinite(p.rho0)))
            Fail();
    }
    void Start(Phase& p, double t) {
        p.fitted = true;
        p.t0 = t;
    }
    void LiquidDensity(int j, double rho) {
        if (!(rho > 0.0)) Fail();
        m_set.liquid[j - 1].rho0 = rho;
    }
    double Within(double* cell, double lower, double upper) {
        const double v = *cell;
        if (!std::isfinite(v)) {
            m_ok = false;
            return v;
        }
        const double w = std::fmin(std::fmax(v, lower), upper);
        if (w != v) m_values.emplace_back(cell, w);
        return w;
    }
    std::vector<double> Vector(int32_t k, int32_t d, double lower, double upper) {
        const int32_t n = m_call.dims[d];
        if (n != static_cast<int32_t>(m_components.size())) m_ok = false;
        std::vector<double> v;
        for (int32_t e = 0; e < n && m_ok; ++e) v.push_back(Within(m_call.Cell(k) + e, lower, upper));
        v.resize(m_components.size());
        return v;
    }

    Call m_call;
    bool m_handBack;
    bool m_ok = true;
    LocalSet m_set;
    std::vector<const pk::Component*> m_components;
    std::vector<std::pair<double*, double>> m_values;
    std::vector<std::pair<char*, std::string>> m_texts;
};

// The stand-in property library's thermodynamics, which the fits follow for the equilibrium ratios
// (the K-values handed in are the local model's own under the local property mode, so they cannot
// be what it is fitted to). A liquid is of one class, the water's or the others', as that library's
// rule gives it (components.h).
bool IsWater(size_t i) { return pk::IsWater(pk::At(static_cast<int32_t>(i))); }

std::vector<bool> Water(size_t n) {
    std::vector<bool> water(n);
    for (size_t i = 0; i < n; ++i) water[i] = IsWater(i);
    return water;
}

// K_i = g_i Psat_i(T) / P of a liquid, with the activity coefficients of the liquid's class.
enum class LiquidClass { kOthers, kWater, kIdeal };
LiquidClass ClassOf(bool waterClass) { return waterClass ? LiquidClass::kWater : LiquidClass::kOthers; }
std::vector<double> RigorousKValues(double t, double p, size_t n, LiquidClass liquid) {
    const pk::Solubility solubility = pk::SolubilitiesAt(t);
    std::vector<double> k(n);
    for (size_t i = 0; i < n; ++i) {
        const double g = liquid == LiquidClass::kIdeal
                             ? 0.0
                             : pk::ActivityIn(IsWater(i), liquid == LiquidClass::kWater, solubility).ln;
        k[i] = std::exp(pk::LnVaporPressure(pk::At(static_cast<int32_t>(i)), qxpm::Kelvin(t)) + g - std::log(p));
    }
    return k;
}
// The class of a liquid beside the vapour y at T and P, by the rule (components.h,
// WaterClassBesideVapour), as the relations choose it.
LiquidClass ClassBeside(double t, double p, const std::vector<double>& x, const std::vector<double>& y) {
    return ClassOf(pk::WaterClassBesideVapour(x, y, RigorousKValues(t, p, x.size(), LiquidClass::kIdeal),
                                              Water(x.size()), pk::SolubilitiesAt(t)));
}

// Runs one fit; the failure cell is 0 only when it succeeded, and nothing escapes as an exception.
// A fit that cannot get its memory says so to the host, which then does not take it for a failure
// on the inputs.
template <class Body>
void Run(int32_t* ifail, Body body) {
    bool ok = false;
    try {
        ok = body();
    } catch (const std::bad_alloc&) {
        zkt_out_of_memory();
        ok = false;
    } catch (...) {
        ok = false;
    }
    *ifail = ok ? 0 : 1;
}

// Single phases: T, P and the composition (none for free water).
bool SinglePhase(const Call& c, SetKind kind, int32_t* owned) {
    Fitter f(c, kind, false);
    const double t = f.Temperature(0), p = f.Positive(1);
    switch (kind) {
        case SetKind::kLiquid:
        case SetKind::kLiquidEntropy: f.Liquid(1, t, p, f.Fractions(2, 0)); break;
        case SetKind::kVapour:
        case SetKind::kVapourEntropy: f.Vapour(t, p, f.Fractions(2, 0)); break;
        default: f.Water(t, p); break;
    }
    return f.Finish(owned);
}

// Vapour and two liquids, with or without the liquid identification and the key components.
bool ThreePhase(const Call& c, bool keyComponents, int32_t* owned) {
    Fitter f(c, SetKind::kFlash3, true);
    const double t = f.Temperature(0), p = f.Positive(1);
    const auto x1 = f.Fractions(2, 0), x2 = f.Fractions(3, 1), y = f.Fractions(4, 2);
    f.Fraction(5);
    f.Fraction(6);
    f.Ratios(7, 3);
    f.Ratios(8, 4);
    f.Value(9);
    f.Value(10);
    f.Value(11);
    f.Positive(12);
    f.Positive(13);
    f.Positive(14);
    f.Positive(15);
    f.Positive(16);
    f.Positive(17);
    f.Positive(18);
    f.Positive(19);
    f.Flag(20);
    if (keyComponents) f.KeyComponents(22, 5, f.KeyComponentMethod(21));
    f.Liquid(1, t, p, x1);
    f.Liquid(2, t, p, x2);
    f.Vapour(t, p, y);
    f.KValues(1, t, p, RigorousKValues(t, p, x1.size(), ClassBeside(t, p, x1, y)));
    f.KValues(2, t, p, RigorousKValues(t, p, x2.size(), ClassBeside(t, p, x2, y)));
    // The locks are 0: the relations carry each liquid's own K-values, so that Y = Kj Xj is the
    // equilibrium itself. A lock fitted to the state (such as the one that made Y = (1 + LOCKj) Kj Xj
    // hold in sum) would make each liquid's summed relation hold whatever the phase split.
    return f.Finish(owned, {0.0, 0.0});
}

// Two liquids, with or without the liquid identification and the key components.
bool LiquidLiquid(const Call& c, bool keyComponents, int32_t* owned) {
    Fitter f(c, SetKind::kLiquidLiquid, true);
    const double t = f.Temperature(0), p = f.Positive(1);
    const auto x1 = f.Fractions(2, 0), x2 = f.Fractions(3, 1);
    f.Fraction(4);
    f.Fraction(5);
    const auto k = f.Ratios(6, 2);
    if (!f.Ok()) return false;
    f.Value(7);
    f.Value(8);
    f.Positive(9);
    f.Positive(10);
    f.Positive(11);
    f.Positive(12);
    f.Positive(13);
    f.Positive(14);
    if (keyComponents) f.KeyComponents(16, 3, f.KeyComponentMethod(15));
    f.Liquid(1, t, p, x1);
    f.Liquid(2, t, p, x2);
    // The distribution ratios x2 / x1 = g1 / g2 of the liquids' classes (components.h,
    // ClassesOfLiquids).
    const pk::LiquidClasses classes = pk::ClassesOfLiquids(x1, x2, Water(x1.size()), pk::SolubilitiesAt(t));
    const std::vector<double> g1 = RigorousKValues(t, 1.0, x1.size(), ClassOf(classes.water1));
    const std::vector<double> g2 = RigorousKValues(t, 1.0, x2.size(), ClassOf(classes.water2));
    f.Set().cLL.clear();
    for (size_t i = 0; i < k.size(); ++i) f.Set().cLL.push_back(std::log(g1[i] / g2[i]));
    // Both locks are 0, so that X2 = K X1 is the equilibrium itself (a lock fitted to make it hold in
    // sum would leave the split of the liquids free).
    return f.Finish(owned, {0.0, 0.0});
}

}  // namespace

QXPM_EXPORT const qxpm::LocalSet* qxpm_local_set(double link) {
    const auto& sets = Sets();
    if (!(link >= 1.0 && link <= static_cast<double>(sets.size())) || link != std::floor(link)) return nullptr;
    return sets[static_cast<size_t>(link) - 1].get();
}

// The entry points, all with the argument list of interface version 1.
#define QXPM_ENTRY(NAME)                                                                                             \
    QXPM_EXPORT void NAME(double* in, int32_t* dims, double*, int32_t*, const int32_t* offIn, const int32_t* offOut, \
                          int32_t* ifail, int32_t* owned, double*, int32_t*, double*, int32_t*, int32_t*, int32_t*)

// Liquid: T, P, X; DSID.
QXPM_ENTRY(VI55ZE_gpllpr) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kLiquid, owned); });
}
// Vapour: T, P, Y; DSID.
QXPM_ENTRY(VI55ZE_gplvpr) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kVapour, owned); });
}
// Free water: T, P; DSID.
QXPM_ENTRY(VI55ZE_gplwpr) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kWater, owned); });
}
// Entropy of a liquid, a vapour and the free water: as the three above.
QXPM_ENTRY(VI55ZE_gpllsp) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kLiquidEntropy, owned); });
}
QXPM_ENTRY(VI55ZE_gplvsp) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kVapourEntropy, owned); });
}
QXPM_ENTRY(VI55ZE_gplwsp) {
    Run(ifail, [&] { return SinglePhase({in, dims, offIn, offOut}, SetKind::kWaterEntropy, owned); });
}

// Vapour and liquid: T, P, X, Y, LF, K, HL, HV, RHOML, RHOV, MWL, MWV, the damping flag; DSID.
QXPM_ENTRY(VI55ZE_gpl2pf) {
    Run(ifail, [&] {
        Fitter f({in, dims, offIn, offOut}, SetKind::kFlash2, true);
        const double t = f.Temperature(0), p = f.Positive(1);
        const auto x = f.Fractions(2, 0), y = f.Fractions(3, 1);
        f.Fraction(4);
        const auto k = f.Ratios(5, 2);
        f.Value(6);
        f.Value(7);
        f.Positive(8);
        f.Positive(9);
        f.Positive(10);
        f.Positive(11);
        f.Flag(12);
        f.Liquid(1, t, p, x);
        f.Vapour(t, p, y);
        // Raoult's K-values of the library's two-phase model: one liquid, no activity.
        f.KValues(1, t, p, RigorousKValues(t, p, k.size(), LiquidClass::kIdeal));
        return f.Finish(owned);
    });
}

// Vapour, liquid and free water: T, P, X1, Y, LF1, LF2, K1, K2W, HL1, HL2, HV, RHOML1, RHOML2,
// RHOL1, RHOL2, RHOV, MWL1, MWV; DSID.
QXPM_ENTRY(VI55ZE_gpl2pw) {
    Run(ifail, [&] {
        Fitter f({in, dims, offIn, offOut}, SetKind::kFlash2W, true);
        const double t = f.Temperature(0), p = f.Positive(1);
        const auto x1 = f.Fractions(2, 0), y = f.Fractions(3, 1);
        f.Fraction(4);
        f.Fraction(5);
        const size_t n = f.Ratios(6, 2).size();
        f.Ratio(7);
        f.Value(8);
        f.Value(9);
        f.Value(10);
        f.Positive(11);
        f.Positive(12);
        f.Positive(13);
        f.Positive(14);
        f.Positive(15);
        f.Positive(16);
        f.Positive(17);
        f.Liquid(1, t, p, x1);
        f.Water(t, p);
        f.Vapour(t, p, y);
        // Liquid 1 beside the free water, a pure water liquid, is of the class that the rule gives
        // it there (components.h).
        if (!f.Ok()) return false;
        f.KValues(1, t, p, RigorousKValues(t, p, n, ClassOf(pk::kWaterClassBesideFreeWater)));
        f.WaterKValue(t, p, std::exp(pk::LnVaporPressure(pk::Lookup("WATER"), qxpm::Kelvin(t)) - std::log(p)));
        return f.Finish(owned);
    });
}

// Vapour and two liquids: T, P, X1, X2, Y, LF1, LF2, K1, K2, HL1, HL2, HV, RHOML1, RHOML2, RHOL1,
// RHOL2, RHOV, MWL1, MWL2, MWV, the damping flag [, LIQIDMETHOD, the key components]; DSID, LOCK1,
// LOCK2.
QXPM_ENTRY(VI55ZE_gpl3pf) {
    Run(ifail, [&] { return ThreePhase({in, dims, offIn, offOut}, false, owned); });
}
QXPM_ENTRY(VI55ZE_gpl3pfkc) {
    Run(ifail, [&] { return ThreePhase({in, dims, offIn, offOut}, true, owned); });
}

// Two liquids: T, P, X1, X2, LF1, LF2, K, HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2, MWL1, MWL2
// [, LIQIDMETHOD, the key components]; DSID, LOCK1, LOCK2.
QXPM_ENTRY(VI55ZE_gpllle) {
    Run(ifail, [&] { return LiquidLiquid({in, dims, offIn, offOut}, false, owned); });
}
QXPM_ENTRY(VI55ZE_gplllekc) {
    Run(ifail, [&] { return LiquidLiquid({in, dims, offIn, offOut}, true, owned); });
}

// Liquid and free water: T, P, X1, LF1, LF2, KLW, HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2, MWL1; DSID.
QXPM_ENTRY(VI55ZE_gpllwe) {
    Run(ifail, [&] {
        Fitter f({in, dims, offIn, offOut}, SetKind::kLiquidWater, true);
        const double t = f.Temperature(0), p = f.Positive(1);
        const auto x1 = f.Fractions(2, 0);
        f.Fraction(3);
        f.Fraction(4);
        f.Ratio(5);
        f.Value(6);
        f.Value(7);
        f.Positive(8);
        f.Positive(9);
        f.Positive(10);
        f.Positive(11);
        f.Positive(12);
        f.Liquid(1, t, p, x1);
        f.Water(t, p);
        // x2 / x1 of the water between liquid 1 and the free water: its activity coefficient in
        // liquid 1, of the class that the rule gives the liquid beside free water (components.h).
        if (!f.Ok()) return false;
        f.Set().cLW = pk::ActivityIn(true, pk::kWaterClassBesideFreeWater, pk::SolubilitiesAt(t)).ln;
        return f.Finish(owned);
    });
}
