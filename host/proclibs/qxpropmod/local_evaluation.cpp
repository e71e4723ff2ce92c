// The evaluation procedures of the stand-in local property-model library: phase properties and
// equilibrium ratios from the local models that the parameter procedures fitted (local_models.h),
// and the vapour-liquid relation y = K x with a vaporization or a Murphree efficiency.
//
// Every entry takes the 14-argument list of interface version 1 (offsets from 1, texts as
// blank-padded 40-character fields). The local evaluations find their model through the link (an
// input, the number of a fitted set), evaluate the documented form and, on a call of type 4, write
// the derivatives of each result by every input element (row-major, output element by input
// element, a constant counting one element): by the link and by constants they are 0, since the
// link only names the set. Temperatures are in C; a derivative by T is the same per K.
//
// The relations, per component i, with the liquid's lock L (0 where the caller has none):
//   vaporization  r_i = y_i - E_i (1 + L) K_i x_i
//   Murphree      r_i = y_i - YIN_i - E_i ((1 + L) K_i x_i - YIN_i)
// r_i is 0 when the relation holds; the caller's residual is RESID_i - r_i. The relations over the
// component list take K_i = g_i Psat_i(T) / P, the K-values of the stand-in property library (its
// corresponding-states vapour pressure, continued above the critical temperature with the slope
// there), over that library's range of T and P: g_i = 1 with a single liquid ("Vapor-Liquid"); with
// two liquids ("Vapor-Liquid-Liquid") and beside free water g_i is the activity coefficient of the
// component's limited solubility in the liquid (components.h), of the class (the water's liquid or
// the others') that that library's rule gives the liquid: beside the vapour, the class whose
// equilibrium with it the point meets; beside free water, the others'. The per-component relations
// take the local K-value of the named component and liquid. The forms of the first liquid beside
// free water are those of the vaporization and Murphree relations with L = 0; the free water's own
// equilibrium is the caller's.
//
// A call fails through the failure cell, and leaves the outputs as they were, when an input is out
// of its range (a temperature at or below absolute zero or outside the property library's range for
// the relations over the list, a pressure that is not positive, a value that is no number, a
// negative efficiency, 1 + L not positive, a liquid number other than 1 and 2, a phase setting
// without vapour and liquid), when the link names no set or a set without the phase or ratios
// asked for, when a vector's size is not the set's or the list's number of components, when the
// component's name is not in the list, when a result is no finite number, or for a call type the
// entry does not serve (0 for all, 4 for those that return derivatives).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "local_models.h"
#include "zktexp/proclib_services.h"

// The component data and the vapour pressure of the stand-in property library.
#include "../pkprops/components.h"

namespace {

using qxpm::LocalSet;
using qxpm::SetKind;

constexpr int32_t kTextWidth = 40;
constexpr int32_t kValues = 0;
constexpr int32_t kValuesAndDerivatives = 4;

// The range of T (K) and P (bar) of the stand-in property library's ideal model.
using pk::kPMax;
using pk::kPMin;
using pk::kTMax;
using pk::kTMin;

// The argument list of one call.
struct Call {
    double* buffer;
    const int32_t* dimsIn;
    const int32_t* dimsOut;
    const int32_t* offIn;
    const int32_t* offOut;
    double* derivatives;
    int32_t outputs;  // output elements
    int32_t inputs;   // input elements, a constant counting one
    int32_t type;

    double In(int32_t k) const { return buffer[offIn[k] - 1]; }
    const double* InVector(int32_t k) const { return buffer + offIn[k] - 1; }
    int32_t Integer(int32_t k) const {
        int32_t v;
        std::memcpy(&v, buffer + offIn[k] - 1, sizeof v);
        return v;
    }
    // A text field without its trailing blanks.
    std::string Text(int32_t k) const {
        const char* field = reinterpret_cast<const char*>(buffer + offIn[k] - 1);
        size_t n = strnlen(field, kTextWidth);
        while (n > 0 && field[n - 1] == ' ') --n;
        return std::string(field, n);
    }
    double* Out() const { return buffer + offOut[0] - 1; }
};

bool SameText(const std::string& a, const char* b) {
    if (b == nullptr || a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
    }
    return true;
}

bool FreeWater(const LocalSet& s) {
    return s.kind == SetKind::kWater || s.kind == SetKind::kFlash2W || s.kind == SetKind::kWaterEntropy ||
           s.kind == SetKind::kLiquidWater;
}

// One evaluation: reads and checks the inputs, collects the results and their derivatives, and at
// the end writes them, or fails and writes nothing.
class Evaluation {
public:
    // elements: the number of input elements of each input argument, in argument order; outputs:
    // the number of output elements.
    Evaluation(const Call& c, const std::vector<int32_t>& elements, int32_t outputs, bool returnsDerivatives)
        : m_call(c) {
        int32_t column = 0;
        for (int32_t n : elements) {
            m_first.push_back(column);
            column += n;
        }
        m_columns = column;
        if (c.type != kValues && !(returnsDerivatives && c.type == kValuesAndDerivatives)) m_ok = false;
        if (outputs < 1 || c.outputs != outputs || c.inputs != m_columns) m_ok = false;
        if (!m_ok) return;
        m_values.assign(static_cast<size_t>(outputs), 0.0);
        m_derivatives.assign(static_cast<size_t>(outputs) * static_cast<size_t>(m_columns), 0.0);
    }

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

    double Value(int32_t k) {
        const double v = m_call.In(k);
        if (!std::isfinite(v)) m_ok = false;
        return v;
    }
    // C, above absolute zero.
    double Temperature(int32_t k) {
        const double t = Value(k);
        if (!(qxpm::Kelvin(t) > 0.0)) m_ok = false;
        return t;
    }
    // C, within the property library's range.
    double RigorousTemperature(int32_t k) {
        const double t = Value(k);
        if (!(qxpm::Kelvin(t) >= kTMin && qxpm::Kelvin(t) <= kTMax)) m_ok = false;
        return t;
    }
    double Pressure(int32_t k) {
        const double p = Value(k);
        if (!(p > 0.0)) m_ok = false;
        return p;
    }
    double RigorousPressure(int32_t k) {
        const double p = Value(k);
        if (!(p >= kPMin && p <= kPMax)) m_ok = false;
        return p;
    }
    double Efficiency(int32_t k) {
        const double e = Value(k);
        if (!(e >= 0.0)) m_ok = false;
        return e;
    }
    // The factor 1 + L of a lock.
    double LockFactor(int32_t k) {
        const double f = 1.0 + Value(k);
        if (!(f > 0.0)) m_ok = false;
        return f;
    }
    int32_t LiquidNumber(int32_t k) {
        const int32_t j = m_call.Integer(k);
        if (j != 1 && j != 2) m_ok = false;
        return j;
    }
    // A vector of n elements, dimension d of the inputs.
    std::vector<double> Vector(int32_t k, int32_t d, size_t n) {
        if (m_call.dimsIn[d] != static_cast<int32_t>(n)) {
            m_ok = false;
            return std::vector<double>(n, 0.0);
        }
        std::vector<double> v(m_call.InVector(k), m_call.InVector(k) + n);
        for (double e : v)
            if (!std::isfinite(e)) m_ok = false;
        return v;
    }
    std::vector<double> Efficiencies(int32_t k, int32_t d, size_t n) {
        std::vector<double> v = Vector(k, d, n);
        for (double e : v)
            if (!(e >= 0.0)) m_ok = false;
        return v;
    }
    // The set that the link names.
    const LocalSet* Link(int32_t k) {
        const LocalSet* s = qxpm_local_set(Value(k));
        if (s == nullptr) m_ok = false;
        return s;
    }
    // The output vector's size must be n.
    void OutputSize(size_t n) {
        if (m_call.dimsOut[0] != static_cast<int32_t>(n)) m_ok = false;
    }
    // Fails unless the condition holds.
    bool Require(bool condition) {
        if (!condition) m_ok = false;
        return m_ok;
    }

    void Result(int32_t row, double v) {
        if (row >= 0 && static_cast<size_t>(row) < m_values.size()) m_values[static_cast<size_t>(row)] = v;
    }
    // The derivative of result row by element e of input argument k.
    void D(int32_t row, int32_t k, double v, int32_t e = 0) {
        if (row < 0 || k < 0 || static_cast<size_t>(k) >= m_first.size()) return;
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(m_columns) +
                          static_cast<size_t>(m_first[static_cast<size_t>(k)] + e);
        if (at < m_derivatives.size()) m_derivatives[at] = v;
    }

    // Writes the results and, on a call of type 4, the derivatives; false when the call fails.
    bool Finish() {
        if (!m_ok) return false;
        for (double v : m_values)
            if (!std::isfinite(v)) return false;
        for (double v : m_derivatives)
            if (!std::isfinite(v)) return false;
        for (size_t i = 0; i < m_values.size(); ++i) m_call.Out()[i] = m_values[i];
        if (m_call.type == kValuesAndDerivatives && m_call.derivatives != nullptr)
            for (size_t i = 0; i < m_derivatives.size(); ++i) m_call.derivatives[i] = m_derivatives[i];
        return true;
    }

private:
    Call m_call;
    int32_t m_columns = 0;
    bool m_ok = true;
    std::vector<int32_t> m_first;
    std::vector<double> m_values;
    std::vector<double> m_derivatives;
};

// Runs one entry; the failure cell is 0 only when it succeeded, and nothing escapes as an exception.
// A entry that cannot get its memory says so to the host, which then does not take it for a failure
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

// ---- the local models ----

// What a set holds; each answers false for no set. Liquid j: fitted, and for j = 2 a liquid of the
// mixture rather than free water.
bool HasLiquid(const LocalSet* s, int32_t j) {
    if (s == nullptr) return false;
    if (j == 1) return s->liquid[0].fitted;
    return j == 2 && s->liquid[1].fitted && !FreeWater(*s);
}
bool HasKValues(const LocalSet* s, int32_t j) { return HasLiquid(s, j) && s->liquid[j - 1].a.size() == s->Count(); }
bool HasFreeWater(const LocalSet* s) { return s && FreeWater(*s) && s->liquid[1].fitted; }
bool HasVapour(const LocalSet* s) { return s && s->vapour.fitted; }
bool IsKind(const LocalSet* s, SetKind kind) { return s && s->kind == kind; }

// d(x ln x)/dx of the forms' mixing term, which is 0 at and below x = 0.
double XLogXSlope(double x) { return x > 0.0 ? std::log(x) + 1.0 : 0.0; }

// T, link, liquid number; mass density.
bool LiquidDensity(const Call& c) {
    Evaluation v(c, {1, 1, 1}, 1, true);
    const double t = v.Temperature(0);
    const LocalSet* s = v.Link(1);
    const int32_t j = v.LiquidNumber(2);
    if (!v.Require(HasLiquid(s, j))) return false;
    v.Result(0, qxpm::LiquidMassDensity(*s, j, t));
    v.D(0, 0, qxpm::DLiquidMassDensityDT(*s, j, t));
    return v.Require(qxpm::LiquidMassDensity(*s, j, t) > 0.0) && v.Finish();
}

// T, x, link, liquid number; molar enthalpy.
bool LiquidEnthalpy(const Call& c) {
    const int32_t n = c.dimsIn[0];
    Evaluation v(c, {1, n, 1, 1}, 1, true);
    const double t = v.Temperature(0);
    const LocalSet* s = v.Link(2);
    const int32_t j = v.LiquidNumber(3);
    if (!v.Require(HasLiquid(s, j))) return false;
    const std::vector<double> x = v.Vector(1, 0, s->Count());
    if (!v.Ok()) return false;
    v.Result(0, qxpm::LiquidEnthalpy(*s, j, t, x.data()));
    double dT = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const qxpm::ComponentData& d = s->components[i];
        dT += 1e-6 * x[i] * d.cp;
        v.D(0, 1, 1e-6 * (d.cp * (qxpm::Kelvin(t) - qxpm::kTref) - d.hvap), static_cast<int32_t>(i));
    }
    v.D(0, 0, dT);
    return v.Finish();
}

// T, x, link; molar entropy of liquid 1.
bool LiquidEntropy(const Call& c) {
    const int32_t n = c.dimsIn[0];
    Evaluation v(c, {1, n, 1}, 1, true);
    const double t = v.Temperature(0);
    const LocalSet* s = v.Link(2);
    if (!v.Require(HasLiquid(s, 1))) return false;
    const std::vector<double> x = v.Vector(1, 0, s->Count());
    if (!v.Ok()) return false;
    v.Result(0, qxpm::LiquidEntropy(*s, 1, t, x.data()));
    double dT = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const qxpm::ComponentData& d = s->components[i];
        dT += x[i] * d.cp / qxpm::Kelvin(t);
        v.D(0, 1, d.cp * std::log(qxpm::Kelvin(t) / qxpm::kTref) - d.hvap / d.tb - qxpm::kR * XLogXSlope(x[i]),
            static_cast<int32_t>(i));
    }
    v.D(0, 0, dT);
    return v.Finish();
}

// x, link; molar weight.
bool MolarWeight(const Call& c) {
    const int32_t n = c.dimsIn[0];
    Evaluation v(c, {n, 1}, 1, true);
    const LocalSet* s = v.Link(1);
    if (!v.Require(s != nullptr)) return false;
    const std::vector<double> x = v.Vector(0, 0, s->Count());
    if (!v.Ok()) return false;
    v.Result(0, qxpm::MolarWeight(*s, x.data()));
    for (size_t i = 0; i < x.size(); ++i) v.D(0, 0, s->components[i].mw, static_cast<int32_t>(i));
    return v.Finish();
}

// T, P, link; vapour molar density.
bool VapourDensity(const Call& c) {
    Evaluation v(c, {1, 1, 1}, 1, true);
    const double t = v.Temperature(0), p = v.Pressure(1);
    const LocalSet* s = v.Link(2);
    if (!v.Require(HasVapour(s))) return false;
    const double rho = qxpm::VapourMolarDensity(*s, t, p);
    v.Result(0, rho);
    v.D(0, 0, -rho / qxpm::Kelvin(t));
    v.D(0, 1, rho / p);
    return v.Finish();
}

// T, P, y, link; vapour molar enthalpy or entropy.
bool VapourProperty(const Call& c, bool entropy) {
    const int32_t n = c.dimsIn[0];
    Evaluation v(c, {1, 1, n, 1}, 1, true);
    const double t = v.Temperature(0), p = v.Pressure(1);
    const LocalSet* s = v.Link(3);
    if (!v.Require(HasVapour(s))) return false;
    const std::vector<double> y = v.Vector(2, 0, s->Count());
    if (!v.Ok()) return false;
    const double theta = qxpm::Kelvin(t);
    double dT = 0.0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double cp = s->components[i].cp;
        dT += entropy ? y[i] * cp / theta : 1e-6 * y[i] * cp;
        v.D(0, 2,
            entropy ? cp * std::log(theta / qxpm::kTref) - qxpm::kR * XLogXSlope(y[i])
                    : 1e-6 * cp * (theta - qxpm::kTref),
            static_cast<int32_t>(i));
    }
    v.D(0, 0, dT);
    if (entropy) {
        v.Result(0, qxpm::VapourEntropy(*s, t, p, y.data()));
        v.D(0, 1, -qxpm::kR / p);
    } else {
        v.Result(0, qxpm::VapourEnthalpy(*s, t, y.data()));
    }
    return v.Finish();
}

enum class WaterProperty { kDensity, kEnthalpy, kEntropy };

// T, link; a property of the free water.
bool Water(const Call& c, WaterProperty q) {
    Evaluation v(c, {1, 1}, 1, true);
    const double t = v.Temperature(0);
    const LocalSet* s = v.Link(1);
    if (!v.Require(HasFreeWater(s))) return false;
    switch (q) {
        case WaterProperty::kDensity:
            v.Result(0, qxpm::WaterMassDensity(*s, t));
            v.D(0, 0, qxpm::DLiquidMassDensityDT(*s, 2, t));
            if (!v.Require(qxpm::WaterMassDensity(*s, t) > 0.0)) return false;
            break;
        case WaterProperty::kEnthalpy:
            v.Result(0, qxpm::WaterEnthalpy(*s, t));
            v.D(0, 0, 1e-6 * s->water.cp);
            break;
        case WaterProperty::kEntropy:
            v.Result(0, qxpm::WaterEntropy(*s, t));
            v.D(0, 0, s->water.cp / qxpm::Kelvin(t));
            break;
    }
    return v.Finish();
}

// d ln K / dT (1/K) of the local K-value forms: dHv / (R theta^2).
double DLnKDT(const qxpm::ComponentData& d, double tC) {
    return d.hvap / (qxpm::kR * qxpm::Kelvin(tC) * qxpm::Kelvin(tC));
}

// T, P, link, liquid number; the K-values of that liquid over the components.
bool KValues(const Call& c) {
    const int32_t n = c.dimsOut[0];
    Evaluation v(c, {1, 1, 1, 1}, n, true);
    const double t = v.Temperature(0), p = v.Pressure(1);
    const LocalSet* s = v.Link(2);
    const int32_t j = v.LiquidNumber(3);
    if (!v.Require(HasKValues(s, j))) return false;
    v.OutputSize(s->Count());
    if (!v.Ok()) return false;
    for (int32_t i = 0; i < n; ++i) {
        const double k = qxpm::KValue(*s, j, static_cast<size_t>(i), t, p);
        v.Result(i, k);
        v.D(i, 0, k * DLnKDT(s->components[static_cast<size_t>(i)], t));
        v.D(i, 1, -k / p);
    }
    return v.Finish();
}

// T, P, link; the K-value of water over the free water.
bool WaterKValue(const Call& c) {
    Evaluation v(c, {1, 1, 1}, 1, true);
    const double t = v.Temperature(0), p = v.Pressure(1);
    const LocalSet* s = v.Link(2);
    if (!v.Require(IsKind(s, SetKind::kFlash2W))) return false;
    const double k = qxpm::WaterKValue(*s, t, p);
    v.Result(0, k);
    v.D(0, 0, k * DLnKDT(s->water, t));
    v.D(0, 1, -k / p);
    return v.Finish();
}

// T, link; the distribution ratios of liquid 2 over liquid 1, which do not vary with T.
bool LiquidLiquidRatios(const Call& c) {
    const int32_t n = c.dimsOut[0];
    Evaluation v(c, {1, 1}, n, true);
    v.Temperature(0);
    const LocalSet* s = v.Link(1);
    if (!v.Require(IsKind(s, SetKind::kLiquidLiquid) && s->cLL.size() == s->Count())) return false;
    v.OutputSize(s->Count());
    if (!v.Ok()) return false;
    for (int32_t i = 0; i < n; ++i) v.Result(i, qxpm::LiquidLiquidRatio(*s, static_cast<size_t>(i)));
    return v.Finish();
}

// T, link; the distribution ratio of water between the free water and liquid 1.
bool WaterRatio(const Call& c) {
    Evaluation v(c, {1, 1}, 1, true);
    v.Temperature(0);
    const LocalSet* s = v.Link(1);
    if (!v.Require(IsKind(s, SetKind::kLiquidWater))) return false;
    v.Result(0, qxpm::WaterRatio(*s));
    return v.Finish();
}

// ---- the vapour-liquid relations ----

// One component's relation and its partial derivatives.
struct Relation {
    double r, dy, dx, de, dLock, dYin, dT, dP;
};

// k with its derivatives kT (1/K) and kP (1/bar); f = 1 + L.
Relation Relate(bool murphree, double y, double x, double e, double f, double yin, double k, double kT, double kP) {
    const double g = f * k * x;  // the vapour fraction in equilibrium with x
    Relation o{};
    o.r = murphree ? y - yin - e * (g - yin) : y - e * g;
    o.dy = 1.0;
    o.dx = -e * f * k;
    o.de = murphree ? -(g - yin) : -g;
    o.dLock = -e * k * x;
    o.dYin = murphree ? e - 1.0 : 0.0;
    o.dT = -e * f * x * kT;
    o.dP = -e * f * x * kP;
    return o;
}

// ln Psat (bar) of the property library's ideal model and its derivative by T, at T (K).
double LnPsat(const pk::Component& c, double tK) { return pk::LnVaporPressure(c, tK); }
double DLnPsatDT(const pk::Component& c, double tK) { return pk::DLnVaporPressureDT(c, tK); }

bool IsWater(int32_t i) { return pk::IsWater(pk::At(i)); }

// The phase settings in which the relation holds between a vapour and a liquid.
bool VapourAndLiquid(const std::string& phases) {
    return SameText(phases, "Vapor-Liquid") || SameText(phases, "Vapor-Liquid-Liquid");
}

// The arguments of a relation: Y, X, E [, L] [, YIN], T, P and, over the component list, the phase
// setting, per component its name, the link and the liquid number.
struct Form {
    bool murphree;
    bool lock;  // false for the forms of the first liquid beside free water
};

struct Positions {
    int32_t y, x, e, lock = -1, yin = -1, t, p, count;
    explicit Positions(Form f) {
        int32_t k = 0;
        y = k++;
        x = k++;
        e = k++;
        if (f.lock) lock = k++;
        if (f.murphree) yin = k++;
        t = k++;
        p = k++;
        count = k;
    }
};

// The relation over the components of the bracketing list, one residual each; the vectors and
// the output have one element per component.
bool RelationOverList(const Call& c, Form form, bool derivatives) {
    const Positions at(form);
    const int32_t n = pk::Count();
    std::vector<int32_t> elements(static_cast<size_t>(at.count), 1);
    for (int32_t k : {at.y, at.x, at.e, at.yin})
        if (k >= 0) elements[static_cast<size_t>(k)] = n;
    if (form.lock) elements.push_back(1);  // the phase setting
    Evaluation v(c, elements, n, derivatives);
    if (!v.Require(n >= 1)) return false;
    const auto un = static_cast<size_t>(n);
    const std::vector<double> y = v.Vector(at.y, 0, un), x = v.Vector(at.x, 1, un), e = v.Efficiencies(at.e, 2, un);
    const std::vector<double> yin = form.murphree ? v.Vector(at.yin, 3, un) : std::vector<double>(un, 0.0);
    const double f = form.lock ? v.LockFactor(at.lock) : 1.0;
    const double t = v.RigorousTemperature(at.t), p = v.RigorousPressure(at.p);
    if (form.lock) v.Require(VapourAndLiquid(c.Text(at.p + 1)));
    v.OutputSize(un);
    if (!v.Ok()) return false;
    const double tK = qxpm::Kelvin(t);
    // With two liquids the liquid is of the class that the property library's rule gives it beside
    // the vapour (components.h, WaterClassBesideVapour), as the direct flash has each liquid,
    // present or incipient; beside free water it is of the class that the rule gives the liquid
    // there.
    const bool twoLiquids = form.lock && SameText(c.Text(at.p + 1), "Vapor-Liquid-Liquid");
    const pk::Solubility solubility = pk::SolubilitiesAt(t);
    bool waterLiquid = pk::kWaterClassBesideFreeWater;
    if (twoLiquids) {
        std::vector<double> ideal(un);
        std::vector<bool> water(un);
        for (size_t i = 0; i < un; ++i) {
            water[i] = IsWater(static_cast<int32_t>(i));
            ideal[i] = f * std::exp(LnPsat(pk::At(static_cast<int32_t>(i)), tK) - std::log(p));
        }
        waterLiquid = pk::WaterClassBesideVapour(x, y, ideal, water, solubility);
    }
    for (int32_t i = 0; i < n; ++i) {
        const auto u = static_cast<size_t>(i);
        const pk::Component& comp = pk::At(i);
        const pk::LnActivity g =
            twoLiquids || !form.lock ? pk::ActivityIn(IsWater(i), waterLiquid, solubility) : pk::LnActivity{0.0, 0.0};
        const double k = std::exp(LnPsat(comp, tK) + g.ln - std::log(p));
        const Relation r =
            Relate(form.murphree, y[u], x[u], e[u], f, yin[u], k, k * (DLnPsatDT(comp, tK) + g.dlnT), -k / p);
        v.Result(i, r.r);
        v.D(i, at.y, r.dy, i);
        v.D(i, at.x, r.dx, i);
        v.D(i, at.e, r.de, i);
        if (form.lock) v.D(i, at.lock, r.dLock);
        if (form.murphree) v.D(i, at.yin, r.dYin, i);
        v.D(i, at.t, r.dT);
        v.D(i, at.p, r.dP);
    }
    return v.Finish();
}

// The relation of one component, named at the position after P, from the local model that the
// link names: its K-value of the given liquid.
bool RelationOfComponent(const Call& c, bool murphree) {
    const Positions at(Form{murphree, true});
    const int32_t name = at.count, link = at.count + 1, liquid = at.count + 2;
    Evaluation v(c, std::vector<int32_t>(static_cast<size_t>(at.count + 3), 1), 1, true);
    const double y = v.Value(at.y), x = v.Value(at.x), e = v.Efficiency(at.e);
    const double f = v.LockFactor(at.lock);
    const double yin = murphree ? v.Value(at.yin) : 0.0;
    const double t = v.Temperature(at.t), p = v.Pressure(at.p);
    const LocalSet* s = v.Link(link);
    const int32_t j = v.LiquidNumber(liquid);
    if (!v.Require(HasKValues(s, j) && pk::Count() == static_cast<int32_t>(s->Count()))) return false;
    const std::string component = c.Text(name);
    int32_t i = 0;
    while (i < pk::Count() && !SameText(component, zkt_component_name(i))) ++i;
    if (!v.Require(i < pk::Count())) return false;
    const auto u = static_cast<size_t>(i);
    const double k = qxpm::KValue(*s, j, u, t, p);
    const Relation r = Relate(murphree, y, x, e, f, yin, k, k * DLnKDT(s->components[u], t), -k / p);
    v.Result(0, r.r);
    v.D(0, at.y, r.dy);
    v.D(0, at.x, r.dx);
    v.D(0, at.e, r.de);
    v.D(0, at.lock, r.dLock);
    if (murphree) v.D(0, at.yin, r.dYin);
    v.D(0, at.t, r.dT);
    v.D(0, at.p, r.dP);
    return v.Finish();
}

}  // namespace

// The entry points, all with the argument list of interface version 1.
#define QXPM_EVALUATION(NAME, BODY)                                                                                \
    QXPM_EXPORT void NAME(double* in, int32_t* dimsIn, double*, int32_t* dimsOut, const int32_t* offIn,            \
                          const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double* derivatives, \
                          int32_t* outputCount, int32_t* inputCount, int32_t* callType) {                          \
        const Call c{in, dimsIn, dimsOut, offIn, offOut, derivatives, *outputCount, *inputCount, *callType};       \
        Run(ifail, [&] { return BODY; });                                                                          \
    }

// Liquids: density (T, DSID, liquid number), enthalpy (T, X, DSID, liquid number), entropy (T, X,
// DSID), molar weight (X, DSID).
QXPM_EVALUATION(VI55ZE_gppldx, LiquidDensity(c))
QXPM_EVALUATION(VI55ZE_gpplex, LiquidEnthalpy(c))
QXPM_EVALUATION(VI55ZE_gpplsx, LiquidEntropy(c))
QXPM_EVALUATION(VI55ZE_gpp0wx, MolarWeight(c))
// The vapour: molar density (T, P, DSID), enthalpy and entropy (T, P, Y, DSID).
QXPM_EVALUATION(VI55ZE_gppvmx, VapourDensity(c))
QXPM_EVALUATION(VI55ZE_gppvex, VapourProperty(c, false))
QXPM_EVALUATION(VI55ZE_gppvsx, VapourProperty(c, true))
// The free water: density, enthalpy and entropy (T, DSID).
QXPM_EVALUATION(VI55ZE_gppwdx, Water(c, WaterProperty::kDensity))
QXPM_EVALUATION(VI55ZE_gppwex, Water(c, WaterProperty::kEnthalpy))
QXPM_EVALUATION(VI55ZE_gppwsx, Water(c, WaterProperty::kEntropy))
// Ratios: K-values of a liquid (T, P, DSID, liquid number), of water over the free water (T, P,
// DSID), distribution ratios of the liquids (T, DSID) and of water (T, DSID).
QXPM_EVALUATION(VI55ZE_gpp0kx, KValues(c))
QXPM_EVALUATION(VI55ZE_gpp0kw, WaterKValue(c))
QXPM_EVALUATION(VI55ZE_gppkll, LiquidLiquidRatios(c))
QXPM_EVALUATION(VI55ZE_gppklw, WaterRatio(c))
// The relations over the component list: Y, X, EFF, LOCK, [YIN,] T, P, VALIDPHASES; and beside
// free water Y, X1, EFF1, [YIN,] T, P, by values only.
QXPM_EVALUATION(VI55ZE_spykxD, RelationOverList(c, Form{false, true}, true))
QXPM_EVALUATION(VI55ZE_spykx_murphreeD, RelationOverList(c, Form{true, true}, true))
QXPM_EVALUATION(VI55ZE_spykxw, RelationOverList(c, Form{false, false}, false))
QXPM_EVALUATION(VI55ZE_spykx_murphreew, RelationOverList(c, Form{true, false}, false))
// The relations per component: Y, X, EFF, LOCK, [YIN,] T, P, the name, DSID, the liquid number.
QXPM_EVALUATION(VI55ZE_spykxl, RelationOfComponent(c, false))
QXPM_EVALUATION(VI55ZE_spykx_murphreel, RelationOfComponent(c, true))
