// The rate model tree end to end: a rate model over a named configuration, its reaction models,
// their unions and rate laws driven as the host drives them (references bound by name, every
// container sized and assigned until nothing changes), and the generation rates and heats of
// reaction that the equations imply at a hand-computed state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ratemodel_fixtures.h"

namespace {

using namespace rxntest;

// The equation names of a model below the top one, as a report lists them.
qxrec::Report Report(QX_ModelType& m) {
    qxrec::Report r;
    for (const zkt::EquationRecord& e : m.Expressions().equations) {
        qxrec::EquationReport x;
        x.name = e.name;
        r.equations.push_back(x);
    }
    return r;
}

// The plain residuals of a model at the current values, each with the model's id and its name.
std::vector<std::pair<std::string, double>> Residuals(QX_ModelType& m) {
    std::vector<std::pair<std::string, double>> out;
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (!e.procedure) out.emplace_back(std::string(m.Name()) + " " + e.name, qxrec::Evaluate(e.tokens));
    return out;
}

// The state of one reaction model and its configuration model that the rate model's conditions
// imply, with the rate r of R1: every link holds, the molar weight of the phase follows from the
// components' weights, the generation is the homotopy fraction times the rate with the
// stoichiometric sign, and the heat correction the reaction's heat times the rate.
struct Point {
    double t, p, rho, r;
};
constexpr double kFraction = 0.8;
constexpr double kHeat = -0.2;
constexpr double kRefHeat = -0.3;

void Imply(QX_QEVRXNMODEL& rm, QX_QEVRXNCFGMODEL& cm, const Point& s,
           const std::vector<std::pair<std::string, double>>& z) {
    Set(rm.T, s.t);
    Set(rm.P, s.p);
    double mw = 0.0;
    for (auto& [c, x] : z) {
        Set(rm.Z("Vapor", c.c_str()), x);
        mw += cm.MWS(c.c_str()).v() * x;
    }
    Set(rm.RHO("Vapor"), s.rho);
    Set(rm.MW("Vapor"), mw);
    Set(rm.HOLDUP("Vapor"), 1.0);
    Set(rm.RATE("R1"), s.r);
    Set(rm.COMPRATE("Vapor", "A"), -kFraction * s.r);
    Set(rm.COMPRATE("Vapor", "B"), kFraction * s.r);
    Set(rm.QRXNCORRPHASE("Vapor"), kHeat * s.r);
    Set(rm.QRXNCORR, kHeat * s.r);
    QX_MF2CONC& drv = rm.DRVFORCE(1);
    Set(drv.RHO, s.rho);
    Set(drv.MW, mw);
    for (auto& [c, x] : z) Set(drv.Z(c.c_str()), x);
}

void ConfigurationState(QX_QEVRXNCFGMODEL& cm, const Names& components, QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>& mws) {
    for (auto& c : components) Set(cm.MWS(c.c_str()), mws(c.c_str()).v());
    Set(cm.TOTALACT("R1"), 1.0);
    Set(cm.HOMFRACREAC, kFraction);
    Set(cm.DHRXNCORRPHASE("Vapor", "R1"), kHeat);
    Set(cm.DHRXNREF("R1"), kRefHeat);
}

// Every plain residual of the rate model and the new models below it, relative to 1.
size_t CountOff(QX_ModelType& top, double tolerance, std::vector<std::string>* names = nullptr) {
    size_t off = 0;
    auto check = [&](QX_ModelType& m) {
        const std::string id = static_cast<QX_Container&>(m).QX_DefaultDESCRIPTION();
        const bool ours = id.find("QEVRXNMODEL") != std::string::npos || id.find("CALCCONC") != std::string::npos ||
                          id.find("QEVRXNDISTUNION") != std::string::npos || &m == &top;
        if (!ours) return;
        for (auto& [name, r] : Residuals(m))
            if (std::fabs(r) > tolerance) {
                ++off;
                if (names) names->push_back(name + " " + std::to_string(r));
            }
    };
    check(top);
    EachModel(&top, check);
    return off;
}

TEST(OnePointRateModel, RatesAndHeatAtAHandComputedState) {
    TreeRun<QX_QEVRXNRATE> run(Config(), {"A", "B"});
    QX_QEVRXNRATE& m = run.m();
    QX_QEVRXNMODEL& rm = m.IRXNMODEL;
    ASSERT_EQ(m.IRXNCFGMODEL.ElementCount(), 1u);

    // The configuration reached every level by name; a fresh tree selects configuration model 1.
    EXPECT_STREQ(static_cast<QX_StructureType&>(*rm.IRXNCFG).v(), "CFG");
    EXPECT_EQ(rm.ICFG.v(), 1);
    QX_QEVRXNDISTUNION& u = rm.RXNDIST("R1");
    EXPECT_STREQ(u.IRXN.v(), "R1");
    EXPECT_STREQ(u.RXNCLASS.v(), "PowerLaw");
    EXPECT_STREQ(rm.RXNSTATUS("R1").v(), "On");
    ASSERT_EQ(u.POWERLAW.ElementCount(), 1u);
    EXPECT_EQ(u.LHHW.ElementCount() + u.GLHHW.ElementCount() + u.EQUIL.ElementCount() + u.CUSTOM.ElementCount(), 0u);
    QX_POWERLAWRXNRATE& law = u.POWERLAW(1);
    EXPECT_STREQ(static_cast<QX_StructureType&>(*law.IRXNCFG).v(), "CFG");
    EXPECT_EQ(&*law.RATE, &rm.RATE);
    EXPECT_EQ(&*law.IRXNCFGMODEL, &m.IRXNCFGMODEL);
    EXPECT_EQ(u.Expressions().equations.size(), 0u);  // on: the rate law determines the rate
    // The driving-force conversion of the one concentration type gets the vapour's state.
    ASSERT_EQ(rm.DRVFORCE.ElementCount(), 1u);
    EXPECT_STREQ(rm.DRVFORCE(1).PHASE.v(), "Vapor");
    EXPECT_STREQ(rm.DRVFORCE(1).CBASIS.v(), "Mole fraction");
    EXPECT_EQ(Statements(Report(rm.IDRVFORCE)), (Names{"QX_Eqn1", "QX_Eqn2 x2", "QX_Eqn3"}));
    EXPECT_EQ(rm.CLSDIST(1).ICLS.v(), 1);
    EXPECT_EQ(u.IRXNCONCTYPE.v(), 1);

    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
}

TEST(OnePointRateModel, ResidualsVanishAtTheImpliedStateOnly) {
    TreeRun<QX_QEVRXNRATE> run(Config(), {"A", "B"});
    QX_QEVRXNRATE& m = run.m();
    QX_QEVRXNMODEL& rm = m.IRXNMODEL;
    QX_QEVRXNCFGMODEL& cm = m.IRXNCFGMODEL(1);
    Set(m.T, 150.0);
    Set(m.P, 2.0);
    Set(m.Z("A"), 0.6);
    Set(m.Z("B"), 0.4);
    SolveProcedures(m);  // the molar weights and the vapour density from their procedures
    ConfigurationState(cm, {"A", "B"}, m.MWS);
    Imply(rm, cm, {150.0, 2.0, m.RHO.v(), 2.5}, {{"A", 0.6}, {"B", 0.4}});
    // What the rate model reads back: the generation rates and the duty correction.
    Set(m.RATE("A"), -2.0);
    Set(m.RATE("B"), 2.0);
    Set(m.QRXNCORR, -0.5);
    Set(m.DHRXNREF("R1"), kRefHeat);

    std::vector<std::string> off;
    EXPECT_EQ(CountOff(m, 1e-12, &off), 0u) << ::testing::PrintToString(off);
    EXPECT_GT(ExpectResidualsVanish(m, 1.0, 1e-9, "rate model"), 0u);
    EXPECT_EQ(rm.Expressions().equations.size(), 1u + 2u + 2u);  // QX_Eqn1, two QX_Eqn2, QX_Eqn3, QX_Eqn4

    // A faster reaction without new generation rates breaks the balances.
    Set(rm.RATE("R1"), 3.0);
    off.clear();
    EXPECT_EQ(CountOff(m, 1e-9, &off), 3u) << ::testing::PrintToString(off);  // two generations, one heat
    Set(rm.RATE("R1"), 2.5);
    Set(m.RATE("A"), -2.5);
    EXPECT_EQ(CountOff(m, 1e-9), 1u);
}

TEST(OnePointRateModel, AReactionWithAMissingComponentIsHeldAtZero) {
    TreeRun<QX_QEVRXNRATE> run(Config(true), {"A", "B"});
    QX_QEVRXNMODEL& rm = run.m().IRXNMODEL;
    QX_QEVRXNDISTUNION& on = rm.RXNDIST("R1");
    QX_QEVRXNDISTUNION& off = rm.RXNDIST("R2");
    EXPECT_STREQ(rm.RXNSTATUS("R1").v(), "On");
    EXPECT_STREQ(rm.RXNSTATUS("R2").v(), "Off");
    EXPECT_EQ(on.POWERLAW.ElementCount(), 1u);
    EXPECT_EQ(off.POWERLAW.ElementCount(), 0u);
    ASSERT_EQ(off.Expressions().equations.size(), 1u);
    const zkt::EquationRecord& e = off.Expressions().equations[0];
    EXPECT_EQ(e.name, "QX_Eqn1");
    Set(rm.RATE("R2"), 0.0);
    EXPECT_EQ(qxrec::Evaluate(e.tokens), 0.0);
    Set(rm.RATE("R2"), 0.7);
    EXPECT_EQ(qxrec::Evaluate(e.tokens), 0.7);
    EXPECT_EQ(on.Expressions().equations.size(), 0u);
}

// Without heats of reaction the corrections are zero; a component no reaction involves still has
// its generation, an empty sum; every component starts with an even share of each phase.
TEST(ReactionModel, NoHeatsAndAnEvenStart) {
    for (const char* heats : {"No", "", "yes"}) {
        TreeRun<QX_QEVRXNRATE> run(Config(false, heats), {"A", "B", "C", "D"});
        QX_QEVRXNMODEL& rm = run.m().IRXNMODEL;
        for (const char* c : {"A", "B", "C", "D"}) EXPECT_EQ(rm.Z("Vapor", c).v(), 0.25) << c;
        const bool on = std::string(heats) == "yes";
        EXPECT_EQ(Statements(Report(rm)), on ? (Names{"QX_Eqn1", "QX_Eqn2 x4", "QX_Eqn3", "QX_Eqn4"})
                                             : (Names{"QX_Eqn1", "QX_Eqn2 x4", "QX_Eqn5", "QX_Eqn6"}))
            << heats;
        const zkt::EquationRecord& d = rm.Expressions().equations[4];
        ASSERT_EQ(d.name, "QX_Eqn2");
        Set(rm.COMPRATE("Vapor", "D"), 0.0);
        EXPECT_EQ(qxrec::Evaluate(d.tokens), 0.0);  // COMPRATE(Vapor, D) = HOMFRACREAC HOLDUP (empty sum)
        if (!on) {
            const zkt::EquationRecord& q = rm.Expressions().equations.back();
            Set(rm.QRXNCORR, 0.3);
            EXPECT_EQ(qxrec::Evaluate(q.tokens), 0.3);
        }
    }
}

// The equations the two passes agree on, over the options that choose them.
TEST(OnePointRateModel, BothPassesAgreeOverTheOptions) {
    for (const char* phase : {"Liquid", "liquid1", "Liquid2", "Vapor", "Solid"})
        for (const char* catalyst : {"Yes", "no"}) {
            TreeRun<QX_QEVRXNRATE> run(Config(), {"A", "B"}, [&](QX_QEVRXNRATE& m) {
                m.PHASE.SetUser(Text(phase));
                m.SOLIDCATALYSTPRESENT.SetUser(Text(catalyst));
            });
            qxrec::Report r = run.session.Finish();
            const std::string label = std::string(phase) + "/" + catalyst;
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label;
            // n molar weights, n weight links, T, P, one holdup, a density unless the phase is
            // none of the four, n compositions, RHO (no vapour element for a liquid phase), n rates,
            // one reference heat, the duty (vapour only), two catalyst links.
            const bool vapour = std::string(phase) == "Vapor";
            const bool density = std::string(phase) != "Solid";
            const int32_t expected = 2 + 2 + 2 + 1 + (density ? 1 : 0) + (vapour ? 2 + 1 + 2 + 1 : 0) + 1 +
                                     (std::string(catalyst) == "Yes" ? 2 : 0);
            EXPECT_EQ(r.equationCount, expected) << label;
        }
}

// ---- profile ----

TEST(PlugFlowRateModel, ThreePointsKeepTheUsersCountAndImplyEachPointsRates) {
    TreeRun<QX_QEVPLUGRXNRATE> run(Config(), {"A", "B"},
                                   [](QX_QEVPLUGRXNRATE& m) { m.NPOINTS.SetUser(SUValue(int32_t{3})); });
    QX_QEVPLUGRXNRATE& m = run.m();
    EXPECT_EQ(m.NPOINTS.v(), 3);
    EXPECT_EQ(m.IRXNMODEL.ElementCount(), 3u);
    EXPECT_EQ(m.IRXNCFGMODEL.ElementCount(), 1u);
    EXPECT_EQ(m.RATE.ElementCount(), 6u);
    QX_QEVRXNCFGMODEL& cm = m.IRXNCFGMODEL(1);

    const double t[] = {140.0, 150.0, 160.0};
    for (int32_t j = 1; j <= 3; ++j) {
        Set(m.T(j), t[j - 1]);
        Set(m.P(j), 2.0);
        Set(m.Z("A", j), 0.6);
        Set(m.Z("B", j), 0.4);
    }
    SolveProcedures(m);
    ConfigurationState(cm, {"A", "B"}, m.MWS);
    for (int32_t j = 1; j <= 3; ++j) {
        QX_QEVRXNMODEL& rm = m.IRXNMODEL(j);
        EXPECT_STREQ(static_cast<QX_StructureType&>(*rm.IRXNCFG).v(), "CFG") << j;
        EXPECT_EQ(rm.RXNDIST("R1").POWERLAW.ElementCount(), 1u) << j;
        Imply(rm, cm, {t[j - 1], 2.0, m.RHO(j).v(), 1.0 * j}, {{"A", 0.6}, {"B", 0.4}});
        Set(m.RATE("A", j), -kFraction * j);
        Set(m.RATE("B", j), kFraction * j);
        Set(m.QRXNCORR(j), kHeat * j);
    }
    Set(m.DHRXNREF("R1"), kRefHeat);
    std::vector<std::string> off;
    EXPECT_EQ(CountOff(m, 1e-12, &off), 0u) << ::testing::PrintToString(off);
    EXPECT_GT(ExpectResidualsVanish(m, 1.0, 1e-9, "profile"), 0u);

    // A different rate at point 2 only breaks point 2's balances.
    Set(m.IRXNMODEL(2).RATE("R1"), 5.0);
    off.clear();
    EXPECT_EQ(CountOff(m, 1e-9, &off), 3u) << ::testing::PrintToString(off);

    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    // NPOINTS := 1 was sent but the user's 3 stayed.
    bool sent = false;
    for (auto& a : r.assignments)
        if (a.ordinal == 9 && a.target.find("NPOINTS") != std::string::npos) sent = true;
    EXPECT_TRUE(sent);
    // 2 molar weights, 2 links, per point density, T, P, 2 compositions, RHO, 1 holdup, 2 rates,
    // the duty; one reference heat.
    EXPECT_EQ(r.equationCount, 2 + 2 + 3 * (1 + 2 + 2 + 1 + 1 + 2 + 1) + 1);
}

TEST(PlugFlowRateModel, OnePointByDefault) {
    TreeRun<QX_QEVPLUGRXNRATE> run(Config(), {"A", "B"});
    EXPECT_EQ(run.m().NPOINTS.v(), 1);
    EXPECT_EQ(run.m().IRXNMODEL.ElementCount(), 1u);
    EXPECT_STREQ(run.m().SOLIDCATALYSTPRESENT.v(), "No");
    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
}

}  // namespace
