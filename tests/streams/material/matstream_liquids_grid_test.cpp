// A grid of feeds of the flashes with two liquids: the three-phase flash and the free-water flash
// (each with its entropy variant), the liquid-liquid model, and the material stream that holds the
// first two (VALIDPHASES Vapor-Liquid-Liquid, Vapor-Liquid-FreeWater), on both flash bases, with
// one, two and three phases present: water, n-hexane and methane at 25 C and 1 and 10 bar, 80 C and
// 5 bar, 150 C and 30 bar; water and n-hexane at 20 bar for the liquid-liquid model. Each converged
// answer is checked apart from the solve: against the stand-in library's direct three-phase flash
// (for free water with the rigour "DECANT": the water alone), the component balances, the sums of
// the fractions, equal fugacities by an independent model of the stand-in's thermodynamics (Raoult's
// law with one constant activity coefficient per component and liquid, from the solubilities), and
// every sent equation evaluated again. At least 95 % converge per family and basis, none to
// another state, and each failure says why in one line; the grid (258 solves) takes about 1 s.
// Then the equation basis is solved from starts away from the answer without the host's
// initialisers, and still reaches the direct flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../properties/solve_fixture.h"
#include "../stream_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::Values;
using stream_test::Names;

const Names kThree = {"WATER", "N-HEXANE", "METHANE"};
const Names kTwo = {"WATER", "N-HEXANE"};

// A model or a stream through the host sequence, and its values by path.
struct Solvable {
    virtual ~Solvable() = default;
    virtual QX_Container& Root() = 0;
    double Value(const std::string& path) {
        std::string error;
        auto* v = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&Root(), path, error));
        if (v == nullptr) throw std::runtime_error(path + ": " + error);
        return props_test::Get(*v);
    }
    double Of(const std::string& name, const std::string& component) { return Value(name + "(\"" + component + "\")"); }
};

template <class M>
struct ModelCase : Solvable {
    ModelCase(const Names& components, const Values& values) : run(components, values) {}
    QX_Container& Root() override { return run.model(); }
    props_test::ModelRun<M> run;
};

struct StreamCase : Solvable {
    StreamCase(const Names& components, const Values& values) : s(true) {
        s.Size(components);
        for (auto& [path, text] : values) {
            std::string error;
            if (!s.session.SetUser(path, text, error)) throw std::runtime_error(path + ": " + error);
        }
        s.session.Run();
    }
    QX_Container& Root() override { return s.stream(); }
    stream_test::StreamSession<QX_MATERIALSTREAM> s;
};

struct Family {
    std::string name;
    bool vapour;     // false for the liquid-liquid model
    bool freeWater;  // liquid 2 is free water
    std::function<std::unique_ptr<Solvable>(const Names&, const Values&)> make;
    bool stream = false;
    std::string phases;  // the stream's VALIDPHASES
};

template <class M>
Family ModelFamily(const char* name, bool vapour, bool freeWater) {
    return {name,      vapour,
            freeWater, [](const Names& c, const Values& v) { return std::make_unique<ModelCase<M>>(c, v); },
            false,     ""};
}

Family StreamFamily(const char* phases, bool freeWater) {
    return {std::string("MATERIALSTREAM ") + phases,
            true,
            freeWater,
            [](const Names& c, const Values& v) { return std::make_unique<StreamCase>(c, v); },
            true,
            phases};
}

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        ModelFamily<QX_PROPS_FLASH3>("PROPS_FLASH3", true, false),
        ModelFamily<QX_PROPS_FLASH3_ENTR>("PROPS_FLASH3_ENTR", true, false),
        ModelFamily<QX_PROPS_FLASH2W>("PROPS_FLASH2W", true, true),
        ModelFamily<QX_PROPS_FLASH2W_ENTR>("PROPS_FLASH2W_ENTR", true, true),
        ModelFamily<QX_PROPS_LLE>("PROPS_LLE", false, false),
        StreamFamily("Vapor-Liquid-Liquid", false),
        StreamFamily("Vapor-Liquid-FreeWater", true),
    };
    return families;
}

struct Feed {
    std::string basis;
    double t, p;
    std::vector<double> z;
    const Names& Components() const { return z.size() == 2 ? kTwo : kThree; }
    std::string Label(const Family& f) const {
        std::ostringstream o;
        o << f.name << " " << basis << " T=" << t << " P=" << p << " z=(";
        for (size_t i = 0; i < z.size(); ++i) o << (i ? "," : "") << z[i];
        o << ")";
        return o.str();
    }
};

std::vector<Feed> AllFeeds(const Family& f) {
    std::vector<Feed> out;
    for (const char* basis : {"Procedure", "Equation"}) {
        if (!f.vapour) {
            for (double t : {25.0, 80.0, 150.0})
                for (std::vector<double> z : {std::vector<double>{0.5, 0.5}, {0.999, 0.001}, {0.0002, 0.9998}})
                    out.push_back({basis, t, 20.0, z});
            continue;
        }
        for (auto [t, p] : {std::pair{25.0, 1.0}, {25.0, 10.0}, {80.0, 5.0}, {150.0, 30.0}})
            for (std::vector<double> z : {std::vector<double>{0.3, 0.3, 0.4},
                                          {0.5, 0.45, 0.05},
                                          {0.1, 0.8, 0.1},
                                          {0.0002, 0.0008, 0.999},
                                          {0.98, 0.01, 0.01}})
                out.push_back({basis, t, p, z});
    }
    return out;
}

// The feeds of a family on both bases; a build with the address sanitizer, 50 times slower, takes
// every fifth unless FLOW_FULL_GRID=1.
std::vector<Feed> Feeds(const Family& f) {
    const size_t stride = props_test::GridStride(5);
    std::vector<Feed> all = AllFeeds(f), out;
    for (size_t k = 0; k < all.size(); k += stride) out.push_back(all[k]);
    return out;
}

// T, P and the feed as a user gives them: fixed on a model, the stream's own inputs on a stream.
Values Given(const Family& f, const Feed& feed) {
    const Names& names = feed.Components();
    Values v = {{"FLASHBASIS", feed.basis}, {"T", std::to_string(feed.t)}, {"P", std::to_string(feed.p)}};
    if (f.stream) {
        v.insert(v.end(), {{"COMPBASIS", "Mole-Frac"}, {"VALIDPHASES", f.phases}, {"FR", "10"}});
        for (size_t i = 0; i < names.size(); ++i) v.push_back({"ZR(\"" + names[i] + "\")", std::to_string(feed.z[i])});
        return v;
    }
    v.insert(v.end(), {{"T.SPEC", "4"}, {"P.SPEC", "4"}});
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string element = "Z(\"" + names[i] + "\")";
        v.push_back({element, std::to_string(feed.z[i])});
        v.push_back({element + ".SPEC", "4"});
    }
    return v;
}

// The state of the stand-in library's direct three-phase flash: phase fractions (vapour, liquid 1,
// liquid 2), compositions normalised and the phase enthalpies.
struct State {
    double fraction[3];
    std::vector<double> c[3];
    double h[3];
    int Present() const { return (fraction[0] > 0.0) + (fraction[1] > 0.0) + (fraction[2] > 0.0); }
};

State Direct(const Family& f, const Feed& feed) {
    const Names& names = feed.Components();
    const size_t n = names.size();
    const std::vector<double> r =
        DirectCall<QXProc_PFLASH3>(names, feed.t, feed.p, feed.z, f.freeWater ? "DECANT" : "FULL");
    State s;  // Y, X1, X2, VF, LF2, HV, HL1, HL2
    for (size_t k = 0; k < 3; ++k)
        s.c[k].assign(r.begin() + static_cast<long>(k * n), r.begin() + static_cast<long>((k + 1) * n));
    s.fraction[0] = r[3 * n];
    s.fraction[2] = r[3 * n + 1];
    s.fraction[1] = 1.0 - s.fraction[0] - s.fraction[2];
    s.h[0] = r[3 * n + 2], s.h[1] = r[3 * n + 3], s.h[2] = r[3 * n + 4];
    return s;
}

// The independent model: ln of the activity coefficient of a component in liquid 1 (the liquid of
// the others) or 2 (the water's), from the solubilities of water in liquid 1 and of the others in
// liquid 2.
double LnActivity(bool water, int liquid, double t) {
    const double s1 = std::min(1.0, 5e-4 * std::exp(0.0307 * (t - 25.0)));
    const double s2 = std::min(1.0, 1e-5 * std::exp(0.02 * (t - 25.0)));
    if (water) return liquid == 1 ? -std::log(s1) : 0.0;
    return liquid == 2 ? -std::log(s2) : 0.0;
}

// What is wrong with a converged answer, or empty.
std::string Wrong(Solvable& run, const Family& f, const Feed& feed) {
    std::ostringstream why;
    auto check = [&](const std::string& what, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    const Names& names = feed.Components();
    const size_t n = names.size();
    check("T", run.Value("T"), feed.t, 1e-12);
    check("P", run.Value("P"), feed.p, 1e-12);
    double total = 0.0;
    for (double e : feed.z) total += e;
    std::vector<double> z;
    for (double e : feed.z) z.push_back(e / total);

    // The answer: fractions and compositions of the vapour and both liquids.
    const char* phase[3] = {"Y", "X1", "X2"};
    double fraction[3] = {f.vapour ? run.Value("VF") : 0.0, run.Value("LF1"), run.Value("LF2")};
    std::vector<double> c[3];
    for (int k = f.vapour ? 0 : 1; k < 3; ++k)
        for (const std::string& name : names) c[k].push_back(run.Of(phase[k], name));

    // The direct flash; the liquid-liquid feeds form no vapour.
    const State direct = Direct(f, feed);
    if (!f.vapour) check("the direct flash's VF", direct.fraction[0], 0.0, 0.0);
    double h = 0.0;
    for (int k = f.vapour ? 0 : 1; k < 3; ++k) {
        check(std::string("fraction of ") + phase[k], fraction[k], direct.fraction[k], 1e-7);
        double sum = 0.0;
        for (double e : c[k]) sum += e;
        for (size_t i = 0; i < n; ++i)
            check(std::string(phase[k]) + "(" + names[i] + ")", c[k][i] / sum, direct.c[k][i], 1e-7);
        // A present phase's composition sums to 1.
        if (fraction[k] > 1e-9) check(std::string("sum of ") + phase[k], sum, 1.0, 1e-9);
        h += direct.fraction[k] * direct.h[k];
    }
    check("H", run.Value("H"), h, 1e-7);

    // The balances and the sum of the fractions.
    check("sum of the phase fractions", fraction[0] + fraction[1] + fraction[2], 1.0, 1e-9);
    for (size_t i = 0; i < n; ++i) {
        double amount = 0.0;
        for (int k = f.vapour ? 0 : 1; k < 3; ++k) amount += fraction[k] * c[k][i];
        check("balance of " + names[i], amount, z[i], 1e-9);
    }

    // Equal fugacities between the present phases: x_ji g_ji Psat_i = y_i P for each liquid j and,
    // between the liquids, x_1i g_1i = x_2i g_2i. The free water is water alone.
    std::vector<std::vector<double>> both = {c[f.vapour ? 0 : 1], c[1]};
    const std::vector<double> ideal = DirectCall<QXProc_PKVALUES>(names, feed.t, feed.p, both);  // Psat / P
    auto fugacity = [&](int k, size_t i) {  // f / P of component i in phase k
        if (k == 0) return c[0][i];
        return c[k][i] * std::exp(LnActivity(names[i] == "WATER", k, feed.t)) * ideal[i];
    };
    for (int a = f.vapour ? 0 : 1; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            if (!(fraction[a] > 1e-9 && fraction[b] > 1e-9)) continue;
            for (size_t i = 0; i < n; ++i) {
                if (f.freeWater && b == 2 && names[i] != "WATER") continue;
                const double fa = fugacity(a, i), fb = fugacity(b, i);
                if (!(std::fabs(fa - fb) <= 1e-7 * std::max(fa, fb) + 1e-15))
                    why << "the fugacities of " << names[i] << " in " << phase[a] << " and " << phase[b] << " are "
                        << fa << " and " << fb << "; ";
            }
        }

    props_test::Reevaluate(
        run.Root(), [&](const std::string& what, double got, double tolerance) { check(what, got, 0.0, tolerance); },
        why);
    return why.str();
}

TEST(LiquidsGrid, EveryFamilyConvergesToTheDirectFlashOnBothBases) {
    std::map<std::string, std::pair<int, int>> tally;  // family and basis: feeds, converged
    std::map<int, int> phases;                         // phases present: feeds
    for (const Family& f : Families())
        for (const Feed& feed : Feeds(f)) {
            const std::string label = feed.Label(f);
            const std::unique_ptr<Solvable> run = f.make(feed.Components(), Given(f, feed));
            const qxrec::SolveReport r = qxrec::Solve(run->Root());
            auto& [feeds, converged] = tally[f.name + " " + feed.basis];
            ++feeds;
            ++phases[Direct(f, feed).Present()];
            if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
                // A failure says why, in one line.
                EXPECT_FALSE(r.message.empty()) << label;
                EXPECT_EQ(r.message.find('\n'), std::string::npos) << label;
                std::cout << "  no solution: " << label << ": " << r.message << "\n";
                continue;
            }
            ++converged;
            EXPECT_LE(r.residualNorm, 1e-9) << label;
            EXPECT_EQ(Wrong(*run, f, feed), "") << label;
        }
    for (auto& [name, t] : tally) {
        std::cout << "  " << name << ": " << t.second << " of " << t.first << " feeds converged\n";
        EXPECT_GE(t.second * 100, t.first * 95) << name;
    }
    EXPECT_EQ(tally.size(), 2 * Families().size());
    // The grid holds feeds with one, two and three phases.
    for (int present : {1, 2, 3}) EXPECT_GT(phases[present], 0) << present << " phases";
}

// The equation basis from starts away from the answer, without the host's initialisers: the
// direct flash's state is where the solve goes, not where the initialiser puts it.
TEST(LiquidsGrid, TheEquationBasisReachesTheDirectFlashFromOtherStarts) {
    const Feed three{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
    const Feed two{"Equation", 25.0, 20.0, {0.5, 0.5}};
    auto composition = [](const char* name, const Names& names, std::vector<double> v) {
        Values out;
        for (size_t i = 0; i < names.size(); ++i)
            out.push_back({std::string(name) + "(\"" + names[i] + "\")", std::to_string(v[i])});
        return out;
    };
    auto join = [](Values a, const Values& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Start {
        const char* label;
        Values values;
    };
    const std::vector<Start> vapourStarts = {
        {"liquids apart, a third each",
         join(join(join(composition("X1", kThree, {0.05, 0.9, 0.05}), composition("X2", kThree, {0.9, 0.05, 0.05})),
                   composition("Y", kThree, {0.1, 0.3, 0.6})),
              {{"VF", "0.34"}, {"LF1", "0.33"}, {"LF2", "0.33"}})},
        {"mostly vapour, little of each liquid",
         join(join(join(composition("X1", kThree, {0.2, 0.7, 0.1}), composition("X2", kThree, {0.7, 0.2, 0.1})),
                   composition("Y", kThree, {0.3, 0.3, 0.4})),
              {{"VF", "0.9"}, {"LF1", "0.05"}, {"LF2", "0.05"}})},
    };
    const std::vector<Start> liquidStarts = {
        {"liquids apart, half each",
         join(join(composition("X1", kTwo, {0.1, 0.9}), composition("X2", kTwo, {0.9, 0.1})),
              {{"LF1", "0.5"}, {"LF2", "0.5"}})},
        {"little of liquid 1", join(join(composition("X1", kTwo, {0.3, 0.7}), composition("X2", kTwo, {0.6, 0.4})),
                                    {{"LF1", "0.1"}, {"LF2", "0.9"}})},
    };
    qxrec::SolveOptions options;
    options.initialise = false;
    for (const Family& f : Families()) {
        if (f.stream) continue;
        const Feed& feed = f.vapour ? three : two;
        for (const Start& s : f.vapour ? vapourStarts : liquidStarts) {
            Values start = s.values;
            if (f.freeWater)  // the free water holds only water
                for (auto& [path, text] : start)
                    if (path.rfind("X2(", 0) == 0) text = path == "X2(\"WATER\")" ? "1" : "0";
            const std::string label = f.name + ", " + s.label;
            const std::unique_ptr<Solvable> run = f.make(feed.Components(), join(Given(f, feed), start));
            const qxrec::SolveReport r = qxrec::Solve(run->Root(), options);
            ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged) << label << ": " << r.message;
            EXPECT_GT(r.iterations, 0) << label;
            EXPECT_EQ(Wrong(*run, f, feed), "") << label;
        }
        // From the model's own start, where the liquids are alike, the split of the liquids has no
        // direction: the solve either finds the direct flash's state or says that it stopped at
        // alike liquids; it reports no other state as converged.
        const std::unique_ptr<Solvable> run = f.make(feed.Components(), Given(f, feed));
        const qxrec::SolveReport r = qxrec::Solve(run->Root(), options);
        if (r.outcome == qxrec::SolveReport::Outcome::kConverged)
            EXPECT_EQ(Wrong(*run, f, feed), "") << f.name;
        else
            EXPECT_NE(r.message.find("the two liquids came out alike"), std::string::npos)
                << f.name << ": " << r.message;
        std::cout << "  " << f.name << " from its own start: " << (r.converged ? "the direct flash's state" : r.message)
                  << "\n";
    }
}

// Under the local property mode the three-phase flash's local K-values come from the stand-in's
// thermodynamics at the state, not from themselves: the phases split as the direct flash splits
// them (the fractions and the compositions; the enthalpies are the local models' own).
TEST(LiquidsGrid, TheLocalPropertyModeSplitsThePhasesAsTheDirectFlash) {
    for (const Family& f : Families()) {
        if (f.stream || f.freeWater || !f.vapour) continue;
        const Feed feed{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
        Values given = Given(f, feed);
        given.push_back({"PROPMODE", "Local"});
        const std::unique_ptr<Solvable> run = f.make(feed.Components(), given);
        const qxrec::SolveReport r = qxrec::Solve(run->Root());
        ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged) << f.name << ": " << r.message;
        const State direct = Direct(f, feed);
        const char* phase[3] = {"Y", "X1", "X2"};
        const char* fraction[3] = {"VF", "LF1", "LF2"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(run->Value(fraction[k]), direct.fraction[k], 1e-7) << f.name << " " << fraction[k];
            for (size_t i = 0; i < feed.z.size(); ++i)
                EXPECT_NEAR(run->Of(phase[k], feed.Components()[i]), direct.c[k][i], 1e-7)
                    << f.name << " " << phase[k] << i;
        }
    }
}

// The local property mode fits its local models to the stand-in library's own properties at the
// state, so it reaches the rigorous mode's state: the phase fractions, compositions, enthalpies and
// densities of the two-phase and three-phase flashes and of the stream that holds the latter. The
// cases whose name starts with the given text.
//
// A local model's relations are evaluated at the start with the start value of its link, not yet
// the link of its own set: a two-phase flash solved in a process after a three-phase one (or the
// reverse) cannot evaluate them there. So the two-phase and the three-phase cases run in tests of
// their own (a process each).
void LocalAgainstRigorous(const std::string& only) {
    const Names waterMethane = {"WATER", "METHANE"};
    auto fixed = [](const Names& names, const std::vector<double>& z) {
        Values v = {{"T", "25"}, {"T.SPEC", "4"}, {"P", "5"}, {"P.SPEC", "4"}};
        for (size_t i = 0; i < names.size(); ++i) {
            v.push_back({"Z(\"" + names[i] + "\")", std::to_string(z[i])});
            v.push_back({"Z(\"" + names[i] + "\").SPEC", "4"});
        }
        return v;
    };
    const Feed three{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
    const Family stream = StreamFamily("Vapor-Liquid-Liquid", false);
    struct Case {
        std::string name;
        std::function<std::unique_ptr<Solvable>(const Values&)> make;
        Values given;
        std::string mode;  // the member that takes the property mode
        std::vector<std::string> scalars, arrays;
        Names names;
    };
    const std::vector<Case> cases = {
        {"PROPS_FLASH2",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH2>>(waterMethane, v); },
         fixed(waterMethane, {0.5, 0.5}),
         "PROPMODE",
         {"VF", "LF", "H", "HL", "HV", "RHOL", "RHOV", "RHOML"},
         {"X", "Y"},
         waterMethane},
        {"PROPS_FLASH3",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH3>>(kThree, v); },
         Given(Families()[0], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "HL1", "HL2", "HV", "RHOV", "RHOL1", "RHOL2"},
         {"X1", "X2", "Y"},
         kThree},
        {"PROPS_FLASH3_ENTR",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH3_ENTR>>(kThree, v); },
         Given(Families()[1], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "S"},
         {"X1", "X2", "Y"},
         kThree},
        {"PROPS_FLASH2W",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH2W>>(kThree, v); },
         Given(Families()[2], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "HL1", "HV"},
         {"X1", "Y"},
         kThree},
        {"MATERIALSTREAM",
         [&](const Values& v) { return std::make_unique<StreamCase>(kThree, v); },
         Given(stream, three),
         "PFLASH3(1).PROPMODE",
         {"VF", "LF1", "LF2", "H", "RHO", "RHOM", "RHOV", "RHOL1", "RHOL2"},
         {},
         kThree},
    };
    for (const Case& c : cases) {
        const bool threePhase = c.name == "PROPS_FLASH3_ENTR" || c.name == "MATERIALSTREAM";
        if (c.name != only && !(only == "PROPS_FLASH3" && threePhase)) continue;
        std::map<std::string, double> state[2];
        for (int local = 0; local < 2; ++local) {
            Values given = c.given;
            given.push_back({c.mode, local ? "Local" : "Rigorous"});
            const std::unique_ptr<Solvable> run = c.make(given);
            const qxrec::SolveReport r = qxrec::Solve(run->Root());
            ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged)
                << c.name << " " << local << ": " << r.message;
            for (const std::string& v : c.scalars) state[local][v] = run->Value(v);
            for (const std::string& a : c.arrays)
                for (const std::string& n : c.names) state[local][a + "(" + n + ")"] = run->Of(a, n);
        }
        for (const auto& [path, rigorous] : state[0])
            EXPECT_NEAR(state[1][path], rigorous, 1e-9 * std::max(1.0, std::fabs(rigorous))) << c.name << " " << path;
    }
}

TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateOfTheTwoPhaseFlash) {
    LocalAgainstRigorous("PROPS_FLASH2");
}

TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateWithTwoLiquids) { LocalAgainstRigorous("PROPS_FLASH3"); }

// The free-water flash's relations read the link of its local models before its fit makes it: the
// host evaluates the procedures in turn where the start values cannot be evaluated.
TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateWithFreeWater) { LocalAgainstRigorous("PROPS_FLASH2W"); }

}  // namespace
