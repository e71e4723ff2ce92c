// The concentration conversion and the power-law rate law: members, defaults, the statements each
// option chooses (labels, groups, conditions, call identifiers), token trees and residuals that
// vanish at a consistent state.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

// ---- mole fractions to concentrations ----

// A conversion model with its references bound to a holder's temperature, pressure and one
// configuration model whose molar weights the mass bases read.
struct ConcRun {
    // Builds the run in dependency order. The references are bound before the model joins the
    // globals, and the configuration model gets its own component set before MWS is sized over it,
    // so each component has a molar weight element when Run evaluates the conversion. A null basis
    // or phase leaves that member at its default.
    ConcRun(const char* basis, const char* phase, const Names& components = {"A", "Water"})
        : session(Make<QX_MF2CONC>) {
        models.SetDim(one);
        one.SetUser(QX_IntSetValue(1, 1));
        icfg.SetUser(SUValue(int32_t{1}));
        // The model receives the addresses of this object's members, so values set later on run.p,
        // run.t or run.models are what its equations read. The run must therefore stay in place
        // while its session is in use.
        m().ICFG.ExternalBind(&icfg);
        m().IRXNCFGMODEL.ExternalBind(&models);
        m().P.ExternalBind(&p);
        m().T.ExternalBind(&t);
        if (basis) m().CBASIS.SetUser(Text(basis));
        if (phase) m().PHASE.SetUser(Text(phase));
        session.Globals().Bind(&m());
        session.SetComponents(components);
        models(1).Components().Reset(TextSet(components));
        models(1).MWS.SetDim(models(1).Components());
        session.Run();
    }
    // The cast holds because the session was created with Make<QX_MF2CONC>; changing one means
    // changing the other.
    QX_MF2CONC& m() { return static_cast<QX_MF2CONC&>(session.Container()); }
    qxrec::Session session;
    QX_INTEGERSET one;
    QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL> models;
    QX_INTEGERPARAMETER icfg;
    QX_PRESSURE p;
    QX_TEMPERATURE t;
};

TEST(ConcentrationConversion, MembersAndDefaults) {
    ConcRun run(nullptr, nullptr);
    EXPECT_EQ(run.m().CONC.ElementCount(), 2u);
    EXPECT_EQ(run.m().GAMMA.ElementCount(), 2u);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model MF2CONC\tV8.0");
    // Order matters here: the description checks below pick members by position, for example 2 for
    // WATERID, 8 for PHASE and 9 for CBASIS. A member inserted earlier shifts all of them.
    EXPECT_EQ(MemberNames(r),
              (Names{"BAR_TO_N_M2", "KMOLE_TO_MOLE", "WATERID", "ICFG", "IRXNCFGMODEL", "P", "T", "P_REF", "PHASE",
                     "CBASIS", "Z", "CONC", "RHO", "MW", "FUGA_COEFF_VAP", "FUGA_COEFF_LIQ", "GAMMA"}));
    EXPECT_EQ(r.members[2].description, "Water component ID");
    EXPECT_EQ(r.members[8].description, "Phase of Conc");
    EXPECT_EQ(r.members[9].description, "Concentration basis used in Conc");
    EXPECT_TRUE(r.members[0].nullDescription);
    // The leading number is not the member's position: P_REF is the eighth member but carries
    // number 4.
    EXPECT_EQ(Lines(r), (Names{"1 BAR_TO_N_M2 real 1e+05", "2 KMOLE_TO_MOLE real 1000", "3 WATERID text Water",
                               "4 P_REF real 1.01325"}));
    EXPECT_EQ(r.equationCount, 0);  // no basis: no branch of the chain
    EXPECT_EQ(r.missingElements, 0);
}

TEST(ConcentrationConversion, EachBasisChoosesItsBranch) {
    // One row gives the inputs and everything expected from them. In statements, neighbouring
    // equal names fold into one entry with a count, so two mole fraction equations read "QX_Eqn1
    // x2", while molality alternates its two branches for each component and cannot fold.
    struct Case {
        const char* basis;
        const char* phase;
        Names components;
        Names statements;
        Names calls;
    };
    // The rows also fix how text is matched. Case is ignored ("mass FRACTION", "VAPOR"), "Liquid1"
    // takes a liquid branch of its own, and an unknown basis such as "Molarities" yields no
    // equations. The two molal bases need a water component, so {"A", "B"} or {"A"} alone gives
    // nothing.
    const std::vector<Case> cases = {
        {"Mole fraction", nullptr, {"A", "Water"}, {"QX_Eqn1 x2"}, {}},
        {"mass FRACTION", nullptr, {"A", "Water"}, {"QX_Eqn2 x2"}, {}},
        {"molarity", nullptr, {"A", "Water"}, {"QX_Eqn3 x2"}, {}},
        {"Molality", nullptr, {"A", "Water"}, {"QX_Eqn4", "QX_Eqn5", "QX_Eqn4", "QX_Eqn5"}, {}},
        {"Molality", nullptr, {"A", "B"}, {}, {}},
        {"Partial pressure", nullptr, {"A", "Water"}, {"QX_Eqn6 x2"}, {}},
        {"Mass concentration", nullptr, {"A", "Water"}, {"QX_Eqn7 x2"}, {}},
        {"Mole gamma",
         nullptr,
         {"A", "Water"},
         {"QX_Eqn8[1_1]", "QX_Eqn8[1_2]", "QX_Eqn9 x2"},
         {"QX_Eqn8#111482120", "QX_Eqn8#111482120"}},
        {"Molal gamma",
         nullptr,
         {"A", "Water"},
         {"QX_Eqn10[1_1]", "QX_Eqn10[1_2]", "QX_Eqn11", "QX_Eqn12", "QX_Eqn11", "QX_Eqn12"},
         {"QX_Eqn10#111482376", "QX_Eqn10#111482376"}},
        {"Molal gamma", nullptr, {"A"}, {}, {}},
        {"Fugacity", "VAPOR", {"A"}, {"QX_Eqn13[1_1]", "QX_Eqn14"}, {"QX_Eqn13#111482824"}},
        {"Fugacity", "Liquid1", {"A"}, {"QX_Eqn15[1_1]", "QX_Eqn16"}, {"QX_Eqn15#111483016"}},
        {"Activity", "Vapor", {"A"}, {"QX_Eqn17[1_1]", "QX_Eqn18"}, {"QX_Eqn17#111483336"}},
        {"Activity", "Liquid", {"A"}, {"QX_Eqn19[1_1]", "QX_Eqn20"}, {"QX_Eqn19#111483528"}},
        {"Molarities", nullptr, {"A"}, {}, {}},
    };
    for (const Case& c : cases) {
        ConcRun run(c.basis, c.phase, c.components);
        Names calls;
        // Drops the bracketed indices but keeps the call identifier: "QX_Eqn8[1_1]#111482120"
        // becomes "QX_Eqn8#111482120". An entry without '#' would make the second substr throw, so
        // the test relies on each call carrying an identifier.
        for (auto& call : Calls(run.m())) calls.push_back(call.substr(0, call.find('[')) + call.substr(call.find('#')));
        EXPECT_EQ(calls, c.calls) << c.basis;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.basis << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.basis;
        EXPECT_EQ(Statements(r), c.statements) << c.basis;
        for (auto& e : r.equations) EXPECT_EQ(e.group, 1) << c.basis << " " << e.name;
    }
}

TEST(ConcentrationConversion, MolalForms) {
    // The water component is the one that WATERID names: none of A and B; the flowsheet names H2O.
    ConcRun run("Molal gamma", nullptr, {"A", "B"});
    EXPECT_EQ(run.session.Finish().equationCount, 0);
    ConcRun water("Molal gamma", nullptr, {"A", "H2O"});
    EXPECT_GT(water.session.Finish().equationCount, 0);

    ConcRun molality("Molality", nullptr);
    qxrec::Report r = molality.session.Finish();
    // There is one condition for each component, A and Water, although both test the same water
    // fraction.
    ASSERT_EQ(r.conditions.size(), 2u);
    EXPECT_EQ(r.conditions[0].label, "QX_If5");
    EXPECT_EQ(r.conditions[0].level, 1);
    EXPECT_EQ(r.conditions[0].tokens, (Names{"op:9", "var:Z(\"Water\")", "int:0"}));
    // Both branches of a component share one equation number.
    EXPECT_EQ(r.equations[0].index, r.equations[1].index);
    EXPECT_EQ(r.conditions[0].first, r.equations[0].index);
    // Tokens stand in prefix order, an operator before its operands. The first op:21 joins Z("A")
    // with KMOLE_TO_MOLE, the second joins water's fraction with its molar weight, and op:22
    // divides the former by the latter. That divisor is why the equation sits under a condition on
    // Z("Water").
    EXPECT_EQ(r.equations[0].tokens,
              (Names{"op:20", "var:CONC(\"A\")", "op:22", "op:21", "var:Z(\"A\")", "var:KMOLE_TO_MOLE", "op:21",
                     "var:Z(\"Water\")", "var:(1).MWS(\"Water\")"}));
    // The other branch uses only the component's fraction and RHO, so it needs no division by the
    // water fraction and stays defined when that is zero.
    EXPECT_EQ(r.equations[1].tokens, (Names{"op:20", "var:CONC(\"A\")", "op:21", "var:Z(\"A\")", "var:RHO"}));

    ConcRun gamma("Molal gamma", nullptr);
    qxrec::Report g = gamma.session.Finish();
    ASSERT_EQ(g.conditions.size(), 2u);
    EXPECT_EQ(g.conditions[1].label, "QX_If10");
    // QX_Eqn11 occurs once per component; the tokens expected below are those of A, the first of
    // them. The assertion on the pointer has to come before it is dereferenced.
    const qxrec::EquationReport* e11 = Named(g, "QX_Eqn11");
    ASSERT_NE(e11, nullptr);
    EXPECT_EQ(e11->tokens,
              (Names{"op:20", "var:CONC(\"A\")", "op:22", "op:21", "var:GAMMA(\"A\")", "op:21", "var:Z(\"A\")",
                     "var:KMOLE_TO_MOLE", "op:21", "var:Z(\"Water\")", "var:(1).MWS(\"Water\")"}));
}

// Every form holds at the concentrations it defines.
TEST(ConcentrationConversion, ResidualsVanishAtTheirConcentrations) {
    // The molal bases are left out: they report both branches for each component, four plain
    // equations instead of the two counted below. Mole gamma is left out too, and GAMMA is not set
    // here. The phase is "Vapor" throughout, so fugacity and activity read FUGA_COEFF_VAP.
    const std::vector<const char*> bases = {"Mole fraction",      "Mass fraction", "Molarity", "Partial pressure",
                                            "Mass concentration", "Fugacity",      "Activity"};
    for (const char* basis : bases) {
        ConcRun run(basis, "Vapor");
        QX_MF2CONC& m = run.m();
        const std::map<std::string, double> z = {{"A", 0.3}, {"Water", 0.7}};
        const std::map<std::string, double> mws = {{"A", 44.0}, {"Water", 18.0}};
        // The mixture weight must agree with the fractions and weights above it: 0.3 * 44 + 0.7 *
        // 18 = 25.8. The mass fraction form holds only for that value.
        const double rho = 12.0, mw = 0.3 * 44 + 0.7 * 18, p = 3.0, phi = 0.9;
        Set(run.p, p);
        Set(m.RHO, rho);
        Set(m.MW, mw);
        for (auto& [c, x] : z) {
            const double w = mws.at(c);
            Set(m.Z(c.c_str()), x);
            Set(run.models(1).MWS(c.c_str()), w);
            Set(m.FUGA_COEFF_VAP(c.c_str()), phi);
            // For A this gives 0.3 as mole fraction, 0.3 * 44 / 25.8 = 0.512 as mass fraction, 3.6
            // as molarity, 90000 as partial pressure, 158.4 as mass concentration, 81000 as
            // fugacity and 0.81 / 1.01325 = 0.799 as activity. The factor 1e5 matches BAR_TO_N_M2
            // and 1.01325 matches P_REF.
            const std::map<std::string, double> conc = {{"Mole fraction", x},
                                                        {"Mass fraction", x * w / mw},
                                                        {"Molarity", x * rho},
                                                        {"Partial pressure", x * p * 1e5},
                                                        {"Mass concentration", x * rho * w},
                                                        {"Fugacity", phi * p * x * 1e5},
                                                        {"Activity", phi * p * x / 1.01325}};
            Set(m.CONC(c.c_str()), conc.at(basis));
        }
        size_t n = 0;
        for (const zkt::EquationRecord& e : m.Expressions().equations) {
            // Names with a bracket, such as QX_Eqn13[1_1], belong to procedure calls. They are
            // skipped, and the fugacity coefficients keep the value set by hand above.
            if (e.name.find('[') != std::string::npos) continue;
            // The residual is divided by the size of A's concentration, because at 90000 the
            // rounding of a double alone is larger than 1e-12. Water's equation uses the same
            // scale.
            EXPECT_NEAR(qxrec::Evaluate(e.tokens) / (1 + std::abs(m.CONC("A").v())), 0.0, 1e-12) << basis;
            ++n;
        }
        // Two components must give two plain equations; without this count a basis that produced
        // none would pass the loop unnoticed.
        EXPECT_EQ(n, 2u) << basis;
        run.session.Finish();
    }
}

// ---- power-law rate law ----

// One reaction R1: A + B -> C in the vapour, exponents 1 and 2, optionally reversible with C as its
// reverse component.
QX_QEVRXNCFG* PowerLawConfig(bool reversible, const std::function<void(QX_QEVRXNPARAMUNION&)>& change) {
    ConfigSpec spec;
    spec.components = {"A", "B", "C"};
    spec.classes = {"PowerLaw"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", -1}, {"C", 1}}, {{"A", 1}, {"B", 2}}, {}, reversible, {}}};
    spec.extra = [&](QX_QEVRXNCFG& cfg) {
        // The reverse set holds A as well as C. Together with the forward components A and B it
        // yields three distinct active components, which is why the reversible cases below expect
        // "QX_Eqn6 x3".
        if (reversible) cfg.RXNPARAM("R1").ACTIVECOMPSREV.SetUser(TextSet({"C", "A"}));
    };
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    QX_QEVRXNPARAMUNION& u = cfg->RXNPARAM("R1");
    if (reversible) {
        // The reverse exponents are sized over ACTIVECOMPSREV, so the set must be filled before
        // this line and the two elements can be assigned only after it.
        u.EXPONENTREV.SetDim(u.ACTIVECOMPSREV);
        u.EXPONENTREV("C").SetUser(SUValue(1.0));
        u.EXPONENTREV("A").SetUser(SUValue(0.5));
    }
    // The caller's changes come after the defaults, so they win, and before Settle, so that the
    // configuration settles with them. An empty function is skipped.
    if (change) change(u);
    Settle(cfg, 2);
    return cfg;
}

// The holder of a power-law rate law: the rate-model members its references are bound to.
struct RateRun {
    // Sets up the rate law alone, without the rate model that would normally surround it: the
    // arrays, selectors and temperature it refers to are members of this struct. The change
    // reaches the configuration first, while cfg is initialised, so the law sees the final options
    // in its first run.
    explicit RateRun(bool reversible = false, const std::function<void(QX_QEVRXNPARAMUNION&)>& change = {},
                     const char* powMethod = nullptr)
        : cfg(PowerLawConfig(reversible, change)), session(Make<QX_POWERLAWRXNRATE>) {
        one.SetUser(QX_IntSetValue(1, 1));
        phases.SetUser(TextSet({"Vapor"}));
        // The pointer loop works because these four arrays share one type. All arrays over RXNSET
        // get one element, "R1", as the configuration has a single reaction.
        for (auto* a : {&k, &krev, &term, &termrev}) a->SetDim(cfg->RXNSET);
        keq.SetDim(cfg->RXNSET);
        rate.SetDim(cfg->RXNSET);
        cateff.SetDim(phases);
        holdup.SetDim(phases);
        models.SetDim(one);
        drv.SetDim(one);
        // The conversion model needs its component set before SetDims sizes its members over it.
        drv(1).Components().Reset(TextSet({"A", "B", "C"}));
        drv(1).SetDims();
        if (powMethod) models(1).POWMETHOD.SetUser(Text(powMethod));
        Set(models(1).EPSPOW, 1e-4);
        icfg.SetUser(SUValue(int32_t{1}));
        irxn.SetUser(Text("R1"));
        QX_POWERLAWRXNRATE& r = m();
        r.ICFG.ExternalBind(&icfg);
        // One parameter serves both selectors. That works because models and drv each hold just
        // element 1; a test with several concentration types would need a separate parameter.
        r.IRXNCONCTYPE.ExternalBind(&icfg);
        r.IRXN.ExternalBind(&irxn);
        r.IRXNCFGMODEL.ExternalBind(&models);
        r.DRVFORCE.ExternalBind(&drv);
        r.K.ExternalBind(&k);
        r.KREV.ExternalBind(&krev);
        r.KEQ.ExternalBind(&keq);
        r.DRVFORCETERM.ExternalBind(&term);
        r.DRVFORCETERMREV.ExternalBind(&termrev);
        r.RATE.ExternalBind(&rate);
        r.CATEFF.ExternalBind(&cateff);
        r.HOLDUP.ExternalBind(&holdup);
        r.T.ExternalBind(&t);
        Set(t, 150.0);
        // The configuration is registered under "CFG" before the law's IRXNCFG names it, since the
        // law refers to its configuration by that name.
        session.Globals().AddStructure("CFG", cfg);
        r.IRXNCFG.SetUser(Text("CFG"));
        session.Globals().Bind(&r);
        session.SetComponents({"A", "B", "C"});
        session.Run();
        // The equilibrium-constant model made in this run is sized and assigned as the host does.
        session.SetComponents({"A", "B", "C"});
        SizeAll(&r);
        session.Run();
    }
    QX_POWERLAWRXNRATE& m() { return static_cast<QX_POWERLAWRXNRATE&>(session.Container()); }
    QX_QEVRXNCFG* cfg;
    qxrec::Session session;
    QX_INTEGERSET one;
    QX_STRINGSET phases;
    // The law's assignments to K, KREV, DRVFORCETERM and DRVFORCETERMREV land in these arrays, so
    // the tests read run.k or run.krev to see results.
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> k, krev, term, termrev;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> keq;
    QX_ARRAY_S<QX_REACTION, QX_REACTION> rate;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> cateff, holdup;
    QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL> models;
    QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC> drv;
    QX_INTEGERPARAMETER icfg;
    QX_STRINGPARAMETER irxn;
    QX_TEMPERATURE t;
};

TEST(PowerLawRate, MembersAndIrreversibleDefaults) {
    RateRun run(false);
    QX_POWERLAWRXNRATE& m = run.m();
    EXPECT_EQ(m.EQUILCALC.ElementCount(), 0u);
    EXPECT_EQ(m.DFC.v(), 1.0);
    EXPECT_EQ(run.krev("R1").v(), 0.0);
    EXPECT_EQ(run.termrev("R1").v(), 0.0);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model POWERLAWRXNRATE\tV8.0");
    const Names members = MemberNames(r);
    // This has to be an assertion that stops the test: the slices and positions below reach up to
    // member 35.
    ASSERT_EQ(members.size(), 36u);
    EXPECT_EQ(Names(members.begin(), members.begin() + 5), (Names{"BAR_TO_N_M2", "C_TO_K", "HR_TO_S", "R", "CATEFF"}));
    EXPECT_EQ(Names(members.begin() + 26, members.end()),
              (Names{"IRXNCFG", "DFC", "DFCREV", "QX_EQUILCALC_SET1", "EQUILCALC", "COMPDRVFORCETERM",
                     "COMPDRVFORCETERMREV", "ACTIVECOMPS", "CONCUSER", "DRVSCALE"}));
    EXPECT_EQ(r.members[3].description, "Ideal gas constant (kJ/kmol/k)");
    EXPECT_EQ(r.members[32].description, "Reverse driving force contribution for a component");
    EXPECT_EQ(r.members[34].description, "Concentration in user-specified units");
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    // Irreversible, standard powers, volume basis.
    EXPECT_EQ(Statements(r), (Names{"RateConstant", "QX_Eqn6 x2", "QX_Eqn8 x2", "DFTerm", "QX_Eqn20", "QX_Eqn21",
                                    "QX_Eqn22", "ReactionRate"}));
    Names groups;
    for (auto& e : r.equations) groups.push_back(std::to_string(e.group));
    // The ten equations fall into six groups: the rate constant, the two unit conversions, the two
    // powers, the driving force term, the three equations that close the irreversible case, and
    // the rate.
    EXPECT_EQ(groups, (Names{"1", "2", "2", "3", "3", "4", "5", "5", "5", "6"}));
    std::map<int32_t, int> ordinals;
    for (auto& a : r.assignments) ++ordinals[a.ordinal];
    for (int32_t o : {1, 2, 3, 4, 5, 6, 7, 11, 13, 14, 15, 21, 22, 31, 32, 33, 34}) EXPECT_GE(ordinals[o], 1) << o;
    // Indexing the map creates a zero for an ordinal that was not sent, which is what these
    // expect: they belong to options this run does not choose. Ordinals in neither list, such as 9
    // or 12, are left unchecked.
    for (int32_t o : {8, 16, 17, 20, 23, 26, 28, 29, 30, 35}) EXPECT_EQ(ordinals[o], 0) << o;
}

// The holder's arrays are unnamed here, so their elements print as ("R1"); the union's parameters
// print with their path below the configuration, compared by their last name.
TEST(PowerLawRate, TokenTrees) {
    RateRun run(false);
    qxrec::Report r = run.session.Finish();
    auto shape = [&](const std::string& name) { return Shape(r, name); };
    // The subtree for the absolute temperature, T plus C_TO_K. It occurs twice in the rate
    // constant, as the base of the TEMP_EXP power and in the divisor of the exponential.
    const Names tk = {"op:19", "", "C_TO_K"};
    // The tree reads K = PRE_EXP * (T + C_TO_K)^TEMP_EXP * exp(-1e6 * ACT_ENERGY / (R * (T +
    // C_TO_K))).
    Names k = {"op:20", "(\"R1\")", "op:21", "op:21", "PRE_EXP", "op:24"};
    k.insert(k.end(), tk.begin(), tk.end());
    k.insert(k.end(), {"TEMP_EXP", "op:36", "op:22", "op:21", "real:-1e+06", "ACT_ENERGY", "op:21", "R"});
    k.insert(k.end(), tk.begin(), tk.end());
    EXPECT_EQ(shape("RateConstant"), k);
    // The power's base is not CONCUSER alone: op:98 first combines it with 1e-35. The factor 100
    // scales the whole residual and does not move its root.
    const Names eqn8 = shape("QX_Eqn8");
    EXPECT_EQ(eqn8, (Names{"op:15", "op:21", "int:100", "op:20", "COMPDRVFORCETERM(\"A\")", "op:24", "op:98",
                           "CONCUSER(\"A\")", "real:1e-35", "EXPONENT(\"A\")"}));
    // The user concentration is CONC less CONCUNITCONV2, divided by CONCUNITCONV1, so the second
    // conversion value is an offset and the first a factor.
    EXPECT_EQ(shape("QX_Eqn6"),
              (Names{"op:20", "CONCUSER(\"A\")", "op:22", "op:20", "CONC(\"A\")", "CONCUNITCONV2", "CONCUNITCONV1"}));
    // The term is DFC / DRVSCALE times the product of the component contributions. The product
    // takes a list of varying length, which op:0 closes.
    EXPECT_EQ(shape("DFTerm"), (Names{"op:20", "(\"R1\")", "op:21", "op:21", "op:22", "real:1", "DRVSCALE", "DFC",
                                      "op:45", "COMPDRVFORCETERM(\"A\")", "COMPDRVFORCETERM(\"B\")", "op:0"}));
    EXPECT_EQ(shape("QX_Eqn20"), (Names{"op:19", "real:-1", "DFC"}));
    EXPECT_EQ(shape("QX_Eqn22"), (Names{"op:1", "(\"R1\")"}));
    // The forward product minus the reverse product is multiplied by DRVSCALE, which cancels the
    // division made in DFTerm; the scale changes the size of the term but not the rate.
    EXPECT_EQ(shape("ReactionRate"),
              (Names{"op:20", "(\"R1\")", "op:21", "op:21", "HR_TO_S", "RATEUNITCONV", "op:21", "DRVSCALE", "op:20",
                     "op:21", "(\"R1\")", "(\"R1\")", "op:21", "(\"R1\")", "(\"R1\")"}));
}

TEST(PowerLawRate, OptionsChooseTheStatements) {
    struct Case {
        const char* name;
        bool reversible;
        std::function<void(QX_QEVRXNPARAMUNION&)> change;
        const char* powMethod;
        Names statements;
        Names calls;
    };
    // Turns name and value pairs into a change function. The pairs are captured by copy because
    // the function runs later, when a RateRun is built. A name without a line here is skipped
    // silently, so a new option needs its own line.
    auto opts = [](std::vector<std::pair<const char*, const char*>> o) {
        return [o](QX_QEVRXNPARAMUNION& u) {
            for (auto& [name, value] : o) {
                if (std::string(name) == "KMETHOD") u.KMETHOD.SetUser(Text(value));
                if (std::string(name) == "CBASIS") u.CBASIS.SetUser(Text(value));
                if (std::string(name) == "PRESUNIT") u.PRESUNIT.SetUser(Text(value));
                if (std::string(name) == "RBASIS") u.RBASIS.SetUser(Text(value));
                if (std::string(name) == "REVPARAMCALC") u.REVPARAMCALC.SetUser(Text(value));
            }
        };
    };
    // Each row shows what an option replaces. Reference with "N/sqm" gives RateConstantP, but with
    // "bar" plain RateConstant; the pressure-like bases use QX_Eqn7 instead of QX_Eqn8; an unknown
    // RBASIS drops ReactionRate, while an unknown KMETHOD still gives RateConstant. The reversible
    // rows replace QX_Eqn20 to QX_Eqn22 with equations for the reverse direction.
    const std::vector<Case> cases = {
        {"reference pp",
         false,
         opts({{"KMETHOD", "Reference"}, {"CBASIS", "Partial pressure"}, {"PRESUNIT", "N/sqm"}}),
         nullptr,
         {"RateConstantP", "QX_Eqn6 x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22", "ReactionRate"},
         {}},
        {"reference bar",
         false,
         opts({{"KMETHOD", "Reference"}, {"CBASIS", "Partial pressure"}, {"PRESUNIT", "bar"}}),
         nullptr,
         {"RateConstant", "QX_Eqn6 x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22", "ReactionRate"},
         {}},
        {"fugacity, catalyst weight",
         false,
         opts({{"CBASIS", "Fugacity"}, {"RBASIS", "Cat-Wt"}}),
         nullptr,
         {"RateConstant", "QX_Eqn6 x2", "QX_Eqn7 x2", "DFTerm", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22", "ReactionRate"},
         {}},
        {"other method and basis",
         false,
         opts({{"KMETHOD", "Other"}, {"RBASIS", "Other"}}),
         nullptr,
         {"RateConstant", "QX_Eqn6 x2", "QX_Eqn8 x2", "DFTerm", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22"},
         {}},
        {"automatic reverse, procedure powers",
         true,
         {},
         "Procedure",
         {"RateConstant", "QX_Eqn6 x3", "QX_Eqn9[1] x2", "DFTerm", "QX_Eqn14", "QX_Eqn15", "QX_Eqn16", "QX_Eqn18[1] x2",
          "DFTermrev", "ReactionRate"},
         {"QX_Eqn9[1]#111493448", "QX_Eqn9[1]#111493448", "QX_Eqn18[1]#111494984", "QX_Eqn18[1]#111494984"}},
        {"user-specified reverse",
         true,
         opts({{"REVPARAMCALC", "User-Specified"}}),
         nullptr,
         {"RateConstant", "QX_Eqn6 x3", "QX_Eqn8 x2", "DFTerm", "DFConst", "DFConstRev", "RateConstantRev",
          "QX_Eqn17 x2", "DFTermrev", "ReactionRate"},
         {}},
    };
    for (const Case& c : cases) {
        RateRun run(c.reversible, c.change, c.powMethod);
        EXPECT_EQ(Calls(run.m()), c.calls) << c.name;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << c.name << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << c.name;
        EXPECT_EQ(Statements(r), c.statements) << c.name;
    }
}

TEST(PowerLawRate, AutomaticReverseHoldsOneEquilibriumModel) {
    RateRun run(true);
    QX_POWERLAWRXNRATE& m = run.m();
    ASSERT_EQ(m.EQUILCALC.ElementCount(), 1u);
    EXPECT_STREQ(static_cast<QX_StructureType&>(*m.EQUILCALC(1).IRXNCFG).v(), "CFG");
    EXPECT_EQ(m.DFC.v(), 1.0);
    EXPECT_EQ(m.DFCREV.v(), 1.0);
    // The union of the forward set {A, B} and the reverse set {C, A}; A is in both but appears
    // once, so CONCUSER has three elements.
    EXPECT_EQ(m.ACTIVECOMPS.v().Describe(), "{\"A\", \"B\", \"C\"}");
    EXPECT_EQ(m.CONCUSER.ElementCount(), 3u);
    // The small constant keeps the quotient finite when the equilibrium constant is zero.
    EXPECT_DOUBLE_EQ(run.krev("R1").v(), run.k("R1").v() / (run.keq("R1").v() + 0.00001));
    qxrec::Report r = run.session.Finish();
    for (auto& a : r.assignments)
        if (a.ordinal == 5 && a.a == 1) {
            EXPECT_EQ(a.value, "{1}") << a.pass;
        }
    EXPECT_EQ(r.missingElements, 0);
}

TEST(PowerLawRate, PartialPressureScaleAndEmptyProducts) {
    RateRun pp(false, [](QX_QEVRXNPARAMUNION& u) { u.CBASIS.SetUser(Text("Partial pressure")); });
    // Each component contributes 100000 to the power of its exponent, 1 for A and 2 for B. With
    // "bar" below, the scale is 1.
    EXPECT_DOUBLE_EQ(pp.m().DRVSCALE.v(), 1e15);  // 100000^(1 + 2)
    EXPECT_DOUBLE_EQ(pp.m().Prod102351152(0), 1e10);
    pp.session.Finish();
    RateRun bar(false, [](QX_QEVRXNPARAMUNION& u) {
        u.CBASIS.SetUser(Text("Partial pressure"));
        u.PRESUNIT.SetUser(Text("bar"));
    });
    EXPECT_DOUBLE_EQ(bar.m().DRVSCALE.v(), 1.0);
    bar.session.Finish();
    // With no active components the product is empty and counts as 1, leaving only DFC / DRVSCALE
    // = 1 / 1.
    RateRun none(false, [](QX_QEVRXNPARAMUNION& u) { u.ACTIVECOMPS.SetUser(TextSet({})); });
    EXPECT_DOUBLE_EQ(none.term("R1").v(), 1.0);  // DFC / DRVSCALE
    qxrec::Report r = none.session.Finish();
    const qxrec::EquationReport* dft = Named(r, "DFTerm");
    ASSERT_NE(dft, nullptr);
    // The empty product keeps its operator and its terminator, with nothing between them.
    EXPECT_EQ(Names(dft->tokens.end() - 2, dft->tokens.end()), (Names{"op:45", "op:0"}));
}

// At the starting values the assignments compute, the equations hold (up to their guards).
TEST(PowerLawRate, ResidualsVanishAtTheAssignedState) {
    for (const char* kmethod : {"Standard", "Reference"}) {
        for (const char* rbasis : {"Reac-Vol", "Cat-Wt"}) {
            // TREF is 100 while the run's temperature is 150, so the Reference form is not tested
            // at its own reference temperature, where a temperature correction would drop out.
            RateRun run(false, [&](QX_QEVRXNPARAMUNION& u) {
                u.KMETHOD.SetUser(Text(kmethod));
                u.RBASIS.SetUser(Text(rbasis));
                u.PRE_EXP.SetUser(SUValue(2.5e3));
                u.ACT_ENERGY.SetUser(SUValue(0.04));
                u.TEMP_EXP.SetUser(SUValue(0.5));
                u.TREF.SetUser(SUValue(100.0));
                u.RATEUNITCONV.SetUser(SUValue(2.0));
            });
            QX_POWERLAWRXNRATE& m = run.m();
            // Positive values rule out a trivial pass in which the constant and the rate are both
            // zero and the residuals vanish with them.
            EXPECT_GT(run.k("R1").v(), 0.0);
            EXPECT_GT(run.rate("R1").v(), 0.0);
            size_t n = 0;
            for (const zkt::EquationRecord& e : m.Expressions().equations) {
                const double scale = 1 + std::abs(run.rate("R1").v()) + std::abs(run.k("R1").v());
                EXPECT_NEAR(qxrec::Evaluate(e.tokens) / scale, 0.0, 1e-4) << kmethod << " " << rbasis << " " << e.name;
                ++n;
            }
            // Ten is the irreversible count: one rate constant, two conversions, two powers, the
            // driving force term, three closing equations and the rate. None is a procedure call
            // here, so every equation can be evaluated.
            EXPECT_EQ(n, 10u);
            run.session.Finish();
        }
    }
}

}  // namespace
