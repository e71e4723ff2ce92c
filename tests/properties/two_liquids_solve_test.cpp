// The two-liquid flashes solved by the stand-in host on both flash bases, with T, P and the feed
// fixed, at states where the liquids are hard to tell apart or where only one of them (or none)
// forms: both bases reach the same state, the direct flash's, with the liquids numbered as the
// model's LIQIDMETHOD (the default, "Density") says: the denser is liquid 2, and a lone liquid that
// the rule cannot tell from the other goes to liquid 2 when at least half of it is water.
// The liquid and free-water model, water alone in the free-water flash and all-vapour feeds are
// solved as a user runs them through the driver, alone and in the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../streams/stream_fixture.h"
#include "solve_fixture.h"

namespace {

using props_test::Get;
using props_test::Values;
using Outcome = qxrec::SolveReport::Outcome;

// A value as a user types it, to the last digit.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

Values Given(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
             const char* basis) {
    Values v = {{"T", Number(t)}, {"T.SPEC", "4"}, {"P", Number(p)}, {"P.SPEC", "4"}, {"FLASHBASIS", basis}};
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string element = "Z(\"" + components[i] + "\")";
        v.push_back({element, Number(z[i])});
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

// States where the water's liquid is liquid 1 beside an incipient liquid that the rule numbers 2:
// nearly pure water with traces of CO2 and oxygen at -157.578 C (the CO2-rich liquid is the denser),
// and with traces of CO2 and propane at 161.129 C and 148.5 bar with the key CO2. The three-phase
// flash and the liquid-liquid model reach the direct flash's state on both bases, checked apart
// from the solve: the direct flash's fractions and normalised compositions under its numbers.
TEST(TwoLiquidsSolve, TheWatersLiquidIsLiquid1BesideAnIncipientOne) {
    struct Exact {
        const char* label;
        bool liquids;  // the liquid-liquid model; else the three-phase flash
        std::vector<std::string> components;
        double t, p;
        std::vector<double> z;
        const char* key;  // the key component, or null for the density
    };
    const std::vector<Exact> cases = {
        {"water, CO2, oxygen at -157.578 C",
         false,
         {"h2o", "CO2", "OXYGEN"},
         -157.578,
         12.58464,
         {0.9999999221481574, 5.512170002108182e-08, 2.273014261811648e-08},
         nullptr},
        {"water, CO2, propane at 161.129 C, key CO2",
         false,
         {"water", "CO2", "PROPANE"},
         161.129,
         148.496535,
         {0.9999195198055644, 7.075440783288433e-05, 9.725786602743815e-06},
         "CO2"},
        {"liquids of water, CO2, oxygen at -157.578 C, key CO2",
         true,
         {"h2o", "CO2", "OXYGEN"},
         -157.578,
         12.58464,
         {0.9999999221481574, 5.512170002108182e-08, 2.273014261811648e-08},
         "CO2"},
    };
    for (const Exact& k : cases) {
        SCOPED_TRACE(k.label);
        const size_t n = k.components.size();
        // The direct flash, numbered by the model's method (the liquid-liquid model's state is the
        // three-phase flash's where no vapour forms).
        const std::vector<double> r =
            props_test::DirectCallWith<QXProc_PFLASH3KC>(k.components, k.t, k.p, {k.z}, [&](QXProc_PFLASH3KC& w) {
                w.Argument("FULL");
                w.Argument(k.key ? "Key components" : "Density");
                w.Argument();
                w.SetDimensionSize(1);
                w.Element(k.key ? k.key : "0");
            });
        ASSERT_EQ(r.size(), 3 * n + 5);
        const double direct[3] = {r[3 * n], 1.0 - r[3 * n] - r[3 * n + 1], r[3 * n + 1]};
        if (k.liquids) {
            ASSERT_EQ(direct[0], 0.0) << "a vapour forms";
        }
        ASSERT_GT(direct[1], 0.5) << "the water's liquid is liquid 1";
        const Values keys = k.key ? Values{{"LIQIDMETHOD", "Key components"}, {"KEYCOMPS", k.key}} : Values{};
        for (const char* basis : {"Procedure", "Equation"}) {
            SCOPED_TRACE(basis);
            const Solved s = k.liquids ? Solve<QX_PROPS_LLE>(k.components, k.t, k.p, k.z, basis, keys)
                                       : Solve<QX_PROPS_FLASH3>(k.components, k.t, k.p, k.z, basis, keys);
            ASSERT_EQ(s.message, "");
            for (int f = k.liquids ? 1 : 0; f < 3; ++f) {
                EXPECT_NEAR(s.fraction[f], direct[f], 1e-12) << "fraction " << f;
                for (size_t i = 0; i < n; ++i)
                    props_test::ExpectClose(s.c[f][i], r[static_cast<size_t>(f) * n + i],
                                            "phase " + std::to_string(f) + ", " + k.components[i]);
            }
        }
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
// Hydrocarbons of any size, T and P (it has no vapour), and water alone; the state of the
// model's own tests (water below saturation beside benzene and toluene). Solved on both bases, alone
// and bound to a holder, each answer is held to that state, worked out here from the solubility, and
// to every component's balance relative to its feed. (A list without water has no free water for
// WATERID to name, and is refused in one line as the free-water flash's is.)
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

// The components of the stand-in's table besides the water.
const std::vector<std::string> kOthers = {"METHANE", "ETHANE",  "PROPANE",  "N-BUTANE", "N-PENTANE", "N-HEXANE",
                                          "BENZENE", "TOLUENE", "NITROGEN", "OXYGEN",   "CO2",       "METHANOL"};

// The classes of two liquids at T (C) by the stand-in library's rule (pk_liquid_classes, which its
// entries, the local models and the host's start share): whether liquid 1 and liquid 2 are the
// water's, or {-1, -1} where the rule does not answer.
std::array<int32_t, 2> ClassesOf(const std::vector<std::string>& names, const std::vector<double>& x1,
                                 const std::vector<double>& x2, double t) {
    using Classes = int32_t (*)(int32_t, const char* const*, const double*, const double*, double, int32_t*);
    const auto classes = reinterpret_cast<Classes>(qxrec::PropertySymbol("pk_liquid_classes"));
    std::array<int32_t, 2> water = {-1, -1};
    std::vector<const char*> texts;
    for (const std::string& n : names) texts.push_back(n.c_str());
    if (classes == nullptr ||
        classes(static_cast<int32_t>(names.size()), texts.data(), x1.data(), x2.data(), t, water.data()) != 0)
        return {-1, -1};
    return water;
}

// Liquids of the others alone meet the relation of every pair of classes alike (a class scales
// every component's ratio by one factor, which the normalised compositions do not show), so that
// the rule gives both the others' class, as where neither is half water, whatever the last bits of
// the compositions. Drawn from a seed: two to five of the others, now and then a trace down to
// 1e-15, T from 0 to 600 C, liquid 2 liquid 1 scaled as an incipient liquid of either class has it
// (by 1, by the others' solubility in water or by anything from 1e-6 to 1), each element of both
// some units in its last place off. Beside each, a water trace of 1e-12 to 1e-6 in liquid 1 below
// 250 C, liquid 2 the water's incipient liquid (the water over s1, the others times s2): its
// relation tells, and liquid 2 is the water's.
TEST(TwoLiquidsSolve, TheRuleTellsNoClassOfLiquidsOfTheOthersAlone) {
    std::mt19937_64 draw(20261293);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    auto ulps = [&](double v) {
        for (int k = static_cast<int>(draw() % 9) - 4; k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : 0.0);
        return v;
    };
    for (int n = 0; n < 400; ++n) {
        std::vector<std::string> names = kOthers;
        std::shuffle(names.begin(), names.end(), draw);
        names.resize(2 + draw() % 4);
        const double t = uniform(0.0, 600.0);
        const double s1 = std::min(5e-4 * std::exp(0.0307 * (t - 25.0)), 1.0);
        const double s2 = std::min(1e-5 * std::exp(0.02 * (t - 25.0)), 1.0);
        const size_t way = draw() % 3;
        const double factor = way == 0 ? 1.0 : way == 1 ? s2 : std::pow(10.0, -uniform(0.0, 6.0));
        std::vector<double> x1, x2;
        for (size_t i = 0; i < names.size(); ++i) {
            x1.push_back(i > 0 && draw() % 3 == 0 ? std::pow(10.0, -uniform(6.0, 15.0)) : uniform(0.05, 1.0));
            x2.push_back(ulps(factor * x1.back()));
            x1.back() = ulps(x1.back());
        }
        std::ostringstream label;
        label << names.size() << " components from " << names[0] << " at T = " << Number(t) << ", liquid 2 by "
              << factor;
        EXPECT_EQ(ClassesOf(names, x1, x2, t), (std::array<int32_t, 2>{0, 0})) << label.str();
        const double water = std::pow(10.0, -uniform(6.0, 12.0));
        if (t > 250.0) continue;
        names.push_back("WATER");
        for (size_t i = 0; i < x1.size(); ++i) x2[i] = s2 * x1[i];
        x1.push_back(water);
        x2.push_back(water / s1);
        EXPECT_EQ(ClassesOf(names, x1, x2, t), (std::array<int32_t, 2>{0, 1})) << label.str() << ", water " << water;
    }
}

// Two liquids of the others alone, no water listed, are one liquid: the liquid-liquid model gives
// both liquids the others' class, so that K is 1, liquid 1 is the feed and liquid 2, absent, the
// same composition, as the direct flash has it. Benzene and CO2 with 9e-7 of n-hexane at 141 C and
// 1.86 bar, where the rule once gave liquid 2 the water's class by the last bits of the
// compositions (the steps ended at the iteration limit, LF1 1.1e-13 short of 1), and states drawn
// from a seed: two to five of the others, now and then a trace down to 1e-15, T from 0 to 250 C and
// P from 0.1 to 50 bar; the model alone and bound to a holder, on both bases.
TEST(TwoLiquidsSolve, LiquidsOfTheOthersAloneAreOneLiquid1OnBothBases) {
    struct State {
        std::vector<std::string> components;
        std::vector<double> z;
        double t, p;
    };
    std::vector<State> states = {{{"BENZENE", "CO2", "N-HEXANE"},
                                  {0.6604620935962171, 0.33953700826011385, 8.9814366912479584e-07},
                                  141.23737479853276,
                                  1.8577016058117621}};
    std::mt19937_64 draw(20261292);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth drawn state.
    const int stride = static_cast<int>(props_test::GridStride(5));
    for (int n = 0; n < 20; ++n) {
        State s{kOthers, {}, 0.0, 0.0};
        std::shuffle(s.components.begin(), s.components.end(), draw);
        s.components.resize(2 + draw() % 4);
        double sum = 0.0;
        for (size_t i = 0; i < s.components.size(); ++i) {
            s.z.push_back(i > 0 && draw() % 3 == 0 ? std::pow(10.0, -uniform(6.0, 15.0)) : uniform(0.05, 1.0));
            sum += s.z.back();
        }
        for (double& e : s.z) e /= sum;
        s.t = uniform(0.0, 250.0), s.p = std::pow(10.0, uniform(-1.0, std::log10(50.0)));
        if (n % stride == 0) states.push_back(std::move(s));
    }
    struct Model {
        const char* name;
        std::function<QX_Container*()> make;
        bool bind;
    };
    const std::vector<Model> models = {{"PROPS_LLE", props_test::Make<QX_PROPS_LLE>, false},
                                       {"PROPS_LLE_EXT", props_test::Make<QX_PROPS_LLE_EXT>, true}};
    for (const State& s : states) {
        std::ostringstream label;
        label << s.components.size() << " components from " << s.components[0] << " at T = " << Number(s.t)
              << ", P = " << Number(s.p);
        for (const Model& model : models)
            for (const char* basis : {"Procedure", "Equation"}) {
                SCOPED_TRACE(label.str() + ", " + model.name + ", " + basis);
                qxrec::RunRequest request = Request(s.components, s.t, s.p, s.z, basis);
                request.bind = model.bind;
                std::vector<std::string> paths = StatePaths("", s.components, false);
                for (const std::string& c : s.components) paths.push_back("K(\"" + c + "\")");
                const Solution r = SolveRun(model.make, request, paths);
                ASSERT_EQ(r.report.outcome, Outcome::kConverged) << r.report.message;
                EXPECT_EQ(r("LF1"), 1.0);
                EXPECT_EQ(r("LF2"), 0.0);
                const std::vector<double> x1 = Normalised(r, "X1", s.components),
                                          x2 = Normalised(r, "X2", s.components);
                for (size_t i = 0; i < s.components.size(); ++i) {
                    const std::string& c = s.components[i];
                    EXPECT_EQ(r.Of("K", c), 1.0) << c;
                    EXPECT_NEAR(r.Of("X1", c), s.z[i], 1e-12 * s.z[i]) << "X1 " << c;
                    EXPECT_NEAR(x2[i], x1[i], 1e-12 * x1[i]) << "X2 " << c;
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

// A phase that does not form has the fraction 0 exactly on the equation basis, alone and in the
// stream (and so does the stream's own fraction beside its flash's), not the rounding that the
// steps leave where its phase-factor relation cannot tell it from 0; the present phases sum to 1.
TEST(TwoLiquidsSolve, APhaseThatDoesNotFormHasTheFractionZero) {
    struct Row {
        const char* model;   // the model alone, or the stream with the model's family inside
        const char* phases;  // the stream's VALIDPHASES, or null for the model alone
        std::vector<std::string> components;
        double t, p;
        std::vector<double> z;
        std::vector<const char*> absent;
    };
    const std::vector<Row> rows = {
        {"PROPS_FLASH2W", nullptr, {"WATER", "N-HEXANE"}, 150, 1, {1.0, 0.0}, {"LF1", "LF2"}},
        {"PROPS_FLASH3", nullptr, {"WATER", "NITROGEN", "ETHANE", "N-PENTANE"}, 60, 1, {0.6, 0.08, 0.12, 0.2}, {"LF1"}},
        {"PFLASH3(1).", "Vapor-Liquid-Liquid", {"WATER"}, 150, 20, {1.0}, {"VF", "LF1"}},
    };
    for (const Row& row : rows) {
        const bool stream = row.phases != nullptr;
        const std::string prefix = stream ? row.model : "";
        SCOPED_TRACE(std::string(stream ? "MATERIALSTREAM" : row.model) + " at " + Number(row.t) + " C, " +
                     Number(row.p) + " bar");
        const qxrec::RunRequest request = Request(row.components, row.t, row.p, row.z, "Equation", row.phases);
        std::vector<std::string> paths = StatePaths(prefix, row.components, true);
        if (stream)
            for (const char* own : {"VF", "LF1", "LF2"}) paths.push_back(own);
        const std::string model = row.model;
        const Solution r = stream                    ? SolveRun(props_test::Make<QX_MATERIALSTREAM>, request, paths)
                           : model == "PROPS_FLASH3" ? SolveRun(props_test::Make<QX_PROPS_FLASH3>, request, paths)
                                                     : SolveRun(props_test::Make<QX_PROPS_FLASH2W>, request, paths);
        ASSERT_EQ(r.report.outcome, Outcome::kConverged) << r.report.message;
        for (const std::string& at : stream ? std::vector<std::string>{prefix, ""} : std::vector<std::string>{""}) {
            for (const char* fraction : row.absent) EXPECT_EQ(r(at + fraction), 0.0) << at << fraction;
            EXPECT_NEAR(r(at + "VF") + r(at + "LF1") + r(at + "LF2"), 1.0, 1e-15) << at;
        }
    }
}

// The holders of the inputs below: the three-phase flash, the liquid-liquid model and the
// free-water flash alone (T, P and the feed fixed), and the material stream with the three-phase or
// the free-water flash inside it (its own T, P and feed given), at 25 C and 1 bar.
enum class Holder { kFlash3, kLle, kFlash2W, kStreamLiquids, kStreamFreeWater };

qxrec::SolveReport SolveIn(Holder h, const std::vector<std::string>& components, const std::vector<double>& z,
                           const char* basis, const Values& more) {
    if (h == Holder::kStreamLiquids || h == Holder::kStreamFreeWater) {
        stream_test::StreamSession<QX_MATERIALSTREAM> s(true);
        s.Size(components);
        // The options first, then the sub-models they choose made and their globals bound, as the
        // driver has them, then the values.
        const Values options = {
            {"FLASHBASIS", basis},
            {"COMPBASIS", "Mole-Frac"},
            {"VALIDPHASES", h == Holder::kStreamLiquids ? "Vapor-Liquid-Liquid" : "Vapor-Liquid-FreeWater"}};
        Values v = {{"T", "25"}, {"P", "1"}, {"FR", "10"}};
        for (size_t i = 0; i < components.size(); ++i) v.push_back({"ZR(\"" + components[i] + "\")", Number(z[i])});
        v.insert(v.end(), more.begin(), more.end());
        for (const Values* values : std::initializer_list<const Values*>{&options, &v}) {
            if (values == &v) s.session.SetDimsAll(&s.session.Container());
            for (auto& [path, text] : *values) {
                std::string error;
                EXPECT_TRUE(s.session.SetUser(path, text, error)) << path << ": " << error;
            }
        }
        s.session.Run();
        return qxrec::Solve(s.stream());
    }
    Values v = Given(components, 25, 1, z, basis);
    v.insert(v.end(), more.begin(), more.end());
    auto solve = [&]<class M>() {
        props_test::ModelRun<M> run(components, v);
        return qxrec::Solve(run.model());
    };
    if (h == Holder::kFlash3) return solve.operator()<QX_PROPS_FLASH3>();
    if (h == Holder::kLle) return solve.operator()<QX_PROPS_LLE>();
    return solve.operator()<QX_PROPS_FLASH2W>();
}

const char* Name(Holder h) {
    const char* names[] = {"PROPS_FLASH3", "PROPS_LLE", "PROPS_FLASH2W", "stream, two liquids", "stream, free water"};
    return names[static_cast<int>(h)];
}

// One input of a case on both bases: the same refusal, word for word, or the same state.
void ExpectOneAnswer(Holder h, const std::vector<std::string>& components, const std::vector<double>& z,
                     const Values& given, const std::string& refusal, const Values& same = {}) {
    const qxrec::SolveReport procedure = SolveIn(h, components, z, "Procedure", given);
    const qxrec::SolveReport equation = SolveIn(h, components, z, "Equation", given);
    if (!refusal.empty()) {
        for (const qxrec::SolveReport* r : {&procedure, &equation}) {
            EXPECT_EQ(r->outcome, Outcome::kNotConverged);
            EXPECT_EQ(r->message, "no solution: " + refusal);
        }
        return;
    }
    // Taken: both bases converge to the state that the values of `same` give instead, the phase
    // fractions and normalised compositions of the phases the holder has.
    const qxrec::SolveReport reference = SolveIn(h, components, z, "Procedure", same);
    ASSERT_EQ(reference.outcome, Outcome::kConverged) << reference.message;
    auto has = [](const qxrec::SolveReport& r, const std::string& path) {
        return std::any_of(r.values.begin(), r.values.end(), [&](auto& v) { return v.first == path; });
    };
    auto normalised = [&](const qxrec::SolveReport& r, const char* x) {
        std::vector<double> v;
        double sum = 0.0;
        for (const std::string& c : components)
            v.push_back(props_test::ValueOf(r, std::string(x) + "(\"" + c + "\")")), sum += v.back();
        for (double& e : v) e /= sum;
        return v;
    };
    for (const qxrec::SolveReport* r : {&procedure, &equation}) {
        ASSERT_EQ(r->outcome, Outcome::kConverged) << r->message;
        for (const char* f : {"VF", "LF1", "LF2"}) {
            if (!has(reference, f)) continue;
            EXPECT_NEAR(props_test::ValueOf(*r, f), props_test::ValueOf(reference, f), 1e-9) << f;
        }
        for (const char* x : {"Y", "X1", "X2"}) {
            if (!has(reference, std::string(x) + "(\"" + components.front() + "\")")) continue;
            const std::vector<double> got = normalised(*r, x), want = normalised(reference, x);
            for (size_t i = 0; i < components.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 1e-8) << x << ", " << components[i];
        }
    }
}

// "Key components" number the liquids by keys that each name a component of the list; keys that
// are none, or a key that names no component, are refused on both bases, alone and in the stream,
// in one line that names KEYCOMPS and its value, never solved to a state that no key numbers. Under
// "Density" the keys take no part: the state is the one without them.
TEST(TwoLiquidsSolve, KeysThatNumberNoLiquidAreRefusedInOneLine) {
    const std::vector<std::string> components = {"WATER", "N-HEXANE", "METHANE"};
    const std::vector<double> z = {0.3, 0.3, 0.4};
    const std::string why = ", where LIQIDMETHOD \"Key components\" numbers the liquids by their keys";
    const std::string list = "(WATER, N-HEXANE, METHANE)";
    struct Input {
        const char* method;
        const char* keys;  // KEYCOMPS as the user gives it; null: not given
        std::string refusal;
    };
    const std::vector<Input> cases = {
        {"Key components", nullptr, "KEYCOMPS = {} names no key component" + why},
        {"Key components", "NOSUCH", "KEYCOMPS = {\"NOSUCH\"}: \"NOSUCH\" is no component of the list " + list + why},
        {"Key components", "N-HEXANE,NOSUCH",
         "KEYCOMPS = {\"N-HEXANE\", \"NOSUCH\"}: \"NOSUCH\" is no component of the list " + list + why},
        {"Key components", "n-hexane, METHANE",
         "KEYCOMPS = {\"n-hexane\", \" METHANE\"}: \" METHANE\" is no component of the list " + list + why},
        {"Density", "NOSUCH", ""},
    };
    for (Holder h : {Holder::kFlash3, Holder::kLle, Holder::kStreamLiquids})
        for (const Input& c : cases) {
            const std::string at = h == Holder::kStreamLiquids ? "PFLASH3(1)." : "";
            SCOPED_TRACE(std::string(Name(h)) + ", " + c.method + ", " + (c.keys ? c.keys : "no keys"));
            Values given = {{at + "LIQIDMETHOD", c.method}};
            if (c.keys) given.push_back({at + "KEYCOMPS", c.keys});
            ExpectOneAnswer(h, components, z, given, c.refusal.empty() ? "" : at + c.refusal);
        }
}

// The free water is the one water of the component list, which the flowsheet's water component ID
// (WATERID) names, in any case. An ID that names another component or none (white space is part of
// the text), and a list with no water or with two, are refused on both bases, in one line that names
// WATERID and its value by the path that sets it; the lists alone and in the stream, which takes the
// flowsheet's own ID.
TEST(TwoLiquidsSolve, AWaterIdThatNamesNotTheOneWaterIsRefusedInOneLine) {
    const std::vector<std::string> three = {"WATER", "N-HEXANE", "METHANE"};
    const std::string other = " names a component that is not water: the free water is the list's water, WATER";
    const std::string none = " names no component of the list: the free water is the list's water, WATER";
    struct Input {
        std::vector<std::string> components;
        const char* id;  // null: the flowsheet's own
        std::string refusal;
    };
    const std::vector<Input> cases = {
        {three, "N-HEXANE", "WATERID = \"N-HEXANE\"" + other},
        {three, "0", "WATERID = \"0\"" + none},
        {three, "99", "WATERID = \"99\"" + none},
        {three, "", "WATERID = \"\"" + none},
        {three, " WATER ", "WATERID = \" WATER \"" + none},
        {three, "H2O", "WATERID = \"H2O\"" + none},
        {{"H2O", "WATER", "N-HEXANE"},
         nullptr,
         "WATERID = \"H2O\": the component list holds more than one water (H2O, WATER), where the free water is "
         "one component"},
        {{"METHANE", "N-HEXANE", "ETHANE"},
         nullptr,
         "WATERID = \"Water\": the component list (METHANE, N-HEXANE, ETHANE) holds no water, where the free water "
         "is water"},
        {three, "water", ""},
    };
    for (Holder h : {Holder::kFlash2W, Holder::kStreamFreeWater})
        for (const Input& c : cases) {
            if (h == Holder::kStreamFreeWater && c.id != nullptr) continue;
            SCOPED_TRACE(std::string(Name(h)) + ", " + c.components.front() + ", " + (c.id ? c.id : "its own ID"));
            Values given;
            if (c.id) given.push_back({"WATERID", c.id});
            const std::string at = h == Holder::kStreamFreeWater ? "PFLASH2W(1)." : "";
            ExpectOneAnswer(h, c.components, {0.3, 0.3, 0.4}, given, c.refusal.empty() ? "" : at + c.refusal);
        }
}

// A given temperature or pressure outside its type's bounds, where no flash answers, a feed
// fraction below its lower bound, 0, and one above 0 but below the smallest normal number, which no balance
// keeps to its own size, are refused on both bases in one line that names the member and its
// value, alone and in the stream (its own T, P and raw composition); the smallest normal number
// itself is a trace that both bases keep.
TEST(TwoLiquidsSolve, AGivenValueThatNoFlashTakesIsRefusedInOneLine) {
    const std::vector<std::string> components = {"WATER", "N-HEXANE", "METHANE"};
    struct Input {
        double t, p, water;
        std::string refusal;
    };
    const std::string normal = "2.2250738585072014e-308";
    const std::vector<Input> cases = {
        {-300, 1, 0.3, "T = -300 lies below the lower bound of its type, -246: no flash takes it"},
        {-250, 1, 0.3, "T = -250 lies below the lower bound of its type, -246: no flash takes it"},
        {6000, 1, 0.3, "T = 6000 lies above the upper bound of its type, 5000: no flash takes it"},
        {25, 0, 0.3, "P = 0 lies below the lower bound of its type, 1e-30: no flash takes it"},
        {25, 1, -0.1, "Z(\"WATER\") = -0.1 lies below its lower bound, 0: give a value within its bounds"},
        {25, 1, 5e-324,
         "Z(\"WATER\") = 5e-324 lies below the smallest normal number, " + normal +
             ", where no balance keeps it to its own size: give 0 or at least that"},
        {25, 1, 2e-308,
         "Z(\"WATER\") = 2e-308 lies below the smallest normal number, " + normal +
             ", where no balance keeps it to its own size: give 0 or at least that"},
        {25, 1, DBL_MIN, ""},
    };
    for (Holder h : {Holder::kFlash3, Holder::kLle, Holder::kFlash2W, Holder::kStreamLiquids})
        for (const Input& c : cases) {
            // The stream's own temperature, pressure and raw composition are the given values there.
            const bool stream = h == Holder::kStreamLiquids;
            if (stream && c.water < 0.0) continue;
            std::ostringstream t, p, water;
            t.precision(17), p.precision(17), water.precision(17);
            t << c.t, p << c.p, water << c.water;
            SCOPED_TRACE(std::string(Name(h)) + ", T " + t.str() + ", P " + p.str() + ", water " + water.str());
            const std::string z = stream ? "ZR(\"WATER\")" : "Z(\"WATER\")";
            std::string refusal = c.refusal;
            if (stream && refusal.rfind("Z(", 0) == 0) refusal.insert(1, "R");
            ExpectOneAnswer(h, components, {c.water, 0.5, 0.5}, {{"T", t.str()}, {"P", p.str()}, {z, water.str()}},
                            refusal, {{z, "0"}});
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
    double t = 0.0, p = 0.0, h = 0.0;
    double fraction[3] = {0.0, 0.0, 0.0};
    std::vector<double> c[3];
    std::vector<double> k;  // the K-values of the vapour over liquid 1 that the model reports, if any
    double feedSum = 0.0;   // what a stream's feed to its flash sums to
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

// A stream with its property sub-models, its feed given: T, P, a flow of 10 and mole fractions z,
// or with massFlows the component mass flows z (kg/h).
// enthalpy, where given, is the stream's H, T then free from t.
State SolveStream(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z,
                  const char* phases, const char* basis, bool massFlows = false, const double* enthalpy = nullptr) {
    stream_test::StreamSession<QX_MATERIALSTREAM> run(true);
    run.Size(components);
    Values given = {{"FLASHBASIS", basis},
                    {"COMPBASIS", massFlows ? "Mass-Flow" : "Mole-Frac"},
                    {"VALIDPHASES", phases},
                    {"T", Text(t)},
                    {"P", Text(p)}};
    if (!massFlows) given.push_back({"FR", "10"});
    if (enthalpy != nullptr) given.insert(given.end(), {{"T.SPEC", "1"}, {"H", Text(*enthalpy)}, {"H.SPEC", "4"}});
    for (size_t i = 0; i < components.size(); ++i)
        given.push_back({std::string(massFlows ? "FMCR" : "ZR") + "(\"" + components[i] + "\")", Text(z[i])});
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
    s.t = value("T"), s.p = value("P"), s.h = value("H");
    for (double e : composition("IN_F.Z")) s.feedSum += e;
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

// A stream given by component mass flows hands its flash a feed that sums to N / (1e-05 + N) by its
// own equation, N its molar flow: the procedure basis flashes that feed normalised, the equation
// basis as it stands, so both reach one state, their compositions apart by that sum alone. States
// drawn from a seed: water and one to four others, now and then a trace down to 1e-300, flows
// from 1e-3 to 1e7 kg/h, every VALIDPHASES with a flash.
TEST(TwoLiquidsSolve, AStreamGivenByMassFlowsReachesOneStateOnBothBases) {
    std::mt19937_64 draw(20261214);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const std::vector<std::string> others = {"METHANE", "ETHANE",   "PROPANE", "N-HEXANE", "BENZENE",
                                             "TOLUENE", "NITROGEN", "CO2",     "METHANOL"};
    const char* const phasesOf[] = {"Vapor-Liquid", "Vapor-Liquid-Liquid", "Vapor-Liquid-FreeWater"};
    // Under the address sanitizer a sample: every fifth state (the draws are made for every state,
    // so the sample's states are the whole run's).
    const int stride = static_cast<int>(props_test::GridStride(5));
    for (int n = 0; n < 18; ++n) {
        std::vector<std::string> pool = others, components = {"WATER"};
        std::shuffle(pool.begin(), pool.end(), draw);
        components.insert(components.end(), pool.begin(), pool.begin() + 1 + static_cast<std::ptrdiff_t>(draw() % 4));
        const double flow = std::pow(10.0, uniform(-3.0, 7.0));
        std::vector<double> masses;
        for (size_t i = 0; i < components.size(); ++i)
            masses.push_back(flow * (draw() % 5 == 0 ? std::pow(10.0, -uniform(6.0, 300.0)) : uniform(0.1, 1.0)));
        const double t = uniform(0.0, 150.0), p = std::pow(10.0, uniform(0.0, 1.3));
        const char* phases = phasesOf[n % 3];
        if (n % stride != 0) continue;
        std::ostringstream label;
        label << phases << " at T = " << t << ", P = " << p << ", flow " << flow << " kg/h, " << components.size()
              << " components";
        trace::State s[2];
        for (int b = 0; b < 2; ++b) {
            s[b] = trace::SolveStream(components, t, p, masses, phases, b == 0 ? "Procedure" : "Equation", true);
            ASSERT_EQ(s[b].message, "") << label.str() << (b == 0 ? ", Procedure" : ", Equation");
        }
        EXPECT_LT(s[1].feedSum, 1.0) << label.str();
        for (int f = 0; f < 3; ++f) {
            EXPECT_NEAR(s[0].fraction[f], s[1].fraction[f], 1e-9) << label.str() << ": phase " << f;
            if (s[0].c[f].empty()) continue;
            double sums[2] = {0.0, 0.0};
            for (int b = 0; b < 2; ++b)
                for (double e : s[b].c[f]) sums[b] += e;
            // The procedure's phases hold the feed normalised, the equations' the feed as it stands.
            EXPECT_NEAR(sums[0], 1.0, 1e-12) << label.str() << ": phase " << f;
            if (s[1].fraction[f] > 0.0) {
                EXPECT_NEAR(sums[1] / s[1].feedSum, 1.0, 1e-12) << label.str() << ": phase " << f;
            }
            for (size_t i = 0; i < components.size(); ++i) {
                const double want = s[0].c[f][i] / sums[0], got = s[1].c[f][i] / sums[1];
                EXPECT_NEAR(got, want, 1e-9 + 1e-6 * want) << label.str() << ": " << components[i] << " in phase " << f;
            }
        }
    }
}

// The same at a small flow, 3e-5 to 0.1 kg/h, where the feed's sum lies well below 1 (some 0.1 to
// 0.9), with the enthalpy given and T free on the equation basis: the enthalpy that the equation
// basis gives at a T, whose phases hold the feed as it stands (the free water water alone), is met
// at that T again.
TEST(TwoLiquidsSolve, AStreamGivenByMassFlowsAtASmallFlowMeetsItsEnthalpyOnTheEquationBasis) {
    std::mt19937_64 draw(20261215);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const std::vector<std::string> others = {"METHANE", "ETHANE", "PROPANE", "N-HEXANE", "BENZENE", "NITROGEN"};
    const char* const phasesOf[] = {"Vapor-Liquid", "Vapor-Liquid-Liquid", "Vapor-Liquid-FreeWater"};
    // Under the address sanitizer every seventh state.
    const int stride = static_cast<int>(props_test::GridStride(7));
    for (int n = 0; n < 48; ++n) {
        std::vector<std::string> pool = others, components = {"WATER"};
        std::shuffle(pool.begin(), pool.end(), draw);
        components.insert(components.end(), pool.begin(), pool.begin() + 1 + static_cast<std::ptrdiff_t>(draw() % 3));
        const double flow = std::pow(10.0, uniform(-4.5, -1.0));
        std::vector<double> masses;
        for (size_t i = 0; i < components.size(); ++i) masses.push_back(flow * uniform(0.1, 1.0));
        const double t = uniform(-20.0, 150.0), p = std::pow(10.0, uniform(0.0, 1.3));
        const char* phases = phasesOf[n % 3];
        if (n % stride != 0) continue;
        std::ostringstream label;
        label << phases << " at T = " << t << ", P = " << p << ", flow " << flow << " kg/h, " << components.size()
              << " components";
        const trace::State at = trace::SolveStream(components, t, p, masses, phases, "Equation", true);
        ASSERT_EQ(at.message, "") << label.str();
        const trace::State met = trace::SolveStream(components, 25.0, p, masses, phases, "Equation", true, &at.h);
        EXPECT_EQ(met.message, "") << label.str() << ", H = " << at.h << " given (the feed sums to " << at.feedSum
                                   << ")";
        if (met.message.empty()) {
            EXPECT_NEAR(met.t, t, 1e-6 * (t + 273.15)) << label.str();
        }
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
