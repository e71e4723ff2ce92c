// The mixture entropy model: its statements for every phase configuration and property method,
// call identifiers and flags, the one group, the twin rule, the arguments of each phase's
// procedures, its defaults, and residuals that vanish at consistent values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

// Passed by name to the Session constructor in EntropyRun, so the session obtains its model
// through this function. AddRef is called once before the pointer is handed over, and the tests
// reach the model afterwards through session.Container() instead of keeping a pointer of their
// own.
QX_Container* MakeEntropy() {
    auto* model = new QX_PROPS_ENTR(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Writing the pointer to member as &Held:: is what makes this legal for a protected member,
    // since a derived class may not form it through the base's name. It then applies to any
    // QX_ModelType, so no Held object is created and nothing is cast. The result is a reference to
    // the model's own list, to be used while the model lives.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// What one procedure equation is compared by. The defaulted comparison covers all three fields,
// and comparing vectors of these also checks the number and the order of the statements.
struct Statement {
    std::string name;
    int32_t callId;
    int32_t flag;
    bool operator==(const Statement&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails, and finds it by
// argument-dependent lookup because it shares the namespace of Statement. A line reads, for
// example, "Rig_entr_mol_vap[1] 114597600 0".
std::ostream& operator<<(std::ostream& os, const Statement& s) {
    return os << s.name << " " << s.callId << " " << s.flag;
}

const std::vector<std::string> kComponents = {"WATER", "METHANE", "ETHANE"};

// A run of the model with a component list and user values.
struct EntropyRun {
    // The order of steps matters: the component list is in place before SetDims, and the user
    // values before Run, because VALIDPHASES and PROPMODE decide which statements the run emits.
    // When the constructor returns the equation objects exist, so Statements() and Procedures()
    // can be called without Finish().
    EntropyRun(const std::vector<std::string>& components, std::vector<std::pair<std::string, std::string>> values)
        : session(MakeEntropy) {
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            QX_VarParamProp* target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            // EXPECT_NE records a failure but carries on, and the ASSERT forms cannot be used in a
            // constructor because they return. This test keeps an unknown path from being
            // dereferenced; the run then goes on without that value.
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
            }
        }
        session.Run();
    }
    // The unchecked cast holds because MakeEntropy creates exactly this type.
    QX_PROPS_ENTR& model() { return static_cast<QX_PROPS_ENTR&>(session.Container()); }
    // Picks the procedure equations out of the model's list and keeps their order, which
    // ExpectProceduresSolved relies on. The pointers are borrowed from the model, so they must not
    // outlive this run.
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    std::vector<Statement> Statements() {
        std::vector<Statement> out;
        for (auto* p : Procedures()) out.push_back({p->Name(), p->CallId(), p->TearFlag()});
        return out;
    }
    qxrec::Session session;
};

// The equation's residual, zero when S equals VF * SV + LF * SL. There is no division by VF + LF,
// which the unnormalised case in ResidualsVanishAtConsistentValues depends on.
const char* const kTwoPhaseSum = "(S - ((VF * SV) + (LF * SL)))";
const char* const kThreePhaseSum = "(S - (((VF * SV) + (LF1 * SL1)) + (LF2 * SL2)))";

// One configuration with its expected result. The statements list procedure equations alone; the
// relation that sums the phases is described by sum and counted separately.
struct EntropyCase {
    const char* phases;
    const char* propmode;
    std::vector<Statement> statements;
    const char* sum;  // the infix of "Molar_Entropy", or null when there is none
};

// Call identifiers differ between configurations even where names repeat: "Rig_entr_mol_vap[1]" is
// 114597600 for Vapor-Only and 114598624 for Vapor-Liquid. Comparing them therefore shows which
// branch ran, not merely which procedure. In local cases each phase gives a pair, the parameter
// statement with flag 1 and then the evaluation with flag 0. Mixed spellings such as "liquid-only"
// and "rigorous" pin that the option texts are matched without regard to case.
const EntropyCase kEntropyCases[] = {
    {"Vapor-Only", "Rigorous", {{"Rig_entr_mol_vap[1]", 114597600, 0}}, nullptr},
    {"Vapor-Only", "Local", {{"Local_Property_Params[1]", 114597728, 1}, {"Local_Entropy[1]", 114597856, 0}}, nullptr},
    {"Liquid-Only", "rigorous", {{"Rig_entr_mol_liq[1]", 114598112, 0}}, nullptr},
    {"liquid-only",
     "Equation",  // anything but "Rigorous" is local
     {{"Local_Property_Params[1]", 114598240, 1}, {"Local_Entropy[1]", 114598368, 0}},
     nullptr},
    {"Vapor-Liquid",
     "Rigorous",
     {{"Rig_entr_mol_vap[1]", 114598624, 0}, {"Rig_entr_mol_liq[1]", 114598752, 0}},
     kTwoPhaseSum},
    {"Vapor-Liquid",
     "Local",
     {{"Local_Property_Params_v[1]", 114598880, 1},
      {"Local_Entropy_v[1]", 114599008, 0},
      {"Local_Property_Params_l[1]", 114599136, 1},
      {"Local_Entropy_l[1]", 114599264, 0}},
     kTwoPhaseSum},
    {"vapor-liquid-freewater",
     "Rigorous",
     {{"Rig_entr_mol_vap[1]", 114599584, 0},
      {"Rig_entr_mol_liq1[1]", 114599712, 0},
      {"Rig_entr_mol_liq2[1]", 114599840, 0}},
     kThreePhaseSum},
    {"Vapor-Liquid-FreeWater",
     "Local",
     {{"Local_Property_Params_v[1]", 114599968, 1},
      {"Local_Entropy_v[1]", 114600096, 0},
      {"Local_Property_Params_l1[1]", 114600224, 1},
      {"Local_Entropy_l1[1]", 114600352, 0},
      {"Local_Property_Params_l2[1]", 114600480, 1},
      {"Local_Entropy_l2[1]", 114600608, 0}},
     kThreePhaseSum},
    {"Vapor-Liquid-Liquid",
     "Rigorous",
     {{"Rig_entr_mol_vap[1]", 114600928, 0},
      {"Rig_entr_mol_liq1[1]", 114601056, 0},
      {"Rig_entr_mol_liq2[1]", 114601184, 0}},
     kThreePhaseSum},
    {"Vapor-Liquid-Liquid",
     "Local",
     {{"Local_Property_Params_v[1]", 114601312, 1},
      {"Local_Entropy_v[1]", 114601440, 0},
      {"Local_Property_Params_l1[1]", 114601568, 1},
      {"Local_Entropy_l1[1]", 114601696, 0},
      {"Local_Property_Params_l2[1]", 114601824, 1},
      {"Local_Entropy_l2[1]", 114601952, 0}},
     kThreePhaseSum},
    // No configuration: no equation at all, whatever the method.
    {"", "Rigorous", {}, nullptr},
    {"Vapor", "Local", {}, nullptr},
    {"Vapor-Liquid-Liquid-Liquid", "Rigorous", {}, nullptr},
};

// Checks the model's equation objects first and then the report made by Finish, so the two views
// of the same run must agree in number and in order.
TEST(EntropyModel, StatementsCallIdsFlagsAndOneGroupByConfiguration) {
    for (const EntropyCase& c : kEntropyCases) {
        const std::string label = std::string("'") + c.phases + "'/" + c.propmode;
        EntropyRun run(kComponents, {{"VALIDPHASES", c.phases}, {"PROPMODE", c.propmode}});
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        // The phase sum adds one equation to the procedures: Vapor-Liquid with Rigorous expects 2
        // + 1 = 3, Vapor-Only expects 1 + 0 = 1.
        const size_t count = c.statements.size() + (c.sum ? 1 : 0);
        EXPECT_EQ(r.equationCount, static_cast<int32_t>(count)) << label;
        // This must stop the test on a mismatch, because back() below needs a report that is not
        // empty. A case with a sum has a count of at least 1.
        ASSERT_EQ(r.equations.size(), count) << label;
        for (auto& e : r.equations) EXPECT_EQ(e.group, 1) << label << " " << e.name;
        if (c.sum) {
            EXPECT_EQ(r.equations.back().name, "Molar_Entropy") << label;
            EXPECT_EQ(r.equations.back().infix, c.sum) << label;
        }
        EXPECT_EQ(r.missingElements, 0) << label;
    }
}

// The inputs of each procedure equation, in emission order.
struct ArgumentCase {
    const char* phases;
    const char* propmode;
    // Texts of the procedure equations alone; the test leaves out "Molar_Entropy" before
    // comparing.
    std::vector<std::string> infix;
};

// Composition arguments as the report prints them for components A and B. They carry no leading or
// trailing separator, so the table adds the commas.
const std::string kX = "X(\"A\"), X(\"B\")";
const std::string kX1 = "X1(\"A\"), X1(\"B\")";
const std::string kX2 = "X2(\"A\"), X2(\"B\")";
const std::string kY = "Y(\"A\"), Y(\"B\")";

// In a local pair the first procedure's output is the last input of the second, for example DSIDV
// in the vapour evaluation. A lone liquid reads X and writes to SL or S, while its link is still
// called DSIDL1; with two liquids the compositions become X1 and X2.
const ArgumentCase kArgumentCases[] = {
    // The single phase writes S itself.
    {"Vapor-Only", "Rigorous", {"procedure output S of T, P, " + kY}},
    {"Liquid-Only", "Local", {"procedure output DSIDL1 of T, P, " + kX, "procedure output S of T, " + kX + ", DSIDL1"}},
    // The local vapour evaluation takes the pressure, the local liquid evaluation does not.
    {"Vapor-Liquid",
     "Local",
     {"procedure output DSIDV of T, P, " + kY, "procedure output SV of T, P, " + kY + ", DSIDV",
      "procedure output DSIDL1 of T, P, " + kX, "procedure output SL of T, " + kX + ", DSIDL1"}},
    // The free water has no composition.
    {"Vapor-Liquid-FreeWater",
     "Rigorous",
     {"procedure output SV of T, P, " + kY, "procedure output SL1 of T, P, " + kX1, "procedure output SL2 of T, P"}},
    {"Vapor-Liquid-FreeWater",
     "Local",
     {"procedure output DSIDV of T, P, " + kY, "procedure output SV of T, P, " + kY + ", DSIDV",
      "procedure output DSIDL1 of T, P, " + kX1, "procedure output SL1 of T, " + kX1 + ", DSIDL1",
      "procedure output DSIDL2 of T, P", "procedure output SL2 of T, DSIDL2"}},
    // The second liquid: the first liquid's procedures on X2.
    {"Vapor-Liquid-Liquid",
     "Rigorous",
     {"procedure output SV of T, P, " + kY, "procedure output SL1 of T, P, " + kX1,
      "procedure output SL2 of T, P, " + kX2}},
    {"Vapor-Liquid-Liquid",
     "Local",
     {"procedure output DSIDV of T, P, " + kY, "procedure output SV of T, P, " + kY + ", DSIDV",
      "procedure output DSIDL1 of T, P, " + kX1, "procedure output SL1 of T, " + kX1 + ", DSIDL1",
      "procedure output DSIDL2 of T, P, " + kX2, "procedure output SL2 of T, " + kX2 + ", DSIDL2"}},
};

// Two short component names keep the expected texts readable while still showing that array
// elements appear in list order.
TEST(EntropyModel, EachPhaseReadsItsOwnCompositionAndLink) {
    for (const ArgumentCase& c : kArgumentCases) {
        const std::string label = std::string(c.phases) + "/" + c.propmode;
        EntropyRun run({"A", "B"}, {{"VALIDPHASES", c.phases}, {"PROPMODE", c.propmode}});
        qxrec::Report r = run.session.Finish();
        std::vector<std::string> infix;
        for (auto& e : r.equations)
            if (e.name != "Molar_Entropy") infix.push_back(e.infix);
        EXPECT_EQ(infix, c.infix) << label;
    }
    // An empty component list: every composition argument is empty.
    EntropyRun none({}, {{"VALIDPHASES", "Vapor-Liquid"}, {"PROPMODE", "Rigorous"}});
    qxrec::Report r = none.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // Two rigorous procedures and the phase sum make three, even with no components; the indexing
    // below needs this to hold.
    ASSERT_EQ(r.equations.size(), 3u);
    EXPECT_EQ(r.equations[0].infix, "procedure output SV of T, P");
    EXPECT_EQ(r.equations[1].infix, "procedure output SL of T, P");
}

// Each procedure output is set to what its procedure gives (in emission order, so a local model's
// link feeds its evaluation), after which every procedure residual vanishes.
void ExpectProceduresSolved(const std::vector<QX_ProcedureEquationType*>& procedures, const std::string& label) {
    // The residual is the output minus the procedure's value, so subtracting it from the output
    // leaves that value. With an output of 0 and a procedure value of 40, r is -40 and the output
    // becomes 40. A link such as DSIDV must be solved before the evaluation that reads it, hence
    // emission order.
    for (auto* e : procedures) {
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << label;
        double r = 0;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        QX_ProcedureType::SetCurrentValue(*out, QX_ProcedureType::Real(*out) - r);
    }
    // A second pass after all outputs are set, so a later change that disturbed an earlier
    // equation would show. Starting r at 1 makes a residual that is never written fail. The
    // tolerance grows with the output: for a value of 999 it is 1e-6.
    for (auto* e : procedures) {
        double r = 1;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r, 0.0, 1e-9 * (1 + std::fabs(QX_ProcedureType::Real(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

TEST(EntropyModel, ResidualsVanishAtConsistentValues) {
    for (const EntropyCase& c : kEntropyCases) {
        // The configurations without equations have nothing to solve.
        if (c.statements.empty()) continue;
        const std::string label = std::string(c.phases) + "/" + c.propmode;
        EntropyRun run(kComponents, {{"VALIDPHASES", c.phases}, {"PROPMODE", c.propmode}});
        ExpectProceduresSolved(run.Procedures(), label);
    }
    // The fractions are taken as they stand, not normalised: 0.5 * 100 + 0.3 * 50 = 65.
    EntropyRun two(
        kComponents,
        {{"VALIDPHASES", "Vapor-Liquid"}, {"VF", "0.5"}, {"LF", "0.3"}, {"SV", "100"}, {"SL", "50"}, {"S", "65"}});
    // Evaluates the sum at the user values, 65 - (50 + 15) = 0. Dividing by the fraction total of
    // 0.8 would give a mixture value of 81.25 and a residual that is not zero.
    const auto& sum = two.model().Expressions().equations.back();
    ASSERT_EQ(sum.name, "Molar_Entropy");
    EXPECT_NEAR(qxrec::Evaluate(sum.tokens), 0.0, 1e-12);
    EntropyRun three(kComponents, {{"VALIDPHASES", "Vapor-Liquid-Liquid"},
                                   {"VF", "0.2"},
                                   {"LF1", "0.3"},
                                   {"LF2", "0.5"},
                                   {"SV", "100"},
                                   {"SL1", "50"},
                                   {"SL2", "-10"},
                                   {"S", "30"}});
    // Here the fractions add up to 1 and one phase entropy is negative: 20 + 15 - 5 = 30, which is
    // S.
    const auto& sum3 = three.model().Expressions().equations.back();
    ASSERT_EQ(sum3.name, "Molar_Entropy");
    EXPECT_NEAR(qxrec::Evaluate(sum3.tokens), 0.0, 1e-12);
}

// Turns each assignment into one line of text. Elements set by the same statement share an
// ordinal, as with "11 Y("A")" and "11 Y("B")".
std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

// With two components each fraction defaults to 1/2. The list has ten scalar assignments and four
// compositions of two elements, 18 in all, and VALIDPHASES is not among them.
TEST(EntropyModel, DefaultsLeaveThePhasesToTheHolder) {
    EntropyRun run({"A", "B"}, {});
    EXPECT_TRUE(run.model().ContainerDerivesFrom("model props_entr\tv8.0"));
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(Assignments(r),
              (std::vector<std::string>{"1 GLOBALPROPMODE := Rigorous", "2 P_MAX := 500", "3 P_MIN := 1e-05",
                                        "4 T_MAX := 9726.85", "5 T_MIN := -253.15", "6 PROPMODE := Rigorous",
                                        "7 T.LOWER := -253.15", "8 T.UPPER := 9726.85", "9 P.LOWER := 1e-05",
                                        "10 P.UPPER := 500", "11 Y(\"A\") := 0.5", "11 Y(\"B\") := 0.5",
                                        "12 X(\"A\") := 0.5", "12 X(\"B\") := 0.5", "13 X1(\"A\") := 0.5",
                                        "13 X1(\"B\") := 0.5", "14 X2(\"A\") := 0.5", "14 X2(\"B\") := 0.5"}));
    // No VALIDPHASES set: no equation, and a count of 0 stored.
    EXPECT_TRUE(r.equations.empty());
    EXPECT_EQ(r.equationCount, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // No component: no composition defaults.
    EntropyRun none({}, {});
    // Dropping the eight composition elements from the 18 above leaves the ten scalar assignments.
    EXPECT_EQ(Assignments(none.session.Finish()).size(), 10u);
}

}  // namespace
