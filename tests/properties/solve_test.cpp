// The flash models solved by the stand-in host with their inputs fixed: the solve converges to the
// state that the stand-in property library's own flash gives when called directly, on the
// procedure flash basis and on the equation basis; a start at which the solve cannot go on says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "solve_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::ExpectClose;
using props_test::Get;
using props_test::ValueOf;
using props_test::Values;
using Flash2Run = props_test::ModelRun<QX_PROPS_FLASH2>;
using Flash3Run = props_test::ModelRun<QX_PROPS_FLASH3>;
using Outcome = qxrec::SolveReport::Outcome;

// T, P and the feed composition given and fixed (SPEC code 4).
Values Given(const std::vector<std::string>& components, double t, double p, const std::vector<double>& z) {
    Values v = {{"T", std::to_string(t)}, {"T.SPEC", "4"}, {"P", std::to_string(p)}, {"P.SPEC", "4"}};
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string element = "Z(\"" + components[i] + "\")";
        v.push_back({element, std::to_string(z[i])});
        v.push_back({element + ".SPEC", "4"});
    }
    return v;
}

// A value in full, as --set takes it.
std::string Exact(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

Values Join(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kFlash2Components = {"WATER", "METHANE", "ETHANE"};
const std::vector<double> kFlash2Feed = {0.5, 0.25, 0.25};

// A start away from the phases being alike, where the equation basis has no unique Newton step.
const Values kFlash2Start = {{"Y(\"WATER\")", "0.1"}, {"Y(\"METHANE\")", "0.5"},  {"Y(\"ETHANE\")", "0.4"},
                             {"X(\"WATER\")", "0.9"}, {"X(\"METHANE\")", "0.01"}, {"X(\"ETHANE\")", "0.09"}};

TEST(Flash2Solve, ConvergesToTheLibrarysFlashOnBothBases) {
    // Water with light gases at 25 C and 5 bar: a vapour and a liquid in the stand-in's ideal model.
    const std::vector<double> direct =
        DirectCall<QXProc_PFLASH>(kFlash2Components, 25.0, 5.0, kFlash2Feed);  // Y, X, VF, HV, HL
    const size_t n = kFlash2Components.size();
    ASSERT_GT(direct[2 * n], 0.0);
    ASSERT_LT(direct[2 * n], 1.0);
    const Values given = Given(kFlash2Components, 25.0, 5.0, kFlash2Feed);
    // Each basis starts at the library's flash, the procedure basis with VFR settled from the
    // procedure's vapour fraction beside the phase factors at 0: nothing is left to iterate.
    struct Case {
        const char* label;
        Values values;
    };
    const std::vector<Case> cases = {
        {"procedure basis from the defaults", Join(given, {{"FLASHBASIS", "Procedure"}})},
        {"equation basis", Join(given, kFlash2Start)},
    };
    for (const Case& c : cases) {
        Flash2Run run(kFlash2Components, c.values);
        QX_PROPS_FLASH2& m = run.model();
        const qxrec::SolveReport r = qxrec::Solve(m);
        ASSERT_EQ(r.outcome, Outcome::kConverged) << c.label << ": " << r.message;
        EXPECT_TRUE(r.converged) << c.label;
        EXPECT_EQ(r.equations, r.unknowns) << c.label;
        EXPECT_LE(r.residualNorm, 1e-12) << c.label;
        EXPECT_EQ(r.iterations, 0) << c.label;
        for (size_t i = 0; i < n; ++i) {
            const char* name = kFlash2Components[i].c_str();
            ExpectClose(Get((*m.Y)(name)), direct[i], std::string(c.label) + " Y " + name);
            ExpectClose(Get((*m.X)(name)), direct[n + i], std::string(c.label) + " X " + name);
        }
        ExpectClose(Get(*m.VF), direct[2 * n], std::string(c.label) + " VF");
        ExpectClose(Get(*m.HV), direct[2 * n + 1], std::string(c.label) + " HV");
        ExpectClose(Get(*m.HL), direct[2 * n + 2], std::string(c.label) + " HL");
        ExpectClose(Get(*m.H), direct[2 * n] * direct[2 * n + 1] + (1.0 - direct[2 * n]) * direct[2 * n + 2],
                    std::string(c.label) + " H");
        // The report's values are the variables', keyed as --set takes them; fixed ones are not listed.
        EXPECT_EQ(ValueOf(r, "VF"), Get(*m.VF)) << c.label;
        EXPECT_EQ(ValueOf(r, "X(\"WATER\")"), Get((*m.X)("WATER"))) << c.label;
        for (auto& [path, value] : r.values) EXPECT_NE(path, "T") << c.label;
    }
}

// The host's start finds each component's elements by the name as it stands, a backslash or a tab in
// it too: the equation basis then starts at the library's flash, with nothing left to iterate.
TEST(Flash2Solve, TheStartFindsComponentsByTheirOwnNames) {
    for (const char* other : {"A\\B", "A\tB"}) {
        const std::vector<std::string> components = {"WATER", other};
        Flash2Run two(components, Given(components, 25.0, 1.0, {0.5, 0.5}));
        Flash3Run three(components, Given(components, 25.0, 1.0, {0.5, 0.5}));
        for (const qxrec::SolveReport& r : {qxrec::Solve(two.model()), qxrec::Solve(three.model())}) {
            ASSERT_EQ(r.outcome, Outcome::kConverged) << other << ": " << r.message;
            EXPECT_EQ(r.iterations, 0) << other;
        }
    }
}

const std::vector<std::string> kFlash3Components = {"WATER", "METHANE", "N-HEXANE"};
const std::vector<double> kFlash3Feed = {0.4, 0.2, 0.4};

TEST(Flash3Solve, ConvergesToTheLibrarysFlashOnTheProcedureBasis) {
    // Water, methane and hexane at 40 C and 5 bar: a vapour and two liquids. With the liquids told
    // apart by density (the default), the water's liquid, the denser, is liquid 2: as the plain
    // flash reports it.
    const std::vector<double> direct = DirectCall<QXProc_PFLASH3>(kFlash3Components, 40.0, 5.0, kFlash3Feed,
                                                                  "FULL");  // Y, X1, X2, VF, LF2, HV, HL1, HL2
    const size_t n = kFlash3Components.size();
    ASSERT_GT(direct[3 * n], 0.0);
    ASSERT_GT(direct[3 * n + 1], 0.0);
    Flash3Run run(kFlash3Components,
                  Join(Given(kFlash3Components, 40.0, 5.0, kFlash3Feed), {{"FLASHBASIS", "Procedure"}}));
    QX_PROPS_FLASH3& m = run.model();
    const qxrec::SolveReport r = qxrec::Solve(m);
    ASSERT_EQ(r.outcome, Outcome::kConverged) << r.message;
    EXPECT_LE(r.residualNorm, 1e-12);
    for (size_t i = 0; i < n; ++i) {
        const char* name = kFlash3Components[i].c_str();
        ExpectClose(Get((*m.Y)(name)), direct[i], std::string("Y ") + name);
        ExpectClose(Get((*m.X1)(name)), direct[n + i], std::string("X1 ") + name);
        ExpectClose(Get((*m.X2)(name)), direct[2 * n + i], std::string("X2 ") + name);
    }
    ExpectClose(Get(*m.VF), direct[3 * n], "VF");
    ExpectClose(Get(*m.LF2), direct[3 * n + 1], "LF2");
    ExpectClose(Get(*m.LF1), 1.0 - direct[3 * n] - direct[3 * n + 1], "LF1");
    ExpectClose(Get(*m.HV), direct[3 * n + 2], "HV");
    ExpectClose(Get(*m.HL1), direct[3 * n + 3], "HL1");
    ExpectClose(Get(*m.HL2), direct[3 * n + 4], "HL2");
}

// T free from the top of its type's range (5000 C), which is where the stand-in library's range ends
// too: a difference of the flash beyond it is refused, so the derivatives are taken on the inside.
// The solved T is the one at which the library's flash meets the fixed vapour fraction or enthalpy.
TEST(Flash2Solve, StartsAtTheTopOfTheTemperatureRange) {
    Values given = Given(kFlash2Components, 5000.0, 5.0, kFlash2Feed);
    given[1] = {"T.SPEC", "1"};
    const size_t n = kFlash2Components.size();
    struct Case {
        const char* spec;
        double value;
    };
    for (const Case& c : std::vector<Case>{{"VF", 0.5}, {"VF", 1.0}, {"H", 0.1}}) {
        const std::string label = std::string(c.spec) + " = " + std::to_string(c.value);
        Flash2Run run(kFlash2Components, Join(given, {{"FLASHBASIS", "Procedure"},
                                                      {c.spec, std::to_string(c.value)},
                                                      {std::string(c.spec) + ".SPEC", "4"}}));
        QX_PROPS_FLASH2& m = run.model();
        const qxrec::SolveReport r = qxrec::Solve(m);
        ASSERT_EQ(r.outcome, Outcome::kConverged) << label << ": " << r.message;
        const double t = Get(*m.T);
        EXPECT_LT(t, 5000.0) << label;
        const std::vector<double> direct = DirectCall<QXProc_PFLASH>(kFlash2Components, t, 5.0, kFlash2Feed);
        const double vf = direct[2 * n];
        const double h = vf * direct[2 * n + 1] + (1.0 - vf) * direct[2 * n + 2];
        EXPECT_NEAR(std::string(c.spec) == "VF" ? vf : h, c.value, 1e-8) << label;
        ExpectClose(Get(*m.VF), vf, label + " VF");
    }
}

// The vapour fraction fixed at 0 or 1 with P or T free: the bubble or the dew point. The direct flash
// gives 0 everywhere beyond the bubble point and 1 beyond the dew point, so only the side of the
// two phases fixes the point. Each basis reaches the point where the stand-in's own K-values (those
// of the procedure basis at the solved T and P) give sum(K z) = 1, or sum(z / K) = 1.
TEST(Flash2Solve, BubbleAndDewPointsOnBothBases) {
    const std::vector<std::string> components = {"WATER", "METHANE"};
    const std::vector<double> feed = {0.5, 0.5};
    // The K-values at T and P, as the procedure basis gives them with both fixed.
    auto kValues = [&](double t, double p) {
        Values given = Given(components, t, p, feed);
        given[0].second = Exact(t);
        given[2].second = Exact(p);
        Flash2Run run(components, Join(given, {{"FLASHBASIS", "Procedure"}}));
        const qxrec::SolveReport r = qxrec::Solve(run.model());
        EXPECT_EQ(r.outcome, Outcome::kConverged) << r.message;
        std::vector<double> k;
        for (const std::string& c : components) k.push_back(Get((*run.model().K)(c.c_str())));
        return k;
    };
    for (const char* basis : {"Procedure", "Equation"})
        for (const char* free : {"P", "T"})
            for (double vf : {0.0, 1.0}) {
                const std::string label = std::string(basis) + ", " + free + " free, VF = " + std::to_string(vf);
                Flash2Run run(components, Join(Given(components, 25.0, 10.0, feed), {{"FLASHBASIS", basis},
                                                                                     {std::string(free) + ".SPEC", "1"},
                                                                                     {"VF", std::to_string(vf)},
                                                                                     {"VF.SPEC", "4"}}));
                QX_PROPS_FLASH2& m = run.model();
                const qxrec::SolveReport r = qxrec::Solve(m);
                ASSERT_EQ(r.outcome, Outcome::kConverged) << label << ": " << r.message;
                const std::vector<double> k = kValues(Get(*m.T), Get(*m.P));
                double sum = 0.0;
                for (size_t i = 0; i < k.size(); ++i) sum += vf == 0.0 ? k[i] * feed[i] : feed[i] / k[i];
                EXPECT_NEAR(sum, 1.0, 1e-9) << label << " at T = " << Get(*m.T) << ", P = " << Get(*m.P);
            }
}

// Where the fixed values leave a variable free to move (the liquid's enthalpy does not change with
// P in the stand-in's ideal model, so a liquid's enthalpy with P free fixes no pressure above the
// bubble point), the solve meets the tolerance at a point that is not unique, and says so.
TEST(Flash2Solve, ASolutionThatIsNotUniqueIsNotConverged) {
    const std::vector<std::string> components = {"WATER", "METHANE"};
    const std::vector<double> feed = {0.5, 0.5};
    const std::vector<double> liquid = DirectCall<QXProc_PFLASH>(components, 25.0, 300.0, feed);
    ASSERT_EQ(liquid[4], 0.0);  // VF
    Values values = Join(Given(components, 25.0, 10.0, feed),
                         {{"FLASHBASIS", "Procedure"}, {"H", Exact(liquid[6])}, {"H.SPEC", "4"}});
    values[3] = {"P.SPEC", "1"};
    Flash2Run run(components, values);
    const qxrec::SolveReport r = qxrec::Solve(run.model());
    EXPECT_EQ(r.outcome, Outcome::kNotConverged);
    EXPECT_FALSE(r.converged);
    const std::string start = "the solution is not unique: the residuals stay within the tolerance as ";
    EXPECT_EQ(r.message.substr(0, start.size()), start) << r.message;
    const std::string names = ", " + r.message.substr(start.size(), r.message.find(" move") - start.size()) + ",";
    EXPECT_NE(names.find(", P,"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
}

// A system whose counts differ stops before any iteration and names what is in excess; a start
// from which Newton's method cannot reach a solution ends with the reason and the last norm.
TEST(Flash2Solve, NonSquareAndNonConvergingStartsSayWhy) {
    const Values given = Given(kFlash2Components, 25.0, 5.0, kFlash2Feed);
    Values temperatureFree = given;
    temperatureFree[1] = {"T.SPEC", "1"};
    // The host starts a free temperature where the direct flash meets a given enthalpy, not a free
    // pressure: from the start given, one iteration does not reach the pressure.
    Values pressureFree = given;
    pressureFree[3] = {"P.SPEC", "1"};
    Values outOfRange = given;
    outOfRange[0] = {"T", "6000"};  // C, beyond its type's bounds and the stand-in library's range
    // The bubble point at 25 C lies above 100 bar: with P at most 50 it is out of reach, which the
    // line says, naming the bound.
    Values bubbleAboveLimit = given;
    bubbleAboveLimit[3] = {"P.SPEC", "1"};
    bubbleAboveLimit.insert(bubbleAboveLimit.end(), {{"P_MAX", "50"}, {"VF", "0"}, {"VF.SPEC", "4"}});
    struct Case {
        const char* label;
        Values values;
        int32_t maxIterations;
        Outcome outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"T free", Join(temperatureFree, {{"FLASHBASIS", "Procedure"}}), 100, Outcome::kNotSquare,
         "the system is not square: 23 equations, 24 unknowns; free variables in excess: T"},
        {"VFR fixed as well", Join(given, {{"FLASHBASIS", "Procedure"}, {"VFR.SPEC", "4"}}), 100, Outcome::kNotSquare,
         "the system is not square: 23 equations, 22 unknowns; equations in excess: Proc_flash[3] (equation 12)"},
        {"one iteration only", Join(pressureFree, {{"FLASHBASIS", "Procedure"}, {"H", "-0.01"}, {"H.SPEC", "4"}}), 1,
         Outcome::kNotConverged,
         "no solution after 1 iteration: the iteration limit (1) was reached (Proc_flash[5] (equation 14) is "},
        {"beyond the library's range", Join(outOfRange, {{"FLASHBASIS", "Procedure"}}), 100, Outcome::kNotConverged,
         "no solution: T = 6000 lies above the upper bound of its type, 5000: no flash takes it"},
        {"bubble point beyond P_MAX, procedure basis", Join(bubbleAboveLimit, {{"FLASHBASIS", "Procedure"}}), 20,
         Outcome::kNotConverged,
         "no solution after 20 iterations: VF = 0 at T = 25 needs P = 106.36006759019111, above its upper bound, 50: "
         "no state within P's bounds meets it; the last residual norm is "},
        {"bubble point beyond P_MAX, equation basis", bubbleAboveLimit, 20, Outcome::kNotConverged,
         "no solution after 20 iterations: VF = 0 at T = 25 needs P = 106.36006759019111, above its upper bound, 50: "
         "no state within P's bounds meets it; the last residual norm is "},
    };
    for (const Case& c : cases) {
        Flash2Run run(kFlash2Components, c.values);
        qxrec::SolveOptions options;
        options.maxIterations = c.maxIterations;
        const qxrec::SolveReport r = qxrec::Solve(run.model(), options);
        EXPECT_EQ(r.outcome, c.outcome) << c.label << ": " << r.message;
        EXPECT_FALSE(r.converged) << c.label;
        EXPECT_EQ(r.message.substr(0, c.message.size()), c.message) << c.label;
    }
    // Phases alike at the start: the host initialises the equation-basis flash before it solves.
    Flash2Run alike(kFlash2Components, given);
    const qxrec::SolveReport r = qxrec::Solve(alike.model());
    EXPECT_EQ(r.outcome, Outcome::kConverged) << r.message;
}

}  // namespace
