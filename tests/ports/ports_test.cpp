// Port types through the host sequence: the numbers and ordinals of their assignments down the
// derived chain, the main port's equal fractions, the material port's temperature bounds, and the
// heat stream end to end.
#include <gtest/gtest.h>

#include "library.h"
#include "qxrec/session.h"

namespace {

// A plain function without arguments, so that Make<T> can be passed as the factory pointer which
// RunPort and qxrec::Session take. The object leaves it with one reference counted. The runs below
// expect allocationsLive to be 0 at the end, so whoever receives the object has to give that
// reference back.
template <class T>
QX_Container* Make() {
    T* port = new T(true);
    if (port) port->AddRef();
    return port;
}

// The part of an assignment record that the chain test compares. Target and value are texts, so
// "0.25" must match as printed and not merely as a number. The record's kind is left out and needs
// its own check.
struct Assigned {
    int32_t ordinal;
    std::string target;
    std::string value;
    uint32_t a;
    uint32_t b;
    // The defaulted comparison covers each field in turn, so a field added here joins the test by
    // itself, and Assignments and the expected lists must then fill it too.
    bool operator==(const Assigned&) const = default;
};

// Keeps the order of the report, which makes the sequence of the statements part of what a
// comparison of two lists tests.
std::vector<Assigned> Assignments(const qxrec::Report& r) {
    std::vector<Assigned> out;
    for (auto& a : r.assignments) out.push_back({a.ordinal, a.target, a.value, a.a, a.b});
    return out;
}

// The function returns a value, so it can only use EXPECT: gtest's ASSERT macros need a void
// function. After a failed run the caller still gets a report, perhaps an empty one, and must
// assert a list's size before it indexes into it.
qxrec::Report RunPort(QX_Container* (*factory)(), const qxrec::RunRequest& request) {
    qxrec::Report report;
    std::string error;
    EXPECT_TRUE(qxrec::RunType(factory, request, report, error)) << error;
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.allocationsLive, 0);
    EXPECT_EQ(report.missingElements, 0);
    return report;
}

TEST(Ports, NumbersAndOrdinalsDownTheDerivedChain) {
    qxrec::RunRequest request;
    request.components = {"A", "B", "C", "D"};
    request.a = 5;
    request.b = 7;
    // Four components give each fraction 1/4 = 0.25, and the four elements share ordinal 1 because
    // one statement assigns them all. Of the two run numbers only a changes down the chain, 5 - 3
    // = 2 and 5 - 1 = 4, while b stays 7.
    auto r = RunPort(Make<QX_MATERIALPORTR>, request);
    // The main port gets a - 3, the material port a - 1 and the slip port a; each numbers from 1.
    EXPECT_EQ(Assignments(r), (std::vector<Assigned>{
                                  {1, "Z(\"A\")", "0.25", 2, 7},
                                  {1, "Z(\"B\")", "0.25", 2, 7},
                                  {1, "Z(\"C\")", "0.25", 2, 7},
                                  {1, "Z(\"D\")", "0.25", 2, 7},
                                  {1, "T_MAX", "9726.85", 4, 7},
                                  {2, "T_MIN", "-253.15", 4, 7},
                                  {3, "AV", "1", 4, 7},
                                  {4, "T.UPPER", "9726.85", 4, 7},
                                  {5, "T.LOWER", "-253.15", 4, 7},
                                  {1, "SLIP", "1", 5, 7},
                              }));
    for (auto& a : r.assignments) EXPECT_EQ(a.kind, "real") << a.target;
    EXPECT_TRUE(r.equations.empty());
    // Fatal, because the next line reads index 5, the sixth member counted from F.
    ASSERT_EQ(r.members.size(), 10u);  // F Z T P H, V, T_MAX T_MIN AV, SLIP
    EXPECT_EQ(r.members[5].description, "Molar Volume");
}

TEST(Ports, EmptyComponentListAssignsNoFraction) {
    // The default request names no component. The fraction statement then has no element to run
    // over, so no share of an empty list is ever recorded.
    auto r = RunPort(Make<QX_MAINPORT>, {});
    EXPECT_TRUE(r.assignments.empty());
}

TEST(Ports, TemperatureBoundsFollowTheLimitsTheHostKeeps) {
    qxrec::Session session(Make<QX_MATERIALPORT>);
    // A limit the user set stays, and the bound takes it.
    auto& port = static_cast<QX_MATERIALPORT&>(session.Container());
    // Set before the run, because the bound statements read T_MAX during it. With no user value
    // T.UPPER becomes 9726.85, as in the chain test; here 500 has to arrive there instead, while
    // T_MIN is untouched and LOWER keeps its usual -253.15.
    ASSERT_TRUE((*port.T_MAX).SetUser(SUValue(500.0)));
    session.Run();
    EXPECT_EQ((*port.T).Attribute(QX_Attr::UPPER).Real(), 500.0);
    EXPECT_EQ((*port.T).Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_EQ((*port.AV).v(), 1.0);
    session.Finish();
}

// An id matches without regard to case, but the tab and the version belong to it, so the bare type
// name at the end is refused. Descent runs one way only: the mole-fraction port is an ancestor of
// the material port and does not derive from it.
TEST(Ports, AncestryOfTheDerivedChain) {
    QX_MATERIALPORTR port(false);
    for (const char* id :
         {"Port MATERIALPORTR\tV8.0", "port materialport\tv8.0", "Port MOLEFRACTIONPORT\tV8.0", "Port MAINPORT\tV8.0"})
        EXPECT_TRUE(port.ContainerDerivesFrom(id)) << id;
    EXPECT_FALSE(QX_MOLEFRACTIONPORT(false).ContainerDerivesFrom("Port MATERIALPORT\tV8.0"));
    EXPECT_FALSE(port.ContainerDerivesFrom("Port MATERIALPORTR"));
}

// The reverse properties of a port of type T after one assignment pass over two components.
template <class T>
void CheckReverseFlowPort(bool ownStatementsLast) {
    // RunPort is not used here, since the checks need the live port after the run and not just the
    // report.
    qxrec::Session session(Make<T>);
    session.SetComponents({"A", "B"});
    session.Run(3, 0);
    auto& port = static_cast<T&>(session.Container());
    auto assigns = session.Trace().Select(nullptr, {zkt::EventKind::Assign});
    if (ownStatementsLast) {
        // The type's own five statements come last, numbered 1 to 5, ZREV's all with ordinal 4.
        std::vector<int32_t> ordinals;
        // Six records for five statements: with components A and B the fourth statement assigns
        // two elements of ZREV, giving 1, 2, 3, 4, 4, 5.
        for (size_t i = assigns.size() - 6; i < assigns.size(); ++i) ordinals.push_back(assigns[i].ordinal);
        EXPECT_EQ(ordinals, (std::vector<int32_t>{1, 2, 3, 4, 4, 5}));
        EXPECT_EQ(assigns.back().a, 3u);
    }
    EXPECT_EQ((*port.F).Attribute(QX_Attr::LOWER).Real(), -1e8);
    EXPECT_EQ((*port.F).Attribute(QX_Attr::UPPER).Real(), 1e10);
    // Compared with T's own bound instead of a number, so the test asks that the reverse
    // temperature follows the forward one, whatever that is.
    EXPECT_EQ((*port.TREV).Attribute(QX_Attr::UPPER).Real(), (*port.T).Attribute(QX_Attr::UPPER).Real());
    EXPECT_EQ((*port.TREV).Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_EQ((*port.ZREV)("B").v(), 0.5);
    EXPECT_EQ((*port.AVREV).v(), 1.0);
    // Finish comes after the last look at the port: its report is taken once the run's objects are
    // released.
    auto report = session.Finish();
    EXPECT_TRUE(report.twin);
    EXPECT_EQ(report.missingElements, 0);
}

TEST(Ports, ReverseFlowPortsStartFromTheForwardState) {
    CheckReverseFlowPort<QX_MATERIALPORTREV>(true);
    CheckReverseFlowPort<QX_MATERIALPORTRREV>(true);
    // For this type the last records are not expected to be those six, so only the resulting
    // values are checked.
    CheckReverseFlowPort<QX_MATERIALPORTREV_EXT>(false);
}

TEST(Ports, PolymerPortSizesItsAttributeArraysFromItsSets) {
    qxrec::Session session(Make<QX_MATERIALPORTRP>);
    auto& port = static_cast<QX_MATERIALPORTRP&>(session.Container());
    // The arrays are dimensioned while the sets are still to be filled. The counts below therefore
    // show that an array follows a later Reset of its sets.
    port.SetDims();
    // In a set's text each name ends with a double quote, so this is the two names S1 and S2.
    port.SEGMENTS.Reset(QX_StrSetValue("S1\"S2\""));
    port.SITES.Reset(QX_IntSetValue(1, 3));
    port.SITESEGATTS.Reset(QX_StrSetValue("X\""));
    port.RSET.Reset(QX_IntSetValue(1, 3));
    // 2 segments * 3 sites * 1 attribute = 6 elements.
    EXPECT_EQ(port.POLSITESEG.ElementCount(), 6u);
    EXPECT_EQ(qxrec::PathOf(&port.POLSITESEG("S2", 3, "X"), &port), "POLSITESEG(\"S2\",3,\"X\")");
    session.Run();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(port.W(i).Attribute(QX_Attr::LOWER).Real(), -1.0);
    EXPECT_EQ(port.W(1).v(), 1.0);
    auto report = session.Finish();
    EXPECT_EQ(report.missingElements, 0);
    EXPECT_EQ(report.assignments.back().kind, "integer");
}

TEST(Ports, CompanionPortTwoPassFrame) {
    qxrec::Session session(Make<QX_XSPORT>);
    auto& port = static_cast<QX_XSPORT&>(session.Container());
    port.NCSOLID.Reset(QX_IntSetValue(1, 2));
    port.CISOLID.Reset(QX_IntSetValue(1, 1));
    port.CISOLIDS.Reset(QX_StrSetValue("C1\"C2\"C3\""));
    // These counts and the sets above are inputs of the port's statements, so they have to stand
    // before Run.
    port.PSDNC.SetUser(SUValue(int32_t{2}));
    port.PSDCI.SetUser(SUValue(int32_t{0}));
    session.Run(1, 0);
    // Globals 1 to 21, the head (22, 23) with pass 0, the body, the head again with pass 1.
    std::vector<std::pair<int32_t, int32_t>> order;  // (ordinal, pass) of the port's own statements
    for (auto& r : session.Trace().Records()) {
        // A head statement announces its index set together with the pass number, which is what
        // tells its first run from its second. Assignments that follow under the same ordinal add
        // no entry, since the last entry already carries that ordinal. So {22, 0} stands once,
        // however many elements statement 22 assigns.
        if (r.kind == zkt::EventKind::IndexSet) order.push_back({r.ordinal, r.n0});
        // Run(1, 0) gives the port's own statements a = 1; those of its base types carry another
        // number and drop out.
        if (r.kind == zkt::EventKind::Assign && r.a == 1u && (order.empty() || order.back().first != r.ordinal))
            order.push_back({r.ordinal, -1});
    }
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 1; i <= 21; ++i) expected.push_back({i, -1});
    // With these inputs statement 26 leaves no record, hence the step from 25 to 27.
    expected.insert(expected.end(), {{22, 0}, {23, 0}, {24, -1}, {25, -1}, {27, -1}, {28, -1}, {29, -1}, {30, -1}});
    expected.insert(expected.end(), {{22, 1}, {23, 1}});
    ASSERT_GE(order.size(), expected.size());  // the host may call the assignments again
    // Cuts off later calls, leaving 21 + 8 + 2 = 31 entries. The size check before it matters,
    // because resize would pad a shorter list with zero pairs.
    order.resize(expected.size());
    EXPECT_EQ(order, expected);
    // Two distributions of ten intervals for each NC substream, none for the CI substream.
    EXPECT_EQ(port.PSD_NC.ElementCount(), 40u);
    EXPECT_EQ(port.PSD_NC(2, 20).v(), 0.1);
    EXPECT_EQ(port.PSD_CI.ElementCount(), 0u);
    // Three names in CISOLIDS give a third each.
    EXPECT_DOUBLE_EQ(port.Z_CI(1, "C3").v(), 1.0 / 3);
    EXPECT_EQ(port.T_NC(2).Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_EQ((*port.GENANALATTS).v().SetSize(), 20);
    EXPECT_STREQ((*port.GENANALATTS).v().String(2), "ELEM11");
    EXPECT_EQ(port.PROXANAL.ElementCount(), 0u);  // no component carries the attribute
    auto report = session.Finish();
    EXPECT_EQ(report.missingElements, 0);
    EXPECT_EQ(report.allocationsLive, 0);
    EXPECT_EQ(report.members.size(), 10u + 16 + 4 + 55);
}

TEST(HeatStream, EndToEndWithThePortFlag) {
    for (bool flag : {false, true}) {
        qxrec::RunRequest request;
        // The flag is a member of the inlet port, addressed by its path, and its value is given as
        // text.
        request.values = {{"IN_HS.FLAG", flag ? "true" : "false"}};
        auto r = RunPort(Make<QX_HEATSTREAM>, request);
        ASSERT_EQ(r.assignments.size(), 1u);
        // The flag chooses which of two statements runs: false gives ordinal 1 with the value 4,
        // true gives ordinal 2 with the value 1. Exactly one of them may run, as the size check
        // above demands.
        EXPECT_EQ(r.assignments[0].ordinal, flag ? 2 : 1);
        EXPECT_EQ(r.assignments[0].value, flag ? "1" : "4");
        ASSERT_EQ(r.equations.size(), 2u);
        // Tokens stand in prefix order, the operator before its two sides. The equations are the
        // same for both flags and tie IN_HS.Q to OUT_HS.Q through Q.
        EXPECT_EQ(r.equations[0].tokens, (std::vector<std::string>{"op:20", "var:Q", "var:IN_HS.Q"}));
        EXPECT_EQ(r.equations[1].tokens, (std::vector<std::string>{"op:20", "var:OUT_HS.Q", "var:Q"}));
        EXPECT_EQ(r.equations[1].group, 2);
        // Two equations with two variables each.
        EXPECT_EQ(r.nonzeros, 4);
    }
}

}  // namespace
