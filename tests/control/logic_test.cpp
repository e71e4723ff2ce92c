// The logic comparison, the signal selector and the logic gate: their documented traces, their
// residuals on both branches of each run-time conditional, their helpers and their scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "library.h"
#include "qxrec/session.h"

namespace {

// Creates the model and takes one reference before handing the pointer out, so the receiver gets
// an object that already counts an owner. ModelRun passes this function itself to the session
// rather than a finished model, so the session makes its model through it. A null model is
// returned as null without the AddRef call.
template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// A session over a model of type T with the given option and user values, run once.
template <class T>
struct ModelRun {
    // The session is built in the initializer list, so it exists before the body runs. The values
    // then go in one by one, the trace is marked, and the run comes last. An empty list goes
    // straight to the mark, and the model runs on its defaults.
    explicit ModelRun(std::initializer_list<std::pair<const char*, std::string>> values) : session(Make<T>) {
        for (auto& [path, text] : values) {
            std::string error;
            // The dimensions are set again before each lookup, so a path is searched in a model
            // that already reflects the values listed before it. Order therefore matters when one
            // value sizes an array that a later path points into.
            session.Container().SetDims();
            QX_VarParamProp* target = qxrec::FindTarget(&session.Container(), path, error);
            // EXPECT_NE records the failure but lets the constructor go on, which is why the null
            // check below still has to guard the dereference.
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
            }
        }
        // Taken after the user values are in place, so that Calls reports what the run did and not
        // what preparing the model did.
        mark = session.Trace().Mark();
        session.Run();
    }
    // The cast is unchecked. It holds because Make<T> created the container, so its dynamic type
    // is T.
    T& model() { return static_cast<T&>(session.Container()); }
    const zkt::ExpressionList& exprs() { return model().Expressions(); }
    // Works out the recorded token tree from the values the model holds at the moment of the call.
    // A test can therefore change a variable after the run and read the new residual without
    // running again. The position counts the records in order, with both branches of a conditional
    // included, and at() throws when it is past the end.
    double Residual(size_t equation) { return qxrec::Evaluate(exprs().equations.at(equation).tokens); }
    double Condition(size_t condition) { return qxrec::Evaluate(exprs().conditions.at(condition).tokens); }
    // Keeps the event kinds that describe equations and drops the rest, so an expected list stays
    // short and still fixes their order. An equation record with name QX_Eqn1, n0 = 0 and n1 = 1
    // becomes "eq QX_Eqn1 0 1".
    std::vector<std::string> Calls() {
        // The equation calls of both passes in order, as "kind name/number".
        std::vector<std::string> out;
        for (auto& r : session.Trace().Since(mark, &model())) {
            switch (r.kind) {
                case zkt::EventKind::GroupLimits: out.push_back("group " + std::to_string(r.n0)); break;
                case zkt::EventKind::NonZero:
                    // Keeps the part of the path after its last dot. Without a dot, rfind gives
                    // npos, adding 1 wraps it to 0, and the whole path is kept.
                    out.push_back("nz " + r.objectPath.substr(r.objectPath.rfind('.') + 1));
                    break;
                case zkt::EventKind::Conditional: out.push_back("end"); break;
                case zkt::EventKind::Equation:
                    out.push_back("eq " + r.name + " " + std::to_string(r.n0) + " " + std::to_string(r.n1));
                    break;
                case zkt::EventKind::CondExpress:
                    // The second number is n2 here but n1 for an equation, so the numbers in the
                    // two kinds of line do not come from the same fields.
                    out.push_back("if " + r.name + " " + std::to_string(r.n0) + " " + std::to_string(r.n2));
                    break;
                case zkt::EventKind::EndCondExpress: out.push_back("endif " + std::to_string(r.n1)); break;
                default: break;
            }
        }
        return out;
    }
    qxrec::Session session;
    size_t mark = 0;
};

// With no values given, the model takes its default relation, whose condition reads INPUT1 and
// INPUT2. The first six entries belong to the structure pass, one group, nz and end for each
// branch. The other six show the second pass, where the condition stands between the two equations
// and both equations carry the numbers 0 and 1.
TEST(LogicCompare, GreaterThanTraceOfBothPasses) {
    ModelRun<QX_LOGICCOMPARE> run({});
    EXPECT_EQ(run.Calls(), (std::vector<std::string>{
                               "group 1",
                               "nz OUTPUT_",
                               "end",
                               "group 1",
                               "nz OUTPUT_",
                               "end",  // structure
                               "eq QX_Eqn1 0 1",
                               "end",
                               "if QX_If2 0 1",
                               "endif 0",
                               "eq QX_Eqn2 0 1",
                               "end",
                           }));
    auto& e = run.exprs().equations;
    // Trees are listed in prefix order, an operator before its operands. This first branch
    // vanishes at OUTPUT_ = 1 and the second at OUTPUT_ = 0.
    EXPECT_EQ(qxrec::TokenTexts(e[0].tokens, &run.model()),
              (std::vector<std::string>{"op:19", "real:-1", "var:OUTPUT_"}));
    EXPECT_EQ(qxrec::TokenTexts(e[1].tokens, &run.model()), (std::vector<std::string>{"op:1", "var:OUTPUT_"}));
    EXPECT_EQ(qxrec::TokenTexts(run.exprs().conditions[0].tokens, &run.model()),
              (std::vector<std::string>{"op:9", "var:INPUT1", "var:INPUT2"}));
    auto report = run.session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
}

// Each relation has its own pair of equations and its own condition label, so the labels prove
// which branch of the option was taken. The lower-case "gt" row must reach the same labels as
// "GT". For "LE" with 3 and 2 the relation fails, so OUTPUT_ is set to 0, the condition gives 0
// and the second equation is the one checked.
TEST(LogicCompare, EveryRelationAndItsResiduals) {
    struct Case {
        const char* option;
        const char* then;
        const char* label;
        double in1, in2;
        double holds;
    } cases[] = {
        {"GT", "QX_Eqn1", "QX_If2", 3, 2, 1},    {"gt", "QX_Eqn1", "QX_If2", 2, 2, 0},
        {"LT", "QX_Eqn3", "QX_If4", 1, 2, 1},    {"GE", "QX_Eqn5", "QX_If6", 2, 2, 1},
        {"LE", "QX_Eqn7", "QX_If8", 3, 2, 0},    {"EQ", "QX_Eqn9", "QX_If10", 2, 2, 1},
        {"NEQ", "QX_Eqn11", "QX_If12", 2, 2, 0},
    };
    for (auto& c : cases) {
        ModelRun<QX_LOGICCOMPARE> run({{"LOGICCOMP", c.option},
                                       {"INPUT1", std::to_string(c.in1)},
                                       {"INPUT2", std::to_string(c.in2)},
                                       {"OUTPUT_", c.holds ? "1" : "0"}});
        // ASSERT rather than EXPECT, because the lines below index both equations and would read
        // past the end of a shorter list.
        ASSERT_EQ(run.exprs().equations.size(), 2u) << c.option;
        EXPECT_EQ(run.exprs().equations[0].name, c.then);
        EXPECT_EQ(run.exprs().conditions[0].label, c.label);
        EXPECT_EQ(run.Condition(0), c.holds) << c.option;
        // The branch the condition selects has residual 0 at the output the relation gives.
        EXPECT_EQ(run.Residual(c.holds ? 0 : 1), 0.0) << c.option;
    }
}

// The option accepts the text, since ModelRun expects SetUserValue to succeed, but no relation
// matches it. The call list is empty too, so neither pass opens a group for an equation that is
// not there.
TEST(LogicCompare, AnUnknownRelationDeclaresNothing) {
    ModelRun<QX_LOGICCOMPARE> run({{"LOGICCOMP", "ABOUT"}});
    EXPECT_TRUE(run.exprs().equations.empty());
    EXPECT_EQ(run.model().eqnCount, 0);
    EXPECT_TRUE(run.Calls().empty());
}

// Two signals give five records: two branches for each signal, then the sum at position 4. The
// condition compares the signal number with SELSIG inside a band of 0.4 instead of testing
// equality between reals.
TEST(SignalSelector, PerSignalConditionalsAndTheSum) {
    ModelRun<QX_SIGNALSELECTOR> run({{"SELSIG", "1"}});
    auto& m = run.model();
    ASSERT_EQ(run.exprs().equations.size(), 5u);
    EXPECT_EQ(qxrec::TokenTexts(run.exprs().conditions[0].tokens, &m),
              (std::vector<std::string>{"op:10", "op:39", "op:20", "iter:1", "var:SELSIG", "real:0.4"}));
    EXPECT_EQ(qxrec::TokenTexts(run.exprs().equations[4].tokens, &m),
              (std::vector<std::string>{"op:20", "var:OUTPUT_", "op:44", "var:SIG(1)", "var:SIG(2)", "op:0"}));
    EXPECT_EQ(run.Condition(0), 1.0);  // |1 - 1| < 0.4
    EXPECT_EQ(run.Condition(1), 0.0);  // |2 - 1| >= 0.4
    // Halfway between two inputs neither passes.
    (*m.SELSIG).SetUser(SUValue(1.5));
    // Both distances are 0.5, |1 - 1.5| and |2 - 1.5|, which is outside the 0.4 band. The
    // conditions are worked out from the new SELSIG without another run.
    EXPECT_EQ(run.Condition(0), 0.0);
    EXPECT_EQ(run.Condition(1), 0.0);
    auto report = run.session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0);
}

// On the first call the index sets follow the signal count from before the assignments set it:
// the start values go only to the inputs that the array holds, and no input is made on demand.
TEST(SignalSelector, StartValuesGoOnlyToTheInputsItHolds) {
    ModelRun<QX_SIGNALSELECTOR> run({});
    // Goes through the whole record list instead of starting at the mark, so a missing element met
    // while the model was being prepared would fail here as well.
    for (auto& r : run.session.Trace().Records()) EXPECT_NE(r.kind, zkt::EventKind::MissingElement) << r.objectPath;
    EXPECT_EQ((*run.model().INPUT_)(2).SPEC().v(), 4);  // given on the next call
}

// With a count of 0 the loop over signals adds no conditional and no array element. The sum keeps
// its opening and closing tokens with nothing between them, and its evaluation method returns 0.0.
TEST(SignalSelector, NoSignalsLeavesTheEmptySum) {
    ModelRun<QX_SIGNALSELECTOR> run({{"NSIGNAL", "0"}});
    ASSERT_EQ(run.exprs().equations.size(), 1u);
    EXPECT_EQ(qxrec::TokenTexts(run.exprs().equations[0].tokens, &run.model()),
              (std::vector<std::string>{"op:20", "var:OUTPUT_", "op:44", "op:0"}));
    EXPECT_EQ(run.model().Sigma116097992(), 0.0);
    EXPECT_EQ(run.model().INPUT_.ElementCount(), 0u);
}

// NINPUTS is set to 3 so that INPUT_(3) exists when the test writes to it. With the inputs 1, 0
// and 1, AND gives 0 because of the middle one and OR gives 1, while NAND and NOR give the
// opposites. The residual must be exactly 0 at that output.
TEST(LogicGate, CombinationalGatesOnThreeInputs) {
    struct Case {
        const char* gate;
        double output;  // for the inputs 1, 0, 1
    } cases[] = {{"AND", 0}, {"OR", 1}, {"NAND", 1}, {"NOR", 0}};
    for (auto& c : cases) {
        ModelRun<QX_LOGICGATE> run({{"LOGICGA", c.gate}, {"NINPUTS", "3"}});
        auto& m = run.model();
        m.INPUT_(1).SetUser(SUValue(1.0));
        m.INPUT_(2).SetUser(SUValue(0.0));
        m.INPUT_(3).SetUser(SUValue(1.0));
        (*m.OUTPUT_).SetUser(SUValue(c.output));
        ASSERT_EQ(run.exprs().equations.size(), 1u) << c.gate;
        EXPECT_EQ(run.Residual(0), 0.0) << c.gate;
    }
}

// NINPUTS is left out on purpose, since the gate has to set it to 2 by itself. The first input
// stays at 1, so the second alone decides: XOR gives 1 for 0 and 0 for 1, and XNOR the reverse.
TEST(LogicGate, TwoInputGatesAndTheLatch) {
    for (auto [gate, in2, output] : {std::tuple{"XOR", 0.0, 1.0}, std::tuple{"XOR", 1.0, 0.0},
                                     std::tuple{"XNOR", 0.0, 0.0}, std::tuple{"XNOR", 1.0, 1.0}}) {
        ModelRun<QX_LOGICGATE> run({{"LOGICGA", gate}});
        auto& m = run.model();
        EXPECT_EQ((*m.NINPUTS).v(), 2);  // the gate fixes two inputs
        m.INPUT_(1).SetUser(SUValue(1.0));
        m.INPUT_(2).SetUser(SUValue(in2));
        (*m.OUTPUT_).SetUser(SUValue(output));
        EXPECT_EQ(run.Residual(0), 0.0) << gate << " " << in2;
    }
    ModelRun<QX_LOGICGATE> latch({{"LOGICGA", "Latch"}});
    // eqnCount counts rows while the list holds a record for each branch, so a count of 2 goes
    // together with a third record at position 2.
    EXPECT_EQ(latch.model().eqnCount, 2);
    EXPECT_EQ(latch.exprs().equations[2].name, "QX_Eqn14");
    EXPECT_EQ(qxrec::TokenTexts(latch.exprs().equations[2].tokens, &latch.model()),
              (std::vector<std::string>{"op:20", "var:OUTPUT_", "op:17", "var:DEFAULT"}));
    auto report = latch.session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
}

// The inputs are 0.5, -2 and 4. With -1 as first argument the helpers return the plain extreme, -2
// or 4, and the 99.0 does not show in the result. With 5 or -7 they return -DBL_MAX or DBL_MAX,
// the values a maximum or minimum has before it has seen an element.
TEST(LogicGate, EvaluationHelpers) {
    ModelRun<QX_LOGICGATE> run({{"NINPUTS", "3"}});
    auto& m = run.model();
    m.INPUT_(1).SetUser(SUValue(0.5));
    m.INPUT_(2).SetUser(SUValue(-2.0));
    m.INPUT_(3).SetUser(SUValue(4.0));
    EXPECT_EQ(m.Min116078344(-1, 99.0), -2.0);
    EXPECT_EQ(m.Max116078568(-1, 99.0), 4.0);
    EXPECT_EQ(m.Min116079912(0, 0.5), 1.0);
    EXPECT_EQ(m.Max116079752(1, 0.5), 0.0);
    EXPECT_EQ(m.Max116078568(5, 0.0), -DBL_MAX);
    EXPECT_EQ(m.Min116078792(-7, 0.0), DBL_MAX);
}

// Twelve records fill nine rows. Two of the three surplus records come from the second
// two-equation branch, which reuses the rows of the first.
TEST(Sensor, StagesProceduresAndConditionals) {
    ModelRun<QX_SENSOR> run({{"CLIPPING", "yes"}});
    auto& e = run.exprs().equations;
    std::vector<std::string> names;
    for (auto& eq : e) names.push_back(eq.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"QX_Eqn1[1]", "QX_Eqn2", "QX_Eqn3", "QX_Eqn4", "QX_Eqn5", "QX_Eqn6", "QX_Eqn7",
                                        "QX_Eqn8", "QX_Eqn9[1]", "QX_Eqn10", "QX_Eqn12", "QX_Eqn13"}));
    EXPECT_EQ(e[4].index, e[6].index);  // both two-equation branches share their rows
    EXPECT_EQ(e[5].index, e[7].index);
    EXPECT_EQ(run.exprs().conditions[0].label, "QX_If1");
    EXPECT_EQ(qxrec::TokenTexts(e[9].tokens, &run.model()),
              (std::vector<std::string>{"op:20", "var:SIG5", "op:98", "var:OPMIN", "op:99", "var:SIG4", "var:OPMAX"}));
    EXPECT_EQ(run.model().eqnCount, 9);
    // The gain stage holds at the assigned defaults.
    run.model().SIG2.SetUser(SUValue(5.0));
    run.model().SIG1.SetUser(SUValue(5.0));
    // Position 2 is QX_Eqn3, which must vanish when SIG1 and SIG2 are equal.
    EXPECT_EQ(run.Residual(2), 0.0);
    auto report = run.session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.allocationsLive, 0);
}

// The labels a controller sends, in order.
std::vector<std::string> Labels(const zkt::ExpressionList& exprs) {
    std::vector<std::string> out;
    for (auto& e : exprs.equations) out.push_back(e.name);
    return out;
}

// The conditions are written as label/level, which shows the nesting: QX_If5/2 lies inside a level
// 1 conditional, and QX_If13/4 is the deepest. The labels do not appear in numerical order, so the
// expected list must follow the records. The twenty records share eleven rows.
TEST(OnOffController, ConnectedOutputTreeAndOptions) {
    ModelRun<QX_ONOFFCONTROL> run({{"OP.ISCONNECTEDASOUTPUT", "true"}});
    EXPECT_EQ(
        Labels(run.exprs()),
        (std::vector<std::string>{"QX_Eqn1[1]", "QX_Eqn2",  "QX_Eqn3",  "QX_Eqn4",  "QX_Eqn6",  "QX_Eqn7",  "QX_Eqn8",
                                  "QX_Eqn9",    "QX_Eqn10", "QX_Eqn11", "QX_Eqn13", "QX_Eqn14", "QX_Eqn16", "QX_Eqn17",
                                  "QX_Eqn18",   "QX_Eqn19", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22", "QX_Eqn28"}));
    std::vector<std::string> conditions;
    for (auto& c : run.exprs().conditions) conditions.push_back(c.label + "/" + std::to_string(c.level));
    EXPECT_EQ(conditions, (std::vector<std::string>{"QX_If2/1", "QX_If5/2", "QX_If4/1", "QX_If7/2", "QX_If12/3",
                                                    "QX_If13/4", "QX_If11/2", "QX_If10/1", "QX_If14/2"}));
    EXPECT_EQ(run.model().eqnCount, 11);
    // The output relaxes towards OPMIN: at OPMAN = OPMIN with no change the residual is 0.
    auto& m = run.model();
    (*m.OPMAN).SetUser(SUValue(0.0));
    (*m.OPMIN).SetUser(SUValue(0.0));
    (*m.OPMAN).DERIVATIVE().SetUser(SUValue(0.0));
    // Position 14 in the list above is QX_Eqn18. Adding or removing an earlier equation shifts
    // this number.
    EXPECT_EQ(run.Residual(14), 0.0);
    auto report = run.session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
}

// The five labels looked for are absent from the list in the test before this one, so finding them
// proves that the options changed the choice. Their order is not checked. The row count stays at
// 11 although different equations are sent.
TEST(OnOffController, OptionsChooseTheEquationsAndAConnectedPvIsCodeOne) {
    ModelRun<QX_ONOFFCONTROL> run(
        {{"SPCLIPPING", "no"}, {"PVTRACK", "No"}, {"OPCLIPPING", "No"}, {"PV.ISCONNECTED", "true"}});
    auto labels = Labels(run.exprs());
    for (const char* expected : {"QX_Eqn5", "QX_Eqn12", "QX_Eqn15", "QX_Eqn27", "QX_Eqn29"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    EXPECT_EQ(run.model().eqnCount, 11);
    EXPECT_EQ((*run.model().PV).SPEC().v(), 1);  // statement 51 after statement 7's code 4
}

TEST(Scripts, LengthsRecordsAndRequests) {
    EXPECT_EQ(qx::ScriptLength(QX_SIGNALSELECTOR::kScript), 321);
    EXPECT_EQ(qx::ScriptLength(QX_LOGICCOMPARE::kScript), 478);
    EXPECT_EQ(qx::ScriptLength(QX_LOGICGATE::kScript), 578);
    EXPECT_EQ(qx::ScriptLength(QX_SENSOR::kScript), 471);
    EXPECT_EQ(qx::ScriptLength(QX_ONOFFCONTROL::kScript), 1287);
    QX_LOGICCOMPARE a(false), b(false);
    // The count is compared with its value at this point, because tests that ran earlier in the
    // same process may already have built records.
    const int32_t before = QX_Script::LiveRecords();
    const char16_t* first = a.Script(u"Initialize", 0);
    // The pointer is used to build a string further down, so the test has to stop here if it is
    // null.
    ASSERT_NE(first, nullptr);
    const int32_t built = QX_Script::LiveRecords() - before;
    EXPECT_LE(built, 2);                           // two records, unless an earlier request built them
    // Compares addresses, not text. A different instance and a lower-case name must both lead to
    // the same stored script.
    EXPECT_EQ(b.Script(u"initialize", 0), first);  // shared by every instance, built once
    EXPECT_EQ(QX_Script::LiveRecords() - before, built);
    std::u16string text(first);
    // The string ends at the terminating zero, so its size must agree with the 478 that
    // ScriptLength gives for the same script.
    EXPECT_EQ(text.size(), 478u);
    EXPECT_EQ(text.substr(0, 61), u"' Initialize controller parameters using steady state values\n");
    EXPECT_EQ(a.Script(u"Reconcile", 0), nullptr);
    EXPECT_EQ(QX_WORKSTREAM(false).Script(u"Initialize", 0), nullptr);  // no script of its own
}

}  // namespace
