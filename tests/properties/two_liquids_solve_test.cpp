// The two-liquid flashes solved by the stand-in host on both flash bases, with T, P and the feed
// fixed, at states where the liquids are hard to tell apart or where only one of them (or none)
// forms: both bases reach the same state, the direct flash's, with the liquids numbered as the
// model's LIQIDMETHOD (the default, "Density") says: the denser is liquid 2, and a lone liquid that
// the rule cannot tell from the other goes to liquid 2 when at least half of it is water.
// The liquid and free-water model, water alone in the free-water flash and all-vapour feeds are
// solved as a user runs them through the driver, alone and in the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

}  // namespace

namespace {

// A run as the driver makes it (qxrec::RunType: options, values, a holder's references bound, the
// sub-models run), solved once: the solve's report and the values of the paths asked for.
struct Solution {
    qxrec::SolveReport report;
    std::map<std::string, double> values;
    double operator()(const std::string& path) const { return values.at(path); }
    double Of(const char* member, const std::string& component) const {
        return values.at(std::string(member) + "(\"" + component + "\")");
    }
};

Solution SolveRun(const std::function<QX_Container*()>& make, const qxrec::RunRequest& request,
                  const std::vector<std::string>& paths) {
    Solution run;
    qxrec::Report report;
    std::string error;
    const bool ran = qxrec::RunType(make, request, report, error, [&](qxrec::Session& session) {
        run.report = qxrec::Solve(session.Container());
        for (const std::string& path : paths) {
            std::string why;
            auto* v = dynamic_cast<QX_VarParam*>(session.Find(path, why));
            run.values[path] = v ? QX_ProcedureType::Real(*v) : std::nan("");
            EXPECT_NE(v, nullptr) << path << ": " << why;
        }
    });
    EXPECT_TRUE(ran) << error;
    return run;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// T, P and the feed as a user gives them: fixed on a model; on a stream (phases, its VALIDPHASES,
// given) its own inputs with a flow of 10, its sub-models run.
qxrec::RunRequest Request(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
                          const char* basis, const char* phases = nullptr) {
    qxrec::RunRequest request;
    request.components = components;
    if (phases == nullptr) {
        request.values = Given(components, t, p, z, basis);
        return request;
    }
    request.subModels = true;
    request.options = {{"FLASHBASIS", basis}, {"COMPBASIS", "Mole-Frac"}, {"VALIDPHASES", phases}};
    request.values = {{"T", Number(t)}, {"P", Number(p)}, {"FR", "10"}};
    for (size_t i = 0; i < components.size(); ++i)
        request.values.push_back({"ZR(\"" + components[i] + "\")", Number(z[i])});
    return request;
}

// The paths of a two-liquid state: the fractions, and each composition per component.
std::vector<std::string> StatePaths(const std::string& prefix, const std::vector<std::string>& components,
                                    bool vapour) {
    std::vector<std::string> paths = {prefix + "LF1", prefix + "LF2"};
    if (vapour) paths.push_back(prefix + "VF");
    for (const std::string& c : components)
        for (const char* x : {"X1", "X2", "Y"})
            if (vapour || std::string(x) != "Y") paths.push_back(prefix + x + "(\"" + c + "\")");
    return paths;
}

// A composition of a run over its sum.
std::vector<double> Normalised(const Solution& r, const std::string& member,
                               const std::vector<std::string>& components) {
    std::vector<double> x;
    double sum = 0.0;
    for (const std::string& c : components) x.push_back(r.Of(member.c_str(), c)), sum += x.back();
    for (double& e : x) e /= sum;
    return x;
}

bool IsWaterName(const std::string& name) { return name == "WATER" || name == "H2O"; }

// The liquid and free-water model splits the water off alone: liquid 1 holds every other component
// with the water up to its solubility there, s1 = 5e-4 exp(0.0307 (T - 25 C)), the free water
// (liquid 2) the rest of the water, or nothing where the feed holds less (absent, fraction 0).
// Hydrocarbons of any size, T and P (it has no vapour), water alone and no water; the state of the
// model's own tests (water below saturation beside benzene and toluene). Solved on both bases, alone
// and bound to a holder, each answer is held to that state, worked out here from the solubility, and
// to every component's balance relative to its feed.
TEST(TwoLiquidsSolve, TheLiquidAndFreeWaterModelSplitsOffTheWaterAlone) {
    struct Feed {
        const char* label;
        std::vector<std::string> components;
        double t, p;
        std::vector<double> z;
    };
    const std::vector<Feed> feeds = {
        {"hexane", {"WATER", "N-HEXANE"}, 25, 1, {0.5, 0.5}},
        {"decane", {"WATER", "N-DECANE"}, 25, 1, {0.5, 0.5}},
        {"hexane at 80 C, 20 bar", {"WATER", "N-HEXANE"}, 80, 20, {0.5, 0.5}},
        {"decane at 20 bar", {"WATER", "N-DECANE"}, 25, 20, {0.3, 0.7}},
        {"water below saturation", {"WATER", "BENZENE", "TOLUENE"}, 25, 1, {0.0002, 0.6, 0.3998}},
        {"water named H2O", {"H2O", "N-HEXANE", "BENZENE"}, 60, 5, {0.3, 0.3, 0.4}},
        {"water alone", {"WATER", "N-HEXANE"}, 25, 1, {1.0, 0.0}},
        {"no water", {"N-HEXANE", "BENZENE"}, 60, 5, {0.3, 0.7}},
    };
    struct Model {
        const char* name;
        std::function<QX_Container*()> make;
        bool bind;
    };
    const std::vector<Model> models = {{"PROPS_LWE", props_test::Make<QX_PROPS_LWE>, false},
                                       {"PROPS_LWE_EXT", props_test::Make<QX_PROPS_LWE_EXT>, true}};
    for (const Feed& f : feeds) {
        // The state from the solubility alone.
        const double s1 = 5e-4 * std::exp(0.0307 * (f.t - 25.0));
        double water = 0.0, others = 0.0;
        bool listed = false;  // the list holds water
        for (size_t i = 0; i < f.z.size(); ++i) {
            const bool w = IsWaterName(f.components[i]);
            listed = listed || w;
            (w ? water : others) += f.z[i];
        }
        const bool free = listed && water > s1 * others / (1.0 - s1);
        const double lf1 = free ? others / (1.0 - s1) : 1.0;
        std::vector<double> x1(f.z.size());
        for (size_t i = 0; i < f.z.size(); ++i)
            x1[i] = !free ? f.z[i] : IsWaterName(f.components[i]) ? s1 : (1.0 - s1) * f.z[i] / others;
        for (const Model& model : models)
            for (const char* basis : {"Procedure", "Equation"}) {
                SCOPED_TRACE(std::string(f.label) + ", " + model.name + ", " + basis);
                qxrec::RunRequest request = Request(f.components, f.t, f.p, f.z, basis);
                request.bind = model.bind;
                const Solution r = SolveRun(model.make, request, StatePaths("", f.components, false));
                ASSERT_EQ(r.report.outcome, Outcome::kConverged) << r.report.message;
                const double got[2] = {r("LF1"), r("LF2")}, want[2] = {lf1, 1.0 - lf1};
                for (int k = 0; k < 2; ++k) {
                    if (want[k] == 0.0)
                        EXPECT_EQ(got[k], 0.0) << "LF" << k + 1;
                    else
                        EXPECT_NEAR(got[k], want[k], 1e-12) << "LF" << k + 1;
                }
                const std::vector<double> c1 = Normalised(r, "X1", f.components);
                for (size_t i = 0; i < f.z.size(); ++i) {
                    const std::string& c = f.components[i];
                    const double amount = r("LF1") * r.Of("X1", c) + r("LF2") * r.Of("X2", c);
                    EXPECT_NEAR(amount, f.z[i], 1e-12 * f.z[i]) << c << "'s balance";
                    if (others > 0.0) {
                        EXPECT_NEAR(c1[i], x1[i], 1e-12) << "X1 " << c;
                    }
                    if (!IsWaterName(c)) {
                        EXPECT_EQ(r.Of("X2", c), 0.0) << "X2 " << c << ": the free water is water";
                    }
                }
                if (listed) {
                    EXPECT_GT(r.Of("X2", f.components[0]), 0.0);
                }
            }
    }
}

// A feed that is all vapour has no liquid, on either basis, alone and in the stream: the vapour's
// fraction is exactly 1 and each liquid's exactly 0 where the feed's fractions sum to 1 less a
// rounding (0.6 + 0.3 + 0.1) and the numbering swaps the incipient liquids; the vapour is the
// feed, and both bases give the liquids one incipient composition each.
TEST(TwoLiquidsSolve, AnAllVapourFeedHasNoLiquidOnEitherBasis) {
    const std::vector<std::string> components = {"WATER", "CO2", "METHANE"};
    struct Feed {
        double t, p;
        std::vector<double> z;
    };
    const std::vector<Feed> feeds = {
        {113, 1, {0.6, 0.3, 0.1}}, {150, 0.5, {0.33, 0.33, 0.34}}, {250, 3, {0.9, 0.05, 0.05}}};
    for (const Feed& f : feeds)
        for (bool stream : {false, true}) {
            std::vector<double> incipient[2][2];  // by basis, liquid
            for (const char* basis : {"Procedure", "Equation"}) {
                SCOPED_TRACE(std::string(stream ? "MATERIALSTREAM" : "PROPS_FLASH3") + " " + basis + " at " +
                             Number(f.t) + " C, " + Number(f.p) + " bar");
                const qxrec::RunRequest request =
                    Request(components, f.t, f.p, f.z, basis, stream ? "Vapor-Liquid-Liquid" : nullptr);
                const std::string prefix = stream ? "PFLASH3(1)." : "";
                std::vector<std::string> paths = StatePaths(prefix, components, true);
                if (stream)
                    for (const char* own : {"VF", "LF1", "LF2"}) paths.push_back(own);
                const Solution r = stream ? SolveRun(props_test::Make<QX_MATERIALSTREAM>, request, paths)
                                          : SolveRun(props_test::Make<QX_PROPS_FLASH3>, request, paths);
                ASSERT_EQ(r.report.outcome, Outcome::kConverged) << r.report.message;
                for (const std::string& at :
                     stream ? std::vector<std::string>{prefix, ""} : std::vector<std::string>{""}) {
                    EXPECT_EQ(r(at + "VF"), 1.0) << at;
                    EXPECT_EQ(r(at + "LF1"), 0.0) << at;
                    EXPECT_EQ(r(at + "LF2"), 0.0) << at;
                }
                for (size_t i = 0; i < components.size(); ++i)
                    EXPECT_NEAR(r.Of((prefix + "Y").c_str(), components[i]), f.z[i], 1e-12 * f.z[i]) << components[i];
                const int b = std::string(basis) == "Equation";
                incipient[b][0] = Normalised(r, prefix + "X1", components);
                incipient[b][1] = Normalised(r, prefix + "X2", components);
            }
            for (int liquid = 0; liquid < 2; ++liquid)
                for (size_t i = 0; i < components.size(); ++i)
                    EXPECT_NEAR(incipient[0][liquid][i], incipient[1][liquid][i], 1e-9)
                        << (stream ? "stream" : "flash") << " at " << f.t << " C: liquid " << liquid + 1 << ", "
                        << components[i];
        }
}

// Water alone in the free-water flash, another component listed at 0: the free water is the whole
// feed on both bases, alone and in the stream, and the incipient vapour and liquid 1 hold none of
// the component that is not fed (it has no feed to come from), as the direct flash has them.
TEST(TwoLiquidsSolve, WaterAloneIsTheFreeWaterOnBothBases) {
    const std::vector<std::string> components = {"WATER", "N-HEXANE"};
    for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 20.0}})
        for (bool stream : {false, true})
            for (const char* basis : {"Procedure", "Equation"}) {
                SCOPED_TRACE(std::string(stream ? "MATERIALSTREAM" : "PROPS_FLASH2W") + " " + basis + " at " +
                             Number(t) + " C, " + Number(p) + " bar");
                const qxrec::RunRequest request =
                    Request(components, t, p, {1.0, 0.0}, basis, stream ? "Vapor-Liquid-FreeWater" : nullptr);
                const std::string prefix = stream ? "PFLASH2W(1)." : "";
                const Solution r =
                    stream
                        ? SolveRun(props_test::Make<QX_MATERIALSTREAM>, request, StatePaths(prefix, components, true))
                        : SolveRun(props_test::Make<QX_PROPS_FLASH2W>, request, StatePaths(prefix, components, true));
                ASSERT_EQ(r.report.outcome, Outcome::kConverged) << r.report.message;
                EXPECT_EQ(r(prefix + "VF"), 0.0);
                EXPECT_EQ(r(prefix + "LF1"), 0.0);
                EXPECT_EQ(r(prefix + "LF2"), 1.0);
                EXPECT_EQ(r.Of((prefix + "X2").c_str(), "WATER"), 1.0);
                for (const char* x : {"Y", "X1", "X2"}) {
                    EXPECT_EQ(r.Of((prefix + x).c_str(), "N-HEXANE"), 0.0) << x;
                    EXPECT_GT(r.Of((prefix + x).c_str(), "WATER"), 0.0) << x;
                }
            }
}

}  // namespace
