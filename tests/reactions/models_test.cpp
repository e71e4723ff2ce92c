// The per-configuration models on a named configuration: members, the settings copied from the
// configuration, the heat-of-reaction model's statements under each option (labels, groups,
// tokens, call identifiers) and residuals that vanish at a consistent state.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "reaction_fixtures.h"
#include "zktexp/procedure.h"

namespace {

using namespace rxntest;

// Two reactions: R1 A = 2 B in the vapour; R2 A + B = B + E in the liquid, B taking part on
// both sides with coefficient 0. C is an inert of both.
ConfigSpec TwoReactions() {
    // The two reactions are chosen to differ where the models branch: phase, number of reactants
    // and products, number of inerts, and activity classes. R1 carries CAT and AGE while R2 has
    // none, which gives the total-activity tests both a real product and an empty one.
    ConfigSpec spec;
    spec.components = {"A", "B", "C", "E"};
    spec.classes = {"PowerLaw"};
    spec.activityClasses = {"CAT", "AGE"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", 2}}, {}, {}, false, {"CAT", "AGE"}},
        {"R2", 1, 1, "Liquid", {{"A", -1}, {"B", 0}, {"E", 1}}, {}, {}, false, {}},
    };
    return spec;
}

// A coefficient of 0 has no sign to place B on a side, so R2's reactant and product sets are
// stated outright. The caller's change runs after them and before Settle, so it may override
// anything set here and is in place when the configuration is settled.
QX_QEVRXNCFG* Configuration(const std::function<void(QX_QEVRXNCFG&)>& change = {}) {
    QX_QEVRXNCFG* cfg = BuildConfig(TwoReactions());
    QX_QEVRXNPARAMUNION& r2 = cfg->RXNPARAM("R2");
    r2.REACTANTS.SetUser(TextSet({"A", "B"}));
    r2.PRODUCTS.SetUser(TextSet({"E", "B"}));
    if (change) change(*cfg);
    Settle(cfg, 2);
    return cfg;
}

// The equation names in order, a name repeated in a row shown once with its count.
Names Statements(const qxrec::Report& r, int32_t group = 0) {
    // Group 0 stands for all groups. Names A, A, B come out as "A x2", "B".
    Names out;
    std::string last;
    int count = 0;
    // With a count of 0 nothing is written, so the call made before the first name, or for a
    // report without matching equations, adds no entry.
    auto flush = [&] {
        if (count) out.push_back(count > 1 ? last + " x" + std::to_string(count) : last);
    };
    for (auto& e : r.equations) {
        // Equations of other groups are passed over before the comparison, so they do not break a
        // run: equal names on either side of one are counted together.
        if (group && e.group != group) continue;
        if (e.name == last) {
            ++count;
            continue;
        }
        flush();
        last = e.name;
        count = 1;
    }
    // The last run has no following name to write it out, so it is flushed here.
    flush();
    return out;
}

// Tokens with the variables' paths left out.
Names Shape(const std::vector<std::string>& tokens) {
    Names out;
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    for (auto& t : tokens) out.push_back(t.rfind("var:", 0) == 0 ? "var" : t);
    return out;
}

// ---- base configuration model ----

TEST(BaseConfigurationModel, SizesOverTheConfigurationAndCopiesItsOption) {
    // The option is given in lower case so that the copied text can be told from the model's own
    // default, "Rigorous".
    QX_QEVRXNCFG* cfg = Configuration([](QX_QEVRXNCFG& c) { c.PROPOPTION.SetUser(Text("simple")); });
    qxrec::Session session(Make<QX_QEVRXNBASECFGMODEL>);
    auto& m = static_cast<QX_QEVRXNBASECFGMODEL&>(session.Container());
    session.Globals().AddStructure("CFG", cfg);
    m.IRXNCFG.SetUser(Text("CFG"));
    session.Globals().Bind(&m);
    session.SetComponents(TwoReactions().components);
    session.Run();
    // Two phases times two reactions, and below it one molecular weight for each of the four
    // components.
    EXPECT_EQ(m.DHRXNCORRPHASE.ElementCount(), 4u);
    EXPECT_EQ(m.MWS.ElementCount(), 4u);
    qxrec::Report r = session.Finish();
    EXPECT_EQ(MemberNames(r), (Names{"IRXNCFG", "MWS", "BEDVOIDAGE", "CATDENSITY", "DHRXNREF", "DHRXNCORR",
                                     "DHRXNCORRPHASE", "PROPOPTION", "CPMC", "T", "COMPPRIMARYPHASE", "HREACTION"}));
    EXPECT_EQ(r.members[6].description, "Heat of reaction correction in each phase");
    // The phase is the outer loop and the reaction the inner one. The default option is assigned
    // before the configuration's, so the configuration's text is the one that remains.
    EXPECT_EQ(Lines(r),
              (Names{"1 DHRXNREF(\"R1\").UPPER real 10000", "1 DHRXNREF(\"R2\").UPPER real 10000",
                     "2 DHRXNCORR(\"R1\") real 0", "2 DHRXNCORR(\"R2\") real 0",
                     "3 DHRXNCORRPHASE(\"Vapor\",\"R1\") real 0", "3 DHRXNCORRPHASE(\"Vapor\",\"R2\") real 0",
                     "3 DHRXNCORRPHASE(\"Liquid\",\"R1\") real 0", "3 DHRXNCORRPHASE(\"Liquid\",\"R2\") real 0",
                     "4 PROPOPTION text Rigorous", "5 PROPOPTION text simple"}));
    EXPECT_EQ(r.equationCount, 0);
    EXPECT_EQ(r.nonzeros, 0);
    EXPECT_EQ(r.missingElements, 0);
}

// ---- heat of reaction ----

// The holder's members the heat-of-reaction model's references are bound to.
struct Holder {
    // The arrays are sized from the configuration's own sets, so the configuration must already be
    // settled when a holder is made.
    explicit Holder(QX_QEVRXNCFG& cfg) {
        for (auto* a : {&dhrxnref, &dhrxncorr, &hreaction}) a->SetDim(cfg.RXNSET);
        // The phase comes first and the reaction second, the order in which the tests index this
        // array.
        dhrxncorrphase.SetDim(cfg.ACTIVEPHASE, cfg.RXNSET);
    }
    // The model is given the addresses of these arrays, so values a test later writes into the
    // holder are the ones the model's equations read. The holder must stay in place while the
    // model uses them.
    void Bind(QX_CALCDHRXN& m) {
        m.DHRXNREF.ExternalBind(&dhrxnref);
        m.DHRXNCORR.ExternalBind(&dhrxncorr);
        m.HREACTION.ExternalBind(&hreaction);
        m.DHRXNCORRPHASE.ExternalBind(&dhrxncorrphase);
    }
    QX_ARRAY_S<QX_ENTH_MOL, QX_ENTH_MOL> dhrxnref, dhrxncorr, hreaction;
    QX_ARRAY_SS<QX_ENTH_MOL, QX_ENTH_MOL> dhrxncorrphase;
};

// Naming the inherited member through the derived type gives access to it, and the resulting
// member pointer applies to any QX_ModelType without casting the model to Held.
struct Held : QX_ModelType {
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

struct HeatRun {
    // The configuration is registered, named and bound before the run, and the external references
    // are bound before it too, since the model's statements work on them. A null propOption leaves
    // PROPOPTION to the model's own assignments.
    explicit HeatRun(const char* propOption, const std::function<void(QX_QEVRXNCFG&)>& change = {})
        : cfg(Configuration(change)), session(Make<QX_CALCDHRXN>), holder(*cfg) {
        session.Globals().AddStructure("CFG", cfg);
        model().IRXNCFG.SetUser(Text("CFG"));
        session.Globals().Bind(&model());
        holder.Bind(model());
        session.SetComponents(TwoReactions().components);
        if (propOption) model().PROPOPTION.SetUser(Text(propOption));
        session.Run();
    }
    QX_CALCDHRXN& model() { return static_cast<QX_CALCDHRXN&>(session.Container()); }
    Names Calls() {
        Names out;
        // Plain equations fail the cast and are left out, so the list holds procedure equations
        // alone, in emission order.
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e))
                out.push_back(std::string(p->Name()) + "#" + std::to_string(p->CallId()));
        return out;
    }
    // Declared first because the holder's constructor dereferences it, and members are initialised
    // in declaration order.
    QX_QEVRXNCFG* cfg;
    qxrec::Session session;
    Holder holder;
};

// In the first group R1 gives one QX_Eqn3 and one QX_Eqn5, having one reactant and one product,
// while R2 gives two of each because B stands on both sides. The QX_Eqn7 and QX_Eqn8 pair repeats
// for each inert: twice for R1 (C, E), once for R2 (C).
TEST(HeatOfReaction, MixturesInertsAndTheSimpleStatements) {
    HeatRun run("Simple");
    QX_CALCDHRXN& m = run.model();
    // The inerts are what remains of the component list after reactants and products: A, B, C, E
    // less A and B for R1, and less A, B and E for R2. B stays out of R2's inerts despite its zero
    // coefficient.
    EXPECT_EQ(m.INERTS("R1").v().Describe(), "{\"C\", \"E\"}");
    EXPECT_EQ(m.INERTS("R2").v().Describe(), "{\"C\"}");
    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.members.front().name, "C_TO_K");
    EXPECT_EQ(r.members.size(), 20u);
    EXPECT_EQ(Lines(r).front(), "1 C_TO_K real 273.15");
    // The first statement over both reactions, then the second.
    EXPECT_EQ(Statements(r, 1), (Names{"QX_Eqn1", "QX_Eqn2", "QX_Eqn3", "QX_Eqn4", "QX_Eqn5", "QX_Eqn6", "QX_Eqn7",
                                       "QX_Eqn8", "QX_Eqn7", "QX_Eqn8", "QX_Eqn1", "QX_Eqn2", "QX_Eqn3 x2", "QX_Eqn4",
                                       "QX_Eqn5 x2", "QX_Eqn6", "QX_Eqn7", "QX_Eqn8"}));
    // Eight equations for each reaction. The closing pair comes as 23, 24 for the vapour reaction
    // and 24, 23 for the liquid one, so the order of names depends on the reaction.
    EXPECT_EQ(Statements(r, 2),
              (Names{"QX_Eqn13", "QX_Eqn14", "QX_Eqn15", "QX_Eqn16", "QX_Eqn17", "QX_Eqn18", "QX_Eqn23", "QX_Eqn24",
                     "QX_Eqn13", "QX_Eqn14", "QX_Eqn15", "QX_Eqn16", "QX_Eqn17", "QX_Eqn18", "QX_Eqn24", "QX_Eqn23"}));
    // The null checks keep the first match, which belongs to R1 because its equations are emitted
    // first. The pointers refer into the report, so it must outlive them.
    const qxrec::EquationReport* sensible = nullptr;
    const qxrec::EquationReport* inert = nullptr;
    for (auto& e : r.equations) {
        if (!sensible && e.name == "QX_Eqn13") sensible = &e;
        if (!inert && e.name == "QX_Eqn7") inert = &e;
    }
    // A fatal check, since both pointers are dereferenced below.
    ASSERT_TRUE(sensible && inert);
    Names term = {"op:21", "op:21", "var", "var", "op:21", "var", "op:20", "var", "var"};
    Names expected = {"op:20", "op:21", "real:1e+06", "var", "op:44"};
    // The sum runs over all four components, not just the reactants, so the nine-token term
    // appears four times: 5 leading tokens, 36 for the terms and 1 closing token make 42.
    for (int c = 0; c < 4; ++c) expected.insert(expected.end(), term.begin(), term.end());
    expected.push_back("op:0");
    EXPECT_EQ(Shape(sensible->tokens), expected);
    // Shape hides which variable stands where, so the left-hand variable is checked on the raw
    // tokens.
    EXPECT_EQ(sensible->tokens[3], "var:HREAC(\"R1\")");
    EXPECT_EQ(inert->tokens, (Names{"op:1", "var:ZREAC(\"R1\",\"C\")"}));
}

// Every variable the equations read is set by hand to a solution worked out independently, so a
// wrong sign, factor or index in an equation shows up as a residual.
TEST(HeatOfReaction, ResidualsVanishAtAConsistentState) {
    HeatRun run("Simple", [](QX_QEVRXNCFG& c) {
        c.RXNPARAM("R1").DHRXNREF.SetUser(SUValue(-0.05));
        c.RXNPARAM("R2").DHRXNREF.SetUser(SUValue(0.02));
    });
    QX_CALCDHRXN& m = run.model();
    QX_QEVRXNCFG& cfg = *run.cfg;
    const std::map<std::string, std::pair<double, double>> data = {// cp kJ/kg/K, mw kg/kmol
                                                                   {"A", {2.0, 30.0}},
                                                                   {"B", {1.5, 15.0}},
                                                                   {"C", {4.0, 18.0}},
                                                                   {"E", {1.0, 44.0}}};
    auto set = [](QX_VarParam& v, double x) { v.SetUser(SUValue(x)); };
    set(m.T, 125.0);
    for (auto& [c, d] : data) {
        set(m.CPMC(c.c_str()), d.first);
        set(m.MWC(c.c_str()), d.second);
    }
    // The state the equations describe, computed here from the reaction data.
    for (const char* rn : {"R1", "R2"}) {
        QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM(rn);
        // Coefficients are looked up in the reaction's own phase.
        auto coef = [&](const std::string& c) { return cfg.CSTOICH(u.PHASE.v(), c.c_str()).COEF(rn).v(); };
        // The sums keep the sign of the coefficients: R1 gives -1 and 2. In R2, B adds 0 to both
        // sides, giving -1 and 1.
        double sumReac = 0, sumProd = 0;
        for (QX_StringSetIter c(u.REACTANTS.v()); c.Next();) sumReac += coef(c.v());
        for (QX_StringSetIter c(u.PRODUCTS.v()); c.Next();) sumProd += coef(c.v());
        set(m.SUMREAC(rn), sumReac);
        set(m.SUMPROD(rn), sumProd);
        double hReac = 0, hProd = 0;
        for (auto& [c, d] : data) {
            // The set comparison asks whether the component belongs to the side, and a component
            // that does not gets 0. Dividing by the signed sum makes the reactant share positive:
            // for A in R1, -1 / -1 = 1.
            const double zr = u.REACTANTS.v() >= c.c_str() ? coef(c) / sumReac : 0.0;
            const double zp = u.PRODUCTS.v() >= c.c_str() ? coef(c) / sumProd : 0.0;
            set(m.ZREAC(rn, c.c_str()), zr);
            set(m.ZPROD(rn, c.c_str()), zp);
            // kJ/kg/K times kg/kmol times the 100 degree difference gives kJ/kmol, and 1e6 turns
            // that into GJ/kmol. For R1 the reactant side is 2.0 * 30 * 100 / 1e6 = 0.006 and the
            // product side 1.5 * 15 * 100 / 1e6 = 0.00225.
            hReac += zr * d.first * d.second * (125.0 - 25.0) / 1e6;
            hProd += zp * d.first * d.second * (125.0 - 25.0) / 1e6;
        }
        set(m.HREAC(rn), hReac);
        set(m.HPROD(rn), hProd);
        // The reactant sum is negative, so this is products less reactants. For R1, 0.006 * -1 +
        // 0.00225 * 2 = -0.0015, and with the reference heat of -0.05 the heat of reaction is
        // -0.0515.
        const double dhprop = hReac * sumReac + hProd * sumProd;
        set(m.DHPROP(rn), dhprop);
        set(run.holder.dhrxnref(rn), u.DHRXNREF.v());
        set(run.holder.hreaction(rn), u.DHRXNREF.v() + dhprop);
        set(run.holder.dhrxncorr(rn), 0.0);
        // Zero corrections in both phases keep the heat of reaction equal to the reference value
        // plus the property term.
        for (const char* p : {"Vapor", "Liquid"}) set(run.holder.dhrxncorrphase(p, rn), 0.0);
    }
    EXPECT_NEAR(m.HREAC("R1").v(), 2.0 * 30.0 * 100 / 1e6, 1e-15);
    size_t evaluated = 0;
    for (const zkt::EquationRecord& e : m.Expressions().equations) {
        EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-12) << e.name;
        ++evaluated;
    }
    // 20 equations of the first group and 16 of the second. The count keeps the loop from passing
    // on an empty or shortened list.
    EXPECT_EQ(evaluated, 36u);
    // The helpers compute the right sides from the same values.
    QX_StringSetIter r1(QX_StrSetValue("R1\""));
    // The iterator must be advanced once before it stands on R1.
    r1.Next();
    EXPECT_DOUBLE_EQ(m.Sigma111578960(r1), -1.0);
    EXPECT_DOUBLE_EQ(m.Sigma111579184(r1), 2.0);
    // The helper returns the sum before the 1e6 scaling, 6000 for R1's reactants; the product sum
    // below is 2250.
    EXPECT_NEAR(m.Sigma111413048(r1), 1e6 * m.HREAC("R1").v(), 1e-9);
    EXPECT_NEAR(m.Sigma111414288(r1), 1e6 * m.HPROD("R1").v(), 1e-9);
    run.session.Finish();
}

TEST(HeatOfReaction, RigorousEnthalpiesByReferencePhaseAndTheHeatOfReactionOption) {
    struct Case {
        const char* dhopt;
        Names group2;
    };
    // User-Specified selects equations 19 and 20, while the other two options share 21 and 22.
    const std::vector<Case> cases = {
        {"User-Specified", {"QX_Eqn15", "QX_Eqn19", "QX_Eqn20", "QX_Eqn23", "QX_Eqn24"}},
        {"Not-Calculated", {"QX_Eqn15", "QX_Eqn21", "QX_Eqn22", "QX_Eqn23", "QX_Eqn24"}},
        {"Calculated", {"QX_Eqn15", "QX_Eqn21", "QX_Eqn22", "QX_Eqn23", "QX_Eqn24"}},
    };
    for (const Case& c : cases) {
        const std::string dhopt = c.dhopt;
        // R1 alone is changed, so R2 keeps its settings in every case. The lambda captures by
        // reference, which holds because it is called while the constructor runs.
        HeatRun run(nullptr, [&](QX_QEVRXNCFG& cfg) {
            cfg.RXNPARAM("R1").DHOPT.SetUser(Text(dhopt.c_str()));
            cfg.RXNPARAM("R1").PHASE_DH.SetUser(Text("vapor"));
        });
        EXPECT_EQ(run.Calls(), (Names{"QX_Eqn9[1]#111473928", "QX_Eqn10[1]#111474056", "QX_Eqn11[1]#111474184",
                                      "QX_Eqn12[1]#111474312"}))
            << c.dhopt;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << r.twinDetail;
        // Procedure equations carry an index in brackets in their names and sit in group 2 as
        // well, so they are filtered out to leave the model's plain statements. R1 comes first, so
        // the first five are its own.
        Names own;
        for (auto& e : r.equations)
            if (e.group == 2 && e.name.find('[') == std::string::npos) own.push_back(e.name);
        EXPECT_EQ(Names(own.begin(), own.begin() + 5), c.group2) << c.dhopt;
        for (auto& e : r.equations) {
            if (e.name == "QX_Eqn20") {
                EXPECT_EQ(Shape(e.tokens), (Names{"op:19", "var", "op:20", "var", "var"}));
            }
            if (e.name.find('[') != std::string::npos) {
                EXPECT_EQ(e.group, 2) << e.name;
            }
        }
    }
}

// ---- configuration model ----

struct ModelRun {
    // The first run creates the heat-of-reaction model inside the array. Only then can it receive
    // components and have its arrays sized, and the second run assigns and emits what those
    // elements now allow.
    explicit ModelRun(const std::function<void(QX_QEVRXNCFG&)>& change)
        : cfg(Configuration(change)), session(Make<QX_QEVRXNCFGMODEL>) {
        session.Globals().AddStructure("CFG", cfg);
        model().IRXNCFG.SetUser(Text("CFG"));
        session.Globals().Bind(&model());
        session.SetComponents({"A", "B", "C"});
        session.Run();
        // The heat-of-reaction model made in this run takes the component list as well.
        session.SetComponents({"A", "B", "C"});
        SizeAll(&model());
        session.Run();
    }
    QX_QEVRXNCFGMODEL& model() { return static_cast<QX_QEVRXNCFGMODEL&>(session.Container()); }
    QX_QEVRXNCFG* cfg;
    qxrec::Session session;
};

TEST(ConfigurationModel, SimpleHeatOfReactionTotalActivitiesAndCopiedSettings) {
    ModelRun run([](QX_QEVRXNCFG& c) {
        c.PROPOPTION.SetUser(Text("Simple"));
        c.POWMETHOD.SetUser(Text("Procedure"));
        c.EPSPOW.SetUser(SUValue(0.001));
        c.RXNACT("CAT").SetUser(SUValue(0.5));
        c.RXNACT("AGE").SetUser(SUValue(0.8));
    });
    QX_QEVRXNCFGMODEL& m = run.model();
    // Fatal, because element 1 is taken next.
    ASSERT_EQ(m.CALCDHRXN.ElementCount(), 1u);
    QX_CALCDHRXN& sub = m.CALCDHRXN(1);
    EXPECT_STREQ(static_cast<QX_StructureType&>(*sub.IRXNCFG).v(), "CFG");
    // The sub-model must refer to the same configuration object, not to an equal copy.
    EXPECT_EQ(&*sub.IRXNCFG, run.cfg);
    EXPECT_STREQ(sub.PROPOPTION.v(), "Simple");
    EXPECT_STREQ(m.POWMETHOD.v(), "Procedure");
    EXPECT_EQ(m.EPSPOW.v(), 0.001);
    EXPECT_EQ(m.HOMFRACREAC.v(), 1.0);
    EXPECT_EQ(m.RXNACT("AGE").v(), 0.8);
    // R1's total is 0.5 * 0.8 = 0.4. R2 has no activity classes, so its total is the empty
    // product, 1.
    m.TOTALACT("R1").SetUser(SUValue(0.4));
    m.TOTALACT("R2").SetUser(SUValue(1.0));
    for (const zkt::EquationRecord& e : m.Expressions().equations) {
        // The other equations link sub-model variables that this test gives no consistent values,
        // so they are left unevaluated.
        if (e.name == "QX_Eqn1") {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-15);
        }
    }
    QX_StringSetIter r1(QX_StrSetValue("R1\""));
    r1.Next();
    // The second argument is the position of a factor to leave out: -1 keeps both and gives 0.4,
    // while 0 drops CAT's 0.5 and leaves AGE's 0.8.
    EXPECT_DOUBLE_EQ(m.Prod111585488(r1, -1), 0.4);
    EXPECT_DOUBLE_EQ(m.Prod111585488(r1, 0), 0.8);

    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1 x2", "QX_Eqn2 x3", "QX_Eqn3"}));
    EXPECT_EQ(r.equations[0].tokens,
              (Names{"op:20", "var:TOTALACT(\"R1\")", "op:45", "var:RXNACT(\"CAT\")", "var:RXNACT(\"AGE\")", "op:0"}));
    // With no activities the product is opened and closed with nothing between.
    EXPECT_EQ(r.equations[1].tokens, (Names{"op:20", "var:TOTALACT(\"R2\")", "op:45", "op:0"}));
    EXPECT_EQ(r.equations[2].group, 2);
    // Three such links, one for each component given to the session, fill positions 2 to 4, which
    // puts the temperature link at 5.
    EXPECT_EQ(r.equations[2].tokens, (Names{"op:20", "var:CALCDHRXN(1).MWC(\"A\")", "var:MWS(\"A\")"}));
    EXPECT_EQ(r.equations[5].tokens, (Names{"op:20", "var:CALCDHRXN(1).T", "var:T"}));
    // The model's own statements carry the first number; its base's one less.
    std::map<int32_t, int> count;
    for (auto& a : r.assignments)
        if (a.a == 1) ++count[a.ordinal];
    // Statements 8 to 11 are the ones that disappear when the heat of reaction is switched off, as
    // the next test checks.
    EXPECT_EQ(count[8], 1);
    EXPECT_EQ(count[10], 3);
    EXPECT_EQ(count[11], 3);
    EXPECT_EQ(count[3], 2);
    EXPECT_EQ(count[4], 2);
    Names members = MemberNames(r);
    // The last nine members are compared, leaving those listed before them unchecked here.
    EXPECT_EQ(Names(members.end() - 9, members.end()),
              (Names{"RXNACT", "TOTALACT", "HOMFRACREAC", "RXNSTATUS", "CALCHEATOFREACTION", "QX_CALCDHRXN_SET1",
                     "CALCDHRXN", "POWMETHOD", "EPSPOW"}));
}

TEST(ConfigurationModel, NoHeatOfReactionAndRigorousProperties) {
    ModelRun no([](QX_QEVRXNCFG& c) { c.CALCHEATOFREACTION.SetUser(Text("No")); });
    EXPECT_EQ(no.model().CALCDHRXN.ElementCount(), 0u);
    qxrec::Report r = no.session.Finish();
    EXPECT_EQ(Statements(r), Names{"QX_Eqn1 x2"});
    for (auto& a : r.assignments) {
        if (a.a == 1) {
            EXPECT_TRUE(a.ordinal < 8 || a.ordinal > 11) << a.target;
        }
    }
    EXPECT_EQ(r.missingElements, 0);

    // The empty function is skipped by Configuration, so this run shows the defaults: the
    // sub-model is made and EPSPOW is 0.0001.
    ModelRun rigorous({});
    EXPECT_EQ(rigorous.model().CALCDHRXN.ElementCount(), 1u);
    EXPECT_EQ(rigorous.model().EPSPOW.v(), 0.0001);
    qxrec::Report g = rigorous.session.Finish();
    // The sub-model exists, yet the links for molecular weight and temperature are absent: they
    // belong to the Simple option.
    EXPECT_EQ(Statements(g), Names{"QX_Eqn1 x2"});
    std::map<int32_t, int> count;
    for (auto& a : g.assignments)
        if (a.a == 1) ++count[a.ordinal];
    EXPECT_EQ(count[9], 1);
    // Indexing the map with an ordinal that was not seen yields 0, so this checks that the
    // statement assigned nothing.
    EXPECT_EQ(count[10], 0);
}

}  // namespace
