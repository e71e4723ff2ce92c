// The energy and density procedures: every class's argument table, names and procedure equations,
// and calls end to end through the stand-in property library: values, derivatives from the entry,
// forward differences, the matrix arguments of the 16-argument list and a vector output.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Owner;
using proctest::Set;
using proctest::Store;

constexpr double kR = 8.31446;  // kJ/kmol/K, as the stand-in takes it
constexpr double kT0 = 298.15;  // K
constexpr double kP0 = 1.01325;
constexpr double kUnset = -12345.0;
const double kFailed = std::numeric_limits<double>::quiet_NaN();

// The template's total dimensions and interface version of a class.
template <class P, int I, int O, int D, class B, int V>
constexpr std::array<int, 2> TemplateArgs(const QX_ProcedureTemplate<P, I, O, D, B, V>*) {
    return {D, V};
}

template <class W>
std::string Shape() {
    const auto [dims, version] = TemplateArgs(static_cast<const W*>(nullptr));
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " (" + std::to_string(dims) + ") var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    s += " v" + std::to_string(version);
    if (W::kMode != 0) s += " mode " + std::to_string(W::kMode);
    return s + (W::ReturnsDerivatives() ? " derivatives" : "");
}

// One variable per element of every argument of W (value 0), declared as its argument table says: a
// vector or matrix argument takes the next sizes of the list given, in order.
template <class W>
class Bound {
public:
    explicit Bound(const std::vector<int32_t>& sizes) {
        size_t next = 0;
        for (int a = 0; a < W::TotalArgs(); ++a) {
            m_dims.emplace_back();
            int64_t count = 1;
            for (int d = 0; d < W::Dimensions(a); ++d) {
                m_dims.back().push_back(sizes.at(next));
                count *= sizes.at(next++);
            }
            m_args.emplace_back();
            for (int64_t e = 0; e < count; ++e) {
                m_args.back().push_back(&m_store.emplace_back());
                Set(m_store.back(), 0.0);
            }
        }
    }
    template <class D>
    void operator()(D& w) const {
        for (size_t a = 0; a < m_args.size(); ++a) {
            if (m_dims[a].empty()) {
                w.Argument(*m_args[a][0]);
                continue;
            }
            w.Argument();
            for (int32_t size : m_dims[a]) w.SetDimensionSize(size);
            for (QX_REALVARIABLE* v : m_args[a]) w.Element(*v);
        }
    }
    QX_REALVARIABLE& operator()(int arg, size_t element = 0) {
        return *m_args.at(static_cast<size_t>(arg)).at(element);
    }
    size_t Elements(int arg) const { return m_args.at(static_cast<size_t>(arg)).size(); }
    void Values(int arg, const std::vector<double>& values) {
        for (size_t e = 0; e < values.size(); ++e) Set((*this)(arg, e), values[e]);
    }

private:
    std::deque<QX_REALVARIABLE> m_store;
    std::vector<std::vector<QX_REALVARIABLE*>> m_args;
    std::vector<std::vector<int32_t>> m_dims;
};

// Calls of an entry, and the call type of its last call, from the host's trace.
int Calls(const qxrec::Recorder& trace, const std::string& entry) {
    int n = 0;
    for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcEntry})) n += r.name == entry;
    return n;
}
int LastType(const qxrec::Recorder& trace, const std::string& entry) {
    int type = -1;
    for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck}))
        if (r.name == entry) type = r.n1;
    return type;
}

// The names, the list pointer and the equations of one class: its equation names and nonzeros for
// arguments of the given sizes, every input a solver variable.
template <class W>
void Check(const char* shape, const char* entry, const std::vector<int32_t>& sizes, const char* equations) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(Shape<W>(), shape);
    QX_COMPONENTLISTNAME list, other;
    W w(false, 0, &list);
    EXPECT_STREQ(w.ProcedureName(), entry);
    EXPECT_STREQ(w.DLLName(), "pkprops");
    EXPECT_EQ(w.ComponentListName(), &list);
    W assigned(false, 0, &other);
    assigned = w;
    EXPECT_EQ(W(w).ComponentListName(), &list);
    EXPECT_EQ(assigned.ComponentListName(), &list);
    EXPECT_EQ(W(false, 0, nullptr).ComponentListName(), nullptr);

    qxrec::Recorder trace;
    Owner owner;
    Bound<W> b(sizes);
    W counting(true, 0, &list);
    b(counting);
    int32_t n = 0;
    const int32_t nonzeros = counting.NZAndEqnContribution(&owner, 3, n);
    auto* made = new W(false, 0, &list);
    Store(*made, b);
    std::vector<int32_t> pb(256), qb(256);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    made->CreateEquationsAndSetGroup(3, 1, p, q, counter, &owner, "QX_Eqn1", 0);
    made->Release();
    std::string got;
    for (auto& r : trace.Select(&owner, {zkt::EventKind::Equation})) got += r.name + " ";
    got += "nz " + std::to_string(nonzeros);
    EXPECT_EQ(got, equations);
    EXPECT_EQ(n, counter);
    EXPECT_EQ(p - pb.data(), nonzeros);
}

TEST(EnergyProcedureClasses, ArgumentTablesNamesAndEquations) {
    const std::vector<int32_t> phase{3}, polymer{3, 2}, none{};
    const char* one = "QX_Eqn1[1] nz 6";
    const char* polymerOne = "QX_Eqn1[1] nz 10";
    // Enthalpy.
    Check<QXProc_PENTH_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlhx", phase, one);
    Check<QXProc_PENTH_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvhx", phase, one);
    Check<QXProc_PENTH_MOL_WAT>("2/1 types 444 dims 000 (0) var 11 v2 derivatives", "VI55ZE_gpidlhw", none,
                                "QX_Eqn1[1] nz 3");
    Check<QXProc_PENTH_MOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpi2ex", phase, one);
    // Phases that carry polymer: nc + ns + 5 nonzeros.
    Check<QXProc_PENTH_MOL_LIQP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipenth", polymer,
                                 polymerOne);
    Check<QXProc_PENTH_MOL_VAPP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipenthv", polymer,
                                 polymerOne);
    Check<QXProc_PENTR_MOL_LIQP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipent", polymer,
                                 polymerOne);
    Check<QXProc_PCP_MOL_LIQP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipcp", {3, 0},
                               "QX_Eqn1[1] nz 8");
    // Solids; the four attribute matrices over empty component sets count no nonzero.
    Check<QXProc_PENTH_MOL_SOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpisexci", phase, one);
    Check<QXProc_PENTH_MOL_CISOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpisexci", phase, one);
    Check<QXProc_PENTH_MOL_SOL_PK>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpisex", phase, one);
    Check<QXProc_PENTH_MASS_NCSOLID>("7/1 types 44444444 dims 00122220 (9) var 1111111 v4", "ZKT13_gpenth_mass_ncsolid",
                                     {2, 0, 4, 0, 7, 0, 3, 0, 20}, "QX_Eqn1[1] nz 5");
    Check<QXProc_PENTH_MASS_NCSOLID>("7/1 types 44444444 dims 00122220 (9) var 1111111 v4", "ZKT13_gpenth_mass_ncsolid",
                                     {2, 2, 4, 0, 7, 1, 3, 0, 20}, "QX_Eqn1[1] nz 16");
    // Entropy.
    Check<QXProc_PENTR_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvsx", phase, one);
    Check<QXProc_PENTR_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlsx", phase, one);
    Check<QXProc_PENTR_MOL_WAT>("2/1 types 444 dims 000 (0) var 11 v2 derivatives", "VI55ZE_gpidlsw", none,
                                "QX_Eqn1[1] nz 3");
    Check<QXProc_PENTR_MOL_SOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpissx", phase, one);
    Check<QXProc_PENTR_MOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpi2sx", phase, one);
    // Gibbs energy; the ideal-gas class has one equation per output element, none without one.
    Check<QXProc_PGIBBS_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlgx", phase, one);
    Check<QXProc_PGIBBS_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvgx", phase, one);
    Check<QXProc_PGIBBS_MOL_SOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpisgx", phase, one);
    Check<QXProc_PGIBB_MOL_SOL>("3/1 types 4444 dims 0010 (1) var 111 v2", "VI55ZE_gpisgx", phase, one);
    Check<QXProc_PGIBBS_MOL_IDLGAS>("2/1 types 444 dims 011 (2) var 11 v2", "VI55ZE_gpizgx_idlgas", {3, 3},
                                    "QX_Eqn1[1_1] QX_Eqn1[1_2] QX_Eqn1[1_3] nz 15");
    Check<QXProc_PGIBBS_MOL_IDLGAS>("2/1 types 444 dims 011 (2) var 11 v2", "VI55ZE_gpizgx_idlgas", {0, 0}, "nz 0");
    // Heat capacities.
    Check<QXProc_PCP_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlcp", phase, one);
    Check<QXProc_PCP_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvcp", phase, one);
    Check<QXProc_PCV_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlcv", phase, one);
    Check<QXProc_PCV_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvcv", phase, one);
    // Densities and the molar weight (over no component, the output alone).
    Check<QXProc_PDENS_MOL_LIQ>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidlmx", phase, one);
    Check<QXProc_PDENS_MOL_VAP>("3/1 types 4444 dims 0010 (1) var 111 v2 derivatives", "VI55ZE_gpidvmx", phase, one);
    Check<QXProc_PDENS_MOL_WAT>("2/1 types 444 dims 000 (0) var 11 v2 derivatives", "VI55ZE_gpidlmw", none,
                                "QX_Eqn1[1] nz 3");
    Check<QXProc_PMOLWEIGHT>("1/1 types 44 dims 10 (1) var 1 v2", "VI55ZE_gpi0wx", phase, "QX_Eqn1[1] nz 4");
    Check<QXProc_PMOLWEIGHT>("1/1 types 44 dims 10 (1) var 1 v2", "VI55ZE_gpi0wx", {0}, "QX_Eqn1[1] nz 1");
    Check<QXProc_PDENS_MOL_LIQP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipden", polymer,
                                 polymerOne);
    Check<QXProc_PDENS_MOL_VAPP>("6/1 types 4444444 dims 0010100 (2) var 111111 v2", "VI55ZE_gpipdenv", polymer,
                                 polymerOne);
    Check<QXProc_PDENS_MOL_SOL_PK>("3/1 types 4444 dims 0010 (1) var 001 v2", "VI55ZE_gpismx", phase, one);
}

// One call of W over the components (null: no list) with the given input values, a vector's values
// giving its size; the entry's result, or NaN when the call failed.
template <class W>
double Evaluate(const char* components, const std::vector<std::vector<double>>& inputs) {
    QX_COMPONENTLISTNAME list;
    if (components) list.Reset(QX_StrSetValue(components));
    std::vector<int32_t> sizes;
    for (int a = 0; a < W::InputArgs(); ++a)
        if (W::Dimensions(a) == 1) sizes.push_back(static_cast<int32_t>(inputs[static_cast<size_t>(a)].size()));
    Bound<W> b(sizes);
    for (int a = 0; a < W::InputArgs(); ++a) b.Values(a, inputs[static_cast<size_t>(a)]);
    W w(false, 0, components ? &list : nullptr);
    Store(w, b);
    double r = kUnset;
    int32_t count = 0;
    return w.Residuals(&r, count) < 0 ? kFailed : -r;
}

// The K-values of the model's flashes at T (C) and P (bar) over the components, from the K-value
// procedure of the flash family: the vapour pressures the energy entries must agree with.
std::vector<double> KValues(const char* components, double tC, double p) {
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue(components));
    const auto n = static_cast<int32_t>(list.v().SetSize());
    Bound<QXProc_PKVALUES> b({n, n, n});
    b.Values(0, {tC});
    b.Values(1, {p});
    b.Values(2, std::vector<double>(static_cast<size_t>(n), 1.0 / n));
    b.Values(3, std::vector<double>(static_cast<size_t>(n), 1.0 / n));
    QXProc_PKVALUES w(false, 0, &list);
    Store(w, b);
    std::vector<double> k(static_cast<size_t>(n), kFailed);
    int32_t count = 0;
    if (w.Residuals(k.data(), count) < 0) return {};
    for (double& e : k) e = -e;
    return k;
}

// Water in the stand-in's model: heat capacity, heat of vaporisation at Tb (Watson's relation with
// exponent 0.38 at other temperatures), normal boiling point, critical temperature, Gibbs energy of
// formation and liquid volume.
struct Water {
    static constexpr double cp = 33.6, hvap = 40650, tb = 373.15, tc = 647.10, gf = -228572, v = 0.0181;
    static double Vaporisation(double tK) { return hvap * std::pow((tc - tK) / (tc - tb), 0.38); }
};

struct ValueCase {
    const char* what;
    double got;
    double expected;
};

TEST(EnergyProcedureCalls, ValuesFromTheStandIn) {
    const char* water = "WATER\"";
    const char* waterMethanol = "WATER\"METHANOL\"";
    const double liquidWater25 = -Water::Vaporisation(kT0) * 1e-6;
    const double gasDensity = 100 * kP0 / (kR * kT0);
    // The entropy of a gas component at 25 C counts from its Gibbs energy of formation.
    const double gasEntropy = 0.5 * (228572 / kT0 - kR * std::log(2 / kP0)) +
                              0.5 * (162240 / kT0 - kR * std::log(2 / kP0)) + kR * std::log(2.0);
    const std::vector<ValueCase> cases = {
        // Enthalpy counts from the ideal gas at 25 C; the liquid lacks the heat of vaporisation.
        {"gas enthalpy", Evaluate<QXProc_PENTH_MOL_VAP>(water, {{125}, {kP0}, {1}}), Water::cp * 100 * 1e-6},
        {"liquid enthalpy", Evaluate<QXProc_PENTH_MOL_LIQ>(water, {{25}, {5}, {1}}), liquidWater25},
        {"free water", Evaluate<QXProc_PENTH_MOL_WAT>(waterMethanol, {{25}, {1}}), liquidWater25},
        {"polymer liquid", Evaluate<QXProc_PENTH_MOL_LIQP>(water, {{25}, {5}, {1}, {0.01}, {5, 7}, {3}}),
         liquidWater25},
        // The mixture without a phase: liquid water at 25 C and 1 bar, gas at 150 C (fractions normalised).
        {"mixture, liquid", Evaluate<QXProc_PENTH_MOL>(water, {{25}, {1}, {1}}), liquidWater25},
        {"mixture, gas", Evaluate<QXProc_PENTH_MOL>(water, {{150}, {1}, {2}}), Water::cp * 125 * 1e-6},
        // Solids: the liquid less a heat of fusion of 0.2 times the heat of vaporisation at Tb.
        {"solid", Evaluate<QXProc_PENTH_MOL_SOL_PK>(water, {{25}, {1}, {1}}), liquidWater25 - 0.2 * 40650e-6},
        {"CI solid", Evaluate<QXProc_PENTH_MOL_CISOL>(water, {{25}, {1}, {1}}), liquidWater25 - 0.2 * 40650e-6},
        // Entropy of an ideal gas mixture, and a gas component's Gibbs energy at 25 C and 1 atm.
        {"gas entropy", Evaluate<QXProc_PENTR_MOL_VAP>(waterMethanol, {{25}, {2}, {0.5, 0.5}}), gasEntropy},
        {"gas Gibbs energy", Evaluate<QXProc_PGIBBS_MOL_VAP>(water, {{25}, {kP0}, {1}}), Water::gf * 1e-6},
        // Free water is pure liquid water; the two solid Gibbs classes share their entry.
        {"free-water entropy", Evaluate<QXProc_PENTR_MOL_WAT>(waterMethanol, {{70}, {3}}),
         Evaluate<QXProc_PENTR_MOL_LIQ>(water, {{70}, {1}, {1}})},
        {"solid Gibbs energy", Evaluate<QXProc_PGIBBS_MOL_SOL>(water, {{25}, {1}, {1}}),
         Evaluate<QXProc_PGIBB_MOL_SOL>(water, {{25}, {1}, {1}})},
        // Heat capacities: the gas's add up by mole fraction, cv = cp - R; a liquid's cv is its cp.
        {"cp gas", Evaluate<QXProc_PCP_MOL_VAP>(waterMethanol, {{25}, {1}, {0.5, 0.5}}), 0.5 * (33.6 + 44.1)},
        {"cv gas", Evaluate<QXProc_PCV_MOL_VAP>(waterMethanol, {{25}, {1}, {0.5, 0.5}}), 0.5 * (33.6 + 44.1) - kR},
        {"cv liquid", Evaluate<QXProc_PCV_MOL_LIQ>(waterMethanol, {{25}, {1}, {0.5, 0.5}}),
         Evaluate<QXProc_PCP_MOL_LIQ>(waterMethanol, {{25}, {1}, {0.5, 0.5}})},
        {"cp liquid water", Evaluate<QXProc_PCP_MOL_LIQ>(water, {{25}, {1}, {1}}),
         Water::cp + 0.38 * Water::Vaporisation(kT0) / (Water::tc - kT0)},
        {"cp polymer liquid", Evaluate<QXProc_PCP_MOL_LIQP>(water, {{25}, {1}, {1}, {0.01}, {}, {3}}),
         Water::cp + 0.38 * Water::Vaporisation(kT0) / (Water::tc - kT0)},
        // Densities and the molar weight.
        {"liquid density", Evaluate<QXProc_PDENS_MOL_LIQ>(waterMethanol, {{25}, {1}, {0.5, 0.5}}),
         1 / (0.5 * 0.0181 + 0.5 * 0.0407)},
        {"gas density", Evaluate<QXProc_PDENS_MOL_VAP>(waterMethanol, {{25}, {kP0}, {0.5, 0.5}}), gasDensity},
        {"free-water density", Evaluate<QXProc_PDENS_MOL_WAT>(water, {{80}, {3}}), 1 / Water::v},
        {"polymer gas density", Evaluate<QXProc_PDENS_MOL_VAPP>(water, {{25}, {kP0}, {1}, {0.01}, {5}, {3}}),
         gasDensity},
        {"solid density", Evaluate<QXProc_PDENS_MOL_SOL_PK>(water, {{25}, {1}, {1}}), 1 / (0.9 * Water::v)},
        {"molar weight", Evaluate<QXProc_PMOLWEIGHT>(waterMethanol, {{0.5, 0.5}}), 0.5 * (18.015 + 32.042)},
        // The weight of the mixture whatever the scale of its fractions: an absent phase's
        // incipient composition, as small as cryogenic vapour pressures make it, included.
        {"wide fractions", Evaluate<QXProc_PMOLWEIGHT>(waterMethanol, {{2, 0}}), 18.015},
        {"trace fractions", Evaluate<QXProc_PMOLWEIGHT>(waterMethanol, {{3e-22, 1e-22}}),
         0.75 * 18.015 + 0.25 * 32.042},
        // Without a list the entry knows no component: a heavy pseudo-component of weight 100.
        {"no list", Evaluate<QXProc_PMOLWEIGHT>(nullptr, {{1}}), 100},
        // Inputs outside the range: failure.
        {"below -246 C", Evaluate<QXProc_PENTH_MOL_LIQ>(water, {{-247}, {1}, {1}}), kFailed},
        {"above 5000 C", Evaluate<QXProc_PDENS_MOL_VAP>(water, {{5001}, {1}, {1}}), kFailed},
        {"no pressure", Evaluate<QXProc_PENTR_MOL_VAP>(water, {{25}, {0}, {1}}), kFailed},
        {"negative fraction", Evaluate<QXProc_PMOLWEIGHT>(waterMethanol, {{1.1, -0.1}}), kFailed},
        {"no volume", Evaluate<QXProc_PDENS_MOL_LIQ>(waterMethanol, {{25}, {1}, {0, 0}}), kFailed},
        {"negative moment", Evaluate<QXProc_PDENS_MOL_LIQP>(water, {{25}, {1}, {1}, {-1}, {5}, {3}}), kFailed},
        {"no mixture", Evaluate<QXProc_PENTR_MOL>(water, {{25}, {1}, {0}}), kFailed},
        {"a fraction per component", Evaluate<QXProc_PENTH_MOL>(waterMethanol, {{25}, {1}, {1}}), kFailed},
    };
    for (const ValueCase& k : cases) {
        if (std::isnan(k.expected))
            EXPECT_TRUE(std::isnan(k.got)) << k.what << ": " << k.got;
        else
            EXPECT_NEAR(k.got, k.expected, 1e-9 * std::max(1.0, std::fabs(k.expected))) << k.what;
    }
}

// The phases agree with each other and with the flashes: g = h - T s in every phase, a component's
// liquid and gas Gibbs energies differ by -R T ln K with the flash family's K-values (so the two
// meet at the vapour pressure), and the mixture without a phase is the split by those K-values.
TEST(EnergyProcedureCalls, ThePhasesAgreeWithTheFlashes) {
    const char* list = "WATER\"METHANOL\"";
    const std::vector<double> state = {80, 1.0};
    const double tK = 80 + 273.15;
    auto at = [&](std::vector<double> x) { return std::vector<std::vector<double>>{{state[0]}, {state[1]}, x}; };
    const std::vector<double> mix = {0.3, 0.7};
    struct Phase {
        double h, s, g;
    };
    const std::vector<Phase> phases = {
        {Evaluate<QXProc_PENTH_MOL_VAP>(list, at(mix)), Evaluate<QXProc_PENTR_MOL_VAP>(list, at(mix)),
         Evaluate<QXProc_PGIBBS_MOL_VAP>(list, at(mix))},
        {Evaluate<QXProc_PENTH_MOL_LIQ>(list, at(mix)), Evaluate<QXProc_PENTR_MOL_LIQ>(list, at(mix)),
         Evaluate<QXProc_PGIBBS_MOL_LIQ>(list, at(mix))},
        {Evaluate<QXProc_PENTH_MOL_SOL_PK>(list, at(mix)), Evaluate<QXProc_PENTR_MOL_SOL>(list, at(mix)),
         Evaluate<QXProc_PGIBBS_MOL_SOL>(list, at(mix))},
    };
    for (const Phase& p : phases) EXPECT_NEAR(p.g, p.h - tK * p.s * 1e-6, 1e-12);

    const std::vector<double> k = KValues(list, state[0], state[1]);
    ASSERT_EQ(k.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        std::vector<double> pure(2, 0.0);
        pure[i] = 1.0;
        const double difference =
            Evaluate<QXProc_PGIBBS_MOL_VAP>(list, at(pure)) - Evaluate<QXProc_PGIBBS_MOL_LIQ>(list, at(pure));
        EXPECT_NEAR(difference * 1e6, -kR * tK * std::log(k[i]), 1e-6) << i;
    }

    // At 1 bar and 80 C methanol boils and water does not: both phases, x and y from the K-values.
    ASSERT_GT(k[1], 1.0);
    ASSERT_LT(k[0], 1.0);
    const double x0 = (1 - k[1]) / (k[0] - k[1]), y0 = k[0] * x0;
    const double vf = (mix[0] - x0) / (y0 - x0);
    ASSERT_GT(vf, 0.0);
    ASSERT_LT(vf, 1.0);
    const double h = vf * Evaluate<QXProc_PENTH_MOL_VAP>(list, at({y0, 1 - y0})) +
                     (1 - vf) * Evaluate<QXProc_PENTH_MOL_LIQ>(list, at({x0, 1 - x0}));
    const double s = vf * Evaluate<QXProc_PENTR_MOL_VAP>(list, at({y0, 1 - y0})) +
                     (1 - vf) * Evaluate<QXProc_PENTR_MOL_LIQ>(list, at({x0, 1 - x0}));
    EXPECT_NEAR(Evaluate<QXProc_PENTH_MOL>(list, at(mix)), h, 1e-12);
    EXPECT_NEAR(Evaluate<QXProc_PENTR_MOL>(list, at(mix)), s, 1e-9);
}

// Derivatives from the entry: the residual's call is of type 4 and brings them, a Jacobian at the
// same point makes no call and writes 1 and the negated derivatives, which agree with central
// differences of the residual; a pressure that is no solver variable keeps its place in the store
// but not in the row, and is still handed to the entry.
template <class W>
void DerivativesFromTheEntry(const char* entry) {
    SCOPED_TRACE(entry);
    qxrec::Recorder trace;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANOL\"ETHANOL\""));
    const bool vector = W::InputArgs() == 3;
    Bound<W> b(vector ? std::vector<int32_t>{3} : std::vector<int32_t>{});
    b.Values(0, {60});
    b.Values(1, {2});
    if (vector) b.Values(2, {0.5, 0.3, 0.2});
    W w(false, 0, &list);
    Store(w, b);
    double r = kUnset;
    int32_t count = 0;
    ASSERT_EQ(w.Residuals(&r, count), 0);
    EXPECT_EQ(LastType(trace, entry), 4);
    std::vector<double> row(8, kUnset);
    count = 0;
    ASSERT_EQ(w.Jacobian(row.data(), count), 0);
    const int inputs = vector ? 5 : 2;
    EXPECT_EQ(count, 1 + inputs);
    EXPECT_EQ(Calls(trace, entry), 1);
    EXPECT_EQ(row[0], 1.0);
    int column = 1;
    for (int a = 0; a < W::InputArgs(); ++a)
        for (size_t e = 0; e < b.Elements(a); ++e, ++column) {
            QX_REALVARIABLE& v = b(a, e);
            const double x = QX_ProcedureType::Real(v);
            const double h = a == 0 ? 1e-3 : a == 1 ? 1e-5 : 1e-6;
            double up = 0, down = 0;
            Set(v, x + h);
            count = 0;
            w.Residuals(&up, count);
            Set(v, x - h);
            count = 0;
            w.Residuals(&down, count);
            Set(v, x);
            const double numeric = (up - down) / (2 * h);
            EXPECT_NEAR(row[static_cast<size_t>(column)], numeric, 1e-6 * std::fabs(numeric) + 1e-10) << column;
        }

    Fix(b(1));
    W fixed(false, 0, &list);
    Store(fixed, b);
    std::vector<double> skipped(8, kUnset);
    count = 0;
    ASSERT_EQ(fixed.Jacobian(skipped.data(), count), 0);
    EXPECT_EQ(count, inputs);
    std::vector<double> expected(row.begin(), row.begin() + 1 + inputs);
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(std::vector<double>(skipped.begin(), skipped.begin() + inputs), expected);
    EXPECT_EQ(fixed.ArgumentBuffer()[1], 2.0);

    // A change of one mole fraction alone calls again; the free-water entries have none.
    if (vector) {
        const int before = Calls(trace, entry);
        Set(b(2, 1), 0.35);
        count = 0;
        fixed.Residuals(&r, count);
        EXPECT_EQ(Calls(trace, entry), before + 1);
    }
}

TEST(EnergyProcedureCalls, DerivativesFromTheEntry) {
    DerivativesFromTheEntry<QXProc_PENTH_MOL_LIQ>("VI55ZE_gpidlhx");
    DerivativesFromTheEntry<QXProc_PENTH_MOL_VAP>("VI55ZE_gpidvhx");
    DerivativesFromTheEntry<QXProc_PENTH_MOL_WAT>("VI55ZE_gpidlhw");
    DerivativesFromTheEntry<QXProc_PENTR_MOL_VAP>("VI55ZE_gpidvsx");
    DerivativesFromTheEntry<QXProc_PENTR_MOL_LIQ>("VI55ZE_gpidlsx");
    DerivativesFromTheEntry<QXProc_PENTR_MOL_WAT>("VI55ZE_gpidlsw");
    DerivativesFromTheEntry<QXProc_PGIBBS_MOL_LIQ>("VI55ZE_gpidlgx");
    DerivativesFromTheEntry<QXProc_PGIBBS_MOL_VAP>("VI55ZE_gpidvgx");
    DerivativesFromTheEntry<QXProc_PCP_MOL_LIQ>("VI55ZE_gpidlcp");
    DerivativesFromTheEntry<QXProc_PCP_MOL_VAP>("VI55ZE_gpidvcp");
    DerivativesFromTheEntry<QXProc_PCV_MOL_LIQ>("VI55ZE_gpidlcv");
    DerivativesFromTheEntry<QXProc_PCV_MOL_VAP>("VI55ZE_gpidvcv");
    DerivativesFromTheEntry<QXProc_PDENS_MOL_LIQ>("VI55ZE_gpidlmx");
    DerivativesFromTheEntry<QXProc_PDENS_MOL_VAP>("VI55ZE_gpidvmx");
    DerivativesFromTheEntry<QXProc_PDENS_MOL_WAT>("VI55ZE_gpidlmw");
}

// Forward differences of a polymer phase over an empty segment set: the entry gets a segment
// argument of size 0, every call is of type 0, and the Jacobian probes each free input once.
TEST(EnergyProcedureCalls, PolymerPhaseByForwardDifferences) {
    qxrec::Recorder trace;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANOL\""));
    Bound<QXProc_PDENS_MOL_LIQP> b({2, 0});
    b.Values(0, {25});
    b.Values(1, {1});
    b.Values(2, {0.5, 0.5});
    b.Values(3, {0.01});
    b.Values(5, {3});
    QXProc_PDENS_MOL_LIQP w(false, 0, &list);
    Store(w, b);
    EXPECT_EQ(w.DimensionSize(0), 2);
    EXPECT_EQ(w.DimensionSize(1), 0);
    std::vector<double> row(8, kUnset);
    int32_t count = 0;
    ASSERT_EQ(w.Jacobian(row.data(), count), 0);
    EXPECT_EQ(count, 1 + 6);
    EXPECT_EQ(Calls(trace, "VI55ZE_gpipden"), 1 + 6);
    EXPECT_EQ(LastType(trace, "VI55ZE_gpipden"), 0);
    const double rho = 1 / (0.5 * 0.0181 + 0.5 * 0.0407);
    EXPECT_EQ((std::vector<double>{row[0], row[1], row[2], row[5], row[6]}), (std::vector<double>{1, 0, 0, 0, 0}));
    // The residual's derivative: minus the density's, of amount over volume (rho - rho^2 v_i).
    EXPECT_NEAR(row[3], 0.0181 * rho * rho - rho, 1e-4);
    EXPECT_NEAR(row[4], 0.0407 * rho * rho - rho, 1e-4);
    double r = kUnset;
    count = 0;
    EXPECT_EQ(w.Residuals(&r, count), 0);  // nothing changed: no call
    EXPECT_EQ(Calls(trace, "VI55ZE_gpipden"), 7);
    EXPECT_NEAR(r, -rho, 1e-9);
}

// The solid density at the electrolyte flash's standard state: T_25 and P_1 are real parameters, so
// the row holds the density and the mole fractions only, while the entry still gets both values and
// calls again when one of them changes.
TEST(EnergyProcedureCalls, SolidDensityAtParameters) {
    qxrec::Recorder trace;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANOL\""));
    QX_REALPARAMETER t25, p1;
    QX_ProcedureType::SetCurrentValue(t25, 25.0);
    QX_ProcedureType::SetCurrentValue(p1, 1.01325);
    QX_REALVARIABLE x1, x2, rho;
    Set(x1, 1.0);
    Set(x2, 0.0);
    auto declare = [&](auto& w) {
        w.Argument(t25);
        w.Argument(p1);
        proctest::Vector(w, std::vector<QX_REALVARIABLE*>{&x1, &x2});
        w.Argument(rho);
    };
    Owner owner;
    QXProc_PDENS_MOL_SOL_PK counting(true, 0, &list);
    declare(counting);
    int32_t n = 0;
    EXPECT_EQ(counting.NZAndEqnContribution(&owner, 1, n), 2 + 1);
    QXProc_PDENS_MOL_SOL_PK w(false, 0, &list);
    Store(w, declare);
    std::vector<double> row(4, kUnset);
    int32_t count = 0;
    ASSERT_EQ(w.Jacobian(row.data(), count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Calls(trace, "VI55ZE_gpismx"), 1 + 2);
    EXPECT_EQ(w.ArgumentBuffer()[0], 25.0);
    EXPECT_EQ(w.ArgumentBuffer()[1], 1.01325);
    EXPECT_NEAR(w.ArgumentBuffer()[4], 1 / (0.9 * 0.0181), 1e-9);
    QX_ProcedureType::SetCurrentValue(t25, 30.0);
    double r = kUnset;
    count = 0;
    EXPECT_EQ(w.Residuals(&r, count), 0);
    EXPECT_EQ(Calls(trace, "VI55ZE_gpismx"), 4);
}

// The nonconventional solid on the 16-argument list: nine dimension sizes, matrices laid out with
// their component index fastest, call type 0 and forward differences; the attribute values, given or
// not (1e35), do not change the result.
TEST(EnergyProcedureCalls, NonconventionalSolidOnTheVersion4List) {
    qxrec::Recorder trace;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("COAL\"CHAR\""));
    Bound<QXProc_PENTH_MASS_NCSOLID> b({2, 2, 3, 0, 7, 0, 3, 0, 20});
    b.Values(0, {125});
    b.Values(1, {1});
    b.Values(2, {0.25, 0.75});
    b.Values(3, {11, 21, 12, 22, 13, 1e35});  // (component, element), component fastest
    QXProc_PENTH_MASS_NCSOLID w(false, 0, &list);
    Store(w, b);
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < 9; ++i) sizes.push_back(w.DimensionSize(i));
    EXPECT_EQ(sizes, (std::vector<int32_t>{2, 2, 3, 0, 7, 0, 3, 0, 20}));
    double r = kUnset;
    int32_t count = 0;
    ASSERT_EQ(w.Residuals(&r, count), 0);
    EXPECT_NEAR(r, -1.2e-3 * 100, 1e-12);
    const double* matrix = w.ArgumentBuffer() + w.GetOffset(3);
    EXPECT_EQ(std::vector<double>(matrix, matrix + 6), (std::vector<double>{11, 21, 12, 22, 13, 1e35}));
    auto entries = trace.Select(nullptr, {zkt::EventKind::ProcEntry});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].n0, 4);
    EXPECT_EQ(LastType(trace, "ZKT13_gpenth_mass_ncsolid"), 0);

    std::vector<double> row(12, kUnset);
    count = 0;
    ASSERT_EQ(w.Jacobian(row.data(), count), 0);
    EXPECT_EQ(count, 1 + 10);
    EXPECT_EQ(Calls(trace, "ZKT13_gpenth_mass_ncsolid"), 1 + 10);
    EXPECT_NEAR(row[1], -1.2e-3, 1e-6);  // by T
    EXPECT_EQ(row[2], 0.0);              // by P
    EXPECT_NEAR(row[3], -1.2e-3 * 100, 1e-6);
    EXPECT_NEAR(row[4], -1.2e-3 * 100, 1e-6);
    for (size_t k = 5; k < 11; ++k) EXPECT_EQ(row[k], 0.0) << k;

    Set(b(2, 0), -0.25);  // a negative mass fraction is out of range
    count = 0;
    EXPECT_EQ(w.Residuals(&r, count), zkt::kProcFailed);
}

// The ideal-gas Gibbs energies of the components: one result per element of the output the call
// declares, whatever the size of the bracketing list; at 25 C they are the Gibbs energies of
// formation. The mole fractions do not enter them.
TEST(EnergyProcedureCalls, IdealGasGibbsEnergyPerComponent) {
    qxrec::Recorder trace;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANE\"CO2\""));
    for (int32_t n : {3, 2}) {
        SCOPED_TRACE(n);
        Bound<QXProc_PGIBBS_MOL_IDLGAS> b({n, n});
        b.Values(0, {25});
        b.Values(1, std::vector<double>(static_cast<size_t>(n), 1.0 / n));
        QXProc_PGIBBS_MOL_IDLGAS w(false, 0, &list);
        Store(w, b);
        EXPECT_EQ(w.ArgumentUnits(), 1 + 2 * n);
        std::vector<double> r(4, kUnset);
        int32_t count = 0;
        ASSERT_EQ(w.Residuals(r.data(), count), 0);
        EXPECT_EQ(count, n);
        const std::vector<double> formation = {-0.228572, -0.05046, -0.394359};
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) EXPECT_NEAR(r[k], -formation[k], 1e-12) << k;
        EXPECT_EQ(r[static_cast<size_t>(n)], kUnset);

        const int before = Calls(trace, "VI55ZE_gpizgx_idlgas");
        std::vector<double> rows(32, kUnset);
        count = 0;
        ASSERT_EQ(w.Jacobian(rows.data(), count), 0);
        const int width = 2 + n;
        EXPECT_EQ(count, n * width);
        EXPECT_EQ(Calls(trace, "VI55ZE_gpizgx_idlgas"), before + 1 + n);
        // By T: -dG/dT, the entropy, which at 25 C is -Gf / T0; by each mole fraction: 0.
        EXPECT_NEAR(rows[1], 228572.0 / kT0 * 1e-6, 1e-9);
        for (int row = 0; row < n; ++row)
            for (int col = 2; col < width; ++col)
                EXPECT_EQ(rows[static_cast<size_t>(row * width + col)], 0.0) << row << "," << col;
    }
}

// Without a list the call is not bracketed.
TEST(EnergyProcedureCalls, NoListNoBracketing) {
    qxrec::Recorder trace;
    EXPECT_DOUBLE_EQ(Evaluate<QXProc_PMOLWEIGHT>(nullptr, {{0.5}}), 100.0);
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), 0u);
    EXPECT_EQ(Calls(trace, "VI55ZE_gpi0wx"), 1);
    Evaluate<QXProc_PMOLWEIGHT>("WATER\"", {{0.5}});
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), 1u);
}

// Every entry of the stand-in property library that takes a state answers with finite values (and
// derivatives, where it returns them) wherever the temperature and pressure variable types' bounds
// allow: -246 C to 5000 C, 1e-30 to 5e6 bar, for pure, trace and mixed compositions with a
// pseudo-component among them.
template <class W>
std::string Sweep(const char* components, int32_t n, const std::vector<int32_t>& sizes, double tC, double p,
                  const std::vector<double>& x) {
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue(components));
    Bound<W> b(sizes);
    b.Values(0, {tC});
    if (W::InputArgs() > 1 && W::Dimensions(1) == 0) b.Values(1, {p});
    for (int a = 1; a < W::InputArgs(); ++a)
        if (b.Elements(a) == static_cast<size_t>(n)) b.Values(a, x);
    W w(false, 0, &list);
    Store(w, b);
    std::vector<double> r(1024, kUnset);
    int32_t count = 0;
    if (w.Residuals(r.data(), count) < 0) return "failed";
    for (int32_t k = 0; k < count; ++k)
        if (!std::isfinite(r[static_cast<size_t>(k)])) return "no finite value";
    if (!W::ReturnsDerivatives()) return "";
    std::vector<double> j(4096, kUnset);
    count = 0;
    if (w.Jacobian(j.data(), count) < 0) return "derivatives failed";
    for (int32_t k = 0; k < count; ++k)
        if (!std::isfinite(j[static_cast<size_t>(k)])) return "no finite derivative";
    return "";
}

TEST(EnergyProcedureCalls, FiniteOverTheVariableTypesBounds) {
    const char* components = "WATER\"METHANE\"HEAVY-CUT\"";
    constexpr int32_t n = 3;
    using Entry =
        std::string (*)(const char*, int32_t, const std::vector<int32_t>&, double, double, const std::vector<double>&);
    struct Procedure {
        const char* name;
        Entry run;
        std::vector<int32_t> sizes;
    };
    const std::vector<int32_t> phase = {n}, flash = {n, n, n}, pairs = {n, n, n}, each = {n, n};
    const std::vector<Procedure> procedures = {
        {"liquid enthalpy", Sweep<QXProc_PENTH_MOL_LIQ>, phase},
        {"gas enthalpy", Sweep<QXProc_PENTH_MOL_VAP>, phase},
        {"free-water enthalpy", Sweep<QXProc_PENTH_MOL_WAT>, {}},
        {"mixture enthalpy", Sweep<QXProc_PENTH_MOL>, phase},
        {"solid enthalpy", Sweep<QXProc_PENTH_MOL_SOL_PK>, phase},
        {"gas entropy", Sweep<QXProc_PENTR_MOL_VAP>, phase},
        {"liquid entropy", Sweep<QXProc_PENTR_MOL_LIQ>, phase},
        {"mixture entropy", Sweep<QXProc_PENTR_MOL>, phase},
        {"liquid Gibbs energy", Sweep<QXProc_PGIBBS_MOL_LIQ>, phase},
        {"gas Gibbs energy", Sweep<QXProc_PGIBBS_MOL_VAP>, phase},
        {"liquid cp", Sweep<QXProc_PCP_MOL_LIQ>, phase},
        {"gas cv", Sweep<QXProc_PCV_MOL_VAP>, phase},
        {"liquid molar density", Sweep<QXProc_PDENS_MOL_LIQ>, phase},
        {"gas molar density", Sweep<QXProc_PDENS_MOL_VAP>, phase},
        {"liquid mass density", Sweep<QXProc_PDENS_MASS_LIQ>, phase},
        {"gas mass density", Sweep<QXProc_PDENS_MASS_VAP>, phase},
        {"surface tension", Sweep<QXProc_PSURF_TENS>, phase},
        {"vapour pressure", Sweep<QXProc_PVAP_PRESSURE>, phase},
        {"vapour pressures", Sweep<QXProc_PVAP_PRESSURES>, {n}},
        {"liquid conductivity", Sweep<QXProc_PCOND_LIQ>, phase},
        {"gas conductivity", Sweep<QXProc_PCOND_VAP>, phase},
        {"liquid viscosity", Sweep<QXProc_PVISC_LIQ>, phase},
        {"gas viscosity", Sweep<QXProc_PVISC_VAP>, phase},
        {"liquid diffusivities", Sweep<QXProc_PDIFFUS_LIQ>, each},
        {"gas diffusivities", Sweep<QXProc_PDIFFUS_VAP>, each},
        {"K-values", Sweep<QXProc_PKVALUES>, pairs},
        {"flash", Sweep<QXProc_PFLASH>, flash},
    };
    struct Corner {
        double tC, p;
        std::vector<double> x;
    };
    const std::vector<double> pure = {1, 0, 0}, trace = {1e-12, 1e-12, 1 - 2e-12}, mixed = {0.5, 0.3, 0.2};
    std::vector<Corner> corners = {{25, 100, mixed}, {25, 1000, pure}};
    for (double tC : {-246.0, 5000.0})
        for (double p : {1e-30, 5e6})
            for (const auto* x : {&pure, &trace, &mixed}) corners.push_back({tC, p, *x});
    for (const Procedure& procedure : procedures)
        for (const Corner& c : corners)
            EXPECT_EQ(procedure.run(components, n, procedure.sizes, c.tC, c.p, c.x), "")
                << procedure.name << " at " << c.tC << " C, " << c.p << " bar, x1 " << c.x[0];
}

}  // namespace
