// The reaction parameter structures: the structure tree's identities and references, members
// with their descriptions, and the default assignments of each parameter structure.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reaction_fixtures.h"

namespace {

using namespace rxntest;

using Factory = std::function<QX_Container*()>;

// ---- the structure tree ----

TEST(StructureTree, AncestryIgnoresCaseAndFollowsTheBases) {
    // The id is written in lower case and with the tab before the version, while the table holds
    // the registered spelling in upper case, so each ancestry check below also shows that the
    // comparison ignores case.
    const std::string attr = "structure qevrxnattrdef\tv8.0";
    // One row of the table: the factory, the exact id the object reports, and whether it passes as
    // an attribute definition and as a reaction class definition. The factories come from Make,
    // which takes a reference on the new object, so whoever calls make must release it.
    struct Case {
        Factory make;
        const char* id;
        bool isAttribute;
        bool isClassDefinition;
    };
    // The rows marked as class definitions are attribute definitions too, but not the other way
    // round: QEVRXNCFG has the attribute base without the class definition. A new structure needs
    // both flags set from its real bases.
    const std::vector<Case> cases = {
        {Make<QX_QEVRXNATTRDEF>, "Structure QEVRXNATTRDEF\tV8.0", true, false},
        {Make<QX_RXNCLSDEFSTRUCT>, "Structure RXNCLSDEFSTRUCT\tV8.0", true, true},
        {Make<QX_QEVRXNPARAMUNION>, "Structure QEVRXNPARAMUNION\tV8.0", true, true},
        {Make<QX_QEVCLSPARAMUNION>, "Structure QEVCLSPARAMUNION\tV8.0", true, true},
        {Make<QX_QEVRXNBASECFG>, "Structure QEVRXNBASECFG\tV8.0", true, false},
        {Make<QX_QEVRXNCFG>, "Structure QEVRXNCFG\tV8.0", true, false},
        {Make<QX_GLHHWCLSPARAM>, "Structure GLHHWCLSPARAM\tV8.0", true, false},
        {Make<QX_CSTOICHPARAM>, "Structure CSTOICHPARAM\tV8.0", false, false},
        {Make<QX_POWERLAWRXNPARAM>, "Structure POWERLAWRXNPARAM\tV8.0", false, false},
        {Make<QX_GLHHWRXNPARAM>, "Structure GLHHWRXNPARAM\tV8.0", false, false},
        {Make<QX_LHHWRXNPARAM>, "Structure LHHWRXNPARAM\tV8.0", false, false},
        {Make<QX_ADSPARAM>, "Structure ADSPARAM\tV8.0", false, false},
        {Make<QX_EQUILRXNPARAM>, "Structure EQUILRXNPARAM\tV8.0", false, false},
        {Make<QX_EQUILCLSPARAM>, "Structure EQUILCLSPARAM\tV8.0", false, false},
        {Make<QX_CUSTOMVARSTRUCT>, "Structure CUSTOMVARSTRUCT\tV8.0", false, false},
        {Make<QX_CUSTOMRXNPARAM>, "Structure CUSTOMRXNPARAM\tV8.0", false, false},
    };
    // Neither reference name is given a structure to point at. They serve only as the typed slots
    // whose acceptance rule is asked about each object.
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNATTRDEF> attributes;
    QX_GLOBALSTRUCTUREREFNAME<QX_RXNCLSDEFSTRUCT> classes;
    for (const Case& c : cases) {
        // The downcast is unchecked, so a factory added to the table has to make a QX_ModelType.
        auto* s = static_cast<QX_ModelType*>(c.make());
        // Unlike the ancestry test, this is an exact comparison: case, tab and version must all
        // match the row.
        EXPECT_STREQ(s->QX_DefaultDESCRIPTION(), c.id);
        EXPECT_EQ(s->ContainerDerivesFrom(attr.c_str()), c.isAttribute) << c.id;
        EXPECT_TRUE(s->ContainerDerivesFrom(QX_GENERICSTRUCTURE::QX_ContainerId())) << c.id;
        // The slot must give the same answer as the ancestry test above, because both are held to
        // the same flag.
        EXPECT_EQ(attributes.CheckCompatibleStructureType(s), c.isAttribute) << c.id;
        EXPECT_EQ(classes.CheckCompatibleStructureType(s), c.isClassDefinition) << c.id;
        // Gives back the reference taken in Make. The checks above are EXPECTs, which let the loop
        // go on after a failure; an ASSERT among them would leave the function before this line.
        s->Release();
    }
    // Same members and assignments, separate identities.
    QX_GLHHWRXNPARAM glhhw(true);
    EXPECT_FALSE(glhhw.ContainerDerivesFrom(QX_POWERLAWRXNPARAM::QX_ContainerId()));
    // A full configuration is what a reference to the base configuration accepts.
    QX_GLOBALSTRUCTUREREFNAME<QX_QEVRXNBASECFG> base;
    QX_QEVRXNCFG full(true);
    EXPECT_TRUE(base.CheckCompatibleStructureType(&full));
    // The reference makes an object of the type it is declared with, so the id expected below is
    // that of the base configuration, although a full configuration was accepted just before.
    QX_ModelType* dummy = base.CreateDummyInstance();
    ASSERT_NE(dummy, nullptr);
    EXPECT_STREQ(dummy->QX_DefaultDESCRIPTION(), "Structure QEVRXNBASECFG\tV8.0");
    // No reference is taken on the dummy here, so it is deleted directly instead of being released
    // like the objects from Make.
    delete dummy;
}

// Two separate sessions. The first shows that the attribute base adds nothing of its own to a
// report, so whatever a derived structure reports comes from elsewhere in its tree. The second
// shows the one member that the class definition adds.
TEST(StructureTree, AttributeBaseIsEmptyAndTheClassDefaultsToPowerLaw) {
    qxrec::Session attr(Make<QX_QEVRXNATTRDEF>);
    attr.Run();
    qxrec::Report a = attr.Finish();
    EXPECT_TRUE(a.members.empty());
    EXPECT_TRUE(a.assignments.empty());
    EXPECT_EQ(a.equationCount, 0);
    EXPECT_EQ(a.nonzeros, 0);

    qxrec::Session cls(Make<QX_RXNCLSDEFSTRUCT>);
    cls.Run();
    // The report below has no assignments, so "PowerLaw" is the value the member starts with and
    // not the work of a statement. A change that moved this default into the assignments would
    // keep this check passing and break the empty list.
    EXPECT_STREQ(static_cast<QX_RXNCLSDEFSTRUCT&>(cls.Container()).RXNCLASS.v(), "PowerLaw");
    qxrec::Report c = cls.Finish();
    EXPECT_EQ(MemberNames(c), Names{"RXNCLASS"});
    EXPECT_TRUE(c.members[0].nullDescription);
    EXPECT_TRUE(c.assignments.empty());
}

// ---- members ----

// Names in registration order; a description follows the name after '=', none for a null one.
struct MemberCase {
    // Also becomes the last part of the test's name, so it must be unique among the rows and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* type;
    Factory make;
    Names members;
};

// Builds the rows for the parameterised test below. The texts are compared character for
// character, including the trailing blank in "set for active classes ", so a description can only
// change here together with its registration.
std::vector<MemberCase> MemberCases() {
    const std::string fwd = "coef for calculation of forward driving force constant";
    const std::string rev = "coef for calculation of reverse driving force constant";
    // Gives a fresh list on each call, the four forward coefficients before the four reverse ones.
    // The power law and GLHHW rows use it as it stands; the LHHW row appends it to its own
    // members.
    auto coefficients = [&] {
        return Names{"AF=First " + fwd, "BF=Second " + fwd, "CF=Third " + fwd, "DF=Fourth " + fwd,
                     "AR=First " + rev, "BR=Second " + rev, "CR=Third " + rev, "DR=Fourth " + rev};
    };
    // The adsorption members are registered ahead of the coefficients. The order matters because
    // the test compares whole lists: six entries here plus the eight added below make fourteen.
    Names lhhw = {"NADSTERM=Number of term in the Adsoprtion expression",
                  "ADSTERMSET=Set of adsorption terms",
                  "QX_KADSCOEF_SET2",
                  "KADSCOEF=Coef for calculating adsorption constants for each adsorption term",
                  "ADS_POWER=Adsorption power",
                  "ADSPARAM=Active adsorption component in each adsorption term"};
    for (auto& c : coefficients()) lhhw.push_back(c);
    return {
        {"CSTOICHPARAM",
         Make<QX_CSTOICHPARAM>,
         {"ACTIVERXN=Reactions in which component participates", "COEF=Stoichiometric coeff of component in reaction"}},
        {"POWERLAWRXNPARAM", Make<QX_POWERLAWRXNPARAM>, coefficients()},
        {"GLHHWRXNPARAM", Make<QX_GLHHWRXNPARAM>, coefficients()},
        {"ADSPARAM",
         Make<QX_ADSPARAM>,
         {"ACTIVECOMPS=Active adsorption component", "EXPONENT=Exponent for active adsorption components"}},
        {"GLHHWCLSPARAM",
         Make<QX_GLHHWCLSPARAM>,
         {"PHASE", "CBASIS", "NADSTERM=Number of terms in the Adsorption expression",
          "ADSTERMSET=Set for adsorption terms", "QX_KADSCOEF_SET2",
          "KADSCOEF=Coef for calculating adsorption constants for each adsorption term", "ADS_POWER=Adsorption power",
          "ADSPARAM=Active adsorption component in each adsorption term", "PRESUNIT", "CONCUNITCONV1",
          "CONCUNITCONV2"}},
        {"LHHWRXNPARAM", Make<QX_LHHWRXNPARAM>, lhhw},
        {"EQUILRXNPARAM", Make<QX_EQUILRXNPARAM>, {}},
        {"EQUILCLSPARAM", Make<QX_EQUILCLSPARAM>, {"USEDISTINCTSSRATEEQN", "USECONCPRODUCT", "K"}},
        {"CUSTOMVARSTRUCT",
         Make<QX_CUSTOMVARSTRUCT>,
         {"VARTYPE", "VARCOMP", "VARPHASE", "VARVALUE", "VARUNITS", "VAREQN"}},
        {"CUSTOMRXNPARAM",
         Make<QX_CUSTOMRXNPARAM>,
         {"VARNAMELIST", "CUSTOMVARS", "RATEEXPRESSION", "RATEEXPRESSIONSTATUS"}},
        {"QEVRXNBASECFG",
         Make<QX_QEVRXNBASECFG>,
         {"ACTIVEPHASE=list of active phases",
          "RXNSET=set for reaction names",
          "CLSSET=set for active classes ",
          "RXNLISTSET=set for reaction list",
          "CONCTYPESET=set for conctype",
          "NRXN=Total number of reaction",
          "NCLS=Total number of active kinetic classes",
          "NCONCTYPE=Total number of Conc",
          "QEVVERSION",
          "CSTOICH",
          "QX_RXNLIST_SET1",
          "RXNLIST",
          "QX_ACTIVECLS_SET1",
          "ACTIVECLS",
          "QX_RXNCLS_SET2",
          "RXNCLS",
          "QX_ACTIVECONCTYPE_SET1",
          "QX_ACTIVECONCTYPE_SET2",
          "ACTIVECONCTYPE",
          "CLSCONCTYPE",
          "RXNCONCTYPE",
          "RXNACTDEF=Reaction activity classes",
          "RXNACT=default Reaction activity value",
          "ACTIVEACT=Active Activity classes for each reaction",
          "PROPOPTION=Property calculation option(Simple or Rigorous)",
          "CALCHEATOFREACTION",
          "POWMETHOD",
          "EPSPOW",
          "REACTIONSVALID=Parameter used by QDL GUI to validity",
          "DUMMYCUSTOMVAR"}},
        {"QEVCLSPARAMUNION",
         Make<QX_QEVCLSPARAMUNION>,
         {"RXNCLASS", "NSUBCLS=Number of subclasses", "QX_GLHHW_SET1", "GLHHW", "QX_EQUIL_SET1", "EQUIL"}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MemberCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.type; }

class Members : public testing::TestWithParam<MemberCase> {};

// Runs once for each row with its own session. Comparing the whole list at the end makes a member
// that is missing, added or moved fail, not just one with a wrong text.
TEST_P(Members, InRegistrationOrderWithTheirDescriptions) {
    qxrec::Session session(GetParam().make);
    session.Run();
    qxrec::Report r = session.Finish();
    Names got;
    for (auto& m : r.members) {
        // A null description leaves the bare name, while an empty one would give the name followed
        // by '='. The two therefore stay distinguishable in the comparison.
        got.push_back(m.nullDescription ? m.name : m.name + "=" + m.description);
        EXPECT_EQ(m.direction, 0) << m.name;
    }
    EXPECT_EQ(got, GetParam().members);
    EXPECT_EQ(r.equationCount, 0);
}

// The last argument names each instance after its structure, so a failure reads
// Reactions/Members.InRegistrationOrderWithTheirDescriptions/ADSPARAM instead of ending in a row
// number.
INSTANTIATE_TEST_SUITE_P(Reactions, Members, testing::ValuesIn(MemberCases()),
                         [](const testing::TestParamInfo<MemberCase>& param) { return std::string(param.param.type); });

// A plain test whose suite is called Members, apart from the instantiated Reactions/Members. The
// union is long, so its size and chosen positions are checked instead of a full list.
TEST(Members, UnionsRegisterTheirReferencesAndArraysInPlace) {
    qxrec::Session session(Make<QX_QEVRXNPARAMUNION>);
    session.Run();
    qxrec::Report r = session.Finish();
    // Must be an ASSERT: the checks below index up to 53, the last of the 54 members, and would
    // read past the end of a shorter list.
    ASSERT_EQ(r.members.size(), 54u);
    // Positions count from zero. The index sets of an array come directly before it: 26 and 27 are
    // the two sets of KEQCOEF at 28, and 41 is the set of POWERLAW at 42. A member inserted early
    // shifts every later key.
    const std::map<size_t, std::string> at = {{0, "RXNCLASS"},          {1, "ACTIVEPHASE"},
                                              {2, "PROPOPTION"},        {10, "PRE_EXP"},
                                              {15, "EXPONENT"},         {26, "QX_KEQCOEF_SET1"},
                                              {27, "QX_KEQCOEF_SET2"},  {28, "KEQCOEF"},
                                              {29, "QX_DTEQ_SET1"},     {30, "DTEQ"},
                                              {41, "QX_POWERLAW_SET1"}, {42, "POWERLAW"},
                                              {49, "QX_CUSTOM_SET1"},   {50, "CUSTOM"},
                                              {53, "CONCUNITCONV2"}};
    for (auto& [i, name] : at) EXPECT_EQ(r.members[i].name, name) << i;
    // ACTIVEPHASE and PROPOPTION are held by reference, which shows only in the registered type.
    EXPECT_NE(r.members[1].type.find("QX_External"), std::string::npos);
    EXPECT_NE(r.members[2].type.find("QX_External"), std::string::npos);
    EXPECT_EQ(r.members[10].description, "Pre-exponential constant or rate constant at reference temperature");
    EXPECT_EQ(r.members[36].description,
              "Mole fractions in mixture containing reactants at stoichiometric composition");
    EXPECT_EQ(r.members[15].description, "component exponents");
    EXPECT_TRUE(r.members[53].nullDescription);
}

// ---- default assignments ----

Names AssignmentsOf(const Factory& make, const std::function<void(QX_Container&)>& before = {},
                    const Names& components = {}) {
    qxrec::Session session(make);
    session.SetComponents(components);
    // Sizing comes before the callback so that the callback finds the elements that can exist by
    // then, and the callback comes before the run so that its user values are in place when the
    // statements execute.
    SizeAll(&session.Container());
    if (before) before(session.Container());
    session.Run();
    return Lines(session.Finish());
}

// Each coefficient takes four consecutive statements: value, specification, lower and upper bound.
// AF has 1 to 4, and AR, the fifth, has 17 to 20, so its line reads "17 AR real -10". AR is the
// one that does not start at 0.
TEST(Assignments, DrivingForceCoefficientsAreFixedAndBounded) {
    Names expected;
    int32_t ordinal = 1;
    for (const char* c : {"AF", "BF", "CF", "DF", "AR", "BR", "CR", "DR"}) {
        expected.push_back(std::to_string(ordinal++) + " " + c + " real " + (std::string(c) == "AR" ? "-10" : "0"));
        expected.push_back(std::to_string(ordinal++) + " " + c + ".SPEC spec 4");
        expected.push_back(std::to_string(ordinal++) + " " + c + ".LOWER real -1e+15");
        expected.push_back(std::to_string(ordinal++) + " " + c + ".UPPER real 1e+15");
    }
    EXPECT_EQ(AssignmentsOf(Make<QX_POWERLAWRXNPARAM>), expected);
    EXPECT_EQ(AssignmentsOf(Make<QX_GLHHWRXNPARAM>), expected);
    // A second call makes the same 32 assignments again.
    qxrec::Session session(Make<QX_POWERLAWRXNPARAM>);
    session.Container().ExecuteAssignments(1, 0);
    // Marks the trace after the first call, so that only the events of the second are counted. The
    // 32 are 8 coefficients times 4 statements; values that already stand at their defaults are
    // assigned and recorded again.
    const size_t mark = session.Trace().Mark();
    session.Container().ExecuteAssignments(1, 0);
    size_t again = 0;
    for (auto& rec : session.Trace().Since(mark))
        if (rec.kind == zkt::EventKind::Assign) ++again;
    EXPECT_EQ(again, 32u);
    session.Finish();
}

// Each statement runs over its whole set before the next one starts: both EXPONENT values, then
// both specifications, then the bounds. The elements follow the order of the given set, so R2
// comes before R1. With an empty set the loop makes no assignment.
TEST(Assignments, StoichiometryAndAdsorptionTermsLoopStatementByStatement) {
    auto reactions = [](QX_Container& c) {
        auto& s = static_cast<QX_CSTOICHPARAM&>(c);
        s.ACTIVERXN.SetUser(TextSet({"R2", "R1", "R3"}));
    };
    EXPECT_EQ(AssignmentsOf(Make<QX_CSTOICHPARAM>, reactions),
              (Names{"1 COEF(\"R2\").SPEC spec 4", "1 COEF(\"R1\").SPEC spec 4", "1 COEF(\"R3\").SPEC spec 4"}));
    EXPECT_TRUE(AssignmentsOf(Make<QX_CSTOICHPARAM>).empty());

    auto terms = [](QX_Container& c) { static_cast<QX_ADSPARAM&>(c).ACTIVECOMPS.SetUser(TextSet({"A", "E"})); };
    EXPECT_EQ(AssignmentsOf(Make<QX_ADSPARAM>, terms),
              (Names{"1 EXPONENT(\"A\") integer 0", "1 EXPONENT(\"E\") integer 0", "2 EXPONENT(\"A\").SPEC spec 4",
                     "2 EXPONENT(\"E\").SPEC spec 4", "3 EXPONENT(\"A\").LOWER integer 0",
                     "3 EXPONENT(\"E\").LOWER integer 0", "4 EXPONENT(\"A\").UPPER integer 5",
                     "4 EXPONENT(\"E\").UPPER integer 5"}));
}

// With the default true, statements 4 and 5 both give K 1000. With false, the last line is
// statement 6 and K ends at 100000. The number of lines is five either way.
TEST(Assignments, EquilibriumClassRateConstantFollowsTheFormOfItsEquations) {
    EXPECT_EQ(AssignmentsOf(Make<QX_EQUILCLSPARAM>),
              (Names{"1 USEDISTINCTSSRATEEQN text No", "2 USECONCPRODUCT logical true", "3 K.SPEC spec 4",
                     "4 K real 1000", "5 K real 1000"}));
    // The user's false is kept over statement 2, so statement 6 replaces the constant.
    qxrec::Session session(Make<QX_EQUILCLSPARAM>);
    auto& s = static_cast<QX_EQUILCLSPARAM&>(session.Container());
    s.USECONCPRODUCT.SetUser(SUValue(false));
    session.Run();
    EXPECT_EQ(s.K.v(), 100000.0);
    EXPECT_STREQ(s.USEDISTINCTSSRATEEQN.v(), "No");
    Names lines = Lines(session.Finish());
    ASSERT_EQ(lines.size(), 5u);
    // The report writes 100000 as 1e+05 but 1000 as 1000, so the expected text has to follow that
    // form and not the literal in the check on K above.
    EXPECT_EQ(lines[4], "6 K real 1e+05");
    EXPECT_TRUE(AssignmentsOf(Make<QX_EQUILRXNPARAM>).empty());
}

TEST(Assignments, CustomVariableUnitsFollowItsKindInAnyCase) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"TEMPERATURE", "3 VARUNITS text C"},       {"pressure", "4 VARUNITS text bar"},
        {"Concentration", "5 VARUNITS text "},      {"Intermediate Variable", "5 VARUNITS text "},
        {"Reaction Parameter", "5 VARUNITS text "},
    };
    for (auto& [kind, units] : cases) {
        // The binding is captured under a new name because a lambda could not capture a structured
        // binding directly before C++20. The reference is good for as long as the lambda is used,
        // which is within this pass of the loop.
        auto set = [&text = kind](QX_Container& c) { static_cast<QX_CUSTOMVARSTRUCT&>(c).VARTYPE.SetUser(Text(text)); };
        // The component list arrives through the session and comes back as the valid choices of
        // VARCOMP. Just one units statement runs per kind: 3 for temperature, 4 for pressure, 5
        // for the others.
        EXPECT_EQ(AssignmentsOf(Make<QX_CUSTOMVARSTRUCT>, set, {"A", "B"}),
                  (Names{"1 VARCOMP.VALID set {\"A\", \"B\"}", "2 VARVALUE.SPEC spec 4", units}))
            << kind;
    }
    EXPECT_EQ(AssignmentsOf(Make<QX_CUSTOMVARSTRUCT>)[0], "1 VARCOMP.VALID set {}");

    qxrec::Session session(Make<QX_CUSTOMRXNPARAM>);
    auto& c = static_cast<QX_CUSTOMRXNPARAM&>(session.Container());
    c.VARNAMELIST.SetUser(TextSet({"K1", "CA"}));
    session.Run();
    EXPECT_EQ(c.CUSTOMVARS.ElementCount(), 2u);
    // The name was given as "CA" and is looked up as "ca": element lookup by text ignores case.
    EXPECT_NE(c.CUSTOMVARS.FindElement({zkt::Index::Text("ca")}), nullptr);
    // The empty assignment list below shows that this status is a starting value, not something a
    // statement sets.
    EXPECT_STREQ(c.RATEEXPRESSIONSTATUS.v(), "Not validated");
    qxrec::Report r = session.Finish();
    EXPECT_TRUE(r.assignments.empty());
    EXPECT_EQ(r.missingElements, 0);
}

// The first pass runs statements 1 to 13, and the second adds only statement 1 again, which is why
// that line closes the expected list. The four KADSCOEF elements are one adsorption term, the
// default of NADSTERM, times four coefficients.
TEST(Assignments, AdsorptionClassDefaultsInTwoPasses) {
    qxrec::Session session(Make<QX_GLHHWCLSPARAM>);
    session.Run();
    auto& s = static_cast<QX_GLHHWCLSPARAM&>(session.Container());
    EXPECT_EQ(s.KADSCOEF.ElementCount(), 4u);
    EXPECT_EQ(s.ADSPARAM.ElementCount(), 1u);
    qxrec::Report r = session.Finish();
    Names expected = {"1 QX_KADSCOEF_SET2 set {1, 2, 3, 4}", "2 NADSTERM integer 1", "3 ADSTERMSET set {1}"};
    for (int k = 1; k <= 4; ++k) expected.push_back("4 KADSCOEF(1," + std::to_string(k) + ") integer 0");
    for (int k = 1; k <= 4; ++k) expected.push_back("5 KADSCOEF(1," + std::to_string(k) + ").SPEC spec 4");
    for (auto& line :
         Names{"6 ADS_POWER integer 0", "7 ADS_POWER.SPEC spec 4", "8 ADS_POWER.LOWER integer 0",
               "9 ADS_POWER.UPPER integer 5", "10 CONCUNITCONV1.SPEC spec 4", "11 CONCUNITCONV1 real 1",
               "12 CONCUNITCONV2.SPEC spec 4", "13 CONCUNITCONV2 real 0", "1 QX_KADSCOEF_SET2 set {1, 2, 3, 4}"})
        expected.push_back(line);
    EXPECT_EQ(Lines(r), expected);
    EXPECT_EQ(r.assignments.front().pass, 0);
    EXPECT_EQ(r.assignments.back().pass, 1);
}

// The pressure-unit chain of the class parameters and of the reaction union: the ordinals of the
// chosen row, factor and offset. Gauge units take one bar as their zero.
struct UnitCase {
    const char* basis;
    const char* unit;
    std::vector<int32_t> ordinals;  // of the class parameters; the union's are 53 higher
    double factor;
    double offset;
};
// The basis is matched in any case, as the first row shows. An absolute unit runs one statement,
// its factor, and keeps the offset 0; the three gauge units run a second one for the offset
// 100000. In the last row the basis is not partial pressure, so barg selects nothing and the
// defaults 1 and 0 remain.
const std::vector<UnitCase> kUnitCases = {
    {"PARTIAL PRESSURE", "PSIG", {26, 27}, 6894.7573, 100000},
    {"Partial pressure", "N/sqm", {14}, 1, 0},
    {"Partial pressure", "torr", {19}, 133.32237, 0},
    {"Partial pressure", "mmHg", {22}, 133.3223684, 0},
    {"Partial pressure", "mbar", {25}, 100, 0},
    {"Partial pressure", "barg", {30, 31}, 100000, 100000},
    {"Partial pressure", "kg/sqcmg", {32, 33}, 98066.5, 100000},
    {"Molality", "barg", {}, 1, 0},
};

TEST(Assignments, AdsorptionClassPressureUnits) {
    for (const UnitCase& u : kUnitCases) {
        qxrec::Session session(Make<QX_GLHHWCLSPARAM>);
        auto& s = static_cast<QX_GLHHWCLSPARAM&>(session.Container());
        s.CBASIS.SetUser(Text(u.basis));
        s.PRESUNIT.SetUser(Text(u.unit));
        session.Run();
        EXPECT_EQ(s.CONCUNITCONV1.v(), u.factor) << u.unit;
        EXPECT_EQ(s.CONCUNITCONV2.v(), u.offset) << u.unit;
        std::vector<int32_t> chain;
        // Statements 1 to 13 are the general defaults, so the filter leaves only the unit chain
        // and also drops the second pass's repeat of statement 1. An unmatched basis must leave
        // this list empty.
        for (auto& a : session.Finish().assignments)
            if (a.ordinal >= 14) chain.push_back(a.ordinal);
        EXPECT_EQ(chain, u.ordinals) << u.unit;
    }
}

TEST(Assignments, AdsorptionReactionDefaultsAndNoTerms) {
    qxrec::Session session(Make<QX_LHHWRXNPARAM>);
    session.Run();
    qxrec::Report r = session.Finish();
    std::vector<int32_t> ordinals;
    for (auto& a : r.assignments) ordinals.push_back(a.ordinal);
    std::vector<int32_t> expected = {1, 2, 3};
    // Statements 4 to 7 each run over the four KADSCOEF elements, 16 entries in all. With the
    // three before them, statement 8 lands at index 19, and from there a statement s sits at index
    // s + 11.
    for (int32_t s = 4; s <= 7; ++s) expected.insert(expected.end(), 4, s);
    for (int32_t s = 8; s <= 43; ++s) expected.push_back(s);
    expected.push_back(1);
    EXPECT_EQ(ordinals, expected);
    const Names lines = Lines(r);
    // The indices follow from that layout: 6, 10 and 14 are the last elements of statements 4, 5
    // and 6, and 39 is statement 28. The coefficients start at statement 12 with four each, so AR,
    // the fifth, begins at 12 + 16 = 28.
    EXPECT_EQ(lines[6], "4 KADSCOEF(1,4) integer 0");
    EXPECT_EQ(lines[10], "5 KADSCOEF(1,4).SPEC spec 4");
    EXPECT_EQ(lines[14], "6 KADSCOEF(1,4).LOWER real -1e+15");
    EXPECT_EQ(lines[21], "10 ADS_POWER.LOWER integer 0");
    EXPECT_EQ(lines[22], "11 ADS_POWER.UPPER integer 5");
    EXPECT_EQ(lines[39], "28 AR real -10");

    // No adsorption term: nothing to size, no coefficient assigned.
    qxrec::Session none(Make<QX_LHHWRXNPARAM>);
    auto& s = static_cast<QX_LHHWRXNPARAM&>(none.Container());
    // Given before the run, so the user's zero is what the arrays are sized from, in place of the
    // default single term.
    s.NADSTERM.SetUser(SUValue(int32_t{0}));
    none.Run();
    EXPECT_EQ(s.KADSCOEF.ElementCount(), 0u);
    EXPECT_EQ(s.ADSPARAM.ElementCount(), 0u);
    qxrec::Report n = none.Finish();
    for (auto& a : n.assignments) {
        // Statements 4 to 7 are the KADSCOEF loops, which have no element to visit here. The
        // remaining statements may still run, and none may reach for an element that does not
        // exist, as the last check shows.
        EXPECT_TRUE(a.ordinal < 4 || a.ordinal > 7) << a.target;
    }
    EXPECT_EQ(n.missingElements, 0);
}

}  // namespace
