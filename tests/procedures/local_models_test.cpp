// The evaluation procedures of the local property models and the vapour-liquid relations: their
// argument tables, names and equation labels, and calls end to end through the stand-in libraries:
// the local models that the parameter procedures fitted give back, at the fit point, the values
// they were fitted to, every evaluation's own derivatives agree with differences of its residuals,
// the relation y = K x holds with each efficiency over the component list (with the property
// library's K-values) and per component (with the local K-values), and inputs outside their range
// fail.
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "test_procedures.h"

namespace {

using proctest::Owner;
using proctest::Set;

constexpr double kR = 8.31446;  // kJ/kmol/K

// One argument as a caller passes it: variables (one per element), a constant, a text constant or
// a text option.
struct In {
    enum Kind { kVariables, kInteger, kReal, kText, kOption } kind = kVariables;
    std::vector<double> values;
    int32_t integer = 0;
    double real = 0.0;
    std::string text;
};
In Make(In::Kind kind) {
    In a;
    a.kind = kind;
    return a;
}
In V(std::vector<double> v) {
    In a = Make(In::kVariables);
    a.values = std::move(v);
    return a;
}
In V(double v) { return V(std::vector<double>{v}); }
In Int(int32_t v) {
    In a = Make(In::kInteger);
    a.integer = v;
    return a;
}
In Const(double v) {
    In a = Make(In::kReal);
    a.real = v;
    return a;
}
In Name(std::string text) {
    In a = Make(In::kText);
    a.text = std::move(text);
    return a;
}
In Option(std::string text) {
    In a = Make(In::kOption);
    a.text = std::move(text);
    return a;
}

template <class W>
W* New(bool flag, QX_COMPONENTLISTNAME* list) {
    if constexpr (std::is_constructible_v<W, bool, int32_t, QX_COMPONENTLISTNAME*>)
        return new W(flag, W::kMode, list);
    else
        return new W(flag, W::kMode);
}

// A wrapper of class W whose arguments are declared as a caller declares them.
template <class W>
class Bench {
public:
    Bench(QX_COMPONENTLISTNAME* list, std::vector<In> args) : m_list(list), m_args(std::move(args)) {
        for (In& a : m_args) {
            auto& vars = m_vars.emplace_back();
            for (double v : a.values) {
                Set(m_reals.emplace_back(), v);
                vars.push_back(&m_reals.back());
            }
            if (a.kind == In::kOption) m_options.emplace_back().SetUser(SUValue(a.text.c_str(), SU_TEXT));
        }
        w = New<W>(false, list);
        proctest::Store(*w, [&](W& d) { Declare(d); });
    }
    ~Bench() { w->Release(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void Declare(W& d) {
        auto option = m_options.begin();
        for (size_t pos = 0; pos < m_args.size(); ++pos) {
            const In& a = m_args[pos];
            switch (a.kind) {
                case In::kInteger: d.Argument(a.integer); break;
                case In::kReal: d.Argument(a.real); break;
                case In::kText: d.Argument(a.text.c_str()); break;
                case In::kOption: d.Argument(*option++); break;
                case In::kVariables:
                    if (W::Dimensions(static_cast<int32_t>(pos)) == 0) {
                        d.Argument(*m_vars[pos].at(0));
                    } else {
                        d.Argument();
                        d.SetDimensionSize(static_cast<int32_t>(m_vars[pos].size()));
                        for (QX_REALVARIABLE* v : m_vars[pos]) d.Element(*v);
                    }
                    break;
            }
        }
    }

    // The counting twin: equations and nonzeros as SetUpEquations would add them.
    int32_t Count(QX_ModelTypeEx* owner, int32_t& equations) {
        W* counting = New<W>(true, m_list);
        Declare(*counting);
        const int32_t nz = counting->NZAndEqnContribution(owner, 1, equations);
        counting->Release();
        return nz;
    }

    QX_REALVARIABLE& Var(size_t pos, size_t k = 0) { return *m_vars[pos].at(k); }
    // The input variables in argument order with their positions: the columns of the Jacobian after
    // the output's.
    std::vector<std::pair<int32_t, QX_REALVARIABLE*>> Inputs() const {
        std::vector<std::pair<int32_t, QX_REALVARIABLE*>> v;
        for (int32_t pos = 0; pos < W::InputArgs(); ++pos)
            for (QX_REALVARIABLE* e : m_vars[static_cast<size_t>(pos)]) v.emplace_back(pos, e);
        return v;
    }

    std::vector<double> Residuals(int32_t& result) {
        std::vector<double> r(static_cast<size_t>(w->HostOutputs()));
        int32_t count = 0;
        result = w->Residuals(r.data(), count);
        return r;
    }
    // What the entry returned: the output variables hold 0, so the residuals are the results negated.
    std::vector<double> Results() {
        int32_t result = 0;
        std::vector<double> r = Residuals(result);
        EXPECT_EQ(result, 0) << w->ProcedureName();
        for (double& e : r) e = -e;
        return r;
    }
    // Rows of 1 + free input elements.
    std::vector<double> Jacobian(int32_t& result) {
        std::vector<double> j(static_cast<size_t>(w->HostOutputs() * (w->FreeInputElements() + 1)));
        int32_t count = 0;
        result = w->Jacobian(j.data(), count);
        return j;
    }

    W* w;

private:
    QX_COMPONENTLISTNAME* m_list;
    std::vector<In> m_args;
    std::deque<QX_REALVARIABLE> m_reals;
    std::deque<QX_STRINGPARAMETER> m_options;
    std::vector<std::vector<QX_REALVARIABLE*>> m_vars;
};

template <class W>
std::vector<double> Results(QX_COMPONENTLISTNAME* list, std::vector<In> args) {
    Bench<W> b(list, std::move(args));
    return b.Results();
}

// The Jacobian that the wrapper hands out against central differences of its residuals, column by
// column over the free inputs; the column of the link at position link, which only names the
// fitted set, holds 0.
template <class W>
void ExpectDerivatives(Bench<W>& b, int32_t link = -1) {
    SCOPED_TRACE(b.w->ProcedureName());
    int32_t result = 0;
    const std::vector<double> j = b.Jacobian(result);
    ASSERT_EQ(result, 0);
    const auto inputs = b.Inputs();
    const size_t width = inputs.size() + 1;
    ASSERT_EQ(j.size(), static_cast<size_t>(b.w->HostOutputs()) * width);
    for (size_t c = 0; c < inputs.size(); ++c) {
        if (inputs[c].first == link) {
            for (size_t row = 0; row < j.size() / width; ++row) EXPECT_EQ(j[row * width + c + 1], 0.0) << "link";
            continue;
        }
        QX_REALVARIABLE& v = *inputs[c].second;
        const double x = v.v(), h = 1e-6 * std::fmax(1.0, std::fabs(x));
        Set(v, x + h);
        const std::vector<double> up = b.Residuals(result);
        Set(v, x - h);
        const std::vector<double> down = b.Residuals(result);
        Set(v, x);
        for (size_t row = 0; row < up.size(); ++row) {
            const double central = (up[row] - down[row]) / (2 * h), given = j[row * width + c + 1];
            EXPECT_NEAR(given, central, 1e-6 * std::fmax(1.0, std::fabs(central)))
                << "row " << row << ", input element " << c;
        }
    }
    for (size_t row = 0; row < j.size() / width; ++row) EXPECT_EQ(j[row * width], 1.0);
}

// The call type with which the last call of an entry reached it, from the host's trace.
int32_t LastType(const qxrec::Recorder& trace, const std::string& entry) {
    int32_t type = -1;
    for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck}))
        if (r.name == entry) type = r.n1;
    return type;
}

// ---- argument tables, names and labels ----

template <class W>
std::string Shape() {
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    s += " mode " + std::to_string(W::kMode);
    if (W::ReturnsDerivatives()) s += " derivatives";
    if (W::AlwaysCall()) s += " always";
    if (W::PostsetInputs()) s += " postset";
    if constexpr (std::is_constructible_v<W, bool, int32_t, QX_COMPONENTLISTNAME*>) s += " list";
    return s;
}

struct Observed {
    std::string shape, entry, library, labels;
    int32_t equations = 0, nonzeros = 0;
};

// A class's tables and names, and the labels and counts of one call over two components with the
// given arguments, or else with every real argument a variable (vectors over the components), the
// integers 1 and the texts a component's name.
template <class W>
Observed Observe(std::vector<In> args = {}) {
    Observed o;
    o.shape = Shape<W>();
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("BENZENE\"WATER\""));
    if (args.empty())
        for (int32_t pos = 0; pos < W::TotalArgs(); ++pos)
            args.push_back(W::Type(pos) == qx::proc::INTEGER ? Int(1)
                           : W::Type(pos) == qx::proc::TEXT  ? Name("WATER")
                                                             : V(std::vector<double>(W::Dimensions(pos) ? 2 : 1, 0.5)));
    qxrec::Recorder trace;
    Owner owner;
    Bench<W> b(&list, std::move(args));
    o.entry = b.w->ProcedureName();
    o.library = b.w->DLLName();
    const bool listed = std::is_constructible_v<W, bool, int32_t, QX_COMPONENTLISTNAME*>;
    EXPECT_EQ(b.w->ComponentListName(), listed ? &list : nullptr) << o.entry;
    o.nonzeros = b.Count(&owner, o.equations);
    std::vector<int32_t> pb(256), qb(256);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    b.w->CreateEquationsAndSetGroup(1, 7, p, q, counter, &owner, "Loc", 0);
    for (const auto& r : trace.Select(&owner, {zkt::EventKind::Equation}))
        o.labels += (o.labels.empty() ? "" : " ") + r.name;
    EXPECT_EQ(counter, o.equations) << o.entry;
    EXPECT_EQ(p - pb.data(), o.nonzeros) << o.entry;
    return o;
}

// Expected from the classes' argument tables, with two components and every real input a solver
// variable: (equations) x (free input elements + 1) nonzeros; the per-component relation with the
// lock as a constant has one nonzero fewer.
TEST(LocalModelClasses, ArgumentTablesNamesAndLabels) {
    struct Row {
        const char* name;
        std::function<Observed()> observe;
        const char* shape;
        const char* entry;
        const char* library;
        const char* labels;
        int32_t nonzeros;
    };
    const char* qx = "QXPropMod";
    const char* one = "Loc[1]";
    const char* two = "Loc[1_1] Loc[1_2]";
    const std::vector<Row> rows = {
        {"PDENS_MASS_LIQL", [] { return Observe<QXProc_PDENS_MASS_LIQL>(); },
         "3/1 types 4424 dims 0000 var 110 mode 0 derivatives always", "VI55ZE_gppldx", qx, one, 3},
        {"PENTH_MOL_LIQL", [] { return Observe<QXProc_PENTH_MOL_LIQL>(); },
         "4/1 types 44424 dims 01000 var 1110 mode 0 derivatives always", "VI55ZE_gpplex", qx, one, 5},
        {"PENTR_MOL_LIQL", [] { return Observe<QXProc_PENTR_MOL_LIQL>(); },
         "3/1 types 4444 dims 0100 var 111 mode 0 derivatives always", "VI55ZE_gpplsx", qx, one, 5},
        {"PMOLWEIGHTL", [] { return Observe<QXProc_PMOLWEIGHTL>(); },
         "2/1 types 444 dims 100 var 11 mode 0 derivatives always", "VI55ZE_gpp0wx", qx, one, 4},
        {"PDENS_MOL_VAPL", [] { return Observe<QXProc_PDENS_MOL_VAPL>(); },
         "3/1 types 4444 dims 0000 var 111 mode 0 derivatives always", "VI55ZE_gppvmx", qx, one, 4},
        {"PENTH_MOL_VAPL", [] { return Observe<QXProc_PENTH_MOL_VAPL>(); },
         "4/1 types 44444 dims 00100 var 1111 mode 0 derivatives always", "VI55ZE_gppvex", qx, one, 6},
        {"PENTR_MOL_VAPL", [] { return Observe<QXProc_PENTR_MOL_VAPL>(); },
         "4/1 types 44444 dims 00100 var 1111 mode 0 derivatives always", "VI55ZE_gppvsx", qx, one, 6},
        {"PDENS_MASS_WATL", [] { return Observe<QXProc_PDENS_MASS_WATL>(); },
         "2/1 types 444 dims 000 var 11 mode 0 derivatives always", "VI55ZE_gppwdx", qx, one, 3},
        {"PENTH_MOL_WATL", [] { return Observe<QXProc_PENTH_MOL_WATL>(); },
         "2/1 types 444 dims 000 var 11 mode 0 derivatives always", "VI55ZE_gppwex", qx, one, 3},
        {"PENTR_MOL_WATL", [] { return Observe<QXProc_PENTR_MOL_WATL>(); },
         "2/1 types 444 dims 000 var 11 mode 0 derivatives always", "VI55ZE_gppwsx", qx, one, 3},
        {"PKVALUESL", [] { return Observe<QXProc_PKVALUESL>(); },
         "4/1 types 44424 dims 00001 var 1110 mode 0 derivatives always", "VI55ZE_gpp0kx", qx, two, 2 * 4},
        {"PKVALUES_WATL", [] { return Observe<QXProc_PKVALUES_WATL>(); },
         "3/1 types 4444 dims 0000 var 111 mode 0 derivatives always", "VI55ZE_gpp0kw", qx, one, 4},
        {"PKLLVALUESL", [] { return Observe<QXProc_PKLLVALUESL>(); },
         "2/1 types 444 dims 001 var 11 mode 0 derivatives always", "VI55ZE_gppkll", qx, two, 2 * 3},
        {"PKLWVALUEL", [] { return Observe<QXProc_PKLWVALUEL>(); },
         "2/1 types 444 dims 000 var 11 mode 0 derivatives always", "VI55ZE_gppklw", qx, one, 3},
        {"PYKX", [] { return Observe<QXProc_PYKX>(); },
         "7/1 types 44444454 dims 11100001 var 1110110 mode 0 derivatives list", "VI55ZE_spykxD", qx, two, 2 * 10},
        {"PYKX_MURPHREE", [] { return Observe<QXProc_PYKX_MURPHREE>(); },
         "8/1 types 444444454 dims 111010001 var 11101110 mode 0 derivatives list", "VI55ZE_spykx_murphreeD", qx, two,
         2 * 12},
        {"PYKXP", [] { return Observe<QXProc_PYKXP>(); },
         "10/1 types 44444444454 dims 11100001001 var 1110111110 mode 0 list", "VI55ZE_spykxp", "pkprops", two, 2 * 14},
        {"PYKX_MURPHREE_WAT", [] { return Observe<QXProc_PYKX_MURPHREE_WAT>(); },
         "6/1 types 4444444 dims 1111001 var 111111 mode 0 list", "VI55ZE_spykx_murphreew", qx, two, 2 * 11},
        {"PYKX_WAT", [] { return Observe<QXProc_PYKX_WAT>(); }, "5/1 types 444444 dims 111001 var 11111 mode 0 list",
         "VI55ZE_spykxw", qx, two, 2 * 9},
        {"PYKXL", [] { return Observe<QXProc_PYKXL>(); },
         "9/1 types 4444445424 dims 0000000000 var 111011000 mode 0 derivatives always list", "VI55ZE_spykxl", qx, one,
         8},
        {"PYKXL, lock 0.0",
         [] {
             return Observe<QXProc_PYKXL>(
                 {V(0.5), V(0.5), V(1.0), Const(0.0), V(80.0), V(1.0), Name("WATER"), V(1.0), Int(1), V(0.0)});
         },
         "9/1 types 4444445424 dims 0000000000 var 111011000 mode 0 derivatives always list", "VI55ZE_spykxl", qx, one,
         7},
        {"PYKX_MURPHREEL", [] { return Observe<QXProc_PYKX_MURPHREEL>(); },
         "10/1 types 44444445424 dims 00000000000 var 1110111000 mode 0 derivatives always list",
         "VI55ZE_spykx_murphreel", qx, one, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Observed o = row.observe();
        EXPECT_EQ(o.shape, row.shape);
        EXPECT_EQ(o.entry, row.entry);
        EXPECT_EQ(o.library, row.library);
        EXPECT_EQ(o.labels, row.labels);
        EXPECT_EQ(o.equations, std::string(row.labels) == two ? 2 : 1);
        EXPECT_EQ(o.nonzeros, row.nonzeros);
    }
}

// ---- calls through the stand-in libraries ----

class LocalModelCall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(zkt::FindProcedureLibrary("QXPropMod").empty());
        ASSERT_FALSE(zkt::FindProcedureLibrary("pkprops").empty());
        list.Reset(QX_StrSetValue("BENZENE\"WATER\""));
    }
    QX_COMPONENTLISTNAME list;
};

// The stand-in's solubilities (mole fractions) of water in the liquid of the others and of the
// others in water's liquid at T (C).
double WaterSolubility(double t) { return 5e-4 * std::exp(0.0307 * (t - 25.0)); }
double OthersSolubility(double t) { return 1e-5 * std::exp(0.02 * (t - 25.0)); }

// The property library's K-values of benzene and water over a liquid x of them: Psat / P with the
// activity coefficient 1 / s of a component in the other class's liquid (the liquid is water's when
// at least half of it is water).
std::vector<double> LiquidKValues(QX_COMPONENTLISTNAME* list, double t, double p, const std::vector<double>& x) {
    std::vector<double> k = Results<QXProc_PKVALUES>(list, {V(t), V(p), V(x), V(x), V({0.0, 0.0})});
    if (x[1] >= 0.5 * (x[0] + x[1]))
        k[0] /= OthersSolubility(t);
    else
        k[1] /= WaterSolubility(t);
    return k;
}

// A vapour over two liquids of benzene and water at 80 C and 1.5 bar: the rigorous values that the
// three-phase parameter procedure fits its local models to (the K-values it takes from the
// property library itself).
struct ThreePhase {
    double t = 80.0, p = 1.5;
    std::vector<double> x1{0.9, 0.1}, x2{0.01, 0.99}, y{0.6, 0.4}, k1, k2;
    double hl1 = -0.05, hl2 = -0.28, hv = 0.01, rhoml1 = 820.0, rhoml2 = 970.0, rhov = 0.05;
    double dsid = 0.0, lock1 = 0.0, lock2 = 0.0;

    explicit ThreePhase(QX_COMPONENTLISTNAME* list)
        : k1(LiquidKValues(list, t, p, x1)), k2(LiquidKValues(list, t, p, x2)) {
        const std::vector<double> out = Results<QXProc_PFLASH3_PAR>(
            list, {V(t),    V(p),    V(x1),   V(x2),   V(y),      V(0.3),    V(0.3),  V(k1),
                   V(k2),   V(hl1),  V(hl2),  V(hv),   V(rhoml1), V(rhoml2), V(10.0), V(50.0),
                   V(rhov), V(72.0), V(19.0), V(54.0), Int(0),    V(0.0),    V(0.0),  V(0.0)});
        dsid = out.at(0);
        lock1 = out.at(1);
        lock2 = out.at(2);
    }
};

// The local K-value model end to end: the three-phase parameter procedure fits it at 80 C and
// 1.5 bar, and the K-values of both liquids come back there as the property library gives them,
// each liquid's activity coefficients included; away from the fit point they follow
// ln K = A - dHv / (R T) - ln P, with derivatives from the entry that agree with differences, and
// every call is of type 4 and not bracketed.
TEST_F(LocalModelCall, TheLocalKValueModel) {
    const ThreePhase s(&list);
    qxrec::Recorder trace;
    ASSERT_GE(s.dsid, 1.0);
    EXPECT_EQ(s.lock1, 0.0);  // the relations carry each liquid's K-values: no lock
    EXPECT_EQ(s.lock2, 0.0);
    for (int32_t liquid : {1, 2}) {
        SCOPED_TRACE(liquid);
        const std::vector<double>& given = liquid == 1 ? s.k1 : s.k2;
        const std::vector<double> k =
            Results<QXProc_PKVALUESL>(&list, {V(s.t), V(s.p), V(s.dsid), Int(liquid), V({0.0, 0.0})});
        ASSERT_EQ(k.size(), 2u);
        for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(k[i], given[i], 1e-12 * given[i]);
        // Doubling the pressure halves every K; 10 K warmer scales each by its heat of vaporization.
        const std::vector<double> kp =
            Results<QXProc_PKVALUESL>(&list, {V(s.t), V(2 * s.p), V(s.dsid), Int(liquid), V({0.0, 0.0})});
        const std::vector<double> kt =
            Results<QXProc_PKVALUESL>(&list, {V(s.t + 10), V(s.p), V(s.dsid), Int(liquid), V({0.0, 0.0})});
        const double hvap[2] = {30720.0, 40650.0};  // benzene and water, kJ/kmol
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(kp[i], given[i] / 2, 1e-12 * given[i]);
            EXPECT_NEAR(std::log(kt[i] / given[i]), hvap[i] / kR * (1 / (s.t + 273.15) - 1 / (s.t + 283.15)), 1e-12);
        }
        Bench<QXProc_PKVALUESL> b(&list, {V(s.t + 10), V(2.0), V(s.dsid), Int(liquid), V({0.0, 0.0})});
        ExpectDerivatives(b, 2);
    }
    EXPECT_EQ(LastType(trace, "VI55ZE_gpp0kx"), 4);
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), 0u);
}

// The other local evaluations of the same fit give back the enthalpies, densities and molar
// weights they were fitted to, and the entropies and the free water's properties the documented
// forms; each with derivatives that agree with differences.
TEST_F(LocalModelCall, EveryLocalEvaluationAnswersItsFit) {
    const ThreePhase s(&list);
    const double mw[2] = {78.114, 18.015};
    auto value = [](auto& bench) { return bench.Results().at(0); };
    // The property library's own values at a state, which the fits take whatever the calling model
    // handed in (ThreePhase hands other enthalpies and densities): one result of procedure W.
    auto rigorous = [&]<class W>(W*, std::vector<In> args) { return Results<W>(&list, std::move(args)).at(0); };
    auto massDensity = [&](double t, double p, const std::vector<double>& x) {
        return rigorous((QXProc_PDENS_MOL_LIQ*)nullptr, {V(t), V(p), V(x), V(0.0)}) * (x[0] * mw[0] + x[1] * mw[1]);
    };
    for (int32_t liquid : {1, 2}) {
        SCOPED_TRACE(liquid);
        const std::vector<double>& x = liquid == 1 ? s.x1 : s.x2;
        Bench<QXProc_PENTH_MOL_LIQL> h(&list, {V(s.t), V(x), V(s.dsid), Int(liquid), V(0.0)});
        Bench<QXProc_PDENS_MASS_LIQL> rho(&list, {V(s.t), V(s.dsid), Int(liquid), V(0.0)});
        Bench<QXProc_PMOLWEIGHTL> m(&list, {V(x), V(s.dsid), V(0.0)});
        const double hRig = rigorous((QXProc_PENTH_MOL_LIQ*)nullptr, {V(s.t), V(s.p), V(x), V(0.0)});
        const double rhoRig = massDensity(s.t, s.p, x);
        EXPECT_NE(hRig, liquid == 1 ? s.hl1 : s.hl2);
        EXPECT_NEAR(value(h), hRig, 1e-12);
        EXPECT_NEAR(value(rho), rhoRig, 1e-9);
        EXPECT_NEAR(value(m), x[0] * mw[0] + x[1] * mw[1], 1e-9);
        Set(h.Var(0), 95.0);
        Set(rho.Var(0), 95.0);
        EXPECT_NEAR(value(rho), rhoRig * std::exp(-1e-3 * 15), 1e-9);  // expands
        Set(rho.Var(0), 5000.0);  // the temperature type's upper bound, far above the fit
        EXPECT_GT(value(rho), 0.0);
        Set(rho.Var(0), 95.0);
        ExpectDerivatives(h, 2);
        ExpectDerivatives(rho, 1);
        ExpectDerivatives(m, 1);
    }
    Bench<QXProc_PDENS_MOL_VAPL> rhov(&list, {V(s.t), V(s.p), V(s.dsid), V(0.0)});
    Bench<QXProc_PENTH_MOL_VAPL> hv(&list, {V(s.t), V(s.p), V(s.y), V(s.dsid), V(0.0)});
    const double rhovRig = rigorous((QXProc_PDENS_MOL_VAP*)nullptr, {V(s.t), V(s.p), V(s.y), V(0.0)});
    EXPECT_NEAR(value(rhov), rhovRig, 1e-12);
    EXPECT_NEAR(value(hv), rigorous((QXProc_PENTH_MOL_VAP*)nullptr, {V(s.t), V(s.p), V(s.y), V(0.0)}), 1e-12);
    Set(rhov.Var(1), 3.0);
    EXPECT_NEAR(value(rhov), 2 * rhovRig, 1e-12);
    ExpectDerivatives(rhov, 2);
    ExpectDerivatives(hv, 3);

    // Entropies from the single-phase entropy fits: the library's at the fit point, and away from
    // it the forms' temperature and pressure terms.
    const double cp[2] = {82.4, 33.6};
    const double t = 60.0, p = 2.0;
    const std::vector<double> x{0.3, 0.7};
    const double liqLink = Results<QXProc_PLIQ_ENTR_PAR>(&list, {V(t), V(p), V(x), V(0.0)}).at(0);
    const double vapLink = Results<QXProc_PVAP_ENTR_PAR>(&list, {V(t), V(p), V(x), V(0.0)}).at(0);
    const double watLink = Results<QXProc_PWAT_ENTR_PAR>(&list, {V(t), V(p), V(0.0)}).at(0);
    Bench<QXProc_PENTR_MOL_LIQL> sL(&list, {V(t), V(x), V(liqLink), V(0.0)});
    Bench<QXProc_PENTR_MOL_VAPL> sV(&list, {V(t), V(p), V(x), V(vapLink), V(0.0)});
    Bench<QXProc_PENTR_MOL_WATL> sW(&list, {V(t), V(watLink), V(0.0)});
    const double sv = rigorous((QXProc_PENTR_MOL_VAP*)nullptr, {V(t), V(p), V(x), V(0.0)});
    EXPECT_NEAR(value(sL), rigorous((QXProc_PENTR_MOL_LIQ*)nullptr, {V(t), V(p), V(x), V(0.0)}), 1e-9);
    EXPECT_NEAR(value(sV), sv, 1e-9);
    EXPECT_NEAR(value(sW), rigorous((QXProc_PENTR_MOL_WAT*)nullptr, {V(t), V(p), V(0.0)}), 1e-9);
    Set(sV.Var(1), 2 * p);
    EXPECT_NEAR(value(sV), sv - kR * std::log(2.0), 1e-9);
    Set(sV.Var(1), p);
    ExpectDerivatives(sL, 2);
    ExpectDerivatives(sV, 3);
    ExpectDerivatives(sW, 1);

    // The free water and its K-value from the free-water fit (water's Psat / P); the distribution
    // ratios from the liquid-liquid and the liquid-free-water fits (at 25 C: benzene's solubility in
    // water, and one over the water's in benzene's liquid).
    const double k2w = LiquidKValues(&list, s.t, s.p, {0.0, 1.0})[1], klw = 1.0 / WaterSolubility(25.0);
    const std::vector<double> kll{OthersSolubility(25.0), 1.0 / WaterSolubility(25.0)};
    const double w = Results<QXProc_PFLASH2W_PAR>(
                         &list, {V(s.t), V(s.p), V(s.x1), V(s.y), V(0.3), V(0.2), V(s.k1), V(k2w), V(s.hl1), V(-0.28),
                                 V(s.hv), V(s.rhoml1), V(970.0), V(10.0), V(54.0), V(s.rhov), V(72.0), V(54.0), V(0.0)})
                         .at(0);
    Bench<QXProc_PENTH_MOL_WATL> hW(&list, {V(s.t), V(w), V(0.0)});
    Bench<QXProc_PDENS_MASS_WATL> rhoW(&list, {V(s.t), V(w), V(0.0)});
    Bench<QXProc_PKVALUES_WATL> kW(&list, {V(s.t), V(s.p), V(w), V(0.0)});
    const double hWRig = rigorous((QXProc_PENTH_MOL_WAT*)nullptr, {V(s.t), V(s.p), V(0.0)});
    EXPECT_NEAR(value(hW), hWRig, 1e-12);
    EXPECT_NEAR(value(rhoW), rigorous((QXProc_PDENS_MOL_WAT*)nullptr, {V(s.t), V(s.p), V(0.0)}) * mw[1], 1e-9);
    EXPECT_NEAR(value(kW), k2w, 1e-12 * k2w);
    Set(hW.Var(0), 90.0);
    EXPECT_NEAR(value(hW), hWRig + 1e-6 * cp[1] * 10, 1e-12);
    for (auto* v : {&hW.Var(0), &rhoW.Var(0), &kW.Var(0)}) Set(*v, 90.0);
    ExpectDerivatives(hW, 1);
    ExpectDerivatives(rhoW, 1);
    ExpectDerivatives(kW, 2);
    const double lle = Results<QXProc_PLLE_PAR>(
                           &list, {V(25.0), V(1.0), V(s.x1), V(s.x2), V(0.5), V(0.5), V(kll), V(-0.05), V(-0.28),
                                   V(820.0), V(970.0), V(10.0), V(50.0), V(72.0), V(19.0), V(0.0), V(0.0), V(0.0)})
                           .at(0);
    const double lwe =
        Results<QXProc_PLWE_PAR>(&list, {V(25.0), V(1.0), V(s.x1), V(0.5), V(0.5), V(klw), V(-0.05), V(-0.28), V(820.0),
                                         V(970.0), V(10.0), V(50.0), V(72.0), V(0.0)})
            .at(0);
    Bench<QXProc_PKLLVALUESL> kLL(&list, {V(60.0), V(lle), V({0.0, 0.0})});
    Bench<QXProc_PKLWVALUEL> kLW(&list, {V(60.0), V(lwe), V(0.0)});
    const std::vector<double> ratios = kLL.Results();
    EXPECT_NEAR(ratios.at(0), kll[0], 1e-12 * kll[0]);
    EXPECT_NEAR(ratios.at(1), kll[1], 1e-12 * kll[1]);
    EXPECT_NEAR(value(kLW), klw, 1e-12 * klw);
    ExpectDerivatives(kLL, 1);
    ExpectDerivatives(kLW, 1);
}

// y = K x over the component list with the property library's K-values at 95 C and 2 bar: with
// the vaporization efficiency (y = E (1 + L) K x, the lock a constant 0.0 as the two-phase flashes
// pass it) and with the Murphree efficiency (y = YIN + E ((1 + L) K x - YIN), the lock a variable
// as the three-phase flashes pass it), and the forms beside free water without a lock. Each
// residual vanishes where the relation holds; the first two forms return their derivatives from a
// call of type 4, the others by forward differences from calls of type 0; every call is bracketed
// with the component list.
TEST_F(LocalModelCall, TheRelationOverTheComponentListWithEachEfficiency) {
    const double t = 95.0, p = 2.0, lock = 0.1;
    const std::vector<double> x{0.3, 0.7}, e{0.8, 0.6}, yin{0.5, 0.2};
    const std::vector<double> k =
        Results<QXProc_PKVALUES>(&list, {V(t), V(p), V(x), V({0.5, 0.5}), V({0.0, 0.0})});  // the rigorous K
    // With two liquids a liquid of 70 % water is the water's, where benzene has the activity
    // coefficient 1 / s2; beside free water the liquid is benzene's, where water has 1 / s1.
    const double s1 = 5e-4 * std::exp(0.0307 * (t - 25.0)), s2 = 1e-5 * std::exp(0.02 * (t - 25.0));
    const std::vector<double> kLL{k[0] / s2, k[1]}, kW{k[0], k[1] / s1};
    std::vector<double> yVap(2), yMurphree(2), yVapW(2), yMurphreeW(2);
    for (size_t i = 0; i < 2; ++i) {
        yVap[i] = e[i] * k[i] * x[i];
        yMurphree[i] = yin[i] + e[i] * ((1 + lock) * kLL[i] * x[i] - yin[i]);
        yVapW[i] = e[i] * kW[i] * x[i];
        yMurphreeW[i] = yin[i] + e[i] * (kW[i] * x[i] - yin[i]);
    }
    const std::vector<double> resid{0.0, 0.0};
    qxrec::Recorder trace;
    Bench<QXProc_PYKX> vap(&list, {V(yVap), V(x), V(e), Const(0.0), V(t), V(p), Option("Vapor-Liquid"), V(resid)});
    Bench<QXProc_PYKX_MURPHREE> murphree(
        &list, {V(yMurphree), V(x), V(e), V(lock), V(yin), V(t), V(p), Option("vapor-liquid-liquid"), V(resid)});
    Bench<QXProc_PYKX_WAT> vapW(&list, {V(yVapW), V(x), V(e), V(t), V(p), V(resid)});
    Bench<QXProc_PYKX_MURPHREE_WAT> murphreeW(&list, {V(yMurphreeW), V(x), V(e), V(yin), V(t), V(p), V(resid)});
    int32_t result = 0;
    for (const std::vector<double>& r :
         {vap.Residuals(result), murphree.Residuals(result), vapW.Residuals(result), murphreeW.Residuals(result)}) {
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(r[0], 0.0, 1e-14 * (1.0 + std::fabs(yMurphree[0])));
        EXPECT_NEAR(r[1], 0.0, 1e-14 * (1.0 + std::fabs(yVapW[1])));
    }
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), 4u);
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesEnd), 4u);
    // Away from the relation the residual is what is left of it.
    Set(vap.Var(0, 1), yVap[1] + 0.01);
    EXPECT_NEAR(vap.Residuals(result).at(1), -0.01, 1e-14);
    ExpectDerivatives(vap);
    ExpectDerivatives(murphree);
    EXPECT_EQ(LastType(trace, "VI55ZE_spykxD"), 4);
    EXPECT_EQ(LastType(trace, "VI55ZE_spykx_murphreeD"), 4);
    // The forms beside free water: forward differences, rows of the equations' slopes, which are
    // those of the relations negated.
    const std::vector<double> j = vapW.Jacobian(result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(j.size(), 2u * 9);  // the output, then Y, X, E (2 each), T and P
    EXPECT_EQ(LastType(trace, "VI55ZE_spykxw"), 0);
    EXPECT_NEAR(j[1], -1.0, 1e-6);                             // by y_1
    EXPECT_NEAR(j[3], e[0] * kW[0], 1e-6);                     // by x_1
    EXPECT_NEAR(j[9 + 6], kW[1] * x[1], 1e-6 * kW[1] * x[1]);  // by E_2
    EXPECT_NEAR(j[9 + 1], 0.0, 1e-9);                          // y_1 does not enter the second relation
    const std::vector<double> jm = murphreeW.Jacobian(result);
    ASSERT_EQ(result, 0);
    EXPECT_NEAR(jm[1 + 6], 1 - e[0], 1e-6);  // by YIN_1
}

// y = K x per component with the local K-values of the three-phase fit, for the second liquid's
// water and the first liquid's benzene, with each efficiency: with the lock that the parameter
// procedure returned (0), y = E (1 + L) K x holds for a y made so; the name picks the component,
// the liquid number the liquid.
TEST_F(LocalModelCall, TheRelationPerComponentWithEachEfficiency) {
    const ThreePhase s(&list);
    const double e = 0.9, yin = 0.2;
    qxrec::Recorder trace;
    for (const auto& [component, i, liquid] :
         std::vector<std::tuple<const char*, size_t, int32_t>>{{"WATER", 1, 2}, {"BENZENE", 0, 1}, {"BENZENE", 0, 2}}) {
        SCOPED_TRACE(testing::Message() << component << ", liquid " << liquid);
        const double lock = liquid == 1 ? s.lock1 : s.lock2;
        const double k = (liquid == 1 ? s.k1 : s.k2)[i], x = (liquid == 1 ? s.x1 : s.x2)[i];
        const double yVap = e * (1 + lock) * k * x, yMurphree = yin + e * ((1 + lock) * k * x - yin);
        Bench<QXProc_PYKXL> vap(
            &list, {V(yVap), V(x), V(e), V(lock), V(s.t), V(s.p), Name(component), V(s.dsid), Int(liquid), V(0.0)});
        Bench<QXProc_PYKX_MURPHREEL> murphree(&list, {V(yMurphree), V(x), V(e), V(lock), V(yin), V(s.t), V(s.p),
                                                      Name(component), V(s.dsid), Int(liquid), V(0.0)});
        int32_t result = 0;
        EXPECT_NEAR(vap.Residuals(result).at(0), 0.0, 1e-14 * (1.0 + yVap));
        EXPECT_EQ(result, 0);
        EXPECT_NEAR(murphree.Residuals(result).at(0), 0.0, 1e-14 * (1.0 + std::fabs(yMurphree)));
        EXPECT_EQ(result, 0);
        // Off the fit point, every input moved: the derivatives, the lock's included.
        for (auto* b : {&vap.Var(4), &murphree.Var(5)}) Set(*b, 90.0);
        Set(vap.Var(0), 0.3);
        Set(murphree.Var(0), 0.3);
        ExpectDerivatives(vap, 7);
        ExpectDerivatives(murphree, 8);
    }
    EXPECT_EQ(LastType(trace, "VI55ZE_spykxl"), 4);
    EXPECT_EQ(LastType(trace, "VI55ZE_spykx_murphreel"), 4);
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), trace.Count(zkt::EventKind::PropertiesEnd));
    EXPECT_GT(trace.Count(zkt::EventKind::PropertiesBegin), 0u);
}

// Inputs out of range, links to no set or to a set without what is asked, and names outside the
// list fail the call: the wrapper reports the failure.
TEST_F(LocalModelCall, InputsOutsideTheirRangeFail) {
    const ThreePhase s(&list);
    const double liquidOnly = Results<QXProc_PLIQUID_PAR>(&list, {V(25.0), V(1.0), V({0.5, 0.5}), V(0.0)}).at(0);
    const double nan = std::nan("");
    const std::vector<double> two{0.5, 0.5}, zero{0.0, 0.0};
    struct Case {
        const char* what;
        std::function<int32_t()> call;
    };
    auto run = [](auto&& bench) {
        int32_t result = 0;
        bench.Residuals(result);
        return result;
    };
    using B1 = Bench<QXProc_PDENS_MASS_LIQL>;
    using BK = Bench<QXProc_PKVALUESL>;
    using BY = Bench<QXProc_PYKXL>;
    auto relation = [&](double e, const char* name, int32_t liquid, double link) {
        return run(
            BY(&list, {V(0.5), V(0.5), V(e), V(s.lock1), V(s.t), V(s.p), Name(name), V(link), Int(liquid), V(0.0)}));
    };
    const std::vector<Case> cases = {
        {"a link that names no set",
         [&] {
             return run(B1(&list, {V(25.0), V(0.0), Int(1), V(0.0)}));
         }},
        {"a link that is no whole number",
         [&] {
             return run(B1(&list, {V(25.0), V(s.dsid + 0.5), Int(1), V(0.0)}));
         }},
        {"liquid number 3",
         [&] {
             return run(B1(&list, {V(25.0), V(s.dsid), Int(3), V(0.0)}));
         }},
        {"a second liquid the set has not",
         [&] {
             return run(B1(&list, {V(25.0), V(liquidOnly), Int(2), V(0.0)}));
         }},
        {"a temperature below absolute zero",
         [&] {
             return run(B1(&list, {V(-300.0), V(s.dsid), Int(1), V(0.0)}));
         }},
        {"a temperature that is no number",
         [&] {
             return run(B1(&list, {V(nan), V(s.dsid), Int(1), V(0.0)}));
         }},
        {"K-values from a set without them",
         [&] {
             return run(BK(&list, {V(25.0), V(1.0), V(liquidOnly), Int(1), V(zero)}));
         }},
        {"K-values at no pressure",
         [&] {
             return run(BK(&list, {V(25.0), V(0.0), V(s.dsid), Int(1), V(zero)}));
         }},
        {"K-values over three components",
         [&] {
             return run(BK(&list, {V(25.0), V(1.0), V(s.dsid), Int(1), V({0.0, 0.0, 0.0})}));
         }},
        {"the free water of a set without free water",
         [&] {
             return run(Bench<QXProc_PENTH_MOL_WATL>(&list, {V(25.0), V(s.dsid), V(0.0)}));
         }},
        {"the water K-value of a set without free water",
         [&] {
             return run(Bench<QXProc_PKVALUES_WATL>(&list, {V(25.0), V(1.0), V(s.dsid), V(0.0)}));
         }},
        {"a composition over three components",
         [&] {
             return run(Bench<QXProc_PENTH_MOL_LIQL>(&list, {V(25.0), V({0.3, 0.3, 0.4}), V(s.dsid), Int(1), V(0.0)}));
         }},
        {"a component outside the list", [&] { return relation(1.0, "TOLUENE", 1, s.dsid); }},
        {"a negative efficiency", [&] { return relation(-0.1, "WATER", 1, s.dsid); }},
        {"a relation from a set without K-values", [&] { return relation(1.0, "WATER", 1, liquidOnly); }},
        {"a lock of -1",
         [&] {
             return run(BY(
                 &list, {V(0.5), V(0.5), V(1.0), V(-1.0), V(s.t), V(s.p), Name("WATER"), V(s.dsid), Int(1), V(0.0)}));
         }},
        {"a phase setting without a vapour",
         [&] {
             return run(Bench<QXProc_PYKX>(
                 &list, {V(two), V(two), V(two), Const(0.0), V(95.0), V(2.0), Option("Liquid-Only"), V(zero)}));
         }},
        {"a temperature above the property library's range",
         [&] {
             return run(Bench<QXProc_PYKX>(
                 &list, {V(two), V(two), V(two), Const(0.0), V(5100.0), V(2.0), Option("Vapor-Liquid"), V(zero)}));
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), zkt::kProcFailed) << c.what;
}

}  // namespace
