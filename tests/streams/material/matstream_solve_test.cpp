// The material stream solved by the stand-in host with its property sub-models inside it: its own
// assignments fix the feed (temperature, pressure, flow and composition, or the enthalpy in place of
// the temperature), and the solve must reach the state of the stand-in property library's direct
// call, on the procedure flash basis and on the equation basis, vapour-liquid or liquid only; two
// streams, the first's outlet connected to the second's inlet, take one state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../properties/solve_fixture.h"
#include "../stream_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::ExpectClose;
using props_test::Values;
using stream_test::Names;
using stream_test::With;
using Outcome = qxrec::SolveReport::Outcome;

const Names kComponents = {"WATER", "METHANE", "ETHANE"};
const std::vector<double> kFeed = {0.5, 0.25, 0.25};
constexpr double kT = 25.0, kP = 5.0, kFlow = 12.0;

// The feed a user gives before the stream is solved: temperature, pressure, mole flow and mole
// fractions, which the stream's own assignments fix. The fractions' elements are made by those
// assignments and remade on every run of them: the host keeps the user's values by the key.
Values Feed(double t = kT) {
    Values v = {{"T", std::to_string(t)}, {"P", std::to_string(kP)}, {"FR", std::to_string(kFlow)}};
    for (size_t i = 0; i < kComponents.size(); ++i)
        v.push_back({"ZR(\"" + kComponents[i] + "\")", std::to_string(kFeed[i])});
    return v;
}

const Values kMoleFractions = {{"COMPBASIS", "Mole-Frac"}};

// Marks a port connected as the host does when it connects it to a port of its own type: its flag,
// and every real variable matched by one of the other port's.
void MarkConnected(QX_XSPORT& port) {
    std::string error;
    EXPECT_TRUE(qxrec::SetUserValue(port.m_logicalFlag, "true", error)) << error;
    std::function<void(QX_Containable*)> mark = [&](QX_Containable* object) {
        if (auto* v = dynamic_cast<QX_REALVARIABLE*>(object)) {
            EXPECT_TRUE(qxrec::SetUserValue(v->ISMATCHED(), "true", error)) << error;
        }
        for (QX_Containable* member : object->Members()) mark(member);
        if (auto* array = dynamic_cast<QX_Matrix*>(object))
            for (size_t i = 0; i < array->ElementCount(); ++i) mark(array->ElementAt(i));
    };
    mark(&port);
}

// A stream through the host sequence with its sub-models, the user's options and values given
// first (and the ports named connected), then the values the solve starts from.
struct StreamRun : stream_test::StreamSession<QX_MATERIALSTREAM> {
    StreamRun(const Values& user, const Values& start,
              std::initializer_list<QX_XSPORT QX_MATERIALSTREAM::*> connected = {},
              const Names& components = kComponents)
        : StreamSession(true) {
        Size(components);
        for (auto port : connected) MarkConnected(stream().*port);
        for (auto& [path, text] : user) {
            std::string error;
            EXPECT_TRUE(session.SetUser(path, text, error)) << path << ": " << error;
        }
        session.Run();
        EXPECT_EQ(session.HeldFailures(), std::vector<std::string>{});
        Start(start);
    }
    QX_VarParam& Variable(const std::string& path) {
        std::string error;
        auto* v = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&stream(), path, error));
        if (v == nullptr) throw std::runtime_error(path + ": " + error);
        return *v;
    }
    double Value(const std::string& path) { return props_test::Get(Variable(path)); }
    void Start(const Values& values) {
        for (auto& [path, text] : values) props_test::Put(Variable(path), std::stod(text));
    }
    std::vector<double> Composition() {
        std::vector<double> z;
        for (auto& c : kComponents) z.push_back(Value("ZN(\"" + c + "\")"));
        return z;
    }
};

// The vapour-liquid state of a solved stream against the stand-in library's flash at the stream's
// temperature, pressure and composition: VF, H and both phases' compositions.
void ExpectFlashState(StreamRun& run, const std::string& label) {
    const size_t n = kComponents.size();
    const std::vector<double> direct =
        DirectCall<QXProc_PFLASH>(kComponents, run.Value("T"), run.Value("P"), run.Composition());  // Y, X, VF, HV, HL
    const double vf = direct[2 * n];
    ASSERT_GT(vf, 0.0) << label;
    ASSERT_LT(vf, 1.0) << label;
    ExpectClose(run.Value("VF"), vf, label + " VF");
    ExpectClose(run.Value("H"), vf * direct[2 * n + 1] + (1.0 - vf) * direct[2 * n + 2], label + " H");
    for (size_t i = 0; i < n; ++i) {
        const std::string c = "(\"" + kComponents[i] + "\")";
        ExpectClose(run.Value("Y" + c), direct[i], label + " Y" + c);
        ExpectClose(run.Value("X" + c), direct[n + i], label + " X" + c);
    }
}

void ExpectConverged(const qxrec::SolveReport& r, const std::string& label) {
    ASSERT_EQ(r.outcome, Outcome::kConverged) << label << ": " << r.message;
    EXPECT_EQ(r.equations, r.unknowns) << label;
    EXPECT_LE(r.residualNorm, 1e-9) << label;  // the tolerance holds for the residuals over their terms
}

// A start of the flash sub-model away from the phases being alike, where the equation basis has no
// unique Newton step.
const Values kEquationStart = {{"PFLASH2(1).Y(\"WATER\")", "0.1"},    {"PFLASH2(1).Y(\"METHANE\")", "0.5"},
                               {"PFLASH2(1).Y(\"ETHANE\")", "0.4"},   {"PFLASH2(1).X(\"WATER\")", "0.9"},
                               {"PFLASH2(1).X(\"METHANE\")", "0.01"}, {"PFLASH2(1).X(\"ETHANE\")", "0.09"}};

TEST(StreamSolve, VapourLiquidReachesTheLibrarysFlash) {
    struct Case {
        const char* label;
        Values user, start;
        bool given;
    };
    const std::vector<Case> cases = {
        {"default state, procedure basis", {{"FLASHBASIS", "Procedure"}}, {}, false},
        {"default state, equation basis", {{"FLASHBASIS", "Equation"}}, kEquationStart, false},
        {"feed given, procedure basis", With(With(kMoleFractions, {{"FLASHBASIS", "Procedure"}}), Feed()), {}, true},
        {"feed given, equation basis", With(With(kMoleFractions, {{"FLASHBASIS", "Equation"}}), Feed()), kEquationStart,
         true},
    };
    for (const Case& c : cases) {
        StreamRun run(c.user, c.start);
        const qxrec::SolveReport r = qxrec::Solve(run.stream());
        ExpectConverged(r, c.label);
        if (c.given) {
            EXPECT_EQ(run.Value("T"), kT) << c.label;
            EXPECT_EQ(run.Value("P"), kP) << c.label;
            ExpectClose(run.Value("F"), kFlow, std::string(c.label) + " F");
            for (size_t i = 0; i < kComponents.size(); ++i)
                ExpectClose(run.Value("ZN(\"" + kComponents[i] + "\")"), kFeed[i], std::string(c.label) + " ZN");
        }
        ExpectFlashState(run, c.label);
    }
}

// The enthalpy of the flash at 25 C given in place of the temperature, from a start at 60 C: the
// solve finds 25 C and the same phases.
TEST(StreamSolve, EnthalpyGivenInPlaceOfTheTemperature) {
    const size_t n = kComponents.size();
    const std::vector<double> direct = DirectCall<QXProc_PFLASH>(kComponents, kT, kP, kFeed);
    const double h = direct[2 * n] * direct[2 * n + 1] + (1.0 - direct[2 * n]) * direct[2 * n + 2];
    StreamRun run(
        With(With(kMoleFractions, {{"FLASHBASIS", "Procedure"}, {"T.SPEC", "1"}, {"H.SPEC", "4"}}), Feed(60.0)), {});
    props_test::Put(run.Variable("H"), h);
    const qxrec::SolveReport r = qxrec::Solve(run.stream());
    ExpectConverged(r, "H given");
    ExpectClose(run.Value("T"), kT, "T");
    ExpectFlashState(run, "H given");
}

// A liquid-only stream: no flash, the liquid's enthalpy at the feed's temperature and pressure.
TEST(StreamSolve, LiquidOnly) {
    StreamRun run(With(With(kMoleFractions, {{"VALIDPHASES", "Liquid-Only"}}), Feed()), {});
    const qxrec::SolveReport r = qxrec::Solve(run.stream());
    ExpectConverged(r, "liquid only");
    const std::vector<double> direct = DirectCall<QXProc_PENTH_MOL_LIQ>(kComponents, kT, kP, kFeed);
    ExpectClose(run.Value("H"), direct[0], "H");
    for (size_t i = 0; i < kComponents.size(); ++i)
        ExpectClose(run.Value("PLIQ(1).X(\"" + kComponents[i] + "\")"), kFeed[i], "X");
}

// A component fed as 0 at cryogenic temperature, on the procedure basis: its fraction follows
// from the given fractions alone and stays exactly 0 through the solve, in the stream and in its
// flash sub-model, so the absent liquid's incipient composition holds none of it (a rounding of
// 1e-15 in the feed would give it some 1e-7 there: its K-value is some 1e-25); every equation is
// met at the values the solve reports.
TEST(StreamSolve, AComponentFedAsZeroStaysExactlyZero) {
    const Names names = {"WATER", "N-HEXANE", "NITROGEN"};
    for (const char* phases : {"Vapor-Liquid-Liquid", "Vapor-Liquid-FreeWater"}) {
        const std::string flash = std::string(phases) == "Vapor-Liquid-Liquid" ? "PFLASH3(1)" : "PFLASH2W(1)";
        const Values user = {{"FLASHBASIS", "Procedure"},
                             {"COMPBASIS", "Mole-Frac"},
                             {"VALIDPHASES", phases},
                             {"T", "-190"},
                             {"P", "1"},
                             {"FR", "10"},
                             {"ZR(\"WATER\")", "0.2"},
                             {"ZR(\"N-HEXANE\")", "0"},
                             {"ZR(\"NITROGEN\")", "0.8"}};
        StreamRun run(user, {}, {}, names);
        const qxrec::SolveReport r = qxrec::Solve(run.stream());
        ExpectConverged(r, phases);
        for (const std::string& path : std::vector<std::string>{"IN_F.Z", flash + ".Z", "X1", flash + ".X1", "Y"})
            EXPECT_EQ(run.Value(path + "(\"N-HEXANE\")"), 0.0) << phases << " " << path;
        std::ostringstream why;
        props_test::Reevaluate(
            run.stream(),
            [&](const std::string& what, double got, double tolerance) {
                if (!(std::fabs(got) <= tolerance)) why << what << " is " << got << "; ";
            },
            why);
        EXPECT_EQ(why.str(), "") << phases;
    }
}

// Two streams, the first's outlet connected to the second's inlet: the ports' variables are one,
// and the second stream, fed by the first, reaches the first's state. A stream fed through its inlet
// has no property sub-model of its own: its state is the inlet's, its molar weight and mass flow
// its own.
TEST(StreamSolve, ASecondStreamFedByTheFirstTakesItsState) {
    StreamRun first(With(With(kMoleFractions, {{"FLASHBASIS", "Procedure"}}), Feed()), {}, {&QX_MATERIALSTREAM::OUT_P});
    StreamRun second({{"FLASHBASIS", "Procedure"}}, {}, {&QX_MATERIALSTREAM::IN_F});
    qxrec::SolveProblem problem;
    problem.Add(first.stream(), "S1");
    problem.Add(second.stream(), "S2");
    std::string error;
    ASSERT_TRUE(problem.Connect(first.stream().OUT_P, second.stream().IN_F, error)) << error;
    const qxrec::SolveReport r = problem.Solve();
    ExpectConverged(r, "flowsheet");
    ExpectFlashState(first, "S1");
    Names paths = {"T", "P", "F", "H", "MW", "FM"};
    for (auto& c : kComponents) paths.push_back("ZN(\"" + c + "\")");
    for (auto& path : paths) ExpectClose(second.Value(path), first.Value(path), "S2." + path);
    EXPECT_EQ(second.Value("T"), kT);
    EXPECT_EQ(second.stream().PFLASH2.ElementCount(), 0u);
}

}  // namespace
