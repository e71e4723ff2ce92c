// The two-phase flash, bubble and dew, log-ratio and K-value procedures: their argument tables,
// names and equation labels, and calls end to end through the stand-in property library: the
// flashes agree with one another and with the K-values, saturation temperatures and log ratios at
// one two-phase state, the K-values' derivatives agree with forward differences and the flashes'
// forward differences with the K-values' derivatives, and inputs outside the model's range fail.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "test_procedures.h"

namespace {

using proctest::Set;

// A wrapper of class W over a component list with one variable per element of every argument:
// values holds, position by position, a scalar's value or a vector's elements (inputs and outputs).
template <class W>
class Bench {
public:
    Bench(QX_COMPONENTLISTNAME* list, const std::vector<std::vector<double>>& values) : m_list(list) {
        for (const auto& position : values) {
            auto& vars = m_args.emplace_back();
            for (double v : position) {
                Set(m_vars.emplace_back(), v);
                vars.push_back(&m_vars.back());
            }
        }
        w = new W(false, W::kMode, list);
        proctest::Store(*w, [&](auto& d) { Declare(d); });
    }
    ~Bench() { w->Release(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    template <class D>
    void Declare(D& d) {
        for (int32_t pos = 0; pos < W::TotalArgs(); ++pos) {
            const auto& vars = m_args[static_cast<size_t>(pos)];
            if (W::Dimensions(pos) == 0) {
                d.Argument(*vars.at(0));
                continue;
            }
            d.Argument();
            d.SetDimensionSize(static_cast<int32_t>(vars.size()));
            for (QX_REALVARIABLE* v : vars) d.Element(*v);
        }
    }

    // The counting twin: equations and nonzeros as SetUpEquations would add them.
    int32_t Count(QX_ModelTypeEx* owner, int32_t& equations) {
        W counting(true, W::kMode, m_list);
        Declare(counting);
        return counting.NZAndEqnContribution(owner, 1, equations);
    }

    QX_REALVARIABLE& Var(int32_t pos, size_t k = 0) { return *m_args[static_cast<size_t>(pos)].at(k); }

    std::vector<double> Residuals(int32_t& result) {
        std::vector<double> r(static_cast<size_t>(w->HostOutputs()));
        int32_t count = 0;
        result = w->Residuals(r.data(), count);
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
    std::deque<QX_REALVARIABLE> m_vars;
    std::vector<std::vector<QX_REALVARIABLE*>> m_args;
};

class Flash2Call : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(zkt::FindProcedureLibrary("pkprops").empty()); }
};

// ---- argument tables, names and labels ----

struct Observed {
    std::string shape, entry, library, labels;
    int32_t mode = -1, equations = 0, nonzeros = 0;
};

// A class's tables and names as text, and the labels and counts of one call with two components
// and, at position segments, one segment; every input element a free variable.
template <class W>
Observed Observe(int32_t segments) {
    Observed o;
    o.shape = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) o.shape += std::to_string(W::Type(i));
    o.shape += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) o.shape += std::to_string(W::Dimensions(i));
    o.shape += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) o.shape += W::IsVariableInput(i) ? "1" : "0";
    o.mode = W::kMode;

    qxrec::Recorder trace;
    proctest::Owner owner;
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("BENZENE\"TOLUENE\""));
    std::vector<std::vector<double>> values;
    for (int32_t pos = 0; pos < W::TotalArgs(); ++pos)
        values.emplace_back(W::Dimensions(pos) == 0 ? 1 : pos == segments ? 1 : 2, 0.5);
    Bench<W> b(&list, values);
    o.shape += std::string(W::ReturnsDerivatives() ? " derivatives" : "") + (b.w->PresetOutputs() ? " preset" : "");
    o.entry = b.w->ProcedureName();
    o.library = b.w->DLLName();
    EXPECT_EQ(b.w->ComponentListName(), &list);
    o.nonzeros = b.Count(&owner, o.equations);

    std::vector<int32_t> pb(1024), qb(1024);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    b.w->CreateEquationsAndSetGroup(1, 7, p, q, counter, &owner, "", 0);
    for (const auto& r : trace.Select(&owner, {zkt::EventKind::Equation}))
        o.labels += (o.labels.empty() ? "" : " ") + r.name;
    EXPECT_EQ(counter, o.equations);
    EXPECT_EQ(p - pb.data(), o.nonzeros);
    return o;
}

// Expected from the classes' argument tables: with n = 2 components and s = 1 segment, a flash has
// 2n + 3 or 2n + 4 equations, and every call (equations) x (input elements + 1) nonzeros.
TEST(Flash2Classes, ArgumentTablesNamesAndLabels) {
    struct Row {
        const char* name;
        std::function<Observed()> observe;
        const char* shape;
        const char* entry;
        int32_t mode;
        const char* labels;
        int32_t nonzeros;
    };
    const char* flashTP = "[1_1] [1_2] [2_1] [2_2] [3] [4] [5]";
    const char* flashPH = "[1] [2] [3_1] [3_2] [4_1] [4_2] [5] [6]";
    const char* flashPV = "[1] [2_1] [2_2] [3_1] [3_2] [4] [5]";
    const std::vector<Row> rows = {
        {"PFLASH", [] { return Observe<QXProc_PFLASH>(-1); }, "3/5 types 44444444 dims 00111000 var 111 preset",
         "VI55ZE_gpi2fe", 100, flashTP, 7 * 5},
        {"PFLASHPH", [] { return Observe<QXProc_PFLASHPH>(-1); }, "3/6 types 444444444 dims 001001100 var 111 preset",
         "VI55ZE_gpi2ph", 100, flashPH, 8 * 5},
        {"PFLASHPV", [] { return Observe<QXProc_PFLASHPV>(-1); }, "3/5 types 44444444 dims 00101100 var 111 preset",
         "VI55ZE_gpi2pv", 100, flashPV, 7 * 5},
        {"PFLASHTV", [] { return Observe<QXProc_PFLASHTV>(-1); }, "3/5 types 44444444 dims 00101100 var 111 preset",
         "VI55ZE_gpi2tv", 100, flashPV, 7 * 5},
        {"PFLASHTH", [] { return Observe<QXProc_PFLASHTH>(-1); }, "3/6 types 444444444 dims 001001100 var 111 preset",
         "VI55ZE_gpi2th", 0, flashPH, 8 * 5},
        {"PFLASHPHP", [] { return Observe<QXProc_PFLASHPHP>(4); },
         "6/6 types 444444444444 dims 001010001100 var 111111 preset", "VI55ZE_gpip2ph", 100, flashPH, 8 * 8},
        {"PFLASHPVP", [] { return Observe<QXProc_PFLASHPVP>(4); },
         "6/5 types 44444444444 dims 00101001100 var 111111 preset", "VI55ZE_gpip2pv", 100, flashPV, 7 * 8},
        {"PFLASHTVP", [] { return Observe<QXProc_PFLASHTVP>(4); },
         "6/5 types 44444444444 dims 00101001100 var 111111 preset", "VI55ZE_gpip2tv", 100, flashPV, 7 * 8},
        {"PFLASHP_MOL", [] { return Observe<QXProc_PFLASHP_MOL>(4); },
         "6/5 types 44444444444 dims 00101011000 var 111111 preset", "VI55ZE_gpipfl2", 100, flashTP, 7 * 8},
        {"PBUBT", [] { return Observe<QXProc_PBUBT>(-1); }, "2/1 types 444 dims 010 var 11", "VI55ZE_gpibtx", 0, "[1]",
         1 * 4},
        {"PDEWT", [] { return Observe<QXProc_PDEWT>(-1); }, "2/1 types 444 dims 010 var 11", "VI55ZE_gpidtx", 0, "[1]",
         1 * 4},
        {"PLOG_RATIO_LIQ", [] { return Observe<QXProc_PLOG_RATIO_LIQ>(4); },
         "6/2 types 44444444 dims 00101000 var 111111", "VI55ZE_gpiplrl", 0, "[1] [2]", 2 * 8},
        {"PLOG_RATIO_VAP", [] { return Observe<QXProc_PLOG_RATIO_VAP>(4); },
         "6/2 types 44444444 dims 00101000 var 111111", "VI55ZE_gpiplrv", 0, "[1] [2]", 2 * 8},
        {"PKVALUES", [] { return Observe<QXProc_PKVALUES>(-1); }, "4/1 types 44444 dims 00111 var 1111 derivatives",
         "VI55ZE_gpid0kx", 0, "[1_1] [1_2]", 2 * 7},
        {"PKVALUESP_MOL", [] { return Observe<QXProc_PKVALUESP_MOL>(4); },
         "7/1 types 44444444 dims 00101011 var 1111111", "VI55ZE_gpipkvl", 0, "[1_1] [1_2]", 2 * 10},
        {"PKVALUES_WAT", [] { return Observe<QXProc_PKVALUES_WAT>(-1); }, "4/2 types 444444 dims 001100 var 1111",
         "VI55ZE_gpikvw", 0, "[1] [2]", 2 * 7},
        {"PKVALUESP_WAT", [] { return Observe<QXProc_PKVALUESP_WAT>(4); },
         "7/2 types 444444444 dims 001010100 var 1111111", "VI55ZE_gpipkvw", 0, "[1] [2]", 2 * 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Observed o = row.observe();
        EXPECT_EQ(o.shape, row.shape);
        EXPECT_EQ(o.entry, row.entry);
        EXPECT_EQ(o.library, "pkprops");
        EXPECT_EQ(o.mode, row.mode);
        EXPECT_EQ(o.labels, row.labels);
        EXPECT_EQ(o.nonzeros, row.nonzeros);
    }
}

// ---- calls through the stand-in property library ----

// Every residual of a wrapper whose outputs hold the expected values is 0, to within 1e-9 of the
// output's size.
template <class W>
void ExpectSolved(const char* what, QX_COMPONENTLISTNAME* list, const std::vector<std::vector<double>>& values) {
    SCOPED_TRACE(what);
    Bench<W> b(list, values);
    int32_t result = 0;
    const std::vector<double> r = b.Residuals(result);
    ASSERT_EQ(result, 0);
    size_t k = 0;
    for (size_t pos = static_cast<size_t>(W::InputArgs()); pos < values.size(); ++pos)
        for (double expected : values[pos]) {
            EXPECT_NEAR(r.at(k), 0.0, 1e-9 * std::max(1.0, std::fabs(expected))) << "output element " << k + 1;
            ++k;
        }
    EXPECT_EQ(k, r.size());
}

std::vector<double> Zeros(size_t n) { return std::vector<double>(n, 0.0); }

// The results of a call whose output variables all hold 0 (each residual is then minus a result).
template <class W>
std::vector<double> Results(QX_COMPONENTLISTNAME* list, const std::vector<std::vector<double>>& values) {
    Bench<W> b(list, values);
    int32_t result = 0;
    std::vector<double> r = b.Residuals(result);
    EXPECT_EQ(result, 0);
    for (double& e : r) e = -e;
    return r;
}

// A two-phase state of benzene, toluene and water at 95 C and 1 bar, from the flash at T and P.
struct TwoPhase {
    QX_COMPONENTLISTNAME list;
    double t = 95.0, p = 1.0, vf = 0.0, hv = 0.0, hl = 0.0, h = 0.0;
    std::vector<double> z{0.4, 0.4, 0.2}, y, x, k;
    // Polymer attributes: zeroth moment, segment flows (first moment 0.5) and second moment, a
    // polydispersity of 2.
    double zmom = 0.01, smom = 50.0;
    std::vector<double> sflow{0.3, 0.2};

    TwoPhase() {
        list.Reset(QX_StrSetValue("BENZENE\"TOLUENE\"WATER\""));
        const auto n = static_cast<long>(z.size());
        const std::vector<double> r =
            Results<QXProc_PFLASH>(&list, {{t}, {p}, z, Zeros(z.size()), Zeros(z.size()), {0.0}, {0.0}, {0.0}});
        y.assign(r.begin(), r.begin() + n);
        x.assign(r.begin() + n, r.begin() + 2 * n);
        vf = r[static_cast<size_t>(2 * n)];
        hv = r[static_cast<size_t>(2 * n + 1)];
        hl = r[static_cast<size_t>(2 * n + 2)];
        h = vf * hv + (1.0 - vf) * hl;
        for (size_t i = 0; i < z.size(); ++i) k.push_back(y[i] / x[i]);
    }
};

// The flashes from every pair of given quantities, the saturation temperatures of the two phases,
// their log ratios and the K-values all answer the same two-phase state.
TEST_F(Flash2Call, OneTwoPhaseStateAnswersEveryProcedure) {
    TwoPhase s;
    ASSERT_GT(s.vf, 0.0);
    ASSERT_LT(s.vf, 1.0);
    double sumY = 0.0, sumX = 0.0;
    for (size_t i = 0; i < s.z.size(); ++i) {
        sumY += s.y[i];
        sumX += s.x[i];
        EXPECT_NEAR(s.vf * s.y[i] + (1.0 - s.vf) * s.x[i], s.z[i], 1e-12);  // the component balance
    }
    EXPECT_NEAR(sumY, 1.0, 1e-12);
    EXPECT_NEAR(sumX, 1.0, 1e-12);
    EXPECT_GT(s.hv - s.hl, 0.02);  // some 30 MJ/kmol of vaporization
    EXPECT_GT(s.k[0], 1.0);        // benzene is the light component
    EXPECT_LT(s.k[1], 1.0);

    QX_COMPONENTLISTNAME* list = &s.list;
    const auto& y = s.y;
    const auto& x = s.x;
    const auto& z = s.z;
    ExpectSolved<QXProc_PFLASH>("T and P", list, {{s.t}, {s.p}, z, y, x, {s.vf}, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHPH>("P and H", list, {{s.p}, {s.h}, z, {s.t}, {s.vf}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHPV>("P and VF", list, {{s.p}, {s.vf}, z, {s.t}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHTV>("T and VF", list, {{s.t}, {s.vf}, z, {s.p}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHTH>("T and H", list, {{s.t}, {s.h}, z, {s.p}, {s.vf}, y, x, {s.hv}, {s.hl}});
    const std::vector<double> zm{s.zmom}, sf = s.sflow, sm{s.smom};
    ExpectSolved<QXProc_PFLASHPHP>("P and H, polymer", list,
                                   {{s.p}, {s.h}, z, zm, sf, sm, {s.t}, {s.vf}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHPVP>("P and VF, polymer", list,
                                   {{s.p}, {s.vf}, z, zm, sf, sm, {s.t}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHTVP>("T and VF, polymer", list,
                                   {{s.t}, {s.vf}, z, zm, sf, sm, {s.p}, y, x, {s.hv}, {s.hl}});
    ExpectSolved<QXProc_PFLASHP_MOL>("T and P, polymer without segments", list,
                                     {{s.t}, {s.p}, z, zm, {}, sm, y, x, {s.vf}, {s.hv}, {s.hl}});
    // The liquid of a two-phase state is at its bubble point, the vapour at its dew point.
    ExpectSolved<QXProc_PBUBT>("bubble temperature of the liquid", list, {{s.p}, x, {s.t}});
    ExpectSolved<QXProc_PDEWT>("dew temperature of the vapour", list, {{s.p}, y, {s.t}});
    ExpectSolved<QXProc_PLOG_RATIO_LIQ>("log ratios of the liquid", list,
                                        {{s.t}, {s.p}, x, zm, sf, sm, {0.0}, {std::log(2.0)}});
    ExpectSolved<QXProc_PLOG_RATIO_VAP>("log ratios of the vapour", list,
                                        {{s.t}, {s.p}, y, zm, sf, sm, {0.0}, {std::log(2.0)}});
    ExpectSolved<QXProc_PKVALUES>("K-values", list, {{s.t}, {s.p}, x, y, s.k});
    ExpectSolved<QXProc_PKVALUESP_MOL>("K-values, polymer", list, {{s.t}, {s.p}, x, zm, sf, sm, y, s.k});
    // Over the free water Raoult's law; over the first liquid with the water's activity coefficient
    // there, one over its solubility.
    const double kWater = s.k[2], kWater1 = kWater / (5e-4 * std::exp(0.0307 * (s.t - 25.0)));
    ExpectSolved<QXProc_PKVALUES_WAT>("K-values of water", list, {{s.t}, {s.p}, x, y, {kWater1}, {kWater}});
    ExpectSolved<QXProc_PKVALUESP_WAT>("K-values of water, polymer", list,
                                       {{s.t}, {s.p}, x, zm, sf, sm, y, {kWater1}, {kWater}});
}

// A pure component boils at one temperature: given P and H between its liquid and its vapour, the
// flash finds that temperature and the vapour fraction from H; given T and H, the vapour pressure.
TEST_F(Flash2Call, APureComponentBoilsAtOneTemperature) {
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\""));
    const double p = 1.0, vf = 0.25;
    const std::vector<double> one{1.0};
    const std::vector<double> r = Results<QXProc_PFLASHPV>(&list, {{p}, {vf}, one, {0.0}, {0.0}, {0.0}, {0.0}, {0.0}});
    const double t = r[0], hv = r[3], hl = r[4], h = vf * hv + (1.0 - vf) * hl;
    EXPECT_NEAR(t, 100.0, 5.0);
    EXPECT_EQ(r[1], 1.0);
    EXPECT_EQ(r[2], 1.0);
    EXPECT_GT(hv - hl, 0.035);  // about 41 MJ/kmol
    ExpectSolved<QXProc_PFLASHPH>("P and H", &list, {{p}, {h}, one, {t}, {vf}, one, one, {hv}, {hl}});
    ExpectSolved<QXProc_PFLASHTH>("T and H", &list, {{t}, {h}, one, {p}, {vf}, one, one, {hv}, {hl}});
    for (double dt : {-0.01, 0.01}) {  // a hundredth of a degree away it is liquid or vapour
        const std::vector<double> split =
            Results<QXProc_PFLASH>(&list, {{t + dt}, {p}, one, {0.0}, {0.0}, {0.0}, {0.0}, {0.0}});
        EXPECT_EQ(split[2], dt < 0 ? 0.0 : 1.0);
    }
}

// A phase of 1e-11 to 1e-5 of the feed beside the other (a liquid near the dew point, a vapour near
// the bubble point), drawn from a seed: 2 to 4 components, some of them traces, at the pressure that
// the flash at T and VF gives. The flash at T and P answers it with y_i = K_i x_i, K_i the
// K-value procedure's, to the last places of y_i, and each phase's composition summing to 1: the
// smaller phase's fraction is resolved to its own size. Where the liquid's was taken as 1 less the
// vapour's, a liquid of 7e-9 of nitrogen and propane at -202 C had its nitrogen 2.7e-8 off the
// K-value.
TEST_F(Flash2Call, ASmallPhaseBesideTheOtherKeepsEveryKValue) {
    std::mt19937_64 draw(20261225);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const std::vector<std::string> pool = {"NITROGEN", "METHANE", "PROPANE", "N-BUTANE", "N-HEXANE",
                                           "BENZENE",  "TOLUENE", "ETHANOL", "WATER"};
    int answered = 0;
    for (int k = 0; k < 64; ++k) {
        std::vector<std::string> names = pool;
        std::shuffle(names.begin(), names.end(), draw);
        names.resize(2 + draw() % 3);
        std::string text;
        for (const std::string& name : names) text += name + "\"";
        std::vector<double> z;
        for (size_t i = 0; i < names.size(); ++i) z.push_back(std::pow(10.0, i == 0 ? 0.0 : uniform(-10.0, 0.0)));
        const double small = std::pow(10.0, uniform(-11.0, -5.0)), t = uniform(-150.0, 150.0);
        const double vf = k % 2 == 0 ? 1.0 - small : small;
        QX_COMPONENTLISTNAME list;
        list.Reset(QX_StrSetValue(text.c_str()));
        const size_t n = z.size();
        Bench<QXProc_PFLASHTV> tv(&list, {{t}, {vf}, z, {0.0}, Zeros(n), Zeros(n), {0.0}, {0.0}});
        int32_t result = 0;
        const std::vector<double> state = tv.Residuals(result);
        const double p = -state[0];
        if (result != 0 || !(p > 1e-4 && p < 1e3)) continue;  // no such state within the range
        ++answered;
        SCOPED_TRACE(testing::Message() << text << " at " << t << " C, " << p << " bar, VF = " << vf);
        const std::vector<double> r =
            Results<QXProc_PFLASH>(&list, {{t}, {p}, z, Zeros(n), Zeros(n), {0.0}, {0.0}, {0.0}});
        const std::vector<double> y(r.begin(), r.begin() + static_cast<long>(n));
        const std::vector<double> x(r.begin() + static_cast<long>(n), r.begin() + static_cast<long>(2 * n));
        const std::vector<double> kv = Results<QXProc_PKVALUES>(&list, {{t}, {p}, x, y, Zeros(n)});
        double sumY = 0.0, sumX = 0.0;
        for (size_t i = 0; i < n; ++i) {
            sumY += y[i];
            sumX += x[i];
            EXPECT_NEAR(y[i], kv[i] * x[i], 64 * DBL_EPSILON * y[i]) << names[i];
        }
        EXPECT_NEAR(sumY, 1.0, 8 * DBL_EPSILON);
        EXPECT_NEAR(sumX, 1.0, 8 * DBL_EPSILON);
    }
    EXPECT_GE(answered, 32);
}

// A state's dew point at p: the adjacent doubles of T (in kelvin, as the flash takes it) between a
// vapour fraction below 1 and the lone vapour; false where it lies outside the range.
bool DewPoint(QX_COMPONENTLISTNAME& list, const std::vector<double>& z, double p, double& below, double& above) {
    const size_t n = z.size();
    below = 20.0, above = 1500.0;
    int32_t result = 0;
    while (true) {
        const double mid = 0.5 * (below + above);
        if (mid <= below || mid >= above) break;
        Bench<QXProc_PFLASH> b(&list, {{mid - 273.15}, {p}, z, Zeros(n), Zeros(n), {0.0}, {0.0}, {0.0}});
        const std::vector<double> r = b.Residuals(result);
        if (result != 0) break;
        (-r[2 * n] < 1.0 ? below : above) = mid;
    }
    return result == 0 && above - below < 1e-9 * above;
}

// Below a dew point the flash at T and P answers at every temperature, each state balanced, where
// the root of the split's sum lies at the rounding of its terms. Beside a nearly pure component's
// dew point (a major with 1e-12 to 1e-6 of one or two others, drawn from a seed), at every one of
// 256 adjacent doubles of T on either side of where its vapour fraction leaves 1: Newton's steps of
// 1e-21 crept through a bracket a million times as wide until the iterations ran out (butane with
// 7e-9 of toluene at 1.1 bar, at one double of T in some ten), and where the sum was not below 0
// without the liquid (ethane with 5e-12 of benzene) halving looked for a liquid down to 1e-91 and
// beyond. Below the dew point of two or three light components with 1e-16 to 1e-12 of a heavy one,
// where the liquid is 1e-12 to 1e-6: there the heavy trace alone moves the sum below the last place
// of the large terms, and Newton's steps took some 4 % off it each (propane and ethane with 2e-14
// of ethanol at 0.28 bar, a liquid of 7e-10).
TEST_F(Flash2Call, EveryTemperatureBelowADewPointIsAnswered) {
    std::mt19937_64 draw(20261215);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const std::vector<std::string> majors = {"N-BUTANE", "METHANE", "NITROGEN", "PROPANE", "N-HEXANE", "ETHANE"};
    const std::vector<std::string> others = {"TOLUENE", "BENZENE", "N-PENTANE", "WATER", "ETHANOL", "N-DECANE"};
    for (int state = 0; state < 128; ++state) {
        // The first of each kind, the state that the iterations failed at; the others drawn.
        const bool nearlyPure = state < 64;
        std::vector<std::string> names = {"N-BUTANE", "TOLUENE", "BENZENE"};
        std::vector<double> z = {1.0, 7.2451499793397294e-09, 1.543135930594437e-12};
        double p = 1.125930427093752;
        if (state == 64) {
            names = {"PROPANE", "ETHANE", "ETHANOL"};
            z = {0.11802108418168131, 0.88197891581829746, 2.1225488818140427e-14};
            p = 0.28068893507492526;
        } else if (nearlyPure && state > 0) {
            names = {majors[draw() % majors.size()], others[draw() % others.size()]};
            z = {1.0, std::pow(10.0, uniform(-12.0, -6.0))};
            if (draw() % 2) {
                const std::string third = others[draw() % others.size()];
                if (third != names[1]) names.push_back(third), z.push_back(std::pow(10.0, uniform(-12.0, -6.0)));
            }
            p = std::exp(uniform(std::log(0.1), std::log(30.0)));
        } else if (!nearlyPure) {
            std::vector<std::string> light = majors;
            std::shuffle(light.begin(), light.end(), draw);
            names.assign(light.begin(), light.begin() + 2 + static_cast<long>(draw() % 2));
            z.assign(names.size(), 0.0);
            for (double& zi : z) zi = uniform(0.05, 1.0);
            names.push_back(others[draw() % others.size()]);
            z.push_back(std::pow(10.0, uniform(-16.0, -12.0)));
            p = std::exp(uniform(std::log(0.1), std::log(30.0)));
        }
        if (nearlyPure) {
            for (size_t i = 1; i < z.size(); ++i) z[0] -= z[i];
        } else if (state > 64) {
            double sum = 0.0;
            for (size_t i = 0; i + 1 < z.size(); ++i) sum += z[i];
            for (size_t i = 0; i + 1 < z.size(); ++i) z[i] *= (1.0 - z.back()) / sum;
        }
        std::string text;
        for (const std::string& name : names) text += name + "\"";
        QX_COMPONENTLISTNAME list;
        list.Reset(QX_StrSetValue(text.c_str()));
        const size_t n = z.size();
        double below = 0.0, above = 0.0;
        if (!DewPoint(list, z, p, below, above)) continue;  // no dew point within the range
        SCOPED_TRACE(testing::Message() << text << " " << z.back() << " at " << p << " bar, dew point " << above
                                        << " K");
        // Nearly pure: 512 adjacent doubles about the dew point; else 64 temperatures below it, from
        // 1e-12 to 1e-6 of it.
        std::vector<double> temperatures;
        if (nearlyPure) {
            double t = above;
            for (int k = 0; k < 256; ++k) t = std::nextafter(t, HUGE_VAL);
            for (int k = 0; k < 512; ++k, t = std::nextafter(t, 0.0)) temperatures.push_back(t);
        } else {
            for (int k = 0; k < 64; ++k) temperatures.push_back(below * (1.0 - std::pow(10.0, -12.0 + 6.0 * k / 63.0)));
        }
        for (const double t : temperatures) {
            int32_t result = 0;
            Bench<QXProc_PFLASH> b(&list, {{t - 273.15}, {p}, z, Zeros(n), Zeros(n), {0.0}, {0.0}, {0.0}});
            std::vector<double> r = b.Residuals(result);
            for (double& e : r) e = -e;
            const double vf = r[2 * n];
            if (result != 0 || !(vf >= 0.0 && vf <= 1.0)) {
                ADD_FAILURE() << "at " << t << " K: result " << result << ", VF = " << vf;
                break;  // the next state
            }
            for (size_t i = 0; i < n; ++i)
                EXPECT_NEAR(vf * r[i] + (1.0 - vf) * r[n + i], z[i], 1e-12 * z[i] + 64 * DBL_EPSILON) << names[i];
        }
    }
}

// The K-values' own derivatives against central differences of their residuals; the flash's
// forward differences against the K-values' derivatives through y_i = K_i x_i, differentiated by
// T, P and each overall mole fraction.
TEST_F(Flash2Call, DerivativesAgreeWithTheKValues) {
    TwoPhase s;
    const size_t n = s.z.size();
    Bench<QXProc_PKVALUES> kv(&s.list, {{s.t}, {s.p}, s.x, s.y, s.k});
    int32_t result = 0;
    const std::vector<double> jk = kv.Jacobian(result);
    ASSERT_EQ(result, 0);
    const size_t kw = 1 + 2 + 2 * n;  // a row: the output, T, P, x, y
    ASSERT_EQ(jk.size(), n * kw);
    for (int32_t input : {0, 1}) {
        SCOPED_TRACE(input == 0 ? "by T" : "by P");
        const double v = input == 0 ? s.t : s.p, d = 1e-4;
        Set(kv.Var(input), v + d);
        const std::vector<double> up = kv.Residuals(result);
        Set(kv.Var(input), v - d);
        const std::vector<double> down = kv.Residuals(result);
        Set(kv.Var(input), v);
        for (size_t i = 0; i < n; ++i) {
            const double central = (up[i] - down[i]) / (2 * d);
            EXPECT_NEAR(jk[i * kw + 1 + static_cast<size_t>(input)], central, 1e-7 * std::fabs(central));
        }
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 3; c < kw; ++c) EXPECT_EQ(jk[i * kw + c], 0.0);  // Raoult's K-values ignore the phases

    Bench<QXProc_PFLASH> flash(&s.list, {{s.t}, {s.p}, s.z, s.y, s.x, {s.vf}, {s.hv}, {s.hl}});
    const std::vector<double> jf = flash.Jacobian(result);
    ASSERT_EQ(result, 0);
    const size_t fw = 1 + 2 + n;  // a row: the output, T, P, z
    ASSERT_EQ(jf.size(), (2 * n + 3) * fw);
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 1; c < fw; ++c) {
            SCOPED_TRACE(testing::Message() << "component " << i << ", column " << c);
            const double dy = jf[i * fw + c], dx = jf[(n + i) * fw + c];
            const double dk = c <= 2 ? jk[i * kw + c] : 0.0;  // all derivatives of residuals
            const double scale = std::fabs(s.k[i] * dx) + std::fabs(s.x[i] * dk) + 1e-6;
            EXPECT_NEAR(dy, s.k[i] * dx + s.x[i] * dk, 1e-4 * scale);
            EXPECT_NE(dx, 0.0);
        }
}

// A state outside the model's range, or inputs that do not fit the component list, fail the call:
// the wrapper reports the failure and writes no residual.
TEST_F(Flash2Call, InputsOutsideTheRangeFail) {
    QX_COMPONENTLISTNAME list;  // no water
    list.Reset(QX_StrSetValue("BENZENE\"TOLUENE\""));
    const std::vector<double> z{0.5, 0.5}, o = Zeros(2), sf{0.3, 0.2};
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::function<int32_t()> call;
    };
    auto run = [](auto& bench) {
        int32_t result = 0;
        bench.Residuals(result);
        return result;
    };
    const std::vector<Case> cases = {
        {"a negative pressure",
         [&] {
             Bench<QXProc_PFLASH> b(&list, {{95.0}, {-1.0}, z, o, o, {0.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"a temperature above 5000 C",
         [&] {
             Bench<QXProc_PFLASH> b(&list, {{5001.0}, {1.0}, z, o, o, {0.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"a temperature that is no number",
         [&] {
             Bench<QXProc_PFLASH> b(&list, {{nan}, {1.0}, z, o, o, {0.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"no material",
         [&] {
             Bench<QXProc_PFLASH> b(&list, {{95.0}, {1.0}, o, o, o, {0.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"a vapour fraction above 1",
         [&] {
             Bench<QXProc_PFLASHPV> b(&list, {{1.0}, {1.5}, z, {0.0}, o, o, {0.0}, {0.0}});
             return run(b);
         }},
        {"an enthalpy above the vapour's at 1000 C",
         [&] {
             Bench<QXProc_PFLASHPH> b(&list, {{1.0}, {10.0}, z, {0.0}, {0.0}, o, o, {0.0}, {0.0}});
             return run(b);
         }},
        {"an enthalpy below the bubble point at the given temperature",
         [&] {
             Bench<QXProc_PFLASHTH> b(&list, {{95.0}, {-1.0}, z, {0.0}, {0.0}, o, o, {0.0}, {0.0}});
             return run(b);
         }},
        {"a negative zeroth moment",
         [&] {
             Bench<QXProc_PFLASHP_MOL> b(&list, {{95.0}, {1.0}, z, {-1.0}, sf, {1.0}, o, o, {0.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"a bubble point above 5e6 bar",
         [&] {
             Bench<QXProc_PBUBT> b(&list, {{6e6}, z, {0.0}});
             return run(b);
         }},
        {"a polydispersity without segments",
         [&] {
             Bench<QXProc_PLOG_RATIO_LIQ> b(&list, {{95.0}, {1.0}, z, {0.01}, {}, {50.0}, {0.0}, {0.0}});
             return run(b);
         }},
        {"water K-values without water",
         [&] {
             Bench<QXProc_PKVALUES_WAT> b(&list, {{95.0}, {1.0}, z, z, {0.0}, {0.0}});
             return run(b);
         }},
        {"a composition shorter than the component list",
         [&] {
             Bench<QXProc_PKVALUES> b(&list, {{95.0}, {1.0}, {1.0}, {1.0}, {0.0}});
             return run(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), zkt::kProcFailed);
    }
}

}  // namespace
