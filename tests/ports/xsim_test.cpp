// The SI mole-fraction port and the companion simulator's feed and product models end to end: the
// composition equations run over the components both ports' lists hold, and the state equations
// convert between SI units and the host's.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "library.h"
#include "qxrec/session.h"

namespace {

// As a function without arguments it can be handed to qxrec::Session as the factory. The object is
// returned with one reference counted, which must be released for allocationsLive to reach 0.
template <class T>
QX_Container* Make() {
    T* object = new T(true);
    if (object) object->AddRef();
    return object;
}

// Adds the names one by one and so keeps their order; an empty list leaves the set empty.
QX_StrSetValue SetOf(const std::vector<std::string>& names) {
    QX_StrSetValue set(nullptr);
    for (auto& n : names) set += n.c_str();
    return set;
}

TEST(MoleFractionPortSI, ExportsAsAMoleFractionPortAndKeepsItsDefaults) {
    qxrec::Session session(Make<QX_MOLEFRACTIONPORT_SI>);
    auto& port = static_cast<QX_MOLEFRACTIONPORT_SI&>(session.Container());
    session.SetComponents({"A", "B", "C"});
    port.SetDims();
    // Read before the run, to show the default that the port's single statement then replaces.
    EXPECT_STREQ((*port.EXPORTAS).v(), "Ignore");
    session.Run(4, 6);
    EXPECT_STREQ((*port.EXPORTAS).v(), "MoleFractionPort");
    EXPECT_EQ(port.Z.ElementCount(), 3u);
    // 1.0 is the value Z starts with. Unlike the ports derived from MAINPORT, this one does not
    // spread equal fractions, which would be 1/3 here; the single recorded assignment below
    // confirms it.
    EXPECT_EQ(port.Z("C").v(), 1.0);
    // Despite its name the type descends from neither of these ports, so code written for a
    // QX_MOLEFRACTIONPORT cannot take it, and the templates below treat the two as separate types.
    EXPECT_FALSE(port.ContainerDerivesFrom("Port MAINPORT\tV8.0"));
    EXPECT_FALSE(port.ContainerDerivesFrom("Port MOLEFRACTIONPORT\tV8.0"));
    EXPECT_TRUE(port.ContainerDerivesFrom("PORT MOLEFRACTIONPORT_SI\tv8.0"));
    qxrec::Report r = session.Finish();
    ASSERT_EQ(r.assignments.size(), 1u);
    EXPECT_EQ(r.assignments[0].target, "EXPORTAS");
    EXPECT_EQ(r.assignments[0].kind, "text");
    EXPECT_EQ(r.assignments[0].ordinal, 1);
    EXPECT_EQ(r.assignments[0].a, 4u);
    EXPECT_EQ(r.assignments[0].b, 6u);
    std::vector<std::string> names;
    for (auto& m : r.members) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"EXPORTAS", "F", "T", "P", "H", "V", "Z"}));
    EXPECT_TRUE(r.members[0].nullDescription);
    // Compared exactly: the material port's description spells the same words with a capital V.
    EXPECT_EQ(r.members[5].description, "Molar volume");
}

// The two lists of a model: the input port's and the output port's; the composition equations
// run over their intersection in the input list's order.
struct Lists {
    std::vector<std::string> in;
    std::vector<std::string> out;
    std::vector<std::string> common;
};

// The common list is written out by hand, so the expectation does not depend on the intersection
// under test. The rows cover empty, single, equal, disjoint and partly shared lists. In the last
// one the output list has C before B, yet the result is B, C, as in the input list.
const Lists kLists[] = {
    {{}, {}, {}},
    {{"WATER"}, {"WATER"}, {"WATER"}},
    {{"WATER", "METHANE", "ETHANE"}, {"WATER", "METHANE", "ETHANE"}, {"WATER", "METHANE", "ETHANE"}},
    {{"A", "B"}, {"C"}, {}},
    {{"A", "B", "C"}, {"C", "D", "B"}, {"B", "C"}},
};

// The host sizes the arrays of every container, the model's ports included.
template <class T, class In, class Out>
qxrec::Report RunWithLists(const Lists& lists, In T::*in, Out T::*out) {
    // The member pointers let one body serve both models: the feed passes EXPORT as input and FEED
    // as output, the product PROD and EXPORT.
    qxrec::Session session(Make<T>);
    auto& model = static_cast<T&>(session.Container());
    // The session gets the input list; the output port's own list is then replaced, which is how
    // the two ports come to differ.
    session.SetComponents(lists.in);
    (*(model.*out).Components()).Reset(SetOf(lists.out));
    (model.*in).SetDims();
    (model.*out).SetDims();
    session.Run(2, 0);
    qxrec::Report r = session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.allocationsLive, 0);
    const size_t m = lists.common.size();
    // Five state equations and one for each common component, each with two variables. For the
    // lists A, B, C and C, D, B that makes 5 + 2 = 7 equations and 14 nonzeros.
    EXPECT_EQ(r.equationCount, static_cast<int32_t>(5 + m));
    EXPECT_EQ(r.nonzeros, static_cast<int32_t>(2 * (5 + m)));
    // ASSERT cannot be used in a function that returns a value. Without this early return the loop
    // would read lists.common past its end when there are too many equations.
    if (r.equations.size() != 5 + m) {
        ADD_FAILURE() << r.equations.size() << " equations";
        return r;
    }
    // The port's type tells which model is running: the side that is a QX_MOLEFRACTIONPORT is PROD
    // in the product and FEED in the feed, and the SI side is EXPORT in both.
    const std::string inName = std::is_same_v<In, QX_MOLEFRACTIONPORT> ? "PROD" : "EXPORT";
    const std::string outName = std::is_same_v<Out, QX_MOLEFRACTIONPORT> ? "FEED" : "EXPORT";
    for (size_t e = 0; e < r.equations.size(); ++e) {
        // The composition equations all come from the sixth statement, so they share its name and
        // group: e = 5 and e = 6 both give QX_Eqn6.
        EXPECT_EQ(r.equations[e].name, "QX_Eqn" + std::to_string(e < 5 ? e + 1 : 6));
        EXPECT_EQ(r.equations[e].group, e < 5 ? static_cast<int32_t>(e + 1) : 6);
        if (e >= 5) {
            const std::string c = lists.common[e - 5];
            EXPECT_EQ(r.equations[e].tokens, (std::vector<std::string>{"op:20", "var:" + inName + ".Z(\"" + c + "\")",
                                                                       "var:" + outName + ".Z(\"" + c + "\")"}));
        }
    }
    return r;
}

TEST(CompanionFeedAndProduct, CompositionEquationsOverBothLists) {
    for (const Lists& lists : kLists) {
        SCOPED_TRACE(std::to_string(lists.in.size()) + " and " + std::to_string(lists.out.size()) + " components");
        qxrec::Report feed = RunWithLists(lists, &QX_XSIMFEED::EXPORT, &QX_XSIMFEED::FEED);
        // Everything on EXPORT is specified, every component of its own list included.
        ASSERT_EQ(feed.assignments.size(), 5 + lists.in.size());
        for (size_t a = 0; a < feed.assignments.size(); ++a) {
            EXPECT_EQ(feed.assignments[a].kind, "spec");
            EXPECT_EQ(feed.assignments[a].value, "4");
            // One statement for each of the five state variables, then a single statement that
            // runs over Z.
            EXPECT_EQ(feed.assignments[a].ordinal, static_cast<int32_t>(a < 5 ? a + 1 : 6));
            if (a >= 5) {
                EXPECT_EQ(feed.assignments[a].target, "EXPORT.Z(\"" + lists.in[a - 5] + "\").SPEC");
            }
        }
        qxrec::Report product = RunWithLists(lists, &QX_XSIMPRODUCT::PROD, &QX_XSIMPRODUCT::EXPORT);
        // The product model specifies nothing itself, whatever the lists are.
        EXPECT_TRUE(product.assignments.empty());
    }
}

TEST(CompanionFeedAndProduct, RegistrationAndOptions) {
    qxrec::Session session(Make<QX_XSIMPRODUCT>);
    auto& product = static_cast<QX_XSIMPRODUCT&>(session.Container());
    session.Run();
    // Both options still hold their defaults after a run, since this model assigns nothing.
    EXPECT_STREQ((*product.FLASHTYPE).v(), "Pressure & enthalpy");
    EXPECT_STREQ((*product.VALIDPHASES).v(), "Vapor-Liquid");
    qxrec::Report r = session.Finish();
    // Must be fatal, as the lines below index up to member 3. The order is that of registration:
    // the two options first, then the two ports.
    ASSERT_EQ(r.members.size(), 4u);
    EXPECT_EQ(r.members[0].description, "Flash type for the XSIM stream to be attached to this port");
    EXPECT_EQ(r.members[2].name, "PROD");
    EXPECT_EQ(r.members[2].direction, 4);
    EXPECT_EQ(r.members[2].hostPortType, 0);
    EXPECT_TRUE(r.members[2].nullDescription);
    EXPECT_EQ(r.members[3].name, "EXPORT");
    EXPECT_EQ(r.members[3].direction, 8);
    EXPECT_EQ(r.members[3].hostPortType, 0);
}

// The state of one stream on both sides: SI values and the host's.
struct State {
    double F, T, P, H, V;
};
constexpr State kSI{1.0, 300.0, 101325.0, -1.5e8, 0.0224};
constexpr State kHost{3600.0, 26.85, 1.01325, -0.15, 0.0224};

// A template because the SI port and the host's port are unrelated types that merely share these
// member names.
template <class Port>
void Give(Port& port, const State& s) {
    (*port.F).SetUser(SUValue(s.F));
    (*port.T).SetUser(SUValue(s.T));
    (*port.P).SetUser(SUValue(s.P));
    (*port.H).SetUser(SUValue(s.H));
    (*port.V).SetUser(SUValue(s.V));
}

template <class T, class Setup>
void CheckStateEquations(const Setup& setup, const std::vector<double>& constants) {
    qxrec::Session session(Make<T>);
    auto& model = static_cast<T&>(session.Container());
    session.SetComponents({"A"});
    // The model's members may include options as well as ports; the cast yields null for those and
    // skips them.
    for (QX_Containable* member : model.Members())
        if (auto* port = dynamic_cast<QX_GENERICPORT*>(member)) port->SetDims();
    session.Run();
    // The values are given after the run. The equations refer to the variables themselves, so
    // Evaluate sees the values set here.
    setup(model);
    const auto& equations = model.Expressions().equations;
    ASSERT_EQ(equations.size(), 6u);
    // Five state equations only; the sixth is the composition of A, for which setup gives no
    // fractions.
    for (size_t e = 0; e < 5; ++e) {
        // The tolerance is absolute and has to cover rounding at the largest value: near 1.5e8
        // neighbouring doubles lie about 3e-8 apart.
        EXPECT_NEAR(qxrec::Evaluate(equations[e].tokens), 0.0, 1e-6) << e;
        // Every constant a real, exactly the stated double, standing first.
        if (e < 4) {
            ASSERT_EQ(equations[e].tokens[2].kind, zkt::TokenKind::Real);
            EXPECT_EQ(equations[e].tokens[2].real, constants[e]) << e;
            // Temperature is the one conversion by an offset. Going to the host's unit is still an
            // addition, of -273.15, so both models use the same operator.
            EXPECT_EQ(equations[e].tokens[1].number, e == 1 ? EOP_ADD : EOP_MUL) << e;
        }
    }
    session.Finish();
}

TEST(CompanionFeedAndProduct, StateEquationsConvertUnits) {
    CheckStateEquations<QX_XSIMFEED>(
        [](QX_XSIMFEED& m) {
            Give(m.EXPORT, kSI);
            Give(m.FEED, kHost);
        },
        {3600.0, -273.15, 0.00001, 0.000000001});
    // The inverse direction: 3600 * 0.000277... = 1, 26.85 + 273.15 = 300, 1.01325 * 100000 =
    // 101325 and -0.15 * 1e9 = -1.5e8.
    CheckStateEquations<QX_XSIMPRODUCT>(
        [](QX_XSIMPRODUCT& m) {
            Give(m.PROD, kHost);
            Give(m.EXPORT, kSI);
        },
        {0.0002777777777777778, 273.15, 100000.0, 1000000000.0});
}

}  // namespace
