// The reaction-set configuration: the base configuration's numbering, the unions' class selection
// and conditional data, the unit factors, and the full configuration's assignments into its
// unions on a small reaction set.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "reaction_fixtures.h"

namespace {

using namespace rxntest;

// Renders a value as text, so that the tests can compare whole sets against literals such as "{1,
// 2}", element order included.
std::string Describe(const SUValue& v) { return v.Describe(); }

// ---- base configuration ----

TEST(BaseConfiguration, ReactionListFollowsTheCountAssignedInTheFirstPass) {
    qxrec::Session session(Make<QX_QEVRXNBASECFG>);
    auto& c = static_cast<QX_QEVRXNBASECFG&>(session.Container());
    c.RXNSET.SetUser(TextSet({"R1", "R2", "R3"}));
    c.RXNACTDEF.SetUser(TextSet({"CAT", "AGE"}));
    c.NCLS.SetUser(SUValue(int32_t{2}));
    // The mark is taken after sizing, so the slice read below holds the events of the single
    // ExecuteAssignments call and none from the set-up. Moving the mark above this line would let
    // set-up events into the exact comparisons.
    SizeAll(&c);
    const size_t mark = session.Trace().Mark();
    c.ExecuteAssignments(1, 0);
    Names sets;
    Names body;
    // Index sets and assignments go into separate lists, so the test checks the order within each
    // list but not how the two interleave.
    for (auto& rec : session.Trace().Since(mark)) {
        if (rec.kind == zkt::EventKind::IndexSet)
            sets.push_back(std::to_string(rec.ordinal) + " " + rec.valueText + " pass " + std::to_string(rec.n0));
        else if (rec.kind == zkt::EventKind::Assign)
            body.push_back(std::to_string(rec.ordinal) + " " + qxrec::PathOf(rec.object, &c) + " " + rec.valueText);
    }
    // Each of the five sets is recorded once per pass. Set 1 is empty in pass 0 because NRXN has
    // no value yet; statement 9 then assigns 3, and pass 1 reads {1, 2, 3}. Sets 2, 3 and 5
    // already have {1, 2} in pass 0, as the user's NCLS of 2 is there from the start.
    EXPECT_EQ(sets,
              (Names{"1 {} pass 0", "2 {1, 2} pass 0", "3 {1, 2} pass 0", "4 {} pass 0", "5 {1, 2} pass 0",
                     "1 {1, 2, 3} pass 1", "2 {1, 2} pass 1", "3 {1, 2} pass 1", "4 {} pass 1", "5 {1, 2} pass 1"}));
    // A statement that runs over an index set leaves one record per element under the same
    // ordinal. Statements 11 and 12 therefore appear twice, in the order the names were given to
    // RXNACTDEF: "CAT" before "AGE".
    EXPECT_EQ(body, (Names{"6 QEVVERSION 20.0", "7 CLSSET {1, 2}", "8 CONCTYPESET {}", "9 NRXN 3",
                           "10 RXNLISTSET {1, 2, 3}", "11 RXNACT(\"CAT\") 1", "11 RXNACT(\"AGE\") 1",
                           "12 RXNACT(\"CAT\").SPEC 4", "12 RXNACT(\"AGE\").SPEC 4", "13 PROPOPTION Rigorous",
                           "14 CALCHEATOFREACTION Yes", "15 EPSPOW 1e-04", "16 REACTIONSVALID true"}));
    EXPECT_EQ(c.RXNLIST.ElementCount(), 3u);
    // Three reactions times two classes.
    EXPECT_EQ(c.RXNCLS.ElementCount(), 6u);
    EXPECT_STREQ(c.POWMETHOD.v(), "Standard");
    EXPECT_EQ(session.Finish().missingElements, 0);
}

// ---- per-reaction union ----

TEST(ReactionUnion, ClassSelectionSwitchesOnOneArray) {
    // The first entry is the text given to RXNCLASS, with nullptr leaving it unset so that the
    // default class is tested. The second is the array expected to hold an element. "lhhw" and
    // "Custom" show that the match ignores case; "Langmuir" is no known class, and its empty name
    // equals no key of the map below, so each of the five arrays must be empty.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {nullptr, "POWERLAW"}, {"lhhw", "LHHW"},     {"GLHHW", "GLHHW"},
        {"EQUIL", "EQUIL"},    {"Custom", "CUSTOM"}, {"Langmuir", ""},
    };
    for (auto& [cls, on] : cases) {
        qxrec::Session session(Make<QX_QEVRXNPARAMUNION>);
        auto& u = static_cast<QX_QEVRXNPARAMUNION&>(session.Container());
        if (cls) u.RXNCLASS.SetUser(Text(cls));
        session.Run();
        const std::map<std::string, QX_Matrix*> arrays = {{"POWERLAW", &u.POWERLAW},
                                                          {"LHHW", &u.LHHW},
                                                          {"GLHHW", &u.GLHHW},
                                                          {"EQUIL", &u.EQUIL},
                                                          {"CUSTOM", &u.CUSTOM}};
        for (auto& [name, array] : arrays) {
            EXPECT_EQ(array->ElementCount(), name == on ? 1u : 0u) << (cls ? cls : "default") << " " << name;
            if (name == on) {
                // A count of 1 does not say which index was made, so the element is also looked up
                // at index 1.
                EXPECT_NE(array->FindElement({zkt::Index::Int(1)}), nullptr);
            }
        }
        EXPECT_EQ(session.Finish().missingElements, 0);
    }
}

// Conditions D (reverse data computed, or an equilibrium reaction) and K (D, and a correlated
// equilibrium constant) as the second head leaves them, after statement 9 has set REVERSIBLE.
TEST(ReactionUnion, EquilibriumDataFollowTheConditions) {
    // Here keq is the expected outcome of condition K and dteq that of condition D. K requires D,
    // so no case can have keq true with dteq false.
    struct Case {
        const char* label;
        Options options;
        const char* propOption;  // the configuration's option through the reference, or unbound
        bool keq;
        bool dteq;
    };
    // An equilibrium reaction meets D even though REVERSIBLE is not set. With KEQMETHOD
    // "Rigorous", K then depends on the configuration's option: bound to "Rigorous" or unbound it
    // fails, bound to "simple" it holds despite the method. The lower-case "equil" and "simple"
    // also check that these comparisons ignore case.
    const std::vector<Case> cases = {
        {"defaults", {}, nullptr, false, false},
        {"reversible", {{"REVERSIBLE", "Yes"}}, nullptr, true, true},
        {"user-specified reverse", {{"REVERSIBLE", "Yes"}, {"REVPARAMCALC", "User-Specified"}}, "Simple", false, false},
        {"equilibrium, rigorous", {{"RXNCLASS", "Equil"}, {"KEQMETHOD", "Rigorous"}}, "Rigorous", false, true},
        {"equilibrium, rigorous, unbound option",
         {{"RXNCLASS", "Equil"}, {"KEQMETHOD", "Rigorous"}},
         nullptr,
         false,
         true},
        {"equilibrium, simple properties", {{"RXNCLASS", "equil"}, {"KEQMETHOD", "Rigorous"}}, "simple", true, true},
    };
    for (const Case& c : cases) {
        qxrec::Session session(Make<QX_QEVRXNPARAMUNION>);
        auto& u = static_cast<QX_QEVRXNPARAMUNION&>(session.Container());
        QX_PROPMODETYPE option;
        // A null propOption leaves the reference unbound, which is a different state from being
        // bound to an option that holds its default.
        if (c.propOption) {
            option.SetUser(Text(c.propOption));
            u.PROPOPTION.ExternalBind(&option);
        }
        for (auto& [name, text] : c.options) {
            std::string error;
            // A failed ASSERT leaves the whole test function, so the remaining cases are not run
            // after a name or value is rejected.
            ASSERT_TRUE(qxrec::SetUserValue(*qxrec::FindTarget(&u, name, error), text, error)) << error;
        }
        session.Run();
        EXPECT_EQ(Describe(u.QX_KEQCOEF_SET1.v()), c.keq ? "{1}" : "{}") << c.label;
        EXPECT_EQ(Describe(u.QX_DTEQ_SET1.v()), c.dteq ? "{1}" : "{}") << c.label;
        // The second set is {1, 2, 3, 4} whatever the conditions are; the first one switches the
        // array on or off. With {1} there are 1 x 4 = 4 coefficients, with {} there are none.
        EXPECT_EQ(Describe(u.QX_KEQCOEF_SET2.v()), "{1, 2, 3, 4}") << c.label;
        EXPECT_EQ(u.KEQCOEF.ElementCount(), c.keq ? 4u : 0u) << c.label;
        qxrec::Report r = session.Finish();
        std::map<int32_t, Names> by;
        // Assignments are grouped by statement ordinal. Looking up an ordinal that never ran
        // creates an empty list, which is what the checks for absent statements below rely on.
        for (auto& a : r.assignments) by[a.ordinal].push_back(a.target + " " + a.value);
        if (c.keq) {
            EXPECT_EQ(by[31], (Names{"KEQCOEF(1,1) 0", "KEQCOEF(1,2) 0", "KEQCOEF(1,3) 0", "KEQCOEF(1,4) 0"}));
            EXPECT_EQ(by[33].size(), 4u);
            EXPECT_EQ(by[34].back(), "KEQCOEF(1,4).UPPER 1e+15");
        } else {
            EXPECT_TRUE(by[31].empty()) << c.label;
        }
        EXPECT_EQ(by[35], c.dteq ? Names{"DTEQ(1) 0"} : Names{}) << c.label;
        EXPECT_EQ(r.missingElements, 0) << c.label;
    }

    // With the option types' own defaults the first head finds reverse data computed
    // automatically: both sets start as {1} and end empty once REVERSIBLE reads "No".
    qxrec::Session session(Make<QX_QEVRXNPARAMUNION>);
    // One direct call gives two passes, hence two records each for sets 1 and 3.
    session.Container().ExecuteAssignments(1, 0);
    Names heads;
    for (auto& rec : session.Trace().Select(nullptr, {zkt::EventKind::IndexSet}))
        if (rec.ordinal == 1 || rec.ordinal == 3) heads.push_back(std::to_string(rec.ordinal) + rec.valueText);
    EXPECT_EQ(heads, (Names{"1{1}", "3{1}", "1{}", "3{}"}));
    session.Finish();
}

TEST(ReactionUnion, ExponentsHeatOfReactionReferenceAndComponents) {
    qxrec::Session session(Make<QX_QEVRXNPARAMUNION>);
    auto& u = static_cast<QX_QEVRXNPARAMUNION&>(session.Container());
    session.SetComponents({"A", "B", "C"});
    u.REVERSIBLE.SetUser(Text("Yes"));
    u.REACTANTS.SetUser(TextSet({"A"}));
    u.PRODUCTS.SetUser(TextSet({"B"}));
    // "C" is given before "A" on purpose for the checks below: the forward exponents follow this
    // order, while the reverse components come out as A, B, C. That set joins reactant A, product
    // B and the active components, with A listed once although it is in two sources.
    u.ACTIVECOMPS.SetUser(TextSet({"C", "A"}));
    u.PHASE.SetUser(Text("Liquid2"));
    session.Run();
    EXPECT_EQ(Describe(u.ACTIVECOMPSREV.v()), "{\"A\", \"B\", \"C\"}");
    // "Liquid2" is reduced to "Liquid" for the heat of reaction by statement 42. Statement 43
    // handles the phase that is kept as given, so exactly one of the two is expected in each half
    // of this test.
    EXPECT_STREQ(u.PHASE_DH.v(), "Liquid");
    EXPECT_EQ(u.EXPONENT("C").v(), 1.0);
    qxrec::Report r = session.Finish();
    std::map<int32_t, Names> by;
    std::map<int32_t, std::string> kind;
    for (auto& a : r.assignments) {
        by[a.ordinal].push_back(a.target + " " + a.value);
        // One kind is kept per ordinal, so for a statement with several elements this is the kind
        // of its last record.
        kind[a.ordinal] = a.kind;
    }
    EXPECT_EQ(by[22], (Names{"EXPONENT(\"C\").SPEC 4", "EXPONENT(\"A\").SPEC 4"}));
    EXPECT_EQ(by[24], (Names{"EXPONENT(\"C\").LOWER -5", "EXPONENT(\"A\").LOWER -5"}));
    EXPECT_EQ(kind[26], "general");
    EXPECT_EQ(by[28], (Names{"EXPONENTREV(\"A\") 0", "EXPONENTREV(\"B\") 0", "EXPONENTREV(\"C\") 0"}));
    EXPECT_EQ(by[42], Names{"PHASE_DH Liquid"});
    EXPECT_TRUE(by[43].empty());
    EXPECT_EQ(by[47], (Names{"ZREAC(\"A\") 0", "ZREAC(\"B\") 0", "ZREAC(\"C\") 0"}));
    EXPECT_EQ(kind[12], "integer");
    EXPECT_EQ(kind[38], "real");
    EXPECT_EQ(r.missingElements, 0);

    // Not reversible: no reverse components, and "Vapor" stays the reference phase.
    qxrec::Session plain(Make<QX_QEVRXNPARAMUNION>);
    auto& p = static_cast<QX_QEVRXNPARAMUNION&>(plain.Container());
    p.PHASE.SetUser(Text("Vapor"));
    plain.Run();
    EXPECT_EQ(Describe(p.ACTIVECOMPSREV.v()), "{}");
    EXPECT_STREQ(p.PHASE_DH.v(), "Vapor");
    std::vector<int32_t> ordinals;
    for (auto& a : plain.Finish().assignments) ordinals.push_back(a.ordinal);
    // ACTIVECOMPS is unset here, so statement 22 has no elements to run over. Statements 31 and 35
    // need the equilibrium conditions, which a non-reversible reaction of the default class does
    // not meet, and 42 needs a liquid phase.
    for (int32_t absent : {22, 26, 27, 31, 35, 42}) EXPECT_EQ(std::count(ordinals.begin(), ordinals.end(), absent), 0);
    EXPECT_EQ(std::count(ordinals.begin(), ordinals.end(), 43), 1);
}

TEST(ReactionUnion, RateAndPressureUnitFactors) {
    struct Case {
        Options options;
        int32_t rateOrdinal;  // 0: none of the table
        double rate;
        std::vector<int32_t> pressureOrdinals;
        double factor;
        double offset;
    };
    // The rate factors convert to kmol, cubic metres or kilograms, and seconds: 1 mol/cc-s is
    // 0.001 kmol in 0.000001 cum, so 1000, and an hourly unit gives 1/3600 = 0.00027777778. The
    // pound units cancel in lbmol/lb. RBASIS picks which rate unit is read, and PRESUNIT counts
    // only with a partial pressure basis: "barg" under "Molarity" selects no statement.
    const std::vector<Case> cases = {
        {{}, 55, 1, {}, 1, 0},
        {{{"RATEUNITVOL", "mol/cc-s"}}, 58, 1000, {}, 1, 0},
        {{{"RATEUNITVOL", "kmol/cum-hr"}}, 57, 0.00027777778, {}, 1, 0},
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITCATWT", "lbmol/lb-hr"}}, 60, 0.00027777778, {}, 1, 0},
        {{{"RBASIS", "Cat-Wt"}, {"RATEUNITCATWT", "per fortnight"}}, 0, 1, {}, 1, 0},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "barg"}}, 55, 1, {83, 84}, 100000, 100000},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "atm"}}, 55, 1, {69}, 101325, 0},
        {{{"CBASIS", "Partial pressure"}, {"PRESUNIT", "N/sqm"}}, 55, 1, {67}, 1, 0},
        {{{"CBASIS", "Molarity"}, {"PRESUNIT", "barg"}}, 55, 1, {}, 1, 0},
    };
    for (const Case& c : cases) {
        qxrec::RunRequest request;
        request.options = c.options;
        qxrec::Report r;
        std::string error;
        ASSERT_TRUE(qxrec::RunType(Make<QX_QEVRXNPARAMUNION>, request, r, error)) << error;
        std::vector<int32_t> rate, pressure;
        std::string rateValue;
        for (auto& a : r.assignments) {
            // Ordinals 55 to 62 are the rate table and 67 upwards the pressure table. Collecting
            // them in lists also catches a second table entry firing for the same unit.
            if (a.ordinal >= 55 && a.ordinal <= 62) {
                rate.push_back(a.ordinal);
                rateValue = a.kind + " " + a.value;
            }
            if (a.ordinal >= 67) pressure.push_back(a.ordinal);
        }
        EXPECT_EQ(rate, c.rateOrdinal ? std::vector<int32_t>{c.rateOrdinal} : std::vector<int32_t>{});
        if (c.rateOrdinal == 55) {
            // The kind is checked along with the value, so a real 1 would not pass.
            EXPECT_EQ(rateValue, "integer 1");
        }
        EXPECT_EQ(pressure, c.pressureOrdinals);
        std::map<std::string, double> last;
        // The last assignment to each target wins. A target that was never assigned would read as
        // 0 below, so the expected factor of 1 in cases without a table match proves that a
        // statement outside the table sets it.
        for (auto& a : r.assignments)
            if (a.target == "RATEUNITCONV" || a.target == "CONCUNITCONV1" || a.target == "CONCUNITCONV2")
                last[a.target] = std::stod(a.value);
        // These are exact comparisons of doubles: the literals in the table must parse to the same
        // number as the reported text.
        EXPECT_EQ(last["RATEUNITCONV"], c.rate);
        EXPECT_EQ(last["CONCUNITCONV1"], c.factor);
        EXPECT_EQ(last["CONCUNITCONV2"], c.offset);
    }
}

// ---- per-class union ----

TEST(ClassUnion, SubclassesOfAGeneralisedClassAndOneEquilibriumStructure) {
    struct Case {
        const char* cls;
        int32_t subclasses;  // the user's, kept over statement 3
        size_t glhhw;
        size_t equil;
    };
    // The generalised class makes one structure per sub-class, 3 for a count of 3 and none for 0.
    // The equilibrium class makes a single one even with a count of 3, and the default class makes
    // neither.
    for (const Case& c :
         {Case{"gLhHw", 3, 3, 0}, Case{"GLHHW", 0, 0, 0}, Case{"Equil", 3, 0, 1}, Case{nullptr, 3, 0, 0}}) {
        qxrec::Session session(Make<QX_QEVCLSPARAMUNION>);
        auto& u = static_cast<QX_QEVCLSPARAMUNION&>(session.Container());
        if (c.cls) u.RXNCLASS.SetUser(Text(c.cls));
        u.NSUBCLS.SetUser(SUValue(c.subclasses));
        session.Run();
        EXPECT_EQ(u.GLHHW.ElementCount(), c.glhhw) << (c.cls ? c.cls : "default");
        EXPECT_EQ(u.EQUIL.ElementCount(), c.equil) << (c.cls ? c.cls : "default");
        qxrec::Report r = session.Finish();
        const Names lines = Lines(r);
        // The class does not change the number of statements reported: there are seven in each
        // case. Statement 3 is still listed with its value 1 although the user's count stays in
        // force, as the element counts above show.
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[2], "3 NSUBCLS integer 1");
        EXPECT_EQ(lines[3], "4 NSUBCLS.LOWER integer 1");
        EXPECT_EQ(lines[4], "5 NSUBCLS.UPPER integer 1");
        EXPECT_EQ(r.missingElements, 0);
    }
    // Without the user's count the body's 1 takes effect at the second head.
    qxrec::Session session(Make<QX_QEVCLSPARAMUNION>);
    auto& u = static_cast<QX_QEVCLSPARAMUNION&>(session.Container());
    u.RXNCLASS.SetUser(Text("GLHHW"));
    session.Run();
    EXPECT_EQ(Describe(u.QX_GLHHW_SET1.v()), "{1}");
    session.Finish();
}

// ---- full configuration ----

// R1 (power law, class 1) A = 2 B, reversible with automatic reverse data, in the vapour; R2
// (adsorption law, class 2) A = B in the liquid, its adsorption terms over {A} and {E}; R3
// (generalised adsorption law, class 3, sub-class 2).
ConfigSpec SmallSet() {
    ConfigSpec spec;
    spec.components = {"A", "B", "C", "E"};
    // Reactions refer to these by position, counted from 1.
    spec.classes = {"PowerLaw", "LHHW", "GLHHW"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", 2}}, {{"A", 1}}, {"A", "B"}, true, {}},
        {"R2", 2, 1, "Liquid", {{"A", -1}, {"B", 1}}, {{"A", 1}}, {}, false, {}},
        {"R3", 3, 2, "Vapor", {{"C", -1}, {"E", 1}}, {}, {}, false, {}},
    };
    // Gives class 3 its second sub-class, which R3 belongs to. A caller that assigns its own
    // function to extra replaces this one and loses that setting.
    spec.extra = [](QX_QEVRXNCFG& cfg) { cfg.CLSPARAM(3).NSUBCLS.SetUser(SUValue(int32_t{2})); };
    return spec;
}

TEST(Configuration, CarriesClassesIntoTheUnionsAndDerivesComponentsPhasesAndReverseExponents) {
    QX_QEVRXNCFG* cfg = BuildConfig(SmallSet());
    cfg->AddRef();
    // The adsorption terms, once the unions have made their class structures.
    QX_LHHWRXNPARAM& lhhw = cfg->RXNPARAM("R2").LHHW(1);
    lhhw.NADSTERM.SetUser(SUValue(int32_t{2}));
    // NADSTERM has just become 2, and the configuration has to take that in before ADSPARAM(2) is
    // addressed below.
    Settle(cfg, 1);
    lhhw.ADSPARAM(1).ACTIVECOMPS.SetUser(TextSet({"A"}));
    lhhw.ADSPARAM(2).ACTIVECOMPS.SetUser(TextSet({"E"}));
    // These are the terms of R3's own sub-class. They add B to its components C and E; C is
    // already there and is not repeated, which gives {"C", "E", "B"} in statement 6.
    QX_GLHHWCLSPARAM& sub2 = cfg->CLSPARAM(3).GLHHW(2);
    sub2.ADSPARAM(1).ACTIVECOMPS.SetUser(TextSet({"B", "C"}));

    // Created after the set-up, so that it records the final call alone.
    qxrec::Recorder trace;
    cfg->ExecuteAssignments(1, 0);
    // The configuration's own statements, after the base's (which reuse the same ordinals).
    std::map<int32_t, Names> by;
    bool own = false;
    for (auto& rec : trace.Select(nullptr, {zkt::EventKind::Assign})) {
        const std::string target = qxrec::PathOf(rec.object, cfg);
        // The flag stays set once ID has been assigned, so ID has to remain the first of the
        // configuration's own statements for this split to work.
        own = own || target == "ID";
        if (own) by[rec.ordinal].push_back(target + " " + rec.valueText);
    }
    EXPECT_EQ(by[1], Names{"ID QEV"});
    EXPECT_EQ(by[2],
              (Names{"CLSPARAM(1).RXNCLASS PowerLaw", "CLSPARAM(2).RXNCLASS LHHW", "CLSPARAM(3).RXNCLASS GLHHW"}));
    EXPECT_EQ(by[3].size(), 3u);
    EXPECT_EQ(by[3][1], "RXNPARAM(\"R2\").RXNCLASS LHHW");
    EXPECT_EQ(by[4].back(), "RXNPARAM(\"R3\").ISUBCLS 2");
    // Statements 5, 6 and 7 each serve one kind of class: R2 gets its stoichiometric components A
    // and B plus E from the adsorption terms, R3 follows in 6, and the power law R1 in 7 has
    // stoichiometric components alone.
    EXPECT_EQ(by[5], Names{"RXNPARAM(\"R2\").RXNCOMPS {\"A\", \"B\", \"E\"}"});
    EXPECT_EQ(by[6], Names{"RXNPARAM(\"R3\").RXNCOMPS {\"C\", \"E\", \"B\"}"});
    EXPECT_EQ(by[7], Names{"RXNPARAM(\"R1\").RXNCOMPS {\"A\", \"B\"}"});
    // Three reactions but two phases: R3's "Vapor" repeats R1's, and the order is that of first
    // appearance.
    EXPECT_EQ(by[8], Names{"ACTIVEPHASE {\"Vapor\", \"Liquid\"}"});
    // R1: A gets its forward exponent 1 plus its coefficient -1, B its coefficient 2.
    EXPECT_EQ(by[9], Names{"RXNPARAM(\"R1\").EXPONENTREV(\"A\") 0"});
    EXPECT_EQ(by[10], Names{"RXNPARAM(\"R1\").EXPONENTREV(\"B\") 2"});
    EXPECT_TRUE(by[11].empty());
    EXPECT_EQ(trace.Count(zkt::EventKind::MissingElement), 0u);

    // The union functions' sets are cleared and refilled by every call; an empty reaction set
    // leaves no phase.
    QX_IntegerSetIter two(QX_IntSetValue(2, 2));
    // Moves the iterator onto its single value; the function reads the current one.
    two.Next();
    EXPECT_EQ(Describe(cfg->UnionFn85895648(two)), "{\"A\", \"E\"}");
    QX_IntegerSetIter one(QX_IntSetValue(1, 1));
    one.Next();
    // An empty result straight after {"A", "E"} shows that nothing is carried over from the
    // previous call.
    EXPECT_EQ(Describe(cfg->UnionFn85895648(one)), "{}");
    cfg->Release();

    QX_QEVRXNCFG* empty = BuildConfig({});
    empty->AddRef();
    EXPECT_EQ(Describe(empty->UnionFn85901248()), "{}");
    EXPECT_EQ(Describe(empty->ACTIVEPHASE.v()), "{}");
    empty->Release();
}

TEST(Configuration, ReverseExponentsOnlyForAutomaticNonEquilibriumReactions) {
    for (const char* change : {"User-Specified", "Equil"}) {
        ConfigSpec spec = SmallSet();
        const std::string c = change;
        // Both changes are aimed at R1, the one reversible reaction in the set: either its class 1
        // becomes an equilibrium class, or its reverse parameters are no longer automatic. With R1
        // ruled out, no reverse exponent may be assigned anywhere.
        spec.extra = [c](QX_QEVRXNCFG& cfg) {
            if (c == "Equil")
                cfg.ACTIVECLS(1).SetUser(Text("Equil"));
            else
                cfg.RXNPARAM("R1").REVPARAMCALC.SetUser(Text(c.c_str()));
        };
        QX_QEVRXNCFG* cfg = BuildConfig(spec);
        cfg->AddRef();
        qxrec::Recorder trace;
        cfg->ExecuteAssignments(1, 0);
        for (auto& rec : trace.Select(nullptr, {zkt::EventKind::Assign}))
            EXPECT_EQ(qxrec::PathOf(rec.object, cfg).find("EXPONENTREV"), std::string::npos) << change;
        cfg->Release();
    }
}

// Two generalised adsorption classes: each reaction's components take the adsorption terms of its
// own class only (one assignment per reaction), not those of whichever class comes last.
TEST(Configuration, GeneralisedReactionComponentsFromTheirOwnClass) {
    ConfigSpec spec;
    spec.components = {"A", "B", "C", "E"};
    spec.classes = {"GLHHW", "GLHHW"};
    spec.reactions = {
        {"R1", 1, 1, "Vapor", {{"A", -1}, {"B", 1}}, {}, {}, false, {}},
        {"R2", 2, 1, "Vapor", {{"A", -1}, {"B", 1}}, {}, {}, false, {}},
    };
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    cfg->AddRef();
    // The two classes differ in just this component, so C or E in a result tells which class it
    // was taken from.
    cfg->CLSPARAM(1).GLHHW(1).ADSPARAM(1).ACTIVECOMPS.SetUser(TextSet({"C"}));
    cfg->CLSPARAM(2).GLHHW(1).ADSPARAM(1).ACTIVECOMPS.SetUser(TextSet({"E"}));
    qxrec::Recorder trace;
    cfg->ExecuteAssignments(1, 0);
    Names components;
    // The ordinal alone is not enough, because the base configuration has a statement 6 too; the
    // path check leaves that one out.
    for (auto& rec : trace.Select(nullptr, {zkt::EventKind::Assign}))
        if (rec.ordinal == 6 && qxrec::PathOf(rec.object, cfg).find("RXNCOMPS") != std::string::npos)
            components.push_back(qxrec::PathOf(rec.object, cfg) + " " + rec.valueText);
    // The exact list also fixes the number of assignments: a statement that ran over both classes
    // for each reaction would leave more than two records, even if the last value happened to be
    // right.
    EXPECT_EQ(components, (Names{"RXNPARAM(\"R1\").RXNCOMPS {\"A\", \"B\", \"C\"}",
                                 "RXNPARAM(\"R2\").RXNCOMPS {\"A\", \"B\", \"E\"}"}));
    EXPECT_EQ(Describe(cfg->RXNPARAM("R1").RXNCOMPS.v()), "{\"A\", \"B\", \"C\"}");
    EXPECT_EQ(trace.Count(zkt::EventKind::MissingElement), 0u);
    cfg->Release();
}

}  // namespace
