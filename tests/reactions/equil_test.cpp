// The equilibrium-constant model and the equilibrium rate law: members and defaults, the
// statements each method and option chooses, token trees, and an equilibrium worked out by hand
// whose constant comes from the ideal-gas Gibbs energies of the stand-in property library.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

// The component names and their order are spelled out in the expected token lists and assignment
// lines below, so adding, renaming or reordering one means rewriting those lists.
const Names kComponents = {"ETHANE", "METHANE", "PROPANE"};
using Change = std::function<void(QX_QEVRXNCFG&)>;

// One equilibrium reaction R1: 2 ETHANE -> METHANE + PROPANE in the given phase, of class 1.
QX_QEVRXNCFG* EquilConfig(const Change& change = {}, const char* phase = "Vapor") {
    ConfigSpec spec;
    spec.components = kComponents;
    spec.classes = {"Equil"};
    spec.reactions = {{"R1", 1, 1, phase, {{"ETHANE", -2}, {"METHANE", 1}, {"PROPANE", 1}}, {}, {}, false, {}}};
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    cfg->RXNPARAM("R1").PROPOPTION.ExternalBind(&cfg->PROPOPTION);  // as the host binds the union
    // An empty Change is skipped, because calling an empty std::function throws. The change comes
    // after BuildConfig and the PROPOPTION binding, so it overrides what they set, and before
    // Settle, so Settle runs on the final options.
    if (change) change(*cfg);
    Settle(cfg, 2);
    return cfg;
}

// Option texts of the reaction (KEQMETHOD, HASIONS) and the configuration (PROPOPTION), and the
// class's USECONCPRODUCT ("false").
Change Options(std::vector<std::pair<std::string, std::string>> options) {
    // The list is captured by copy, because the returned Change is stored in the case tables and
    // runs long after the parameter is gone.
    return [options](QX_QEVRXNCFG& cfg) {
        QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM("R1");
        // A name that matches none of these is ignored without an error, so a misspelt option
        // leaves the default in place and the case tests something else.
        for (auto& [name, value] : options) {
            if (name == "KEQMETHOD") u.KEQMETHOD.SetUser(Text(value.c_str()));
            if (name == "HASIONS") u.HASIONS.SetUser(Text(value.c_str()));
            if (name == "PROPOPTION") cfg.PROPOPTION.SetUser(Text(value.c_str()));
            // Only the exact text "true" switches the product on; other texts switch it off.
            if (name == "USECONCPRODUCT") cfg.CLSPARAM(1).EQUIL(1).USECONCPRODUCT.SetUser(SUValue(value == "true"));
        }
    };
}

// Gives one entry per equation record rather than per statement, so a statement written "QX_Eqn2
// x3" contributes three entries.
Names Groups(const qxrec::Report& r) {
    Names out;
    for (auto& e : r.equations) out.push_back(std::to_string(e.group));
    return out;
}

// Procedure equation names with their call identifiers, one entry per statement.
Names CallStatements(QX_ModelType& m) {
    Names out;
    for (auto& call : Calls(m)) {
        // Cuts the bracketed index out of each call and keeps the identifier, so "NAME[...]#5"
        // becomes "NAME#5". Each call text needs a '[' before its '#': without a '#' substr
        // throws, and without a '[' the identifier would appear twice.
        const std::string s = call.substr(0, call.find('[')) + call.substr(call.find('#'));
        // Only neighbouring repeats merge. The calls made for three components collapse to one
        // entry, but a statement that came back after another one would be listed again.
        if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
}

// ---- equilibrium constant ----

using KeqRun = LawRun<QX_CALCKEQ>;

TEST(EquilibriumConstant, MembersDefaultsAndCorrelation) {
    KeqRun run(EquilConfig(), kComponents);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model CALCKEQ\tV8.0");
    EXPECT_EQ(MemberNames(r),
              (Names{"C_TO_K",       "GJ_TO_KJ",     "HR_TO_S", "R",   "CLSDIST", "ICFG",      "ICLS",    "IRXN",
                     "IRXNCFGMODEL", "IRXNCONCTYPE", "ISUBCLS", "KEQ", "LNKEQ",   "T",         "IRXNCFG", "P_REF",
                     "EPS",          "G_0",          "DG_0",    "ZEQ", "TEQ",     "STOIC_COEF"}));
    // Index 20 is TEQ in the list above; a member added ahead of it shifts this index.
    EXPECT_EQ(r.members[20].description, "Temperature at which equilibrium constant is computed");
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // The correlation method leaves the composition unassigned (no statement 11).
    EXPECT_EQ(Lines(r),
              (Names{"1 C_TO_K real 273.15", "2 GJ_TO_KJ real 1e+06", "3 HR_TO_S real 3600", "4 R real 8.31433",
                     "5 P_REF real 1.01325", "6 EPS real 1e-08", "7 ZEQ(\"ETHANE\").SPEC spec 4",
                     "7 ZEQ(\"METHANE\").SPEC spec 4", "7 ZEQ(\"PROPANE\").SPEC spec 4",
                     "8 STOIC_COEF(\"ETHANE\").SPEC spec 1", "8 STOIC_COEF(\"METHANE\").SPEC spec 1",
                     "8 STOIC_COEF(\"PROPANE\").SPEC spec 1", "9 STOIC_COEF(\"ETHANE\") real 0",
                     "9 STOIC_COEF(\"METHANE\") real 0", "9 STOIC_COEF(\"PROPANE\") real 0", "10 TEQ real 150"}));
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1", "LnKeqTermCorr", "KeqTermCorr"}));
    // The TEQ equation stands alone in group 1, and both equations for the constant are in group
    // 2.
    EXPECT_EQ(Groups(r), (Names{"1", "2", "2"}));
    const Names tk = {"op:19", "TEQ", "C_TO_K"};
    // Tokens are in prefix order, operator first. Four coefficient terms are added: a constant,
    // one divided by the absolute temperature, one multiplied by op:37 of it and one multiplied by
    // the temperature itself. The op:99 in front takes the smaller of that sum and the closing
    // int:35. The temperature tokens tk are spliced in three times, so the order of these inserts
    // is the order of the expression.
    Names ln = {"op:20", "(\"R1\")", "op:99", "op:19", "op:19", "KEQCOEF(1,1)", "op:22", "KEQCOEF(1,2)"};
    ln.insert(ln.end(), tk.begin(), tk.end());
    ln.insert(ln.end(), {"op:19", "op:21", "KEQCOEF(1,3)", "op:37"});
    ln.insert(ln.end(), tk.begin(), tk.end());
    ln.insert(ln.end(), {"op:21", "KEQCOEF(1,4)"});
    ln.insert(ln.end(), tk.begin(), tk.end());
    ln.push_back("int:35");
    EXPECT_EQ(Shape(r, "LnKeqTermCorr"), ln);
    EXPECT_EQ(Shape(r, "KeqTermCorr"), (Names{"op:20", "(\"R1\")", "op:99", "op:36", "(\"R1\")", "real:1e+15"}));
    EXPECT_EQ(Shape(r, "QX_Eqn1"), (Names{"op:20", "TEQ", "op:19", "", "DTEQ(1)"}));
}

TEST(EquilibriumConstant, MethodsChooseTheStatements) {
    struct Case {
        const char* name;
        Change change;
        Names statements;
        Names calls;
        bool composition;  // statement 11
    };
    // PROPOPTION "Simple" brings a rigorous method back to the correlation statements. Otherwise
    // HASIONS picks the Gibbs-energy or the electrolyte route, and an unknown method leaves only
    // the TEQ equation. One case spells "rigorous" in lower case, so it also checks that letter
    // case does not matter.
    const std::vector<Case> cases = {
        {"rigorous, simple properties",
         Options({{"KEQMETHOD", "Rigorous"}, {"PROPOPTION", "Simple"}}),
         {"QX_Eqn1", "LnKeqTermCorr", "KeqTermCorr"},
         {},
         false},
        {"Gibbs energies",
         Options({{"KEQMETHOD", "rigorous"}, {"HASIONS", "No"}}),
         {"QX_Eqn1", "QX_Eqn4[1_1]", "QX_Eqn4[1_2]", "QX_Eqn4[1_3]", "QX_Eqn5", "LnKeqTermRig", "QX_Eqn10"},
         {"QX_Eqn4#111489672"},
         true},
        {"electrolyte",
         Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "Yes"}}),
         {"QX_Eqn1", "QX_Eqn7 x3", "LnKeqTermRigElec[1]", "QX_Eqn10"},
         {"LnKeqTermRigElec#111490120"},
         true},
        {"no method", Options({{"KEQMETHOD", "Other"}}), {"QX_Eqn1"}, {}, false},
    };
    for (const Case& c : cases) {
        KeqRun run(EquilConfig(c.change), kComponents);
        EXPECT_EQ(CallStatements(run.m()), c.calls) << c.name;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.name << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        EXPECT_EQ(Statements(r), c.statements) << c.name;
        // Starts at 1 because equation 0 is the TEQ equation, which belongs to group 1; the rest
        // must be in group 2.
        for (size_t i = 1; i < r.equations.size(); ++i) EXPECT_EQ(r.equations[i].group, 2) << c.name;
        int composition = 0;
        for (auto& a : r.assignments) composition += a.ordinal == 11;
        // Statement 11 assigns once per component, so it shows up three times when the route needs
        // a composition and not at all otherwise.
        EXPECT_EQ(composition, c.composition ? 3 : 0) << c.name;
    }
}

TEST(EquilibriumConstant, ElectrolyteCoefficientsAndGibbsTokens) {
    // A component outside the reaction holds coefficient 0 (unary plus of its variable).
    QX_QEVRXNCFG* cfg = EquilConfig(Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "Yes"}}));
    KeqRun run(cfg, {"ETHANE", "METHANE", "PROPANE", "WATER"});
    qxrec::Report r = run.session.Finish();
    // The three reacting components get QX_Eqn7, which ties the coefficient to the reaction's
    // stoichiometry; WATER falls to QX_Eqn8.
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1", "QX_Eqn7 x3", "QX_Eqn8", "LnKeqTermRigElec[1]", "QX_Eqn10"}));
    EXPECT_EQ(Shape(r, "QX_Eqn8"), (Names{"op:1", "STOIC_COEF(\"WATER\")"}));
    EXPECT_EQ(Shape(r, "QX_Eqn7"), (Names{"op:20", "STOIC_COEF(\"ETHANE\")", "COEF(\"R1\")"}));

    KeqRun gibbs(EquilConfig(Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}})), kComponents);
    qxrec::Report g = gibbs.session.Finish();
    // The list opened by op:44 has one product per component and is closed by op:0. It is the same
    // sum GibbsConstant works out by hand as dg.
    EXPECT_EQ(Shape(g, "QX_Eqn5"),
              (Names{"op:20", "DG_0", "op:44", "op:21", "G_0(\"ETHANE\")", "COEF(\"R1\")", "op:21", "G_0(\"METHANE\")",
                     "COEF(\"R1\")", "op:21", "G_0(\"PROPANE\")", "COEF(\"R1\")", "op:0"}));
    // In prefix order this is min(-(DG_0 * GJ_TO_KJ) / (R * (TEQ + C_TO_K)), 35), the expression
    // GibbsConstant evaluates for lnk.
    EXPECT_EQ(Shape(g, "LnKeqTermRig"), (Names{"op:20", "(\"R1\")", "op:99", "op:15", "op:22", "op:21", "DG_0",
                                               "GJ_TO_KJ", "op:21", "R", "op:19", "TEQ", "C_TO_K", "int:35"}));
}

// The Gibbs-energy route: the stand-in procedure's Gibbs energies at TEQ = T + DTEQ(1), their
// stoichiometric sum, ln K = -DG_0 GJ_TO_KJ / (R (TEQ + 273.15)) and K; every residual vanishes.
double GibbsConstant(double t, double dteq, double* lnkOut = nullptr) {
    KeqRun run(EquilConfig([&](QX_QEVRXNCFG& cfg) {
                   Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}})(cfg);
                   cfg.RXNPARAM("R1").DTEQ(1).SetUser(SUValue(dteq));
               }),
               kComponents, nullptr, [&](Holder& h) { Set(h.t, t); });
    QX_CALCKEQ& m = run.m();
    // TEQ has to be in place before SolveProcedures, because the Gibbs energies it fills in are
    // taken at that temperature.
    Set(m.TEQ, t + dteq);
    SolveProcedures(m);
    const double dg = -2 * m.G_0("ETHANE").v() + m.G_0("METHANE").v() + m.G_0("PROPANE").v();
    // With t = 150 and dteq = 10 the temperature is 433.15 and the divisor about 3601.35, so a dg
    // of -0.01 would give ln K of about 2.78.
    const double lnk = std::min(-(dg * 1e6) / (8.31433 * (t + dteq + 273.15)), 35.0);
    // This cap takes hold before the one on ln K: ln(1e15) is about 34.54, so between 34.54 and 35
    // K stays at 1e15 while ln K still grows.
    const double k = std::min(std::exp(lnk), 1e15);
    Set(m.DG_0, dg);
    Set(run.holder.lnkeq("R1"), lnk);
    Set(run.holder.keq("R1"), k);
    // The seven equations are TEQ, three Gibbs energies, DG_0, ln K and K.
    EXPECT_EQ(ExpectResidualsVanish(m, 1 + std::abs(lnk), 1e-12, "Gibbs route"), 7u);
    // Guards against a trivial pass: the coefficients -2, 1 and 1 add up to zero, so equal
    // energies for all components would give dg = 0 and K = 1 whatever the temperature.
    EXPECT_NE(m.G_0("ETHANE").v(), m.G_0("METHANE").v());
    if (lnkOut) *lnkOut = lnk;
    run.session.Finish();
    return k;
}

TEST(EquilibriumConstant, GibbsRouteWorkedByHand) {
    double lnk = 0;
    const double k = GibbsConstant(150.0, 10.0, &lnk);
    EXPECT_GT(lnk, 1.0);  // methane and propane are favoured over ethane
    // Staying under the cap matters for the next check too, since log(K) equals ln K only while
    // neither value is capped.
    EXPECT_LT(lnk, 35.0);
    EXPECT_NEAR(std::log(k), lnk, 1e-12);
}

// A correlation above 35 is capped there, and K at 1e15.
TEST(EquilibriumConstant, CorrelationCaps) {
    // The constant term alone is 50, which pushes the sum over 35. Since exp(35) is about 1.59e15,
    // K then runs into its own cap as well.
    KeqRun run(EquilConfig([](QX_QEVRXNCFG& cfg) { cfg.RXNPARAM("R1").KEQCOEF(1, 1).SetUser(SUValue(50.0)); }),
               kComponents);
    Set(run.m().TEQ, 150.0);
    Set(run.holder.lnkeq("R1"), 35.0);
    Set(run.holder.keq("R1"), 1e15);
    // The three equations are TEQ, ln K and K.
    EXPECT_EQ(ExpectResidualsVanish(run.m(), 1e15, 1e-15, "caps"), 3u);
    run.session.Finish();
}

// ---- equilibrium rate law ----

using EquilRun = LawRun<QX_EQUILRXNRATE>;

TEST(EquilibriumRate, MembersDefaultsAndConcentrationProduct) {
    EquilRun run(EquilConfig(), kComponents, nullptr, [](Holder& h) { Set(h.keq("R1"), 7.5); });
    QX_EQUILRXNRATE& m = run.m();
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"ETHANE\", \"METHANE\", \"PROPANE\"}");
    // The nested equilibrium-constant model must refer to the same configuration structure as the
    // rate law that contains it.
    EXPECT_STREQ(static_cast<QX_StructureType&>(*m.EQUILCALC.IRXNCFG).v(), "CFG");
    EXPECT_EQ(m.A("METHANE").CurrSpec(), 1);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model EQUILRXNRATE\tV8.0");
    const Names members = MemberNames(r);
    ASSERT_EQ(members.size(), 29u);
    // Only the members from index 14 on are compared by name; the fourteen before them are covered
    // by the count of 29 alone.
    EXPECT_EQ(Names(members.begin() + 14, members.end()),
              (Names{"Z", "IRXNCFG", "P_REF", "EPS", "ZEQ", "FUGA_COEFF_VAP", "FUGA_COEFF_LIQ", "A", "GAMMA",
                     "ACTIVECOMPS", "COMPDRVFORCETERM", "CONCUSER", "EQUILCALC", "CONCPROD", "SOLMODE"}));
    EXPECT_EQ(r.members[24].description, "Driving force contribution of a component");
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    std::map<int32_t, int> ordinals;
    for (auto& a : r.assignments) ++ordinals[a.ordinal];
    // Ordinals 3 to 8 assign once per component, and those in the next loop once in total.
    // Ordinals 10, 11 and 15 are not checked here.
    for (int32_t o = 3; o <= 8; ++o) EXPECT_EQ(ordinals[o], 3) << o;
    for (int32_t o : {1, 2, 9, 12, 13, 14, 16}) EXPECT_EQ(ordinals[o], 1) << o;
    // operator[] creates a zero entry for an ordinal that never occurred, so a missing one
    // compares equal to 0.
    for (int32_t o : {17, 18, 19, 20, 21, 22}) EXPECT_EQ(ordinals[o], 0) << o;
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1[1]", "QX_Eqn2 x3", "QX_Eqn3", "SSEquilRate", "DynEquilRate"}));
    EXPECT_EQ(Groups(r), (Names{"1", "2", "2", "2", "2", "3", "3"}));
    // The pair shares one equation number under one condition.
    ASSERT_EQ(r.conditions.size(), 1u);
    EXPECT_EQ(r.conditions[0].label, "QX_If10");
    EXPECT_EQ(r.conditions[0].level, 1);
    EXPECT_EQ(r.conditions[0].tokens, (Names{"op:10", "op:39", "op:19", "real:-1", "var:SOLMODE", "real:1e-05"}));
    // Records 5 and 6 are SSEquilRate and DynEquilRate, the two alternatives under the condition,
    // so they carry one index, and the condition's first equation is that index.
    EXPECT_EQ(r.equations[5].index, r.equations[6].index);
    EXPECT_EQ(r.conditions[0].first, r.equations[5].index);
    // Each factor is max(concentration, 1e-35) raised to its stoichiometric coefficient. The floor
    // keeps ETHANE, whose exponent is -2, from dividing by zero when its concentration is 0.
    EXPECT_EQ(Shape(r, "QX_Eqn3"),
              (Names{"op:20", "CONCPROD", "op:45", "op:24", "op:98", "CONCUSER(\"ETHANE\")", "real:1e-35",
                     "COEF(\"R1\")", "op:24", "op:98", "CONCUSER(\"METHANE\")", "real:1e-35", "COEF(\"R1\")", "op:24",
                     "op:98", "CONCUSER(\"PROPANE\")", "real:1e-35", "COEF(\"R1\")", "op:0"}));
    // Reads as rate = K * (constant - CONCPROD) / max(constant, 1e-5), where the floor keeps a
    // vanishing equilibrium constant out of the divisor.
    EXPECT_EQ(Shape(r, "DynEquilRate"), (Names{"op:20", "(\"R1\")", "op:22", "op:21", "K", "op:20", "(\"R1\")",
                                               "CONCPROD", "op:98", "(\"R1\")", "real:1e-05"}));
}

TEST(EquilibriumRate, OptionsChooseTheStatements) {
    struct Case {
        const char* name;
        Change change;
        const char* phase;
        const char* powMethod;
        Names statements;
        Names calls;
    };
    // The phase picks vapour or liquid fugacity coefficients, while ions switch to activity
    // coefficients even in a vapour. "Procedure" powers add a called statement per component ahead
    // of the product. Without the concentration product, one steady equation and EquilRate or
    // EquilRateRig replace the SSEquilRate and DynEquilRate pair.
    const std::vector<Case> cases = {
        {"correlation, procedure powers",
         {},
         "Vapor",
         "Procedure",
         {"QX_Eqn2 x3", "QX_Eqn4[1] x3", "QX_Eqn5", "SSEquilRate", "DynEquilRate"},
         {"QX_Eqn1#112750528", "QX_Eqn4#112751232"}},
        {"rigorous vapour, no product",
         Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}, {"USECONCPRODUCT", "false"}}),
         "Vapor",
         nullptr,
         {"QX_Eqn6 x3", "VapFugCoef[1_1]", "VapFugCoef[1_2]", "VapFugCoef[1_3]", "VapAct x3", "QX_Eqn18",
          "EquilRateRig"},
         {"QX_Eqn1#112750528", "VapFugCoef#112751872"}},
        {"rigorous, simple properties, no product",
         Options({{"KEQMETHOD", "Rigorous"}, {"PROPOPTION", "Simple"}, {"USECONCPRODUCT", "false"}}),
         "Vapor",
         nullptr,
         {"QX_Eqn2 x3", "QX_Eqn20", "EquilRate"},
         {"QX_Eqn1#112750528"}},
        {"rigorous second liquid",
         Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}}),
         "Liquid2",
         nullptr,
         {"QX_Eqn6 x3", "LiqFugCoef[1_1]", "LiqFugCoef[1_2]", "LiqFugCoef[1_3]", "LiqAct x3", "QX_Eqn13", "SSEquilRate",
          "DynEquilRate"},
         {"QX_Eqn1#112750528", "LiqFugCoef#112752064"}},
        {"rigorous with ions, procedure powers",
         Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "Yes"}}),
         "Vapor",
         "Procedure",
         {"QX_Eqn6 x3", "ActCoeff[1_1]", "ActCoeff[1_2]", "ActCoeff[1_3]", "ElecAct x3", "QX_Eqn14[1] x3", "QX_Eqn15",
          "SSEquilRate", "DynEquilRate"},
         {"QX_Eqn1#112750528", "ActCoeff#112752256", "QX_Eqn14#112752704"}},
        {"no method, no product",
         Options({{"KEQMETHOD", "Other"}, {"USECONCPRODUCT", "false"}}),
         "Vapor",
         nullptr,
         {"QX_Eqn20", "EquilRate"},
         {"QX_Eqn1#112750528"}},
    };
    for (const Case& c : cases) {
        EquilRun run(EquilConfig(c.change, c.phase), kComponents, c.powMethod);
        EXPECT_EQ(CallStatements(run.m()), c.calls) << c.name;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.name << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        Names statements = Statements(r);
        // Has to be an ASSERT, because erasing begin() of an empty vector is undefined.
        ASSERT_FALSE(statements.empty()) << c.name;
        statements.erase(statements.begin());  // the solution mode
        EXPECT_EQ(statements, c.statements) << c.name;
        EXPECT_EQ(r.conditions.size(), 1u) << c.name;
    }
}

TEST(EquilibriumRate, RateFormTokens) {
    EquilRun run(EquilConfig(Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}, {"USECONCPRODUCT", "false"}})),
                 kComponents);
    qxrec::Report r = run.session.Finish();
    ASSERT_EQ(r.conditions.size(), 1u);
    EXPECT_EQ(r.conditions[0].label, "QX_If12");
    // Product side: components with positive coefficients, each activity floored at 1e-35.
    const Names ppr = {"op:45", "op:24", "op:98",          "A(\"METHANE\")", "real:1e-35",   "COEF(\"R1\")",
                       "op:24", "op:98", "A(\"PROPANE\")", "real:1e-35",     "COEF(\"R1\")", "op:0"};
    // Reactant side: op:15 negates the coefficient, so ETHANE's -2 becomes the exponent 2 and the
    // reactants need no division.
    const Names pre = {"op:45", "op:24", "op:98", "A(\"ETHANE\")", "real:1e-35", "op:15", "COEF(\"R1\")", "op:0"};
    const Names km = {"op:98", "(\"R1\")", "real:1e-05"};
    Names then = {"op:20", "op:22"};
    then.insert(then.end(), ppr.begin(), ppr.end());
    then.insert(then.end(), km.begin(), km.end());
    then.insert(then.end(), pre.begin(), pre.end());
    // The steady form sets products / max(constant, 1e-5) equal to reactants; the rate itself does
    // not appear in it.
    EXPECT_EQ(Shape(r, "QX_Eqn18"), then);
    Names rate = {"op:20", "(\"R1\")", "op:21", "K", "op:20"};
    rate.insert(rate.end(), pre.begin(), pre.end());
    rate.push_back("op:22");
    rate.insert(rate.end(), ppr.begin(), ppr.end());
    rate.insert(rate.end(), km.begin(), km.end());
    // The same two sides as a rate: K * (reactants - products / max(constant, 1e-5)).
    EXPECT_EQ(Shape(r, "EquilRateRig"), rate);
    EXPECT_EQ(Shape(r, "VapAct"), (Names{"op:20", "A(\"ETHANE\")", "op:22", "op:21", "op:21",
                                         "FUGA_COEFF_VAP(\"ETHANE\")", "", "ZEQ(\"ETHANE\")", "P_REF"}));
}

// 2 ETHANE -> METHANE + PROPANE in an ideal gas at 150 C and 2 bar, its constant K from the
// Gibbs-energy route at 160 C: with activities a = P z / P_REF the composition z_E = 1 / (1 + 2
// sqrt(K)), z_M = z_P = sqrt(K) z_E is at equilibrium, so CONCPROD = K, the rate is 0, and the
// residuals of both branches vanish.
TEST(EquilibriumRate, EquilibriumWorkedByHand) {
    const double k = GibbsConstant(150.0, 10.0);
    // Two moles give two moles, so P / P_REF cancels and K = z_M z_P / z_E^2; the fractions adding
    // up to 1 then fix z_E. For K = 4, z_E = 0.2 and z_M = z_P = 0.4, and 0.4 * 0.4 / 0.04 = 4.
    const double ze = 1 / (1 + 2 * std::sqrt(k)), zm = std::sqrt(k) * ze;
    const std::map<std::string, double> z = {{"ETHANE", ze}, {"METHANE", zm}, {"PROPANE", zm}};
    EquilRun run(EquilConfig(Options({{"KEQMETHOD", "Rigorous"}, {"HASIONS", "No"}})), kComponents, nullptr,
                 [&](Holder& h) {
                     Set(h.keq("R1"), k);
                     for (auto& [c, x] : z) Set(h.z("Vapor", c.c_str()), x);
                 });
    QX_EQUILRXNRATE& m = run.m();
    SolveProcedures(m);
    EXPECT_EQ(m.FUGA_COEFF_VAP("ETHANE").v(), 1.0);
    for (auto& [c, x] : z) {
        EXPECT_EQ(m.ZEQ(c.c_str()).v(), x);  // started from the phase's fractions
        // Pressure over P_REF times the fraction; the fugacity coefficient drops out because it
        // was just checked to be 1.
        Set(m.A(c.c_str()), 2.0 * x / 1.01325);
    }
    Set(m.CONCPROD, k);
    Set(run.holder.rate("R1"), 0.0);
    // The thirteen are the solution mode, three equations each for composition, fugacity
    // coefficient and activity, the product, and both rate branches.
    EXPECT_EQ(ExpectResidualsVanish(m, 1 + k, 1e-12, "equilibrium"), 13u);
    // Away from equilibrium the rate drives the reaction at the class's rate constant (1000).
    Set(m.CONCPROD, 0.5 * k);
    const zkt::EquationRecord* dyn = nullptr;
    // The pointer refers into the model's own equation list, so it is used before Finish is
    // called.
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (e.name == "DynEquilRate") dyn = &e;
    ASSERT_NE(dyn, nullptr);
    // The driving force is (K - 0.5 K) / K = 0.5, so the expected rate is 500 whatever K is.
    Set(run.holder.rate("R1"), 1000.0 * 0.5 * k / k);
    EXPECT_NEAR(qxrec::Evaluate(dyn->tokens), 0.0, 1e-9);
    run.session.Finish();
}

}  // namespace
