// The custom rate law: members, defaults, the active components and their concentrations in the
// reaction's units, on the host's first call (nothing assigned through elements not yet made) and
// once the host has sized them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

const Names kComponents = {"A", "B", "C"};

// One custom reaction R1: A + B -> C, forward components A and B, reverse components as given, and
// the reaction's concentration unit (factor, offset).
QX_QEVRXNCFG* CustomConfig(const Names& forward, const Names& reverse, double factor = 1, double offset = 0) {
    ConfigSpec spec;
    spec.components = kComponents;
    spec.classes = {"Custom"};
    std::vector<std::pair<std::string, double>> exponents;
    for (auto& c : forward) exponents.push_back({c, 1.0});
    spec.reactions = {{"R1", 1, 1, "Vapor", {{"A", -1}, {"B", -1}, {"C", 1}}, exponents, {}, false, {}}};
    spec.extra = [&](QX_QEVRXNCFG& cfg) {
        QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM("R1");
        u.ACTIVECOMPS.SetUser(TextSet(forward));
        u.ACTIVECOMPSREV.SetUser(TextSet(reverse));
        u.CONCUNITCONV1.SetUser(SUValue(factor));
        u.CONCUNITCONV2.SetUser(SUValue(offset));
    };
    return BuildConfig(spec);
}

void Concentrations(Holder& h) {
    Set(h.drv(1).CONC("A"), 2.0);
    Set(h.drv(1).CONC("B"), 3.0);
    Set(h.drv(1).CONC("C"), 0.5);
}

TEST(CustomRate, MembersDefaultsAndConcentrations) {
    LawRun<QX_CUSTOMRXNRATE> run(CustomConfig({"A", "B"}, {"C", "A"}, 2.0, 0.5), kComponents, nullptr, Concentrations);
    QX_CUSTOMRXNRATE& m = run.m();
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"B\", \"C\"}");
    EXPECT_DOUBLE_EQ(m.CONCUSER("A").v(), (2.0 - 0.5) / 2.0);
    EXPECT_DOUBLE_EQ(m.CONCUSER("C").v(), (0.5 - 0.5) / 2.0);
    EXPECT_EQ(m.DRVSCALE.CurrSpec(), 4);
    EXPECT_TRUE(m.ContainerDerivesFrom("model customrxnrate\tv8.0"));
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model CUSTOMRXNRATE\tV8.0");
    const Names members = MemberNames(r);
    ASSERT_EQ(members.size(), 32u);
    EXPECT_EQ(Names(members.begin() + 26, members.end()),
              (Names{"IRXNCFG", "DFC", "DFCREV", "ACTIVECOMPS", "CONCUSER", "DRVSCALE"}));
    EXPECT_EQ(r.members[3].description, "Ideal gas constant (kJ/kmol/k)");
    EXPECT_EQ(r.members[30].description, "Concentration in user-specified units");
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1 x3"}));
    for (auto& e : r.equations) EXPECT_EQ(e.group, 1);
    EXPECT_EQ(r.nonzeros, 12);  // CONCUSER, CONC, CONCUNITCONV2, CONCUNITCONV1 per equation
    EXPECT_EQ(Shape(r, "QX_Eqn1"),
              (Names{"op:20", "CONCUSER(\"A\")", "op:22", "op:20", "CONC(\"A\")", "CONCUNITCONV2", "CONCUNITCONV1"}));
    Names lines = Lines(r);
    EXPECT_EQ(Names(lines.begin() + 4, lines.begin() + 7),
              (Names{"5 DFC real 1", "6 DFCREV real 0", "7 ACTIVECOMPS set {\"A\", \"B\", \"C\"}"}));
}

TEST(CustomRate, ResidualsVanishAtTheStartingConcentrations) {
    LawRun<QX_CUSTOMRXNRATE> run(CustomConfig({"A", "B"}, {"C"}, 2.0, 0.5), kComponents, nullptr, Concentrations);
    EXPECT_EQ(ExpectResidualsVanish(run.m(), 1.0, 1e-15, "custom"), 3u);
    run.session.Finish();
}

// Assignments before the host has sized CONCUSER over the components they assign (no SetDims
// yet): the concentrations are not assigned, and no element is looked up that is not there.
TEST(CustomRate, AssignmentsBeforeSizingGoThroughNoMissingElement) {
    QX_QEVRXNCFG* cfg = CustomConfig({"A", "B"}, {"C"});
    Holder holder(*cfg, kComponents);
    qxrec::Session session(Make<QX_CUSTOMRXNRATE>);
    auto& m = static_cast<QX_CUSTOMRXNRATE&>(session.Container());
    Concentrations(holder);
    holder.Bind(m);
    session.Globals().AddStructure("CFG", cfg);
    m.IRXNCFG.SetUser(Text("CFG"));
    session.Globals().Bind(&m);
    m.ExecuteAssignments(1, 0);
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"B\", \"C\"}");
    EXPECT_EQ(m.CONCUSER.ElementCount(), 0u);
    EXPECT_EQ(session.Finish().missingElements, 0);
}

// Forward and reverse components both empty: no concentration and no equation; a component in
// both lists counts once.
TEST(CustomRate, ActiveComponentSets) {
    LawRun<QX_CUSTOMRXNRATE> none(CustomConfig({}, {}), kComponents);
    EXPECT_EQ(none.m().CONCUSER.ElementCount(), 0u);
    qxrec::Report r = none.session.Finish();
    EXPECT_EQ(r.equationCount, 0);
    EXPECT_EQ(r.nonzeros, 0);
    std::vector<int32_t> ordinals;
    for (auto& a : r.assignments) ordinals.push_back(a.ordinal);
    EXPECT_EQ(ordinals, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 9, 10}));

    LawRun<QX_CUSTOMRXNRATE> both(CustomConfig({"A"}, {"A"}), kComponents);
    EXPECT_EQ(both.m().CONCUSER.ElementCount(), 1u);
    EXPECT_EQ(Statements(both.session.Finish()), (Names{"QX_Eqn1"}));
}

}  // namespace
