// The work stream against its documented assignment, declaration and emission tables.
#include <gtest/gtest.h>

#include "frame/workstream.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

// Runs the work stream through the recording host and compares what was recorded with expected
// tables of assignments, members, equation tokens and counts. Most tests go through a request or a
// session, while the later ones call the stream's passes directly under a recorder to control the
// starting counters and the two assignment numbers. A small derived stream shows how those numbers
// change on the way down to the bases. The group and equation counters are shared between streams,
// so a test that moves them has to put them back.
extern "C" QX_WORKSTREAM* WORKSTREAMFactory();

namespace {

// One assignment reduced to the fields that the tables list. The defaulted comparison lets whole
// vectors be compared, so a missing, extra or reordered assignment fails too.
struct Assigned {
    int32_t ordinal;
    std::string target;
    std::string kind;
    std::string value;
    bool operator==(const Assigned&) const = default;
};

std::vector<Assigned> Assignments(const qxrec::Report& r) {
    std::vector<Assigned> out;
    for (auto& a : r.assignments) out.push_back({a.ordinal, a.target, a.kind, a.value});
    return out;
}

// Runs a fresh stream with the given path and value pairs. A failed run is reported through
// EXPECT_TRUE, because gtest's ASSERT macros cannot be used in a function that returns a value;
// the caller still gets the report, whatever it holds.
qxrec::Report RunStream(const std::vector<std::pair<std::string, std::string>>& values = {}) {
    qxrec::RunRequest request;
    request.values = values;
    qxrec::Report report;
    std::string error;
    EXPECT_TRUE(qxrec::RunType(WORKSTREAMFactory, request, report, error)) << error;
    return report;
}

TEST(WorkStream, AssignmentsFollowTheInletFlag) {
    auto flagFalse = RunStream();
    EXPECT_EQ(Assignments(flagFalse),
              (std::vector<Assigned>{
                  {1, "SPEED", "integer", "3600"}, {2, "W.SPEC", "spec", "4"}, {3, "SPEED.SPEC", "spec", "4"}}));
    auto flagTrue = RunStream({{"IN_WS.FLAG", "true"}});
    // Ordinals number the statements of both branches, not just those that run, so the true branch
    // continues with 4 and 5 after skipping 2 and 3.
    EXPECT_EQ(Assignments(flagTrue),
              (std::vector<Assigned>{
                  {1, "SPEED", "integer", "3600"}, {4, "W.SPEC", "spec", "1"}, {5, "SPEED.SPEC", "spec", "1"}}));
    for (auto& a : flagFalse.assignments) {
        EXPECT_EQ(a.a, 1u);
        EXPECT_EQ(a.b, 0u);
    }
}

// Code 4 fixes W and SPEED while nobody feeds the stream; code 1 frees them once its inlet does.
TEST(WorkStream, InletFlagDecidesWhichVariablesAreFree) {
    for (bool connected : {false, true}) {
        qxrec::Session session([] { return WORKSTREAMFactory(); });
        ASSERT_TRUE(session.Created());
        std::string error;
        QX_VarParamProp* flag = qxrec::FindTarget(&session.Container(), "IN_WS.FLAG", error);
        ASSERT_NE(flag, nullptr) << error;
        // The flag has to be set before Run, since the assignments made there choose the
        // specification codes from it.
        ASSERT_TRUE(qxrec::SetUserValue(*flag, connected ? "true" : "false", error)) << error;
        session.Run();
        // The downcast holds because the session's container came from WORKSTREAMFactory.
        auto& stream = static_cast<QX_WORKSTREAM&>(session.Container());
        EXPECT_EQ(QX_ProcedureType::IsSolverVariable(stream.W), connected);
        EXPECT_EQ(QX_ProcedureType::IsSolverVariable(stream.SPEED), connected);
        session.Finish();
    }
}

TEST(WorkStream, MembersAndEquations) {
    auto r = RunStream();
    EXPECT_EQ(r.id, "Model WORKSTREAM\tV8.0");
    ASSERT_EQ(r.members.size(), 4u);
    EXPECT_EQ(r.members[0].name, "IN_WS");
    EXPECT_EQ(r.members[0].description, "Input, (Optional)");
    EXPECT_EQ(r.members[0].direction, 4);
    EXPECT_EQ(r.members[0].hostPortType, 2);
    EXPECT_EQ(r.members[1].direction, 8);
    EXPECT_EQ(r.members[3].description, "Driver speed");

    // Tokens are in prefix order, the operator before its two operands. The rows tie the inlet to
    // the stream's own variable and that variable to the outlet, first for W and then for SPEED.
    const std::vector<std::vector<std::string>> tokens = {
        {"op:20", "var:W", "var:IN_WS.W"},
        {"op:20", "var:OUT_WS.W", "var:W"},
        {"op:20", "var:SPEED", "var:IN_WS.SPEED"},
        {"op:20", "var:OUT_WS.SPEED", "var:SPEED"},
    };
    ASSERT_EQ(r.equations.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.equations[i].name, "QX_Eqn" + std::to_string(i + 1));
        // Groups count from 1 and indexes from 0, so the first equation has group 1 and index 0.
        EXPECT_EQ(r.equations[i].group, static_cast<int32_t>(i + 1));
        EXPECT_EQ(r.equations[i].index, static_cast<int32_t>(i));
        EXPECT_EQ(r.equations[i].tokens, tokens[i]);
    }
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // Four equations with two variables in each give 8 nonzeros.
    EXPECT_EQ(r.nonzeros, 8);
    EXPECT_EQ(r.allocationsLive, 0);
}

TEST(WorkStream, PassesStartFromTheHostsCounters) {
    qxrec::Recorder trace;
    QX_WORKSTREAM s;
    // Different non-zero starts keep the two counters apart: the groups continue after 7, as 8 to
    // 11, while the equations begin at 10 itself, as 10 to 13. The pass returns the next free
    // index, 10 + 4 = 14.
    QX_ModelType::m_stLastGroup = 7;
    zkt::SetEquationStart(10);
    EXPECT_EQ(s.SetUpEquations(), 14);
    EXPECT_EQ(s.groupBase, 7);
    EXPECT_EQ(s.eqnCount, 4);
    auto groups = trace.Select(&s, {zkt::EventKind::GroupLimits});
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].n0, 8);
    EXPECT_EQ(groups[3].n0, 11);
    auto nonzeros = trace.Select(&s, {zkt::EventKind::NonZero});
    ASSERT_EQ(nonzeros.size(), 8u);
    EXPECT_EQ(qxrec::PathOf(nonzeros[0].object, &s), "W");
    EXPECT_EQ(qxrec::PathOf(nonzeros[1].object, &s), "IN_WS.W");

    std::vector<int32_t> pb(16), qb(16);
    // JacPattern takes these pointers by reference and advances them past the entries it writes,
    // so the vectors keep the start of the storage. Sixteen places are enough for the 8 nonzeros.
    int32_t* p = pb.data();
    int32_t* q = qb.data();
    EXPECT_EQ(s.JacPattern(p, q, nullptr), 14);
    EXPECT_EQ(s.nzCount, 8);
    auto equations = trace.Select(&s, {zkt::EventKind::Equation});
    ASSERT_EQ(equations.size(), 4u);
    EXPECT_EQ(equations[0].n0, 10);  // index
    EXPECT_EQ(equations[0].n1, 8);   // group
    // Both starts outlive this stream, and a later test that expects numbering from the beginning
    // would otherwise continue from here.
    zkt::SetEquationStart(0);
    QX_ModelType::m_stLastGroup = 0;
}

// A stream derived from the work stream, to follow the two numbers down the chain.
class QX_TESTDERIVEDSTREAM : public qx::Container<QX_TESTDERIVEDSTREAM, QX_WORKSTREAM> {
    QX_CONTAINER(QX_TESTDERIVEDSTREAM, "Model TESTDERIVEDSTREAM\tV8.0")
    void Register() { qx::Register(this, EXTRA, "EXTRA", nullptr); }
    // Ordinals start again at 1 in this type's own list, so an ordinal alone does not tell which
    // type in the chain made the assignment.
    void Assignments(qx::Assigner& as) { as.Set(1, EXTRA, 2.5); }
    QX_POWER EXTRA;
};

TEST(WorkStream, NumbersPassDownADerivedChain) {
    qxrec::Recorder trace;
    QX_TESTDERIVEDSTREAM s;
    // The first number drops by one at each base: 5 here, 4 in the work stream, 3 in the generic
    // base. The second stays 9 throughout.
    s.ExecuteAssignments(5, 9);
    auto base = trace.Select(&s, {zkt::EventKind::BaseCall});
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].n0, 3);  // the generic base gets the first number lowered twice
    EXPECT_EQ(base[0].n1, 9);
    // The assigned objects are members of s, not s itself, so the selection is not limited to one
    // object. It holds the work stream's three assignments for a false flag, followed by EXTRA.
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 4u);
    EXPECT_EQ(assigns[0].a, 4u);  // the work stream's statements: a - 1, from ordinal 1
    EXPECT_EQ(assigns[0].ordinal, 1);
    EXPECT_EQ(assigns[3].a, 5u);  // the derived type's own: a, from ordinal 1
    EXPECT_EQ(assigns[3].b, 9u);
    EXPECT_EQ(assigns[3].ordinal, 1);
    EXPECT_TRUE(s.ContainerDerivesFrom("model workstream\tv8.0"));
    EXPECT_TRUE(s.ContainerDerivesFrom("Model TESTDERIVEDSTREAM\tV8.0"));

    // The derived type registers after its base, and its groups follow the base's.
    auto regs = trace.Select(&s, {zkt::EventKind::Register});
    // Four members of the work stream plus EXTRA.
    ASSERT_EQ(regs.size(), 5u);
    EXPECT_EQ(regs.back().name, "EXTRA");
}

// The first number is the 32-bit word the assigned values carry: each base gets it one lower as
// a word, so the lowest number chains to the highest instead of overflowing.
TEST(WorkStream, TheLowestFirstNumberChainsAsAWord) {
    struct Case {
        int32_t a;
        uint32_t own;     // the derived type's statements
        uint32_t stream;  // the work stream's
        int32_t generic;  // what the generic base gets
    } cases[] = {
        {1, 1u, 0u, -1},
        {0, 0u, 0xFFFFFFFFu, -2},
        {INT32_MIN, 0x80000000u, 0x7FFFFFFFu, INT32_MAX - 1},
        {INT32_MIN + 1, 0x80000001u, 0x80000000u, INT32_MAX},
    };
    // For INT32_MIN the word 0x80000000 becomes 0x7FFFFFFF in the work stream and 0x7FFFFFFE in
    // the generic base, which is INT32_MAX - 1. A signed subtraction would overflow at the first
    // step. Each case has its own recorder and stream, so the counts of one and four hold per
    // case.
    for (const Case& c : cases) {
        qxrec::Recorder trace;
        QX_TESTDERIVEDSTREAM s;
        s.ExecuteAssignments(c.a, 0);
        auto base = trace.Select(&s, {zkt::EventKind::BaseCall});
        auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
        ASSERT_EQ(base.size(), 1u);
        ASSERT_EQ(assigns.size(), 4u);
        EXPECT_EQ(base[0].n0, c.generic) << c.a;
        EXPECT_EQ(assigns[0].a, c.stream) << c.a;
        EXPECT_EQ(assigns[3].a, c.own) << c.a;
    }
}

}  // namespace
