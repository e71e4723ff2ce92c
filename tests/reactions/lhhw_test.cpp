// The adsorption (LHHW) rate law: members, defaults and scales, the statements each option
// chooses, token trees, and a rate worked out by hand whose residuals vanish.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

// One adsorption term: its active components with their exponents, and the coefficients of
// ln K = A + B/Tk + C ln Tk + D Tk.
struct Term {
    // A component may stand in several terms; it then has one concentration but a separate
    // exponent and factor in each of them.
    std::vector<std::pair<std::string, double>> components;
    // Zero coefficients, the default, give ln K = 0 and therefore K = 1.
    std::array<double, 4> coefficients{};
};

// One reaction R1: A + B -> C in the vapour, forward exponents 1 and 1, with its adsorption terms
// and power; optionally reversible with C as its reverse component.
QX_QEVRXNCFG* LhhwConfig(const std::vector<Term>& terms, double power, bool reversible,
                         const std::function<void(QX_QEVRXNPARAMUNION&)>& change = {}) {
    ConfigSpec spec;
    spec.components = {"A", "B", "C"};
    spec.classes = {"LHHW"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", -1}, {"C", 1}}, {{"A", 1}, {"B", 1}}, {}, reversible, {}}};
    // Captures by reference, so it has to run while LhhwConfig is still active. The reverse
    // component is set for a reversible reaction alone.
    spec.extra = [&](QX_QEVRXNCFG& cfg) {
        if (reversible) cfg.RXNPARAM("R1").ACTIVECOMPSREV.SetUser(TextSet({"C"}));
    };
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    QX_QEVRXNPARAMUNION& u = cfg->RXNPARAM("R1");
    // Here the adsorption terms belong to the reaction itself and not to a reaction class, so
    // there is a single set of them to fill and no concentration type to match.
    QX_LHHWRXNPARAM& lh = u.LHHW(1);
    // The number of terms is settled first, then the components of each term, and last the
    // exponents and coefficients, which are addressed by term and component. Setting a value
    // before the Settle that follows its index set would address an element not yet laid out.
    lh.NADSTERM.SetUser(SUValue(static_cast<int32_t>(terms.size())));
    Settle(cfg, 2);
    for (size_t i = 0; i < terms.size(); ++i) {
        Names active;
        for (auto& c : terms[i].components) active.push_back(c.first);
        lh.ADSPARAM(static_cast<int32_t>(i + 1)).ACTIVECOMPS.SetUser(TextSet(active));
    }
    Settle(cfg, 2);
    for (size_t i = 0; i < terms.size(); ++i) {
        const auto term = static_cast<int32_t>(i + 1);
        for (auto& [c, e] : terms[i].components) lh.ADSPARAM(term).EXPONENT(c.c_str()).SetUser(SUValue(e));
        // KADSCOEF counts from 1 and the array from 0, hence j - 1.
        for (int32_t j = 1; j <= 4; ++j) lh.KADSCOEF(term, j).SetUser(SUValue(terms[i].coefficients[j - 1]));
    }
    lh.ADS_POWER.SetUser(SUValue(power));
    // Runs after the defaults of this function and before the last Settle, so a test's options are
    // settled together with the terms.
    if (change) change(u);
    Settle(cfg, 2);
    return cfg;
}

using LhhwRun = LawRun<QX_LHHWRXNRATE>;
// Must name the same components as LhhwConfig, which spells out its own list.
const Names kComponents = {"A", "B", "C"};

// Concentrations of the hand-worked state (kmol/m3).
void Concentrations(Holder& h) {
    // A and B drive the forward rate, 2 * 3 = 6. C counts only where the reaction is reversible or
    // a term holds it.
    Set(h.drv(1).CONC("A"), 2.0);
    Set(h.drv(1).CONC("B"), 3.0);
    Set(h.drv(1).CONC("C"), 0.5);
}

TEST(LhhwRate, MembersDefaultsAndStatements) {
    // A is in both the driving force and the adsorption term, B in the driving force alone, and C
    // in neither.
    LhhwRun run(LhhwConfig({{{{"A", 1}}, {}}}, 1, false), kComponents);
    QX_LHHWRXNRATE& m = run.m();
    EXPECT_EQ(m.EQUILCALC.ElementCount(), 0u);
    // The union of the driving-force and adsorption components: A is listed once although both use
    // it, and C is absent.
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"B\"}");
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM.ElementCount(), 3u);  // one term by the configuration's three components
    // Forward term with weight 1, reverse with weight 0: the values of an irreversible reaction.
    EXPECT_EQ(m.DFC.v(), 1.0);
    EXPECT_EQ(m.DFCREV.v(), 0.0);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model LHHWRXNRATE\tV8.0");
    const Names members = MemberNames(r);
    // Guards the offset below. The 17 names after the first 26 make up the 43, so index 29 is
    // ADSTERMSET, 30 is ACTIVECOMPS, 33 is KADTERMSCALE and 37 is COMPDRVFORCETERM.
    ASSERT_EQ(members.size(), 43u);
    EXPECT_EQ(Names(members.begin() + 26, members.end()),
              (Names{"IRXNCFG", "DFC", "DFCREV", "ADSTERMSET", "ACTIVECOMPS", "DRVSCALE", "ADSSCALE", "KADTERMSCALE",
                     "LNKADS", "KADS", "ADSEXPRESS", "COMPDRVFORCETERM", "COMPDRVFORCETERMREV", "CONCUSER",
                     "ADSCOMPDRVFORCETERM", "QX_EQUILCALC_SET1", "EQUILCALC"}));
    EXPECT_EQ(r.members[29].description, "Set of LHHW adsorption terms");
    EXPECT_EQ(r.members[33].description, "Scaling factor for kadterm");
    EXPECT_EQ(r.members[37].description, "Driving force contribution of a component");
    EXPECT_TRUE(r.members[30].nullDescription);
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // Two concentrations for A and B, but one QX_Eqn4, as A alone is in the term. Unfolded there
    // are 15 equations, one for each group number below; the four of group 8 are QX_Eqn25 to
    // QX_Eqn28, which stand in for the reverse part.
    EXPECT_EQ(Statements(r),
              (Names{"QX_Eqn1 x2", "LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm", "RateConstant", "QX_Eqn13 x2",
                     "DFTerm", "QX_Eqn25", "QX_Eqn26", "QX_Eqn27", "QX_Eqn28", "ReactionRate"}));
    Names groups;
    for (auto& e : r.equations) groups.push_back(std::to_string(e.group));
    EXPECT_EQ(groups, (Names{"1", "1", "2", "2", "3", "4", "5", "6", "6", "7", "8", "8", "8", "8", "9"}));
    // The irreversible reaction takes no reverse statement; the volume basis no catalyst rate.
    std::map<int32_t, int> ordinals;
    for (auto& a : r.assignments) ++ordinals[a.ordinal];
    for (int32_t o : {1, 5, 8, 9, 13, 14, 15, 19, 20, 21, 23, 25, 26, 27, 28, 30, 31, 32, 35, 37, 38, 47})
        EXPECT_GE(ordinals[o], 1) << o;
    for (int32_t o : {22, 24, 29, 33, 34, 36, 39, 42, 45, 46, 48}) EXPECT_EQ(ordinals[o], 0) << o;
    EXPECT_EQ(ordinals[19], 3);  // every component of the list in the one term
    EXPECT_EQ(ordinals[27], 1);  // only the term's own component is freed
}

TEST(LhhwRate, OptionsChooseTheStatements) {
    struct Case {
        const char* name;
        std::vector<Term> terms;
        bool reversible;
        std::function<void(QX_QEVRXNPARAMUNION&)> change;
        const char* powMethod;
        Names statements;
        Names calls;
    };
    // Returns a change that sets one member by its name. "PP" is a shorthand that sets two: the
    // basis to partial pressure and the pressure unit to the given value. A name not listed here
    // changes nothing.
    auto text = [](const char* member, const char* value) {
        return [=](QX_QEVRXNPARAMUNION& u) {
            // Made a std::string so that the comparisons below go by content and not by address.
            const std::string name = member;
            if (name == "KMETHOD") u.KMETHOD.SetUser(Text(value));
            if (name == "RBASIS") u.RBASIS.SetUser(Text(value));
            if (name == "REVPARAMCALC") u.REVPARAMCALC.SetUser(Text(value));
            if (name == "PP") {
                u.CBASIS.SetUser(Text("Partial pressure"));
                u.PRESUNIT.SetUser(Text(value));
            }
        };
    };
    const std::vector<Term> one = {{{{"A", 1}}, {}}};
    // With no terms QX_Eqn6 replaces the adsorption equations. With overlapping terms there are
    // three concentrations (A, B, C) and three factors (A and C in the first term, A in the
    // second). A reverse reaction brings in C as well, and its equations take the place of
    // QX_Eqn25 to QX_Eqn28. "user-specified" in lower case is accepted too.
    const std::vector<Case> cases = {
        {"no adsorption terms",
         {},
         false,
         {},
         nullptr,
         {"QX_Eqn1 x2", "QX_Eqn6", "RateConstant", "QX_Eqn13 x2", "DFTerm", "QX_Eqn25", "QX_Eqn26", "QX_Eqn27",
          "QX_Eqn28", "ReactionRate"},
         {}},
        {"overlapping terms",
         {{{{"A", 1}, {"C", 2}}, {}}, {{{"A", 0.5}}, {}}},
         false,
         {},
         nullptr,
         {"QX_Eqn1 x3", "LnKadsTerm", "KadsTerm", "LnKadsTerm", "KadsTerm", "QX_Eqn4 x3", "AdsExpressTerm",
          "RateConstant", "QX_Eqn13 x2", "DFTerm", "QX_Eqn25", "QX_Eqn26", "QX_Eqn27", "QX_Eqn28", "ReactionRate"},
         {}},
        {"automatic reverse, procedure powers",
         one,
         true,
         {},
         "Procedure",
         {"QX_Eqn1 x3", "LnKadsTerm", "KadsTerm", "QX_Eqn5[1]", "AdsExpressTerm", "RateConstant", "QX_Eqn14[1] x2",
          "DFTerm", "QX_Eqn19", "QX_Eqn20", "QX_Eqn21", "QX_Eqn23[1]", "DFTermrev", "ReactionRate"},
         {"QX_Eqn5[1]#112739072", "QX_Eqn14[1]#112740608", "QX_Eqn14[1]#112740608", "QX_Eqn23[1]#112742144"}},
        {"user-specified reverse",
         one,
         true,
         text("REVPARAMCALC", "user-specified"),
         nullptr,
         {"QX_Eqn1 x3", "LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm", "RateConstant", "QX_Eqn13 x2", "DFTerm",
          "DFConst", "DFConstRev", "RateConstantRev", "QX_Eqn22", "DFTermrev", "ReactionRate"},
         {}},
        {"reference, partial pressures in N/sqm",
         one,
         false,
         [&](QX_QEVRXNPARAMUNION& u) {
             // RateConstantP in this case goes with the partial pressures in N/sqm:
             // PartialPressureScales gets it without setting KMETHOD, and the case in bar below
             // goes back to RateConstant.
             text("KMETHOD", "Reference")(u);
             text("PP", "N/sqm")(u);
         },
         nullptr,
         {"QX_Eqn1 x2", "LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm", "RateConstantP", "QX_Eqn13 x2", "DFTerm",
          "QX_Eqn25", "QX_Eqn26", "QX_Eqn27", "QX_Eqn28", "ReactionRate"},
         {}},
        {"partial pressures in bar",
         one,
         false,
         text("PP", "bar"),
         nullptr,
         {"QX_Eqn1 x2", "LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm", "RateConstant", "QX_Eqn13 x2", "DFTerm",
          "QX_Eqn25", "QX_Eqn26", "QX_Eqn27", "QX_Eqn28", "ReactionRate"},
         {}},
        {"other method and basis",
         one,
         false,
         [&](QX_QEVRXNPARAMUNION& u) {
             // Values that match no known option leave RateConstant in place, but the list then
             // ends without a ReactionRate equation.
             text("KMETHOD", "Other")(u);
             text("RBASIS", "Other")(u);
         },
         nullptr,
         {"QX_Eqn1 x2", "LnKadsTerm", "KadsTerm", "QX_Eqn4", "AdsExpressTerm", "RateConstant", "QX_Eqn13 x2", "DFTerm",
          "QX_Eqn25", "QX_Eqn26", "QX_Eqn27", "QX_Eqn28"},
         {}},
    };
    for (const Case& c : cases) {
        LhhwRun run(LhhwConfig(c.terms, 1, c.reversible, c.change), kComponents, c.powMethod);
        // Read from the live model before the session is finished. With procedure powers there are
        // four calls: one adsorption factor, two forward and one reverse.
        EXPECT_EQ(Calls(run.m()), c.calls) << c.name;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.name << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        EXPECT_EQ(Statements(r), c.statements) << c.name;
    }
}

TEST(LhhwRate, TokenTrees) {
    // The catalyst-weight basis is chosen because it brings catalyst density and bed voidage into
    // the rate equation, which the plain volume basis leaves out.
    LhhwRun run(
        LhhwConfig({{{{"A", 1}}, {}}}, 1, false, [](QX_QEVRXNPARAMUNION& u) { u.RBASIS.SetUser(Text("Cat-Wt")); }),
        kComponents);
    qxrec::Report r = run.session.Finish();
    // The temperature in kelvin as a subtree. It is spliced in three times below, for B/Tk, ln Tk
    // and D Tk, so the correlation is seen to convert the temperature in each place.
    const Names tk = {"op:19", "", "C_TO_K"};
    Names ln = {"op:20", "LNKADS(1)", "op:19", "op:19", "KADSCOEF(1,1)", "op:22", "KADSCOEF(1,2)"};
    ln.insert(ln.end(), tk.begin(), tk.end());
    ln.insert(ln.end(), {"op:19", "op:21", "KADSCOEF(1,3)", "op:37"});
    ln.insert(ln.end(), tk.begin(), tk.end());
    ln.insert(ln.end(), {"op:21", "KADSCOEF(1,4)"});
    ln.insert(ln.end(), tk.begin(), tk.end());
    EXPECT_EQ(Shape(r, "LnKadsTerm"), ln);
    EXPECT_EQ(Shape(r, "KadsTerm"), (Names{"op:20", "KADS(1)", "op:36", "LNKADS(1)"}));
    // The residual is 1 less the factor divided by the concentration raised to its exponent, so it
    // is relative to the factor's size: with cA = 2 and exponent 1, a factor of 2 gives 1 - 2/2 =
    // 0. The concentration is paired with 1e-35 before the power is taken.
    EXPECT_EQ(Shape(r, "QX_Eqn4"), (Names{"op:20", "int:1", "op:22", "ADSCOMPDRVFORCETERM(1,\"A\")", "op:24", "op:98",
                                          "CONCUSER(\"A\")", "real:1e-35", "EXPONENT(\"A\")"}));
    // The sum of KADS times factors is raised to ADS_POWER first and divided by ADSSCALE
    // afterwards, so the scale has to include the power itself, as PartialPressureScales checks.
    EXPECT_EQ(Shape(r, "AdsExpressTerm"),
              (Names{"op:20", "ADSEXPRESS", "op:21", "op:22", "real:1", "ADSSCALE", "op:24", "op:44", "op:21",
                     "KADS(1)", "op:45", "ADSCOMPDRVFORCETERM(1,\"A\")", "op:0", "op:0", "ADS_POWER"}));
    // These two hold DFC at 1 and DFCREV at 0, the same values the model starts from.
    EXPECT_EQ(Shape(r, "QX_Eqn25"), (Names{"op:19", "real:-1", "DFC"}));
    EXPECT_EQ(Shape(r, "QX_Eqn26"), (Names{"op:1", "DFCREV"}));
    EXPECT_EQ(
        Shape(r, "ReactionRate"),
        (Names{"op:20",    "op:21",      "op:21",    "(\"R1\")", "ADSEXPRESS", "(\"Vapor\")", "op:21",        "op:21",
               "op:22",    "DRVSCALE",   "ADSSCALE", "HR_TO_S",  "op:21",      "op:21",       "RATEUNITCONV", "op:20",
               "real:1",   "BEDVOIDAGE", "op:21",    "op:21",    "CATDENSITY", "(\"Vapor\")", "op:20",        "op:21",
               "(\"R1\")", "(\"R1\")",   "op:21",    "(\"R1\")", "(\"R1\")"}));
}

// Partial pressures in N/sqm scale the driving force by one bar per concentration and the
// adsorption expression by its value at 25 C and one bar; any other unit or basis leaves both 1.
TEST(LhhwRate, PartialPressureScales) {
    // A squared under a power of 1.5 keeps the two exponents apart: the component's acts on the
    // pressure, the power on the finished sum.
    const Term term{{{"A", 2}}, {-3.0, 1200.0, 0.5, -0.001}};
    LhhwRun pp(
        LhhwConfig({term}, 1.5, false, [](QX_QEVRXNPARAMUNION& u) { u.CBASIS.SetUser(Text("Partial pressure")); }),
        kComponents);
    const double t25 = 298.15;
    // The exponent adds up to 3.5755, so the constant is about 35.7 at 25 C.
    const double kad = std::exp(-3.0 + 1200.0 / t25 + 0.5 * std::log(t25) - 0.001 * t25);
    EXPECT_NEAR(pp.m().KADTERMSCALE(1).v() / kad, 1.0, 1e-12);
    // A at 1e5 N/sqm squared is 1e10, and (35.7 * 1e10)^1.5 is about 2.1e17, which is why the
    // ratio is compared and not the difference.
    EXPECT_NEAR(pp.m().ADSSCALE.v() / std::pow(kad * 1e10, 1.5), 1.0, 1e-12);
    // The forward exponents are 1 and 1, so the scale is 1e5 * 1e5; the adsorption exponent of 2
    // has no part in it.
    EXPECT_DOUBLE_EQ(pp.m().DRVSCALE.v(), 1e10);
    EXPECT_EQ(Statements(pp.session.Finish(), 5), (Names{"RateConstantP"}));

    // The same term and power with the unit changed to bar, so a scale other than 1 could come
    // only from the unit.
    LhhwRun bar(LhhwConfig({term}, 1.5, false,
                           [](QX_QEVRXNPARAMUNION& u) {
                               u.CBASIS.SetUser(Text("Partial pressure"));
                               u.PRESUNIT.SetUser(Text("bar"));
                           }),
                kComponents);
    EXPECT_EQ(bar.m().KADTERMSCALE(1).v(), 1.0);
    EXPECT_EQ(bar.m().ADSSCALE.v(), 1.0);
    EXPECT_EQ(bar.m().DRVSCALE.v(), 1.0);
    bar.session.Finish();
}

// The factors of components a term does not hold stay fixed at 1; a component in two terms has
// one concentration but a factor in each.
TEST(LhhwRate, AdsorptionFactorsPerTerm) {
    LhhwRun run(LhhwConfig({{{{"A", 1}, {"C", 1}}, {}}, {{{"A", 2}}, {}}}, 1, false), kComponents);
    QX_LHHWRXNRATE& m = run.m();
    // B comes from the driving force and C from the first adsorption term; A is in both terms and
    // in the driving force but is listed once.
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"B\", \"C\"}");
    // Two terms times three components, including the factors that are fixed.
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM.ElementCount(), 6u);
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(1, "B").v(), 1.0);
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(2, "C").v(), 1.0);
    // Spec 4 marks a fixed factor and spec 1 a free one: C is not in the second term, A is.
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(2, "C").CurrSpec(), 4);
    EXPECT_EQ(m.ADSCOMPDRVFORCETERM(2, "A").CurrSpec(), 1);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(Statements(r, 1), (Names{"QX_Eqn1 x3"}));
    // A and C in the first term and A in the second, against the three concentrations of A, B and
    // C above.
    EXPECT_EQ(Statements(r, 3), (Names{"QX_Eqn4 x3"}));
}

// A + B -> C, rate K cA cB / (KADS cA) with KADS = 4 from its correlation, K in Arrhenius form at
// 150 C: the starting values are the hand-worked state, and every residual vanishes there. The
// irreversible law assigns no reverse start, so the holder gives the reverse term and constant 0.
TEST(LhhwRate, HandWorkedRate) {
    // The two bases share one state; the second one adds the catalyst factors to the rate.
    for (const char* rbasis : {"Reac-Vol", "Cat-Wt"}) {
        LhhwRun run(LhhwConfig({{{{"A", 1}}, {std::log(4.0), 0, 0, 0}}}, 1, false,
                               [&](QX_QEVRXNPARAMUNION& u) {
                                   u.RBASIS.SetUser(Text(rbasis));
                                   u.PRE_EXP.SetUser(SUValue(2.5e3));
                                   u.ACT_ENERGY.SetUser(SUValue(0.04));
                                   u.TEMP_EXP.SetUser(SUValue(0.0));
                               }),
                    kComponents, nullptr, [](Holder& h) {
                        Concentrations(h);
                        Set(h.krev("R1"), 0.0);
                        Set(h.termrev("R1"), 0.0);
                        // These four values enter the rate on the catalyst-weight basis alone. The
                        // volume basis must give the plain rate in spite of them.
                        Set(h.cateff("Vapor"), 0.8);
                        Set(h.holdup("Vapor"), 0.4);
                        Set(h.models(1).CATDENSITY, 1500.0);
                        Set(h.models(1).BEDVOIDAGE, 0.3);
                    });
        // About 0.02886, with the activation energy 0.04 written as 40000 to agree with the gas
        // constant.
        const double k = 2.5e3 * std::exp(-40000.0 / (8.31433 * 423.15));
        double rate = 3600 * k * (2.0 * 3.0) / (4.0 * 2.0);
        // The factor is 0.8 * 1500 * 0.7 / 0.4 = 2100, which takes the rate from about 77.9 to
        // about 1.64e5.
        if (std::string(rbasis) == "Cat-Wt") rate *= 0.8 * 1500.0 * (1 - 0.3) / 0.4;
        EXPECT_NEAR(run.holder.k("R1").v() / k, 1.0, 1e-12) << rbasis;
        EXPECT_NEAR(run.m().ADSEXPRESS.v(), 8.0, 1e-12) << rbasis;
        EXPECT_NEAR(run.holder.rate("R1").v() / rate, 1.0, 1e-5) << rbasis;  // its guard 0.00001 apart
        // The start is off by the guard, more than the residual check below allows, so the exact
        // value replaces it.
        Set(run.holder.rate("R1"), rate);
        size_t n = 0;
        for (const zkt::EquationRecord& e : run.m().Expressions().equations) {
            // Divided by 1 + |rate| because the two bases differ by a factor of 2100, and one
            // absolute limit would not suit both.
            EXPECT_NEAR(qxrec::Evaluate(e.tokens) / (1 + std::abs(rate)), 0.0, 1e-9) << rbasis << " " << e.name;
            ++n;
        }
        // The count keeps the loop from passing on a short or empty list; it is the 15 of the
        // first test, as the basis changes the form of the rate equation and not the number of
        // equations.
        EXPECT_EQ(n, 15u) << rbasis;
        run.session.Finish();
    }
}

// An automatic reverse constant: one equilibrium-constant model named after the same
// configuration, KREV started at K / (KEQ + 0.00001) and tied to K through KEQ.
TEST(LhhwRate, AutomaticReverseHoldsOneEquilibriumModel) {
    LhhwRun run(LhhwConfig({{{{"A", 1}}, {}}}, 1, true), kComponents, nullptr, [](Holder& h) {
        Concentrations(h);
        // Given before the model is built, because the starting value of KREV is derived from it.
        Set(h.keq("R1"), 20.0);
    });
    QX_LHHWRXNRATE& m = run.m();
    // An ASSERT, since the next line addresses element 1.
    ASSERT_EQ(m.EQUILCALC.ElementCount(), 1u);
    EXPECT_STREQ(static_cast<QX_StructureType&>(*m.EQUILCALC(1).IRXNCFG).v(), "CFG");
    EXPECT_EQ(m.DFC.v(), 1.0);
    // Unlike the irreversible case, the reverse term now has full weight.
    EXPECT_EQ(m.DFCREV.v(), 1.0);
    EXPECT_DOUBLE_EQ(run.holder.krev("R1").v(), run.holder.k("R1").v() / (20.0 + 0.00001));
    // The limit is looser than in HandWorkedRate because the start is used as it stands: with KEQ
    // = 20 the added 0.00001 leaves KREV * KEQ short of K by about 5e-7 of its value.
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        EXPECT_NEAR(qxrec::Evaluate(e.tokens) / (1 + std::abs(run.holder.rate("R1").v())), 0.0, 1e-6) << e.name;
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.missingElements, 0);
    // KREV times KEQ less K: the product form needs no division by KEQ, so no small addend appears
    // here as it does in the starting value.
    EXPECT_EQ(Shape(r, "QX_Eqn21"), (Names{"op:20", "op:21", "(\"R1\")", "(\"R1\")", "(\"R1\")"}));
}

}  // namespace
