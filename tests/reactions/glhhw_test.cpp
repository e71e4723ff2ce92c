// The generalised adsorption kinetics: the class-level adsorption expression, the union that holds
// one per sub-class, and the rate law over its class's expression; members, scales, statements,
// and a rate worked out by hand whose residuals vanish.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

// The same list builds the configuration and is passed to the models run on it, and its length
// gives the three factors per adsorption term counted below. The reaction, its reverse component
// and the terms refer to A, B and C by name.
const Names kComponents = {"A", "B", "C"};

// One adsorption term: its active components with their exponents, and the coefficients of
// ln K = A + B/Tk + C ln Tk + D Tk.
struct Term {
    // GlhhwConfig walks these pairs twice: first the names, which become the term's ACTIVECOMPS,
    // then the exponents, which are indexed by those names.
    std::vector<std::pair<std::string, double>> components;
    // Left as {} the coefficients are zero, so ln K = 0 and K = 1, which is enough where a test
    // looks at structure and not at values.
    std::array<double, 4> coefficients{};
};

// The tests fill this by position, as in {1, {}, 1, {}} for sub-classes, terms, power and change,
// so a change in the order of the fields has to be carried into those lists.
struct ClassSpec {
    int32_t subclasses = 1;
    std::vector<Term> terms;  // of every sub-class
    // Exponent on the whole sum of terms, not on a single one: with 1.5, a sum S enters the
    // expression as S^1.5.
    double power = 1;
    // Called once for each sub-class, after its terms and power are set and before the last
    // Settle, so it can override what GlhhwConfig chose, such as the phase or the basis. Left
    // empty it is skipped.
    std::function<void(QX_GLHHWCLSPARAM&)> change;
};

// One reaction R1: A + B -> C in the vapour, forward exponents 1 and 1, of class 1 ("GLHHW") and
// sub-class 1, optionally reversible with C as its reverse component; one concentration type,
// vapour molarities.
QX_QEVRXNCFG* GlhhwConfig(const ClassSpec& cls, bool reversible = false,
                          const std::function<void(QX_QEVRXNPARAMUNION&)>& change = {}) {
    ConfigSpec spec;
    spec.components = kComponents;
    spec.classes = {"GLHHW"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", -1}, {"C", 1}}, {{"A", 1}, {"B", 1}}, {}, reversible, {}}};
    // The captures are by reference to this function's own arguments, so the callback must not be
    // run after GlhhwConfig has returned.
    spec.extra = [&](QX_QEVRXNCFG& cfg) {
        if (reversible) cfg.RXNPARAM("R1").ACTIVECOMPSREV.SetUser(TextSet({"C"}));
        cfg.NCONCTYPE.SetUser(SUValue(int32_t{1}));
        cfg.CLSPARAM(1).NSUBCLS.SetUser(SUValue(cls.subclasses));
    };
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    // Concentration type 1 is the pair of phase (1, 1) and basis (1, 2). The sub-classes below get
    // the same pair, which is why ICLSCONCTYPE comes out as 1 unless a test changes one of the
    // two.
    cfg->ACTIVECONCTYPE(1, 1).SetUser(Text("Vapor"));
    cfg->ACTIVECONCTYPE(1, 2).SetUser(Text("Molarity"));
    // The configuration is filled from the outside in: the number of terms, then the components of
    // each term, then the values indexed by term and component. A Settle stands between the
    // stages, since each stage addresses elements by what the one before it set.
    for (int32_t sub = 1; sub <= cls.subclasses; ++sub) {
        QX_GLHHWCLSPARAM& cp = cfg->CLSPARAM(1).GLHHW(sub);
        cp.PHASE.SetUser(Text("Vapor"));
        cp.CBASIS.SetUser(Text("Molarity"));
        cp.NADSTERM.SetUser(SUValue(static_cast<int32_t>(cls.terms.size())));
    }
    Settle(cfg, 2);
    for (int32_t sub = 1; sub <= cls.subclasses; ++sub) {
        QX_GLHHWCLSPARAM& cp = cfg->CLSPARAM(1).GLHHW(sub);
        // With no terms this loop and its counterpart below do nothing, and the sub-class is left
        // with NADSTERM = 0.
        for (size_t i = 0; i < cls.terms.size(); ++i) {
            Names active;
            for (auto& c : cls.terms[i].components) active.push_back(c.first);
            cp.ADSPARAM(static_cast<int32_t>(i + 1)).ACTIVECOMPS.SetUser(TextSet(active));
        }
    }
    Settle(cfg, 2);
    for (int32_t sub = 1; sub <= cls.subclasses; ++sub) {
        QX_GLHHWCLSPARAM& cp = cfg->CLSPARAM(1).GLHHW(sub);
        for (size_t i = 0; i < cls.terms.size(); ++i) {
            const auto term = static_cast<int32_t>(i + 1);
            for (auto& [c, e] : cls.terms[i].components) cp.ADSPARAM(term).EXPONENT(c.c_str()).SetUser(SUValue(e));
            // KADSCOEF counts its coefficients from 1 and the array from 0, so j = 1 takes
            // coefficients[0], the A of ln K, and j = 4 takes the D.
            for (int32_t j = 1; j <= 4; ++j) cp.KADSCOEF(term, j).SetUser(SUValue(cls.terms[i].coefficients[j - 1]));
        }
        cp.ADS_POWER.SetUser(SUValue(cls.power));
        if (cls.change) cls.change(cp);
    }
    // The reaction's own options come after the class is complete and before the final Settle, so
    // that Settle takes in both.
    if (change) change(cfg->RXNPARAM("R1"));
    Settle(cfg, 2);
    return cfg;
}

// ---- adsorption expression of one sub-class ----

using DistRun = LawRun<QX_GLHHWCLSDIST>;

// Builds the distribution model for sub-class 1 of the given class. The caller owns the result;
// the tests put it straight into a unique_ptr. With powMethod "Procedure" the powers are sent as
// procedure calls (QX_Eqn5[1]) in place of the plain equation QX_Eqn4.
DistRun* NewDist(const ClassSpec& cls, const char* powMethod = nullptr) {
    return new DistRun(GlhhwConfig(cls), kComponents, powMethod, {},
                       [](QX_GLHHWCLSDIST& m) { m.ISUBCLS.SetUser(SUValue(int32_t{1})); });
}

TEST(GlhhwDistribution, MembersDefaultsAndStatements) {
    // One term over A and C with B left out, so the checks can tell a component that belongs to
    // the term from one that is merely in the configuration.
    std::unique_ptr<DistRun> run(NewDist({1, {{{{"A", 1}, {"C", 2}}, {}}}, 1, {}}));
    QX_GLHHWCLSDIST& m = run->m();
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"C\"}");
    EXPECT_EQ(m.ICLSCONCTYPE.v(), 1);
    // One term times the three components of the configuration, not times the two the term holds.
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM.ElementCount(), 3u);
    // Spec 4 is a fixed factor and spec 1 a free one. B is outside the term and has no equation,
    // so its factor has to stay fixed for the count of unknowns to match; C is in the term and
    // gets its own QX_Eqn4.
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(1, "B").CurrSpec(), 4);
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(1, "C").CurrSpec(), 1);
    qxrec::Report r = run->session.Finish();
    EXPECT_EQ(r.id, "Model GLHHWCLSDIST\tV8.0");
    EXPECT_EQ(MemberNames(r), (Names{"BAR_TO_N_M2",
                                     "C_TO_K",
                                     "CATEFF",
                                     "DRVFORCE",
                                     "HOLDUP",
                                     "ICFG",
                                     "ICLS",
                                     "IRXNCFGMODEL",
                                     "MW",
                                     "P",
                                     "RHO",
                                     "T",
                                     "Z",
                                     "IRXNCFG",
                                     "ISUBCLS",
                                     "ICLSCONCTYPE",
                                     "ADSTERMSET",
                                     "ACTIVECOMPS",
                                     "CONCUSER",
                                     "LNKADS",
                                     "KADS",
                                     "ADSEXPRESS",
                                     "ADSSCALE",
                                     "KADTERMSCALE",
                                     "ADSCOMPDRVFORCETERM"}));
    // Indices into the list above, counted from 0: 14 is ISUBCLS and 18 is CONCUSER.
    EXPECT_EQ(r.members[14].description, "QEV internal parameter; do not modify.");
    EXPECT_EQ(r.members[18].description, "Concentration is user-specified units");
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // Neighbouring equations of one name are folded into "x2", here one for A and one for C.
    // Unfolded there are 1 + 1 + 2 + 2 + 1 = 7 equations, which match the seven group numbers
    // below: the constant in 1, concentrations in 2, factors in 3, the expression in 4.
    EXPECT_EQ(Statements(r), (Names{"LnKadsTerm", "KadsTerm", "QX_Eqn3 x2", "QX_Eqn4 x2", "AdsExpressTerm"}));
    Names groups;
    for (auto& e : r.equations) groups.push_back(std::to_string(e.group));
    EXPECT_EQ(groups, (Names{"1", "1", "2", "2", "3", "3", "4"}));
    // Not partial pressures in N/sqm: the term's scale is the integer 1.
    Names scales;
    for (auto& a : r.assignments)
        if (a.ordinal >= 14) scales.push_back(std::to_string(a.ordinal) + " " + a.kind + " " + a.value);
    // The two "16 spec 1" lines are the factors of A and C being freed; B does not appear, in line
    // with its spec of 4 above.
    EXPECT_EQ(scales, (Names{"15 integer 1", "16 spec 1", "16 spec 1", "18 real 1"}));
    EXPECT_EQ(Shape(r, "QX_Eqn3"),
              (Names{"op:20", "CONCUSER(\"A\")", "op:22", "op:20", "CONC(\"A\")", "CONCUNITCONV2", "CONCUNITCONV1"}));
}

TEST(GlhhwDistribution, TermsAndPowerMethod) {
    // With no terms the active set is empty and a single equation is left, which holds ADSEXPRESS
    // at 1, so that a rate divided by the expression is unchanged.
    std::unique_ptr<DistRun> none(NewDist({1, {}, 1, {}}));
    EXPECT_EQ(none->m().ACTIVECOMPS.v().SetSize(), 0);
    qxrec::Report n = none->session.Finish();
    EXPECT_EQ(Statements(n), (Names{"QX_Eqn6"}));
    EXPECT_EQ(Shape(n, "QX_Eqn6"), (Names{"op:19", "real:-1", "ADSEXPRESS"}));

    // A stands in two terms, with exponents 1 and 2. It has one concentration and so one QX_Eqn3,
    // but a factor in each term and so two procedure calls, while the pair of constant equations
    // repeats per term.
    std::unique_ptr<DistRun> procedure(NewDist({1, {{{{"A", 1}}, {}}, {{{"A", 2}}, {}}}, 1, {}}, "Procedure"));
    EXPECT_EQ(Calls(procedure->m()), (Names{"QX_Eqn5[1]#111486152", "QX_Eqn5[1]#111486152"}));
    qxrec::Report p = procedure->session.Finish();
    EXPECT_TRUE(p.twin) << p.twinDetail;
    EXPECT_EQ(Statements(p), (Names{"LnKadsTerm", "KadsTerm", "LnKadsTerm", "KadsTerm", "QX_Eqn3", "QX_Eqn5[1] x2",
                                    "AdsExpressTerm"}));
}

// With partial pressures in N/sqm each term's scale is its constant at 25 C, and the expression's
// scale the expression at 25 C with every concentration at one bar.
TEST(GlhhwDistribution, PartialPressureScale) {
    // One term, A squared, with the sum raised to 1.5. The pressure unit is not touched, so the
    // N/sqm scaling applies by default.
    std::unique_ptr<DistRun> run(
        NewDist({1, {{{{"A", 2}}, {-3.0, 1200.0, 0.5, -0.001}}}, 1.5, [](QX_GLHHWCLSPARAM& cp) {
                     cp.CBASIS.SetUser(Text("Partial pressure"));
                 }}));
    const double t25 = 298.15;
    // The exponent is -3 + 4.0248 + 2.8488 - 0.2982 = 3.5755, so the constant at 25 C is about
    // 35.7.
    const double kad = std::exp(-3.0 + 1200.0 / t25 + 0.5 * std::log(t25) - 0.001 * t25);
    EXPECT_NEAR(run->m().KADTERMSCALE(1).v() / kad, 1.0, 1e-12);
    // One bar is 1e5 N/sqm, and A enters squared, hence 1e10; the power 1.5 acts on the product.
    // The result is near 2.1e17, so the check is on the ratio, as an absolute tolerance would mean
    // nothing at that size.
    EXPECT_NEAR(run->m().ADSSCALE.v() / std::pow(kad * 1e10, 1.5), 1.0, 1e-12);
    // The class's basis is partial pressure, the configuration's one type molarity: no
    // concentration type matches, so no concentration equation is sent.
    qxrec::Report r = run->session.Finish();
    EXPECT_EQ(Statements(r, 2), Names{});
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
}

// A class whose phase and basis no concentration type has: ICLSCONCTYPE keeps what it held (its
// default 1, which names the configuration's vapour type), and the concentrations are not sent
// from it, alike in both passes.
TEST(GlhhwDistribution, NoMatchingConcentrationTypeSendsNoConcentrations) {
    // The phase alone is changed and the basis still agrees with type 1, so one differing half is
    // enough for no type to match.
    std::unique_ptr<DistRun> run(
        NewDist({1, {{{{"A", 1}}, {}}}, 1, [](QX_GLHHWCLSPARAM& cp) { cp.PHASE.SetUser(Text("Liquid")); }}));
    EXPECT_EQ(run->m().ICLSCONCTYPE.v(), 1);
    qxrec::Report r = run->session.Finish();
    // The target is printed on failure to show which concentration was assigned after all.
    for (auto& a : r.assignments) EXPECT_NE(a.ordinal, 6) << a.target;
    // QX_Eqn3 is missing from the usual list, yet the factor equation QX_Eqn4 is still sent and
    // goes on reading CONCUSER.
    EXPECT_EQ(Statements(r), (Names{"LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm"}));
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
}

// ---- class-level union ----

using UnionRun = LawRun<QX_QEVCLSDISTUNION>;

TEST(GlhhwUnion, OneExpressionPerSubClass) {
    struct Case {
        const char* name;
        const char* rxnclass;
        int32_t subclasses;
        size_t elements;
    };
    // The expected count follows NSUBCLS when the class is GLHHW in either spelling of case. It is
    // 0 for a class of another kind, even though that one states three sub-classes.
    for (const Case& c : std::vector<Case>{{"three sub-classes", "GLHHW", 3, 3},
                                           {"lower case", "glhhw", 2, 2},
                                           {"no sub-class", "GLHHW", 0, 0},
                                           {"another class", "LHHW", 3, 0}}) {
        // The configuration is built with at least one sub-class and as GLHHW; the count and class
        // name of the case are written over it afterwards. That is how the case with 0 sub-classes
        // and the LHHW case come to start from a complete configuration.
        QX_QEVRXNCFG* cfg = GlhhwConfig({std::max(c.subclasses, 1), {{{{"A", 1}}, {}}}, 1, {}});
        cfg->CLSPARAM(1).NSUBCLS.SetUser(SUValue(c.subclasses));
        cfg->CLSPARAM(1).RXNCLASS.SetUser(Text(c.rxnclass));
        UnionRun run(cfg, kComponents, nullptr, {}, [](QX_QEVCLSDISTUNION& m) { m.ICLS.SetUser(SUValue(int32_t{1})); });
        QX_QEVCLSDISTUNION& m = run.m();
        // An ASSERT, because the loop below addresses GLHHW(1) up to this count. A mismatch ends
        // the whole test and not just the current case.
        ASSERT_EQ(m.GLHHW.ElementCount(), c.elements) << c.name;
        for (int32_t k = 1; k <= static_cast<int32_t>(c.elements); ++k) {
            // Each element must carry its own index as ISUBCLS, since that value selects the
            // sub-class whose expression it holds.
            EXPECT_EQ(m.GLHHW(k).ISUBCLS.v(), k) << c.name;
            EXPECT_STREQ(static_cast<QX_StructureType&>(*m.GLHHW(k).IRXNCFG).v(), "CFG") << c.name;
        }
        qxrec::Report r = run.session.Finish();
        // The union sends no equations of its own; it holds the set of sub-classes and hands the
        // configuration's name on to the models inside it.
        EXPECT_EQ(r.equationCount, 0) << c.name;
        EXPECT_EQ(r.nonzeros, 0) << c.name;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        // Converted to std::string so that the text is compared and not the addresses of two
        // literals.
        if (std::string(c.name) == "three sub-classes") {
            EXPECT_EQ(MemberNames(r), (Names{"CATEFF", "DRVFORCE", "HOLDUP", "ICFG", "IRXNCFGMODEL", "MW", "P", "RHO",
                                             "T", "Z", "IRXNCFG", "ICLS", "ICLSCONCTYPE", "QX_GLHHW_SET1", "GLHHW"}));
            EXPECT_EQ(r.members[12].description, "QEV internal parameter; do not modify.");
            Names lines = Lines(r);
            // The set comes first because the elements of GLHHW are made from it; the
            // configuration name is then passed to the three elements in turn.
            EXPECT_EQ(Names(lines.begin(), lines.begin() + 4),
                      (Names{"1 QX_GLHHW_SET1 set {1, 2, 3}", "2 GLHHW(1).IRXNCFG text CFG",
                             "2 GLHHW(2).IRXNCFG text CFG", "2 GLHHW(3).IRXNCFG text CFG"}));
        }
    }
}

// ---- rate law ----

using RateRun = LawRun<QX_GLHHWRXNRATE>;

// The holder's class-level union with the expression of sub-class 1 at the given value and scale.
std::function<void(Holder&)> ClassExpression(double expression, double scale,
                                             const std::function<void(Holder&)>& more = {}) {
    // Captured by value, as the returned function is called after the arguments of ClassExpression
    // are gone.
    return [=](Holder& h) {
        h.clsdist.SetDim(h.one);
        QX_QEVCLSDISTUNION& u = h.clsdist(1);
        // The order matters: the set {1} gives GLHHW its single element, SetDims creates it, and
        // only then can its expression and scale be written.
        u.QX_GLHHW_SET1.Reset(QX_IntSetValue(1, 1));
        u.SetDims();
        Set(u.GLHHW(1).ADSEXPRESS, expression);
        Set(u.GLHHW(1).ADSSCALE, scale);
        // Runs last, so a test can add concentrations or override the values just set.
        if (more) more(h);
    };
}

TEST(GlhhwRate, MembersAndStatements) {
    // The rate model does not compute the adsorption expression; it reads 8 and 1 from the
    // holder's union.
    RateRun run(GlhhwConfig({1, {{{{"A", 1}}, {}}}, 1, {}}), kComponents, nullptr, ClassExpression(8, 1));
    QX_GLHHWRXNRATE& m = run.m();
    // An irreversible reaction needs no equilibrium constant, and its driving force is the forward
    // term alone: DFC = 1 and DFCREV = 0.
    EXPECT_EQ(m.EQUILCALC.ElementCount(), 0u);
    EXPECT_EQ(m.DFC.v(), 1.0);
    EXPECT_EQ(m.DFCREV.v(), 0.0);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model GLHHWRXNRATE\tV8.0");
    const Names members = MemberNames(r);
    // An ASSERT, because begin() + 26 below would run past the end of a shorter list. The ten
    // names after that offset make up the 36, and index 30 is the fifth of them,
    // COMPDRVFORCETERMREV.
    ASSERT_EQ(members.size(), 36u);
    EXPECT_EQ(Names(members.begin() + 26, members.end()),
              (Names{"IRXNCFG", "DFC", "DFCREV", "COMPDRVFORCETERM", "COMPDRVFORCETERMREV", "ACTIVECOMPS", "CONCUSER",
                     "DRVSCALE", "QX_EQUILCALC_SET1", "EQUILCALC"}));
    EXPECT_EQ(r.members[30].description, "Reverse driving force contribution of a component");
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    // The forward components A and B give the two pairs; unfolded this is ten equations, the same
    // number HandWorkedRate evaluates.
    EXPECT_EQ(Statements(r), (Names{"RateConstant", "ConcU x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn19", "QX_Eqn20",
                                    "QX_Eqn21", "ReactionRate"}));
    Names groups;
    for (auto& e : r.equations) groups.push_back(std::to_string(e.group));
    EXPECT_EQ(groups, (Names{"1", "2", "2", "3", "3", "4", "5", "5", "5", "6"}));
    // The rate's expression and scale are the class's.
    EXPECT_EQ(Shape(r, "ReactionRate"), (Names{"op:20", "op:21", "(\"R1\")", "ADSEXPRESS", "op:21", "op:21", "op:22",
                                               "DRVSCALE", "ADSSCALE", "HR_TO_S", "op:21", "RATEUNITCONV", "op:20",
                                               "op:21", "(\"R1\")", "(\"R1\")", "op:21", "(\"R1\")", "(\"R1\")"}));
}

TEST(GlhhwRate, OptionsChooseTheStatements) {
    struct Case {
        const char* name;
        bool reversible;
        std::function<void(QX_QEVRXNPARAMUNION&)> change;
        const char* powMethod;
        Names statements;
        Names calls;
        size_t equilibrium;
    };
    // An automatic reverse adds the concentration of C and one equilibrium model. A user-specified
    // reverse adds C too, but takes its constant from RateConstantRev and holds no such model.
    // With procedure powers there is one call per factor: two forward for A and B, one reverse for
    // C.
    const std::vector<Case> cases = {
        {"automatic reverse, procedure powers",
         true,
         {},
         "Procedure",
         {"RateConstant", "ConcU x3", "QX_Eqn8[1] x2", "DFTerm", "QX_Eqn13", "QX_Eqn14", "QX_Eqn15", "QX_Eqn17[1]",
          "DFTermrev", "ReactionRate"},
         {"QX_Eqn8[1]#112745600", "QX_Eqn8[1]#112745600", "QX_Eqn17[1]#112747072"},
         1},
        {"user-specified reverse",
         true,
         [](QX_QEVRXNPARAMUNION& u) { u.REVPARAMCALC.SetUser(Text("User-Specified")); },
         nullptr,
         {"RateConstant", "ConcU x3", "QX_Eqn7 x2", "DFTerm", "DFConst", "DFConstRev", "RateConstantRev", "QX_Eqn16",
          "DFTermrev", "ReactionRate"},
         {},
         0},
        {"reference, partial pressures in N/sqm, catalyst weight",
         false,
         [](QX_QEVRXNPARAMUNION& u) {
             u.KMETHOD.SetUser(Text("Reference"));
             u.CBASIS.SetUser(Text("Partial pressure"));
             u.RBASIS.SetUser(Text("Cat-Wt"));
         },
         nullptr,
         {"RateConstantP", "ConcU x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn19", "QX_Eqn20", "QX_Eqn21", "ReactionRate"},
         {},
         0},
        {"other method and basis",
         false,
         [](QX_QEVRXNPARAMUNION& u) {
             // With both options outside the known values the rate constant is still sent, but no
             // ReactionRate equation is.
             u.KMETHOD.SetUser(Text("Other"));
             u.RBASIS.SetUser(Text("Other"));
         },
         nullptr,
         {"RateConstant", "ConcU x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn19", "QX_Eqn20", "QX_Eqn21"},
         {},
         0},
    };
    for (const Case& c : cases) {
        RateRun run(GlhhwConfig({1, {{{{"A", 1}}, {}}}, 1, {}}, c.reversible, c.change), kComponents, c.powMethod,
                    ClassExpression(8, 1));
        EXPECT_EQ(Calls(run.m()), c.calls) << c.name;
        EXPECT_EQ(run.m().EQUILCALC.ElementCount(), c.equilibrium) << c.name;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.name << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        EXPECT_EQ(Statements(r), c.statements) << c.name;
    }
    // The class has no adsorption terms here, so the driving force's scale is seen to come from
    // the forward exponents of A and B alone.
    RateRun pp(
        GlhhwConfig({1, {}, 1, {}}, false, [](QX_QEVRXNPARAMUNION& u) { u.CBASIS.SetUser(Text("Partial pressure")); }),
        kComponents, nullptr, ClassExpression(1, 1));
    EXPECT_DOUBLE_EQ(pp.m().DRVSCALE.v(), 1e10);  // 100000^(1 + 1)
    pp.session.Finish();
}

// A + B -> C over one adsorption term of A with KADS = 4 (from ln K = ln 4): the class's expression
// is KADS cA = 8 at cA = 2, and the rate K cA cB / 8; every residual of both models vanishes at the
// state worked out by hand.
TEST(GlhhwRate, HandWorkedRate) {
    // Both models below use this one class, so the 8 handed to the rate is the value the
    // expression's own equations are shown to give.
    const ClassSpec cls{1, {{{{"A", 1}}, {std::log(4.0), 0, 0, 0}}}, 1, {}};
    auto concentrations = [](Holder& h) {
        Set(h.drv(1).CONC("A"), 2.0);
        Set(h.drv(1).CONC("B"), 3.0);
        Set(h.drv(1).CONC("C"), 0.5);
    };
    std::unique_ptr<DistRun> dist(NewDist(cls));
    QX_GLHHWCLSDIST& d = dist->m();
    // The unknowns are set from the inside out: ln K = ln 4, K = 4, the factor of A 2^1 = 2, and
    // the expression 4 * 2 = 8.
    Set(d.CONCUSER("A"), 2.0);
    Set(d.LNKADS(1), std::log(4.0));
    Set(d.KADS(1), 4.0);
    Set(d.ADSCOMPDRVFORCETERM(1, "A"), 2.0);
    Set(d.ADSEXPRESS, 8.0);
    dist->holder.drv(1).CONC("A").SetUser(SUValue(2.0));
    // Five equations for the one term: two for the constant, then one each for the concentration,
    // the factor and the expression.
    EXPECT_EQ(ExpectResidualsVanish(d, 8.0, 1e-12, "expression"), 5u);
    dist->session.Finish();

    RateRun run(GlhhwConfig(cls, false,
                            [](QX_QEVRXNPARAMUNION& u) {
                                u.PRE_EXP.SetUser(SUValue(2.5e3));
                                u.ACT_ENERGY.SetUser(SUValue(0.04));
                            }),
                kComponents, nullptr, ClassExpression(8, 1, concentrations));
    // The activation energy 0.04 enters as 40000 to agree with the gas constant 8.31433, and
    // 423.15 K is 150 C. This gives k of about 0.02886 and a rate of 3600 * 0.02886 * 6 / 8, about
    // 77.9 per hour.
    const double k = 2.5e3 * std::exp(-40000.0 / (8.31433 * 423.15));
    const double rate = 3600 * k * (2.0 * 3.0) / 8.0;
    EXPECT_NEAR(run.holder.k("R1").v() / k, 1.0, 1e-12);
    EXPECT_NEAR(run.holder.rate("R1").v() / rate, 1.0, 1e-5);  // its guard 1e-05 apart
    // The starting value is close but not exact, and the residuals are checked far more tightly
    // than 1e-5, so the exact rate is written in first.
    Set(run.holder.rate("R1"), rate);
    EXPECT_EQ(ExpectResidualsVanish(run.m(), rate, 1e-12, "rate"), 10u);
    run.session.Finish();
}

}  // namespace
