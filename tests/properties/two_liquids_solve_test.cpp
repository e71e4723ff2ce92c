// The two-liquid flashes solved by the stand-in host on both flash bases, with T, P and the feed
// fixed, at states where the liquids are hard to tell apart or where only one of them (or none)
// forms: both bases reach the same state, the direct flash's, with the liquids numbered as the
// model's LIQIDMETHOD (the default, "Density") says: the denser is liquid 2, and a lone liquid that
// the rule cannot tell from the other goes to liquid 2 when at least half of it is water.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "../streams/stream_fixture.h"
#include "solve_fixture.h"

namespace {

using props_test::Get;
using props_test::Values;
using Outcome = qxrec::SolveReport::Outcome;

Values Given(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
             const char* basis) {
    Values v = {
        {"T", std::to_string(t)}, {"T.SPEC", "4"}, {"P", std::to_string(p)}, {"P.SPEC", "4"}, {"FLASHBASIS", basis}};
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string element = "Z(\"" + components[i] + "\")";
        v.push_back({element, std::to_string(z[i])});
        v.push_back({element + ".SPEC", "4"});
    }
    return v;
}

// A solved state: the phase fractions (VF, LF1, LF2) and the normalised compositions.
struct Solved {
    std::string message;
    double fraction[3] = {0.0, 0.0, 0.0};
    std::vector<double> c[3];
};

template <class M>
Solved Solve(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
             const char* basis, const Values& more = {}) {
    Values given = Given(components, t, p, z, basis);
    given.insert(given.end(), more.begin(), more.end());
    props_test::ModelRun<M> run(components, given);
    M& m = run.model();
    const qxrec::SolveReport r = qxrec::Solve(m);
    Solved s;
    if (r.outcome != Outcome::kConverged) {
        s.message = r.message.empty() ? "not converged" : r.message;
        return s;
    }
    constexpr bool vapour = requires { m.VF; };
    if constexpr (vapour) s.fraction[0] = Get(*m.VF);
    s.fraction[1] = Get(*m.LF1);
    s.fraction[2] = Get(*m.LF2);
    auto normalised = [&](auto& x) {
        std::vector<double> v;
        double sum = 0.0;
        for (const std::string& c : components) v.push_back(Get(x(c.c_str()))), sum += v.back();
        for (double& e : v) e /= sum;
        return v;
    };
    if constexpr (vapour) s.c[0] = normalised(*m.Y);
    s.c[1] = normalised(*m.X1);
    s.c[2] = normalised(*m.X2);
    return s;
}

struct Case {
    const char* label;
    bool liquids;  // the liquid-liquid model; else the three-phase flash
    std::vector<std::string> components;
    double t, p;
    std::vector<double> z;
    double vf, lf1, lf2;  // the state the rule gives (to 1e-4)
};

TEST(TwoLiquidsSolve, BothBasesReachOneStateUnderTheRulesNumbers) {
    const std::vector<Case> cases = {
        // Water named H2O is water: a vapour, the hydrocarbon liquid and the water's (the denser).
        {"H2O, hexane, methane", false, {"H2O", "N-HEXANE", "METHANE"}, 25, 1, {0.3, 0.3, 0.4}, 0.5103, 0.2013, 0.2884},
        // The CO2-rich liquid, absent, is denser than the water: the water is liquid 1.
        {"water, CO2, methane", false, {"WATER", "CO2", "METHANE"}, 0, 20, {0.6, 0.32, 0.08}, 0.4001, 0.5999, 0.0},
        // Pure water is one liquid, and liquid 2, below and above the temperature where water
        // dissolves in the others' liquid without limit.
        {"pure water at 280 C", false, {"WATER"}, 280, 100, {1.0}, 0.0, 0.0, 1.0},
        {"pure water at 300 C", false, {"WATER"}, 300, 100, {1.0}, 0.0, 0.0, 1.0},
        // No water: one liquid, liquid 1.
        {"hexane, methane", false, {"N-HEXANE", "METHANE"}, 25, 1, {0.5, 0.5}, 0.6197, 0.3803, 0.0},
        // All vapour, each liquid incipient.
        {"all vapour", false, {"WATER", "N-HEXANE", "METHANE"}, 700, 1, {0.3, 0.3, 0.4}, 1.0, 0.0, 0.0},
        {"water-rich vapour", false, {"WATER", "PROPANE"}, 240, 5, {0.6, 0.4}, 1.0, 0.0, 0.0},
        // Trace water: the hydrocarbon liquid alone, the water's incipient.
        {"1 ppm water", false, {"WATER", "N-HEXANE", "METHANE"}, 150, 20, {1e-6, 0.5, 0.499999}, 0.7953, 0.2047, 0.0},
        // The liquid-liquid model splits the liquids whatever a vapour would do.
        {"liquids at 0.01 bar", true, {"WATER", "N-HEXANE"}, 25, 0.01, {0.5, 0.5}, 0.0, 0.5002, 0.4998},
        {"liquids at 100 C, 1 bar", true, {"WATER", "N-HEXANE"}, 100, 1, {0.5, 0.5}, 0.0, 0.5025, 0.4975},
        {"1 % water in propane, one liquid", true, {"WATER", "PROPANE"}, 150, 20, {0.01, 0.99}, 0.0, 1.0, 0.0},
        {"no water, one liquid", true, {"N-HEXANE", "METHANE"}, 25, 0.1, {0.5, 0.5}, 0.0, 1.0, 0.0},
        {"four components",
         true,
         {"WATER", "NITROGEN", "ETHANE", "N-PENTANE"},
         60,
         1,
         {0.6, 0.08, 0.12, 0.2},
         0.0,
         0.4006,
         0.5994},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Solved s[2];
        const char* bases[2] = {"Procedure", "Equation"};
        for (int b = 0; b < 2; ++b) {
            s[b] = k.liquids ? Solve<QX_PROPS_LLE>(k.components, k.t, k.p, k.z, bases[b])
                             : Solve<QX_PROPS_FLASH3>(k.components, k.t, k.p, k.z, bases[b]);
            ASSERT_EQ(s[b].message, "") << bases[b];
            const double want[3] = {k.vf, k.lf1, k.lf2};
            for (int f = 0; f < 3; ++f) EXPECT_NEAR(s[b].fraction[f], want[f], 1e-4) << bases[b] << " fraction " << f;
        }
        for (int f = 0; f < 3; ++f) {
            EXPECT_NEAR(s[0].fraction[f], s[1].fraction[f], 1e-9) << "fraction " << f;
            for (size_t i = 0; i < s[0].c[f].size(); ++i)
                EXPECT_NEAR(s[0].c[f][i], s[1].c[f][i], 1e-8) << "phase " << f << ", " << k.components[i];
        }
    }
}

// The identification method numbers the liquids and changes nothing else: with "Key components"
// liquid 2 is the liquid richer in the keys, at the state that "Density" gives, on both bases.
TEST(TwoLiquidsSolve, KeyComponentsNumberTheLiquidsOfOneState) {
    const std::vector<std::string> components = {"WATER", "N-HEXANE", "METHANE"};
    const std::vector<double> z = {0.3, 0.3, 0.4};
    const Solved density = Solve<QX_PROPS_FLASH3>(components, 25, 1, z, "Procedure");
    ASSERT_EQ(density.message, "");
    for (const char* key : {"WATER", "N-HEXANE", "METHANE"})
        for (const char* basis : {"Procedure", "Equation"}) {
            SCOPED_TRACE(std::string(key) + ", " + basis);
            const Solved s = Solve<QX_PROPS_FLASH3>(components, 25, 1, z, basis,
                                                    {{"LIQIDMETHOD", "Key components"}, {"KEYCOMPS", key}});
            ASSERT_EQ(s.message, "");
            // The water's liquid is the denser: liquid 2 by density, liquid 1 when the keys are others.
            const bool swapped = std::string(key) != "WATER";
            EXPECT_NEAR(s.fraction[0], density.fraction[0], 1e-12);
            for (int liquid = 1; liquid < 3; ++liquid) {
                const int same = swapped ? 3 - liquid : liquid;
                EXPECT_NEAR(s.fraction[liquid], density.fraction[same], 1e-12) << liquid;
                for (size_t i = 0; i < z.size(); ++i)
                    EXPECT_NEAR(s.c[liquid][i], density.c[same][i], 1e-9) << liquid << ", " << components[i];
            }
        }
}

// With polymer attributes the three-phase flash splits and numbers its liquids as without them, on
// both bases.
TEST(TwoLiquidsSolve, ThePolymerFlashNumbersItsLiquidsAsThePlainOne) {
    const Values polymer = {
        {"POLYMERPROP", "Yes"}, {"ZMOMC", "1"}, {"ZMOMC.SPEC", "4"}, {"SMOMC", "1"}, {"SMOMC.SPEC", "4"}};
    const std::vector<std::string> components = {"WATER", "CO2", "METHANE"};
    const std::vector<double> z = {0.6, 0.32, 0.08};
    const Solved plain = Solve<QX_PROPS_FLASH3>(components, 0, 20, z, "Procedure");
    ASSERT_EQ(plain.message, "");
    for (const char* basis : {"Procedure", "Equation"}) {
        const Solved s = Solve<QX_PROPS_FLASH3>(components, 0, 20, z, basis, polymer);
        ASSERT_EQ(s.message, "") << basis;
        for (int f = 0; f < 3; ++f) {
            EXPECT_NEAR(s.fraction[f], plain.fraction[f], 1e-9) << basis << " fraction " << f;
            for (size_t i = 0; i < components.size(); ++i)
                EXPECT_NEAR(s.c[f][i], plain.c[f][i], 1e-8) << basis << " phase " << f << ", " << components[i];
        }
    }
}

// The free-water flash holds the water named H2O on the equation basis as on the procedure basis:
// the flowsheet's water component ID names it.
TEST(TwoLiquidsSolve, TheFreeWaterFlashHoldsWaterNamedH2O) {
    const std::vector<std::string> components = {"H2O", "N-HEXANE", "METHANE"};
    for (const char* basis : {"Procedure", "Equation"}) {
        props_test::ModelRun<QX_PROPS_FLASH2W> run(components, Given(components, 25, 1, {0.3, 0.3, 0.4}, basis));
        const qxrec::SolveReport r = qxrec::Solve(run.model());
        ASSERT_EQ(r.outcome, Outcome::kConverged) << basis << ": " << r.message;
        EXPECT_NEAR(Get(*run.model().LF2), 0.2884, 1e-4) << basis;
        EXPECT_NEAR(Get((*run.model().X2)("H2O")), 1.0, 1e-12) << basis;
    }
}

// A trace component on both bases, from 1e-9 down to the smallest normal double: each flash
// family alone, and a stream that holds one, keeps every component's balance to 1e-12 of its feed
// and the trace's K-values as the property procedures give them at the solved T and P (to 1e-9):
// its vapour over liquid 1, the hydrocarbon liquid, and the liquids' distribution ratio. A solve
// that cannot keep them does not converge.
namespace trace {

const std::vector<std::string> kComponents = {"WATER", "METHANE", "N-HEXANE"};
constexpr size_t kTrace = 2;
const std::vector<double> kTraces = {1e-9, 1e-12, 1e-15, 1e-17, 1e-100, 1e-250, std::numeric_limits<double>::min()};

// Water, methane and the trace, their sum 1 (a flash takes its feed normalised).
std::vector<double> Feed(double trace) { return {0.5, 0.5 - trace, trace}; }

std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A solved state as the solve reports it: T, P, and per phase (vapour, liquid 1, liquid 2) its
// fraction and composition, absent where the model has no such phase.
struct State {
    std::string message;
    double t = 0.0, p = 0.0;
    double fraction[3] = {0.0, 0.0, 0.0};
    std::vector<double> c[3];
    std::vector<double> k;  // the K-values of the vapour over liquid 1 that the model reports, if any
};

// Each component's balance over the phases to 1e-12 of its feed. Each phase over another to the
// property procedures' K-values at the solved T and P, to 1e-9, for the components checked: the
// vapour over liquid 1 by Raoult's law (a hydrocarbon has no activity coefficient in the hydrocarbon
// liquid), liquid 2 over liquid 1 by the distribution ratio (methane's and the trace's). An absent
// phase's composition is incipient, known up to its sum: there each ratio over the first checked
// component's. The K-values that the solve reports are the procedure's too.
void ExpectKept(const State& s, const std::vector<std::string>& components, const std::vector<double>& z,
                const std::vector<size_t>& checked, const std::string& label) {
    ASSERT_EQ(s.message, "") << label;
    for (size_t i = 0; i < components.size(); ++i) {
        double held = 0.0;
        for (int f = 0; f < 3; ++f)
            if (!s.c[f].empty()) held += s.fraction[f] * s.c[f][i];
        EXPECT_NEAR(held / z[i], 1.0, 1e-12) << label << ": the balance of " << components[i];
    }
    auto ratios = [&](int a, int b, const std::vector<double>& k, const std::vector<size_t>& which, const char* what) {
        const bool present = s.fraction[a] > 1e-9 && s.fraction[b] > 1e-9;
        double unit = 1.0;
        for (size_t n = 0; n < which.size(); ++n) {
            const size_t i = which[n];
            const double r = s.c[b][i] / s.c[a][i] / k[i];
            if (n == 0 && !present) unit = r;
            EXPECT_NEAR(r / unit, 1.0, 1e-9) << label << ": " << what << " of " << components[i];
        }
    };
    if (!s.c[0].empty()) {
        const std::vector<double> k = props_test::DirectCall<QXProc_PKVALUES>(components, s.t, s.p, {s.c[1], s.c[0]});
        ratios(1, 0, k, checked, "Y/X1");
        for (size_t i : checked) {
            if (!s.k.empty()) {
                EXPECT_NEAR(s.k[i] / k[i], 1.0, 1e-9) << label << ": the reported K of " << components[i];
            }
        }
    }
    if (!s.c[2].empty() && s.c[2][kTrace] > 0.0)
        ratios(1, 2, props_test::DirectCall<QXProc_PKLLVALUES>(components, s.t, s.p, {s.c[1], s.c[2]}), {1, kTrace},
               "X2/X1");
}

// The K-values of the vapour over liquid 1 where the solve reports them (name is their path).
std::vector<double> ReportedK(const qxrec::SolveReport& r, const std::vector<std::string>& components,
                              const std::string& name) {
    std::vector<double> k;
    for (const std::string& c : components)
        for (auto& [path, value] : r.values)
            if (path == name + "(\"" + c + "\")") k.push_back(value);
    return k.size() == components.size() ? k : std::vector<double>{};
}

template <class M>
State SolveFlash(double trace, const char* basis) {
    Values given = {{"T", "25"}, {"T.SPEC", "4"}, {"P", "5"}, {"P.SPEC", "4"}, {"FLASHBASIS", basis}};
    const std::vector<double> z = Feed(trace);
    for (size_t i = 0; i < kComponents.size(); ++i) {
        const std::string element = "Z(\"" + kComponents[i] + "\")";
        given.push_back({element, Text(z[i])});
        given.push_back({element + ".SPEC", "4"});
    }
    props_test::ModelRun<M> run(kComponents, given);
    M& m = run.model();
    const qxrec::SolveReport r = qxrec::Solve(m);
    State s;
    s.message = r.outcome == Outcome::kConverged ? "" : r.message.empty() ? "not converged" : r.message;
    s.t = Get(*m.T), s.p = Get(*m.P);
    auto composition = [&](auto& x) {
        std::vector<double> v;
        for (const std::string& c : kComponents) v.push_back(Get(x(c.c_str())));
        return v;
    };
    if constexpr (requires { m.VF; }) s.fraction[0] = Get(*m.VF), s.c[0] = composition(*m.Y);
    s.k = ReportedK(
        r, kComponents, requires { m.K1; } ? "K1" : "K");
    if constexpr (requires { m.X1; }) {
        s.fraction[1] = Get(*m.LF1), s.fraction[2] = Get(*m.LF2);
        s.c[1] = composition(*m.X1), s.c[2] = composition(*m.X2);
    } else {
        s.fraction[1] = 1.0 - s.fraction[0], s.c[1] = composition(*m.X);
    }
    return s;
}

// A stream with its property sub-models, its feed given (T, P, flow and mole fractions).
State SolveStream(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
                  const char* phases, const char* basis) {
    stream_test::StreamSession<QX_MATERIALSTREAM> run(true);
    run.Size(components);
    Values given = {{"FLASHBASIS", basis},   {"COMPBASIS", "Mole-Frac"},
                    {"VALIDPHASES", phases}, {"T", Text(t)},
                    {"P", Text(p)},          {"FR", "10"}};
    for (size_t i = 0; i < components.size(); ++i) given.push_back({"ZR(\"" + components[i] + "\")", Text(z[i])});
    for (auto& [path, text] : given) {
        std::string error;
        EXPECT_TRUE(run.session.SetUser(path, text, error)) << path << ": " << error;
    }
    run.session.Run();
    const qxrec::SolveReport r = qxrec::Solve(run.stream());
    State s;
    s.message = r.outcome == Outcome::kConverged ? "" : r.message.empty() ? "not converged" : r.message;
    auto value = [&](const std::string& path) {
        std::string error;
        auto* v = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&run.stream(), path, error));
        EXPECT_NE(v, nullptr) << path << ": " << error;
        return v ? Get(*v) : std::nan("");
    };
    auto composition = [&](const std::string& name) {
        std::vector<double> v;
        for (const std::string& c : components) v.push_back(value(name + "(\"" + c + "\")"));
        return v;
    };
    s.t = value("T"), s.p = value("P");
    s.fraction[0] = value("VF"), s.c[0] = composition("Y");
    if (std::string(phases) == "Vapor-Liquid") {
        s.fraction[1] = 1.0 - s.fraction[0], s.c[1] = composition("X");
        s.k = ReportedK(r, components, "PFLASH2(1).K");
    } else {
        s.fraction[1] = value("LF1"), s.fraction[2] = value("LF2");
        s.c[1] = composition("X1"), s.c[2] = composition("X2");
    }
    return s;
}

}  // namespace trace

TEST(TwoLiquidsSolve, ATraceKeepsItsBalanceAndKValuesOnBothBasesAloneAndInAStream) {
    using trace::kComponents;
    for (double amount : trace::kTraces)
        for (const char* basis : {"Procedure", "Equation"}) {
            const std::string at = trace::Text(amount) + ", " + basis;
            const std::vector<double> z = trace::Feed(amount);
            const std::vector<size_t> all = {0, 1, 2}, hydrocarbons = {1, 2};
            trace::ExpectKept(trace::SolveFlash<QX_PROPS_FLASH2>(amount, basis), kComponents, z, all,
                              "PROPS_FLASH2 " + at);
            trace::ExpectKept(trace::SolveFlash<QX_PROPS_FLASH3>(amount, basis), kComponents, z, hydrocarbons,
                              "PROPS_FLASH3 " + at);
            trace::ExpectKept(trace::SolveFlash<QX_PROPS_FLASH2W>(amount, basis), kComponents, z, hydrocarbons,
                              "PROPS_FLASH2W " + at);
            trace::ExpectKept(trace::SolveFlash<QX_PROPS_LLE>(amount, basis), kComponents, z, {}, "PROPS_LLE " + at);
            for (const char* phases : {"Vapor-Liquid", "Vapor-Liquid-Liquid", "Vapor-Liquid-FreeWater"})
                trace::ExpectKept(trace::SolveStream(kComponents, 25, 5, z, phases, basis), kComponents, z,
                                  std::string(phases) == "Vapor-Liquid" ? all : hydrocarbons,
                                  std::string("stream ") + phases + " " + at);
        }
}

// A stream at -150 C whose vapour holds toluene at some 1e-13: every K-value and Y/X is the
// property procedure's at the solved T and P, on both bases.
TEST(TwoLiquidsSolve, AStreamKeepsAVapoursTraceAtItsKValue) {
    const std::vector<std::string> components = {"NITROGEN", "CO2", "METHANE", "BENZENE", "TOLUENE"};
    const std::vector<double> z(5, 0.2);
    for (const char* basis : {"Procedure", "Equation"})
        trace::ExpectKept(trace::SolveStream(components, -150, 1, z, "Vapor-Liquid", basis), components, z,
                          {0, 1, 2, 3, 4}, basis);
}

}  // namespace
