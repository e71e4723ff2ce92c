// The host's solve step: exact derivatives of token trees over every opcode, run-time conditionals
// decided at the current values (nested, and decided again at a solution), the counts and what is
// in excess, two connected work streams, and the driver's --solve.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/container.h"
#include "frame/workstream.h"
#include "qxrec/session.h"
#include "qxrec/solve.h"
#include "zktexp/procedure.h"

extern "C" QX_WORKSTREAM* WORKSTREAMFactory();

namespace {

using qx::V;
using Outcome = qxrec::SolveReport::Outcome;

zkt::Token Op(EOp op) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Op;
    t.number = op;
    return t;
}
zkt::Token Var(const QX_Containable& v) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Var;
    t.object = &v;
    return t;
}
zkt::Token Real(double v) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Real;
    t.real = v;
    return t;
}
zkt::Token Int(int32_t v) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Int;
    t.number = v;
    return t;
}
zkt::Token Text(const char* v) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Text;
    t.number = zkt::TextNumber(v);
    return t;
}

class Derivatives : public ::testing::Test {
protected:
    void SetUp() override {
        Set(x, 1.5);
        Set(y, -0.7);
        Set(z, 2.0);
        Set(w, 1.5);
        option.SetUser(SUValue("Yes", SU_TEXT));
    }
    static void Set(QX_REALVARIABLE& v, double value) { QX_ProcedureType::SetCurrentValue(v, value); }

    // The partial derivative by v from central differences of the evaluator's values.
    static double Difference(const std::vector<zkt::Token>& tokens, const QX_REALVARIABLE& v) {
        const double h = 1e-6 * std::max(1.0, std::fabs(v.v()));
        auto at = [&](double value) {
            return qxrec::Evaluate(tokens, [&](const QX_Containable* o) -> std::optional<qxrec::EvalValue> {
                if (o == &v) return qxrec::EvalValue{false, value, {}};
                return std::nullopt;
            });
        };
        return (at(v.v() + h) - at(v.v() - h)) / (2.0 * h);
    }

    QX_REALVARIABLE x, y, z, w;
    QX_STRINGPARAMETER option;
};

// Every opcode the evaluator knows: the value is the evaluator's, and each partial derivative is
// the central difference where the tree is smooth there, or the one given at kinks, steps and ties.
TEST_F(Derivatives, EveryOpcodeExactlyAndTheEvaluatorsValue) {
    struct Case {
        const char* label;
        std::vector<zkt::Token> tokens;
        std::vector<double> given;  // d/dx, d/dy, d/dz, d/dw where differences do not apply
    };
    const std::vector<Case> cases = {
        {"x + y", {Op(EOP_ADD), Var(x), Var(y)}, {}},
        {"x - y", {Op(EOP_SUB), Var(x), Var(y)}, {}},
        {"x * y", {Op(EOP_MUL), Var(x), Var(y)}, {}},
        {"x / y", {Op(EOP_DIV), Var(x), Var(y)}, {}},
        {"x ^ 3", {Op(EOP_POW), Var(x), Int(3)}, {}},
        {"z ^ x", {Op(EOP_POW), Var(z), Var(x)}, {}},
        {"y ^ 2 (negative base)", {Op(EOP_POW), Var(y), Real(2.0)}, {}},
        {"+x", {Op(EOP_UPLUS), Var(x)}, {}},
        {"-x", {Op(EOP_NEG), Var(x)}, {}},
        {"latch(x)", {Op(EOP_LATCH), Var(x)}, {}},
        {"delay(x, y)", {Op(EOP_DELAY), Var(x), Var(y)}, {1.0, 0.0, 0.0, 0.0}},
        {"int(x * z)", {Op(EOP_INT), Op(EOP_MUL), Var(x), Var(z)}, {0.0, 0.0, 0.0, 0.0}},
        {"sqrt(x)", {Op(EOP_SQRT), Var(x)}, {}},
        {"exp(y)", {Op(EOP_EXP), Var(y)}, {}},
        {"ln(x)", {Op(EOP_LN), Var(x)}, {}},
        {"abs(y)", {Op(EOP_ABS), Var(y)}, {}},
        {"abs(x - w) at 0", {Op(EOP_ABS), Op(EOP_SUB), Var(x), Var(w)}, {0.0, 0.0, 0.0, 0.0}},
        {"sqr(y)", {Op(EOP_SQR), Var(y)}, {}},
        {"sum(x, y, x)", {Op(EOP_SUM), Var(x), Var(y), Var(x), Op(EOP_END)}, {}},
        {"sum()", {Op(EOP_SUM), Op(EOP_END)}, {0.0, 0.0, 0.0, 0.0}},
        {"product(x, y, z)", {Op(EOP_PRODUCT), Var(x), Var(y), Var(z), Op(EOP_END)}, {}},
        {"max(y, x, z)", {Op(EOP_MAXLIST), Var(y), Var(x), Var(z), Op(EOP_END)}, {}},
        {"min(x, y, z)", {Op(EOP_MINLIST), Var(x), Var(y), Var(z), Op(EOP_END)}, {}},
        {"max(x, w) list, tie", {Op(EOP_MAXLIST), Var(x), Var(w), Op(EOP_END)}, {1.0, 0.0, 0.0, 0.0}},
        {"max(x, y)", {Op(EOP_MAX2), Var(x), Var(y)}, {}},
        {"min(x, y)", {Op(EOP_MIN2), Var(x), Var(y)}, {}},
        {"max(w, x), tie", {Op(EOP_MAX2), Var(w), Var(x)}, {0.0, 0.0, 0.0, 1.0}},
        {"min(w, x), tie", {Op(EOP_MIN2), Var(w), Var(x)}, {0.0, 0.0, 0.0, 1.0}},
        {"x > y and z >= w or x == w",
         {Op(EOP_OR), Op(EOP_AND), Op(EOP_GT), Var(x), Var(y), Op(EOP_GE), Var(z), Var(w), Op(EOP_EQ), Var(x), Var(w)},
         {0.0, 0.0, 0.0, 0.0}},
        {"x < y, x <= y, x <> y",
         {Op(EOP_ADD), Op(EOP_ADD), Op(EOP_LT), Var(x), Var(y), Op(EOP_LE), Var(x), Var(y), Op(EOP_NE), Var(x), Var(y)},
         {0.0, 0.0, 0.0, 0.0}},
        {"x * (option == \"yes\") + (option <> \"No\")",
         {Op(EOP_ADD), Op(EOP_MUL), Var(x), Op(EOP_EQ), Var(option), Text("yes"), Op(EOP_NE), Var(option), Text("No")},
         {1.0, 0.0, 0.0, 0.0}},
        {"time * x", {Op(EOP_MUL), Op(EOP_TIME), Var(x)}, {}},
        {"x * exp(y) - sqr(x) / (y + 3)",
         {Op(EOP_SUB), Op(EOP_MUL), Var(x), Op(EOP_EXP), Var(y), Op(EOP_DIV), Op(EOP_SQR), Var(x), Op(EOP_ADD), Var(y),
          Int(3)},
         {}},
    };
    const QX_REALVARIABLE* vars[] = {&x, &y, &z, &w};
    for (const Case& c : cases) {
        const qxrec::TreeDerivatives d = qxrec::Differentiate(c.tokens, {});
        EXPECT_EQ(d.value, qxrec::Evaluate(c.tokens)) << c.label;
        for (size_t k = 0; k < 4; ++k) {
            double partial = 0.0;
            for (auto& [object, value] : d.partials)
                if (object == vars[k]) partial = value;
            const double expected = c.given.empty() ? Difference(c.tokens, *vars[k]) : c.given[k];
            EXPECT_NEAR(partial, expected, 1e-7 * (1.0 + std::fabs(expected))) << c.label << ", variable " << k;
        }
    }
}

TEST_F(Derivatives, OnlyTheVariablesAskedForAndMalformedStreams) {
    const std::vector<zkt::Token> tokens = {Op(EOP_MUL), Var(x), Op(EOP_ADD), Var(y), Var(x)};  // x (y + x)
    const qxrec::TreeDerivatives d = qxrec::Differentiate(tokens, [&](const QX_Containable* o) { return o == &x; });
    ASSERT_EQ(d.partials.size(), 1u);
    EXPECT_EQ(d.partials[0].first, &x);
    EXPECT_DOUBLE_EQ(d.partials[0].second, y.v() + 2.0 * x.v());
    EXPECT_THROW(qxrec::Differentiate({Op(EOP_ADD), Var(x)}, {}), std::runtime_error);
    EXPECT_THROW(qxrec::Differentiate({Var(x), Var(y)}, {}), std::runtime_error);
    EXPECT_THROW(qxrec::Differentiate({Op(EOP_SUM), Var(x)}, {}), std::runtime_error);
    EXPECT_THROW(qxrec::Differentiate({Op(EOP_ADD), Var(x), Text("a")}, {}), std::runtime_error);
}

// Run-time conditionals nested in both branches, the outer one on a solved variable:
//   X = 2 A;
//   if X > 1 then (if A > 0.75 then Y = 10 else Y = 20; Z = Y + 1)
//   else (Y = 30; if A < 0.25 then Z = 40 else Z = 50).
class QX_SOLVECONDITIONS : public qx::Container<QX_SOLVECONDITIONS, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SOLVECONDITIONS, "Model SOLVECONDITIONS\tV8.0")

    void Register() {
        qx::Register(this, A, "A", nullptr);
        qx::Register(this, X, "X", nullptr);
        qx::Register(this, Y, "Y", nullptr);
        qx::Register(this, Z, "Z", nullptr);
    }

    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", V(X), qx::R(2.0) * V(A));
        eq.If(
            2, 1, V(X) > qx::R(1.0),
            [&] {
                eq.If(
                    2, 2, V(A) > qx::R(0.75), [&] { eq.Equation(2, "QX_Eqn2", V(Y), qx::R(10.0)); },
                    [&] { eq.Equation(2, "QX_Eqn3", V(Y), qx::R(20.0)); });
                eq.Equation(2, "QX_Eqn4", V(Z), V(Y) + qx::R(1.0));
            },
            [&] {
                eq.Equation(2, "QX_Eqn5", V(Y), qx::R(30.0));
                eq.If(
                    2, 3, V(A) < qx::R(0.25), [&] { eq.Equation(2, "QX_Eqn6", V(Z), qx::R(40.0)); },
                    [&] { eq.Equation(2, "QX_Eqn7", V(Z), qx::R(50.0)); });
            });
    }

    QX_REALVARIABLE A, X, Y, Z;
};

// A conditional that its own solution always turns: W > 0 gives W = -1, else W = 1.
class QX_SOLVEFLIP : public qx::Container<QX_SOLVEFLIP, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SOLVEFLIP, "Model SOLVEFLIP\tV8.0")

    void Register() { qx::Register(this, W, "W", nullptr); }

    template <class Pass>
    void Equations(Pass& eq) {
        eq.If(
            1, 1, V(W) > qx::R(0.0), [&] { eq.Equation(1, "QX_Eqn1", V(W), qx::R(-1.0)); },
            [&] { eq.Equation(1, "QX_Eqn2", V(W), qx::R(1.0)); });
    }

    QX_REALVARIABLE W;
};

// One equation whose residuals are finite but their squares are not: 2^700 X = 3 2^700.
class QX_SOLVESTEEP : public qx::Container<QX_SOLVESTEEP, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SOLVESTEEP, "Model SOLVESTEEP\tV8.0")

    void Register() { qx::Register(this, X, "X", nullptr); }

    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", qx::R(0x1p700) * V(X), qx::R(3.0 * 0x1p700));
    }

    QX_REALVARIABLE X;
};

// A fixed value G, and X with X^2 = G. From X = 1 the equation alone brings X within its
// tolerance of the root long before X is near it (X^2 - G is below 1e-12 from X = 1e-6 on); Y = 2 X.
class QX_SOLVEROOT : public qx::Container<QX_SOLVEROOT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SOLVEROOT, "Model SOLVEROOT\tV8.0")

    void Register() {
        qx::Register(this, G, "G", nullptr);
        qx::Register(this, X, "X", nullptr);
        qx::Register(this, Y, "Y", nullptr);
    }

    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", V(X) * V(X), V(G));
        eq.Equation(1, "QX_Eqn2", V(Y), qx::R(2.0) * V(X));
    }

    QX_REALVARIABLE G, X, Y;
};

template <class M>
QX_Container* Make() {
    auto* m = new M(true);
    if (m) m->AddRef();
    return m;
}

TEST(SolveConditionals, NestedBranchesDecidedAtTheValuesAndAgainAtTheSolution) {
    struct Case {
        double a;
        double x, y, z;
    };
    // The start X = 1 takes the else branch; where the solution has X > 1, the then branch follows.
    for (const Case& c :
         {Case{0.9, 1.8, 10, 11}, Case{0.6, 1.2, 20, 21}, Case{0.4, 0.8, 30, 50}, Case{0.1, 0.2, 30, 40}}) {
        qxrec::Session session(Make<QX_SOLVECONDITIONS>);
        auto& m = static_cast<QX_SOLVECONDITIONS&>(session.Container());
        QX_ProcedureType::SetCurrentValue(m.A, c.a);
        m.A.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed));
        session.Run();
        // The host keeps where each then-branch ends: after QX_Eqn2, QX_Eqn4 and QX_Eqn6.
        std::vector<size_t> positions;
        for (auto& condition : m.Expressions().conditions) positions.push_back(condition.position);
        EXPECT_EQ(positions, (std::vector<size_t>{2, 4, 6}));
        const qxrec::SolveReport r = qxrec::Solve(m);
        ASSERT_EQ(r.outcome, Outcome::kConverged) << c.a << ": " << r.message;
        EXPECT_EQ(r.equations, 3) << c.a;
        EXPECT_EQ(r.unknowns, 3) << c.a;
        EXPECT_DOUBLE_EQ(m.X.v(), c.x) << c.a;
        EXPECT_DOUBLE_EQ(m.Y.v(), c.y) << c.a;
        EXPECT_DOUBLE_EQ(m.Z.v(), c.z) << c.a;
        EXPECT_EQ(r.iterations, 0) << c.a;  // each decision's linear equations settled one at a time
    }

    qxrec::Session session(Make<QX_SOLVEFLIP>);
    session.Run();
    qxrec::SolveOptions options;
    options.maxRounds = 3;
    const qxrec::SolveReport r = qxrec::Solve(session.Container(), options);
    EXPECT_EQ(r.outcome, Outcome::kNotConverged);
    EXPECT_EQ(r.message,
              "the run-time conditionals still change their branches after 3 solves: QX_If1; the last "
              "residual norm is 0");
}

// Residuals near the largest double are finite numbers: their norm does not overflow, and the
// solve finds the solution as it would at a small scale.
TEST(SolveScale, ResidualsWhoseSquaresOverflowStillSolve) {
    qxrec::Session session(Make<QX_SOLVESTEEP>);
    auto& m = static_cast<QX_SOLVESTEEP&>(session.Container());
    QX_ProcedureType::SetCurrentValue(m.X, 1.0);
    session.Run();
    const qxrec::SolveReport r = qxrec::Solve(m);
    ASSERT_EQ(r.outcome, Outcome::kConverged) << r.message;
    EXPECT_EQ(m.X.v(), 3.0);
    EXPECT_EQ(r.residualNorm, 0.0);
    EXPECT_EQ(r.iterations, 0);  // a linear equation in one unknown: settled before the first step
}

// What the fixed values determine exactly (a row linear in it) no step moves; what one equation
// brings only within its tolerance (a root found by Newton's method in one variable) stays an
// unknown of the solve, which takes it, and what follows from it, to the root.
TEST(SolveScale, AValueSettledOnlyWithinAToleranceStaysAnUnknown) {
    qxrec::Session session(Make<QX_SOLVEROOT>);
    auto& m = static_cast<QX_SOLVEROOT&>(session.Container());
    QX_ProcedureType::SetCurrentValue(m.G, 1e-13);
    m.G.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed));
    QX_ProcedureType::SetCurrentValue(m.X, 1.0);
    session.Run();
    const qxrec::SolveReport r = qxrec::Solve(m);
    ASSERT_EQ(r.outcome, Outcome::kConverged) << r.message;
    EXPECT_NEAR(m.X.v(), std::sqrt(1e-13), 1e-9 * std::sqrt(1e-13));
    EXPECT_NEAR(m.Y.v(), 2.0 * std::sqrt(1e-13), 2e-9 * std::sqrt(1e-13));
}

// The work stream: W and SPEED fixed while nobody feeds it, its ports' variables solved; a freed
// variable or one fixed too many stops the solve with the counts and what is in excess.
TEST(SolveCounts, SquareOrWhatIsInExcess) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> values;
        Outcome outcome;
        int32_t equations, unknowns;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"W", "7"}}, Outcome::kConverged, 4, 4, ""},
        {{{"W.SPEC", "1"}},
         Outcome::kNotSquare,
         4,
         5,
         "the system is not square: 4 equations, 5 unknowns; free variables in excess: IN_WS.W"},
        {{{"IN_WS.W.SPEC", "4"}, {"OUT_WS.SPEED.SPEC", "4"}},
         Outcome::kNotSquare,
         4,
         2,
         "the system is not square: 4 equations, 2 unknowns; equations in excess: QX_Eqn1 (equation 0), QX_Eqn4 "
         "(equation 3)"},
    };
    for (const Case& c : cases) {
        qxrec::Session session([] { return WORKSTREAMFactory(); });
        for (auto& [path, text] : c.values) {
            std::string error;
            QX_VarParamProp* target = qxrec::FindTarget(&session.Container(), path, error);
            ASSERT_NE(target, nullptr) << error;
            ASSERT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
        }
        session.Run();
        const qxrec::SolveReport r = qxrec::Solve(session.Container());
        EXPECT_EQ(r.outcome, c.outcome) << r.message;
        EXPECT_EQ(r.equations, c.equations);
        EXPECT_EQ(r.unknowns, c.unknowns);
        EXPECT_EQ(r.message, c.message);
        if (c.outcome != Outcome::kConverged) {
            EXPECT_TRUE(r.values.empty());
            continue;
        }
        EXPECT_EQ(r.iterations, 0);
        EXPECT_EQ(r.residualNorm, 0.0);
        EXPECT_EQ(r.values,
                  (std::vector<std::pair<std::string, double>>{
                      {"IN_WS.W", 7.0}, {"IN_WS.SPEED", 3600.0}, {"OUT_WS.W", 7.0}, {"OUT_WS.SPEED", 3600.0}}));
    }
}

// Two work streams, the first's outlet connected to the second's inlet: the ports' variables are
// one unknown each, and the second stream, fed, takes the first's power and speed.
TEST(SolveFlowsheet, ConnectedPortsShareTheirVariables) {
    qxrec::Session first([] { return WORKSTREAMFactory(); });
    qxrec::Session second([] { return WORKSTREAMFactory(); });
    std::string error;
    QX_VarParamProp* w = qxrec::FindTarget(&first.Container(), "W", error);
    ASSERT_TRUE(w && qxrec::SetUserValue(*w, "12.5", error)) << error;
    QX_VarParamProp* fed = qxrec::FindTarget(&second.Container(), "IN_WS.FLAG", error);
    ASSERT_TRUE(fed && qxrec::SetUserValue(*fed, "true", error)) << error;
    first.Run();
    second.Run();

    qxrec::SolveProblem problem;
    problem.Add(first.Container(), "S1");
    problem.Add(second.Container(), "S2");
    EXPECT_FALSE(
        problem.Connect(*first.Container().FindProperty("OUT_WS"), *first.Container().FindProperty("W"), error));
    EXPECT_EQ(error, "\"W\" of OUT_WS has no variable in W");
    ASSERT_TRUE(
        problem.Connect(*first.Container().FindProperty("OUT_WS"), *second.Container().FindProperty("IN_WS"), error))
        << error;
    const qxrec::SolveReport r = problem.Solve();
    ASSERT_EQ(r.outcome, Outcome::kConverged) << r.message;
    EXPECT_EQ(r.equations, 8);
    EXPECT_EQ(r.unknowns, 8);
    auto value = [&](const std::string& path) {
        for (auto& [p, v] : r.values)
            if (p == path) return v;
        ADD_FAILURE() << path;
        return 0.0;
    };
    EXPECT_EQ(value("S2.W"), 12.5);
    EXPECT_EQ(value("S2.SPEED"), 3600.0);
    EXPECT_EQ(value("S2.OUT_WS.W"), 12.5);
    EXPECT_EQ(value("S1.OUT_WS.W"), value("S2.IN_WS.W"));
    EXPECT_EQ(r.values.size(), 10u);  // eight unknowns, two of them under both their names
}

// The driver: the report gains the solve's object; non-convergence is exit 1 with the last norm,
// a system that is not square exit 2 with the counts.
TEST(SolveDriver, ExitStatusAndReport) {
    auto run = [](const std::string& args) {
        const std::string command = std::string(FLOWHOST_PATH) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buf[4096];
        while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
        const int status = pipe ? pclose(pipe) : -1;
        return std::pair<int, std::string>{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    };
    auto [ok, json] = run("WORKSTREAM --set W=7 --solve --json");
    EXPECT_EQ(ok, 0) << json;
    EXPECT_NE(json.find(",\"solve\":{\"converged\":true,\"iterations\":0,\"residual_norm\":0,\"equations\":4,"
                        "\"unknowns\":4,\"values\":{\"IN_WS.W\":7,\"IN_WS.SPEED\":3600,\"OUT_WS.W\":7,"
                        "\"OUT_WS.SPEED\":3600}}}\n"),
              std::string::npos)
        << json;

    // A given power beyond its bound: no answer holds it, and the line names it before any iteration.
    auto [huge, stopped] = run("WORKSTREAM --set W=1e300 --solve");
    EXPECT_EQ(huge, 1) << stopped;
    EXPECT_NE(stopped.find("flowhost: WORKSTREAM: no solution: W = 1e+300 lies above its upper bound, 1e+08: give a "
                           "value within its bounds\n"),
              std::string::npos)
        << stopped;

    auto [square, text] = run("WORKSTREAM --set W.SPEC=1 --solve");
    EXPECT_EQ(square, 2) << text;
    EXPECT_NE(text.find("flowhost: WORKSTREAM: the system is not square: 4 equations, 5 unknowns"), std::string::npos)
        << text;
    // A component name with a line break stays on the message's one line.
    auto [broken, named] = run("PROPS_FLASH2 --components 'A\nB' --solve");
    EXPECT_EQ(broken, 2) << named;
    EXPECT_NE(named.find("free variables in excess: X(\"A\\nB\"), T, P\n"), std::string::npos) << named;

    const std::string flash =
        "PROPS_FLASH2 --components WATER,METHANE --set T=25 --set T.SPEC=4 --set P=5 --set P.SPEC=4 "
        "--set 'Z(\"WATER\")=0.5' --set 'Z(\"WATER\").SPEC=4' --set 'Z(\"METHANE\")=0.5' "
        "--set 'Z(\"METHANE\").SPEC=4' --solve";
    auto [converged, solved] = run(flash + " --option FLASHBASIS=Procedure");
    EXPECT_EQ(converged, 0) << solved;
    EXPECT_NE(solved.find("\nsolve\n  converged in "), std::string::npos) << solved;
    EXPECT_NE(solved.find("\n  VF = 0."), std::string::npos) << solved;
    auto [equation, initialised] = run(flash);  // the equation basis from phases alike, initialised
    EXPECT_EQ(equation, 0) << initialised;
    EXPECT_NE(initialised.find("\n  VF = 0."), std::string::npos) << initialised;
}

}  // namespace

// A root far below its type's scale (X^2 = G from X = 1): the tolerance over the scales is met long
// before X is near it, and the solution must meet its equation to its own size, however small.
// The solve finds it to its own size or says in one line that it did not: it never reports a
// value off its root converged.
TEST(SolveScale, ARootFarBelowItsScaleIsFoundToItsOwnSizeOrRefused) {
    for (double g : {1e-13, 1e-40, 1e-100, 1e-300}) {
        qxrec::Session session(Make<QX_SOLVEROOT>);
        auto& m = static_cast<QX_SOLVEROOT&>(session.Container());
        QX_ProcedureType::SetCurrentValue(m.G, g);
        m.G.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed));
        QX_ProcedureType::SetCurrentValue(m.X, 1.0);
        session.Run();
        const qxrec::SolveReport r = qxrec::Solve(m);
        if (r.outcome != Outcome::kConverged) {
            EXPECT_EQ(r.outcome, Outcome::kNotConverged) << g;
            EXPECT_EQ(r.message.find('\n'), std::string::npos) << g;
            EXPECT_NE(r.message.find("not over their values"), std::string::npos) << g << ": " << r.message;
            continue;
        }
        EXPECT_NEAR(m.X.v(), std::sqrt(g), 1e-9 * std::sqrt(g)) << g;
        EXPECT_NEAR(m.Y.v(), 2.0 * std::sqrt(g), 2e-9 * std::sqrt(g)) << g;
    }
}
