// The three-phase flash model: its members and their sizing, its defaults, its statements for every
// flash basis, property mode, stability, damping, polymer and efficiency setting (labels, groups,
// call identifiers, counts), the token trees of its equations, and residuals that vanish at a state
// the stand-in property libraries make consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

using props_test::Assignments;
using props_test::ExpectAllResidualsVanish;
using props_test::Get;
using props_test::Join;
using props_test::Label;
using props_test::Put;
using props_test::SolveProcedures;
using props_test::Values;
using Flash3Run = props_test::ModelRun<QX_PROPS_FLASH3>;

// Drives a flash model through a recorded session and compares what it reports with expectations
// written out by hand. A Flash3Run takes component names and option pairs; its model can be read
// and changed until session.Finish() hands back the report that the later checks use. The
// constants below are pieces of statement lists, which StructureCases joins into one expected list
// per option combination. The residual test works with numbers instead: SolveProcedures fills the
// procedures' outputs, CloseState fills what the plain equations fix, and the solution on the
// procedure basis is carried over to a run on the equation basis.
const std::vector<std::string> kComponents = {"WATER", "METHANE", "N-HEXANE"};

// Three components against two segments and one key component give the arrays different lengths,
// so an array sized over the wrong set shows up. What is read through m has to come before
// Finish(), because finishing the session releases the model.
TEST(Flash3Members, TableOrderDescriptionsAndSizing) {
    Flash3Run run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}, {"KEYCOMPS", "B"}});
    QX_PROPS_FLASH3& m = run.model();
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.X1, &*m.X2, &*m.Y, &*m.Z, &*m.EFF1, &*m.EFF2, &*m.YIN,
                                                          &*m.RESID, &*m.K1, &*m.K2})
        EXPECT_EQ(a->ElementCount(), 3u);
    // SFLOWC runs over SEGMENTS and not over the components, so S1 and S2 give 2 where the arrays
    // above have 3.
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    // The key-component texts follow {"0"} and the key components.
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 2u);
    // The ancestry check ignores letter case but wants the whole text, tab and version included:
    // the lower-case form passes, while the bare name without the tab and version fails.
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash3\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH3"));
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH3\tV8.0");

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    const std::string kvalues = "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>";
    const std::string efficiencies = "QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>";
    // A row holds name, type and, where the member has one, a description. The length of the row
    // carries meaning: a row of two says that the description is null, not merely empty. The order
    // of the rows is the registration order, since the loop below compares by position.
    const std::vector<std::vector<std::string>> expected = {
        {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "QX_Global<QX_FLASHSMOOTHTOL>", "Global tolerance for SmoothEquation flash"},
        {"GLOBALLLSTABILITYCHECK", "QX_Global<QX_ONOFF>",
         "Check for liquid-liquid stability - requires tearing = Update"},
        {"GLOBALPROPDAMPING", "QX_Global<QX_ONOFF>", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "QX_Global<QX_PROPERTYMODE>", "Global property mode"},
        {"P_MAX", "QX_Global<QX_REALPARAMETER>", "Pressure upper limit (bar)"},
        {"P_MIN", "QX_Global<QX_REALPARAMETER>", "Pressure lower limit (bar)"},
        {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)"},
        {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)"},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"EFFTYPE", "QX_EFFICTYPE", "Efficiency type"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"RIGOR", "QX_STRINGPARAMETER"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"LLSTABILITYCHECK", "QX_ONOFF", "Check for liquid-liquid stability"},
        {"KEYCOMPS", "QX_STRINGSET", "Key components"},
        {"QX_KEYCOMPSA_SET1", "QX_STRINGSET"},
        {"KEYCOMPSA", "QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER>"},
        {"LIQIDMETHOD", "QX_LIQIDMETHODPARAM", "Liquid phase identification method"},
        {"VALIDPHASES", "QX_STRINGPARAMETER"},
        {"T", "QX_TEMPERATURE"},
        {"P", "QX_PRESSURE"},
        {"X1", fractions},
        {"X2", fractions},
        {"Y", fractions},
        {"Z", fractions},
        {"LF1", "QX_LIQFRACTION"},
        {"LF2", "QX_LIQFRACTION"},
        {"VF", "QX_VAPFRACTION"},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"H", "QX_ENTH_MOL"},
        {"HL1", "QX_ENTH_MOL_LIQ"},
        {"HL2", "QX_ENTH_MOL_LIQ"},
        {"HV", "QX_ENTH_MOL_VAP"},
        {"RHOL1", "QX_DENS_MOL_LIQ"},
        {"RHOL2", "QX_DENS_MOL_LIQ"},
        {"RHOV", "QX_DENS_MOL_VAP"},
        {"MWL1", "QX_MOLWEIGHT"},
        {"MWL2", "QX_MOLWEIGHT"},
        {"MWV", "QX_MOLWEIGHT"},
        {"EFF1", efficiencies, "Liquid 1 component efficiency"},
        {"EFF2", efficiencies, "Liquid 2 component efficiency"},
        {"YIN", fractions},
        {"RESID", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>"},
        {"K1", kvalues},
        {"K2", kvalues},
        {"RHOML1", "QX_DENS_MASS_LIQ"},
        {"RHOML2", "QX_DENS_MASS_LIQ"},
        {"LOCK1", "QX_NOTYPE"},
        {"LOCK2", "QX_NOTYPE"},
        {"VFACTOR", "QX_PHASEFACTOR"},
        {"L1FACTOR", "QX_PHASEFACTOR"},
        {"L2FACTOR", "QX_PHASEFACTOR"},
        {"ZFACTOR", "QX_NOTYPE"},
        {"DSID", "QX_NOTYPE"},
        {"POLYMERPROP", "QX_YESNO"},
        {"SEGMENTS", "QX_STRINGSET"},
        {"ZMOMC", "QX_ZMOM_MASS"},
        {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>"},
        {"SMOMC", "QX_SMOM_MASS"},
    };
    qxrec::Report r = run.session.Finish();
    // This has to stop the test on a mismatch, because the loop indexes r.members by positions of
    // the expected table and would run past the end of a shorter report.
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        // A two-entry row must match a null description exactly, so a member that gains a
        // description fails here until its row gets a third entry.
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH3(false);
    // Passing false skips registration, so the member list that the report above is checked
    // against stays empty even though the member objects themselves are constructed.
    EXPECT_TRUE(bare->Members().empty());
    // No reference was added to this object and no session holds it, so it is deleted directly.
    delete bare;
}

// With two components and no options this records the plain defaults. The number in front is the
// ordinal of the statement and not of the assignment, so a statement that loops over the
// components repeats its number once per component, as 25 does for A and B.
TEST(Flash3Defaults, StatementsInOrderWithTheStatementsOrdinal) {
    Flash3Run run({"A", "B"}, {});
    const std::vector<std::string> got = Assignments(run.session.Finish());
    // Ordinal 19 is absent because it runs over KEYCOMPS, which 18 leaves empty. The fractions in
    // 25 to 28 are one divided by the number of components, here 1/2. Ordinal 10 comes a second
    // time at the very end, because the index set is assigned in two passes, one near the start
    // and one after the other statements.
    const std::vector<std::string> expected = {"1 GLOBALFLASHBASIS := Equation [text]",
                                               "2 GLOBALFLASHSMOOTHTOL := 1e-06 [real]",
                                               "3 GLOBALLLSTABILITYCHECK := On [text]",
                                               "4 GLOBALPROPDAMPING := Off [text]",
                                               "5 GLOBALPROPMODE := Rigorous [text]",
                                               "6 P_MAX := 500 [real]",
                                               "7 P_MIN := 1e-05 [real]",
                                               "8 T_MAX := 9726.85 [real]",
                                               "9 T_MIN := -253.15 [real]",
                                               "10 QX_KEYCOMPSA_SET1 := {\"0\"} [general]",
                                               "11 PROPMODE := Rigorous [text]",
                                               "12 EFFTYPE := Vaporization [text]",
                                               "13 FLASHBASIS := Equation [text]",
                                               "14 RIGOR := FULL [text]",
                                               "15 PROPDAMPING := Off [text]",
                                               "16 FLASHSMOOTHTOL := 1e-06 [real]",
                                               "17 LLSTABILITYCHECK := On [text]",
                                               "18 KEYCOMPS := {} [set]",
                                               "20 VALIDPHASES := Vapor-Liquid-Liquid [text]",
                                               "21 T.LOWER := -253.15 [real]",
                                               "22 T.UPPER := 9726.85 [real]",
                                               "23 P.LOWER := 1e-05 [real]",
                                               "24 P.UPPER := 500 [real]",
                                               "25 X1(\"A\") := 0.5 [real]",
                                               "25 X1(\"B\") := 0.5 [real]",
                                               "26 X2(\"A\") := 0.5 [real]",
                                               "26 X2(\"B\") := 0.5 [real]",
                                               "27 Y(\"A\") := 0.5 [real]",
                                               "27 Y(\"B\") := 0.5 [real]",
                                               "28 Z(\"A\") := 0.5 [real]",
                                               "28 Z(\"B\") := 0.5 [real]",
                                               "29 VFR.LOWER := -1 [integer]",
                                               "30 VFR.UPPER := 1001 [integer]",
                                               "31 EFF1(\"A\").SPEC := 4 [spec]",
                                               "31 EFF1(\"B\").SPEC := 4 [spec]",
                                               "32 EFF1(\"A\") := 1 [real]",
                                               "32 EFF1(\"B\") := 1 [real]",
                                               "33 EFF2(\"A\").SPEC := 4 [spec]",
                                               "33 EFF2(\"B\").SPEC := 4 [spec]",
                                               "34 EFF2(\"A\") := 1 [real]",
                                               "34 EFF2(\"B\") := 1 [real]",
                                               "35 RESID(\"A\").SPEC := 4 [spec]",
                                               "35 RESID(\"B\").SPEC := 4 [spec]",
                                               "36 RESID(\"A\") := 0 [real]",
                                               "36 RESID(\"B\") := 0 [real]",
                                               "37 POLYMERPROP := No [text]",
                                               "10 QX_KEYCOMPSA_SET1 := {\"0\"} [general]"};
    EXPECT_EQ(got, expected);
}

TEST(Flash3Defaults, FollowTheGlobalsKeyComponentsAndComponents) {
    // The options copy the flowsheet's settings; a user's key components are kept, each key
    // component's text is its own name, and both pass heads see them.
    Flash3Run run({"A", "B", "C", "D"},
                  {{"GLOBALPROPMODE", "Local"}, {"GLOBALLLSTABILITYCHECK", "Off"}, {"KEYCOMPS", "C,A"}});
    QX_PROPS_FLASH3& m = run.model();
    // PROPMODE and LLSTABILITYCHECK were not set by the user here; they take their values from the
    // two globals given above, in place of the defaults Rigorous and On.
    EXPECT_STREQ((*m.PROPMODE).v(), "Local");
    EXPECT_STREQ((*m.LLSTABILITYCHECK).v(), "Off");
    EXPECT_STREQ((*m.KEYCOMPSA)("C").v(), "C");
    // The texts are indexed by "0" plus the two key components C and A, which makes three elements
    // although the model has four components.
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 3u);
    // Four components share the default equally: 1/4 = 0.25 each.
    EXPECT_DOUBLE_EQ((*m.Z)("D").v(), 0.25);
    // Raising one element of Y separates the helpers that sum Y from the one that sums another
    // fraction array. Y becomes 0.75 + 3 * 0.25 = 1.5, while the untouched array still adds up to
    // 4 * 0.25 = 1.0.
    QX_ProcedureType::SetCurrentValue((*m.Y)("A"), 0.75);
    EXPECT_DOUBLE_EQ(m.Sigma113727120(), 1.5);
    EXPECT_DOUBLE_EQ(m.Sigma113727568(), 1.5);
    EXPECT_DOUBLE_EQ(m.Sigma113727344(), 1.0);
    const std::vector<std::string> a = Assignments(run.session.Finish());
    // Ordinal 19, absent from the plain defaults, appears once there are key components to loop
    // over.
    EXPECT_NE(std::find(a.begin(), a.end(), "19 KEYCOMPSA(\"A\") := A [text]"), a.end());
    // Both passes see the same set, in the order the user wrote it (C before A) and not in
    // component order. A count of 1 would mean that one of the passes ran without the user's key
    // components.
    EXPECT_EQ(std::count(a.begin(), a.end(), "10 QX_KEYCOMPSA_SET1 := {\"0\", \"C\", \"A\"} [general]"), 2);

    // A polymer flash ends rigorous, whatever the case of "Yes".
    Flash3Run polymer({"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}});
    const std::vector<std::string> p = Assignments(polymer.session.Finish());
    // Guards the index below: p.size() is unsigned, so subtracting 2 from a shorter list would
    // wrap around to a huge position.
    ASSERT_GE(p.size(), 2u);
    // The last entry is the second pass of the index set, so the final ordinary statement is the
    // one before it. It replaces the Local that PROPMODE had taken from the global.
    EXPECT_EQ(p[p.size() - 2], "38 PROPMODE := Rigorous [text]");

    // No component: no per-component statement and no division by zero; the sums are 0.
    Flash3Run none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma113727792(), 0.0);
    const std::vector<std::string> n = Assignments(none.session.Finish());
    // Ordinals 1 to 18 give 18 entries, 20 to 24 give 5, then 29, 30 and 37 give 3, and the second
    // pass of ordinal 10 makes 27. Ordinal 19 and the loops 25 to 28 and 31 to 36 have nothing to
    // run over.
    ASSERT_EQ(n.size(), 27u);
    // With the loops gone, position 24 holds the last bound of VFR and the polymer option follows
    // directly, which shows that ordinals are fixed numbers and do not close up when statements
    // drop out.
    EXPECT_EQ(n[24], "30 VFR.UPPER := 1001 [integer]");
    EXPECT_EQ(n[25], "37 POLYMERPROP := No [text]");
}

// The statements of one option combination over three components, and the equation count.
struct StructureCase {
    // User values laid over the defaults; an empty list stands for the defaults themselves.
    Values options;
    // A statement that sends several equations in a row is listed once, so Comp_constraint stands
    // for one equation per component.
    std::vector<std::string> statements;
    // Counts equations and not list entries, so it is larger than the length of the list above.
    int32_t equations;
};

// These two come first for every basis and take groups 1 and 2; the statements after them share
// group 3.
const std::vector<std::string> kCommon = {"Phase_fractions", "Required_VF"};
// Together with kCommon this makes n + 9 equations: one per component for Comp_constraint and one
// for each other label, so 12 for three components. The three labels with a call identifier are
// procedure statements that deliver the phase factors.
const std::vector<std::string> kEquationHead = {
    "Enth_constraint",        "Comp_constraint",        "Equilibrium3",           "Equilibrium4",
    "Equilibrium5#113504032", "Equilibrium6#113504160", "Equilibrium7#113504288", "Equilibrium8"};
// On the smoothed basis the phase factors come from plain equations, so Equilibrium5 to
// Equilibrium7 carry no call identifier. There is also no Equilibrium8, which is why the count
// starts from n + 8 and not n + 9.
const std::vector<std::string> kSmoothHead = {"Enth_constraint", "Comp_constraint", "Equilibrium3", "Equilibrium4",
                                              "Equilibrium5",    "Equilibrium6",    "Equilibrium7"};
// Seven single equations, shared by the plain and the polymer variant of the rigorous block.
const std::vector<std::string> kRigorousVapour = {
    "Rig_enth_mol_vap#113505248", "Rig_dens_mol_vap#113505376", "Rig_mole_dens_liq1",  "Rig_mole_dens_liq2",
    "Rig_MW_liq1#113505632",      "Rig_MW_liq2#113505760",      "Rig_MW_vap#113505888"};
// Four single equations and two K-value statements over the components, so 4 + 2n. With the seven
// vapour entries and the 2n equilibrium relations that makes 11 + 4n, before the locks are added.
const std::vector<std::string> kRigorousLiquids = {"Rig_enth_mol_liq1#113506080", "Rig_dens_mol_liq1#113506208",
                                                   "Rig_enth_mol_liq2#113506336", "Rig_dens_mol_liq2#113506464",
                                                   "Rig_kvalues1#113506592",      "Rig_kvalues2#113506720"};
// The polymer counterpart of kRigorousLiquids. The cases give it the same 4 + 2n equations, so the
// total does not change when one list replaces the other.
const std::vector<std::string> kPolymerLiquids = {"QX_Eqn35#113507424", "QX_Eqn36#113507552", "QX_Eqn37#113507680",
                                                  "QX_Eqn38#113507808", "QX_Eqn39#113507936", "QX_Eqn40#113508064"};
// These two stand in for the parameter call when the stability check is off or polymer attributes
// are on. They send 2 equations where the call sends 3, hence 13 + 4n against 14 + 4n in the
// counts below.
const std::vector<std::string> kLocks = {"QX_Eqn16", "QX_Eqn17"};
// Eleven single equations and two K-value statements, so 11 + 2n. The local relations add 2n and
// the parameter call 3, which gives the 14 + 4n of the local cases.
const std::vector<std::string> kLocalTail = {
    "Loc_enth_mol_vap#113509536",   "Loc_dens_mol_vap#113509664",   "Loc_enth_mol_liq1#113509792",
    "Loc_dens_mass_liq1#113509920", "Loc_MW_liq1#113510048",        "Loc_mole_dens_liq1",
    "Loc_enth_mol_liq2#113510240",  "Loc_dens_mass_liq2#113510368", "Loc_MW_liq2#113510496",
    "Loc_mole_dens_liq2",           "Loc_MW_vap#113510688",         "Loc_kvalues1#113510816",
    "Loc_kvalues2#113510944"};
// The same labels as on the equation basis but other call identifiers, so comparing labels alone
// would not tell the two branches apart.
const std::vector<std::string> kProcedureHead = {"Equilibrium5#113511072", "Equilibrium6#113511200",
                                                 "Equilibrium7#113511328", "Equilibrium8"};
const std::vector<std::string> kPlainProperties = {"Proc_dens_mol_liq1#113513312", "Proc_kvalues1#113513440",
                                                   "Proc_dens_mol_liq2#113513568", "Proc_kvalues2#113513696"};
// Replaces kPlainProperties when POLYMERPROP is not "No". The case with "maybe" takes this list
// too, so on the procedure bases the test is against "No" and not for "Yes".
const std::vector<std::string> kPolymerProperties = {"QX_Eqn83#113513824", "QX_Eqn84#113513952", "QX_Eqn85#113514080",
                                                     "QX_Eqn86#113514208"};
const std::vector<std::string> kProcedureTail = {"Proc_dens_mol_vap#113514336", "Proc_mole_dens_liq1",
                                                 "Proc_mole_dens_liq2",         "Proc_MW_liq1#113514592",
                                                 "Proc_MW_liq2#113514720",      "Proc_MW_vap#113514848"};

// The per-component local relations: liquid 1 then liquid 2 for each of the three components.
std::vector<std::string> LocalRelations(const std::string& first, const std::string& second) {
    // The two labels alternate because one loop over the components sends both. Neighbouring
    // entries therefore differ and do not merge into one, unlike the single entry of a rigorous
    // relation, which stands for a whole run of equations.
    return {first, second, first, second, first, second};
}

// n = 3 components throughout; the equation counts are the documented formulas.
const std::vector<StructureCase>& StructureCases() {
    // Must match the length of kComponents, because the test runs these cases with that list while
    // the counts are worked out from n.
    const int32_t n = 3;
    // A static local is built once, on the first call, and the returned reference stays valid
    // afterwards. Options appear in mixed letter case on purpose, to show that the choice of
    // branch does not depend on case. As a worked count, the first case gives (3 + 9) + (14 + 12)
    // = 38 and the smoothed rigorous one (3 + 8) + (13 + 12) = 36.
    static const std::vector<StructureCase> cases = {
        // The defaults: Equation, Rigorous, stability check on, damping off, no polymer, vaporization.
        {{},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113504864/1"},
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1a#113506912", "Rig_Equilibrium2a#113507040"}}),
         (n + 9) + (14 + 4 * n)},
        {{{"FLASHBASIS", "smoothequation"},
          {"PROPMODE", "RIGOROUS"},
          {"LLSTABILITYCHECK", "Off"},
          {"EFFTYPE", "Murphree"}},
         Join({kCommon,
               kSmoothHead,
               kLocks,
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1b#113507168", "Rig_Equilibrium2b#113507296"}}),
         (n + 8) + (13 + 4 * n)},
        {{{"FLASHBASIS", "EQUATION"}, {"PROPDAMPING", "On"}, {"POLYMERPROP", "no"}, {"LLSTABILITYCHECK", "oN"}},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113504992/1"},
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1a#113506912", "Rig_Equilibrium2a#113507040"}}),
         (n + 9) + (14 + 4 * n)},
        // Polymer attributes: the locks at zero whatever the stability check says.
        {{{"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kEquationHead,
               kLocks,
               kRigorousVapour,
               kPolymerLiquids,
               {"Rig_Equilibrium1a#113508256", "Rig_Equilibrium2a#113508384"}}),
         (n + 9) + (13 + 4 * n)},
        {{{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}},
         Join({kCommon, kEquationHead, kLocks, kRigorousVapour, kPolymerLiquids, {"QX_Eqn43", "QX_Eqn44"}}),
         (n + 9) + (13 + 4 * n)},
        // Local properties: POLYMERPROP and LLSTABILITYCHECK are not consulted.
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}, {"LLSTABILITYCHECK", "Off"}},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113508704/1"},
               LocalRelations("Loc_Equilibrium1a#113509024", "Loc_Equilibrium2a#113509152"),
               kLocalTail}),
         (n + 9) + (14 + 4 * n)},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", ""}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "maybe"}},
         Join({kCommon,
               kSmoothHead,
               {"Loc_flash3_par#113508832/1"},
               LocalRelations("Loc_Equilibrium1b#113509280", "Loc_Equilibrium2b#113509408"),
               kLocalTail}),
         (n + 8) + (14 + 4 * n)},
        // Procedure bases: no property-mode block whatever PROPMODE says.
        {{{"FLASHBASIS", "ProcedurePH"}, {"PROPMODE", "Local"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHKC#113511648"}, kPlainProperties, kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHPol#113511776"}, kPolymerProperties, kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "procedurepv"}, {"POLYMERPROP", "NO"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVKC#113512096"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVPol#113512224"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "ProcedureTV"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVKC#113512544"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVPol#113512672"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashKC#113512992"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 20},
        {{{"FLASHBASIS", "PROCEDURE"}, {"POLYMERPROP", "maybe"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPol#113513120"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 20},
        // A basis outside the valid texts: the procedure branch without balance and flash.
        {{{"FLASHBASIS", "Bogus"}}, Join({kCommon, kProcedureHead, kPlainProperties, kProcedureTail}), 2 * n + 14},
    };
    return cases;
}

// Runs each case as a model of its own, so no option carries over from one combination to the
// next.
TEST(Flash3Equations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        Flash3Run run(kComponents, c.options);
        // The statement list is taken from the live run, so this has to come before Finish()
        // releases the model.
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        // The count the model announces, the number it emitted and the number of reported
        // equations are compared with the same figure. A statement that sends equations without
        // counting them, or counts without sending, breaks one of the three.
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        // Stops here on a mismatch, since comparing groups over a list of the wrong length would
        // only add noise.
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 2 ? static_cast<int32_t>(k) + 1 : 3) << label << r.equations[k].name;
    }
}

// Covers the lower end of both index lists: no components at all, and a key-component list that is
// shorter than the component list.
TEST(Flash3Equations, EmptyComponentListAndKeyComponents) {
    // Equation basis, local: empty sums, no relation and no K-value equation.
    Flash3Run local({}, {{"PROPMODE", "Local"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_TRUE(l.twin) << l.twinDetail;
    // The formulas (n + 9) + (14 + 4n) with n = 0, so 23 equations are left.
    EXPECT_EQ(l.equationCount, 9 + 14);
    ASSERT_GE(l.equations.size(), 5u);
    // With no Comp_constraint, position 4 is reached by Phase_fractions, Required_VF,
    // Enth_constraint, Equilibrium3 and Equilibrium4. In its tokens op:44 is followed directly by
    // op:0, so an empty sum keeps its opening and closing tokens with nothing in between.
    EXPECT_EQ(l.equations[4].name, "Equilibrium4");
    EXPECT_EQ(l.equations[4].tokens, (std::vector<std::string>{"op:20", "op:19", "var:VFACTOR", "op:44", "op:0",
                                                               "op:19", "var:L2FACTOR", "op:44", "op:0"}));

    // The key-component flash takes a key-component text for {"0"} and each key component: every
    // element it addresses exists.
    Flash3Run keys(kComponents, {{"FLASHBASIS", "Procedure"}, {"KEYCOMPS", "WATER"}});
    // "0" and WATER make two texts, although the model has three components.
    EXPECT_EQ((*keys.model().KEYCOMPSA).ElementCount(), 2u);
    EXPECT_STREQ((*keys.model().KEYCOMPSA)("WATER").v(), "WATER");
    qxrec::Report k = keys.session.Finish();
    EXPECT_TRUE(k.twin) << k.twinDetail;
    EXPECT_EQ(k.missingElements, 0);
    int flashEquations = 0;
    for (auto& e : k.equations)
        if (e.name.rfind("Proc_flashKC[", 0) == 0) ++flashEquations;
    // One equation per output of the flash call: three for each of the three components and five
    // more, 14 in all. The search text ends in "[" so that it matches the numbered outputs of this
    // label and no longer label that starts the same way.
    EXPECT_EQ(flashEquations, 3 * 3 + 5);
}

// The efficiencies that the flash fixes (code 4) are no solver variables, so the procedure
// statements that take them declare no nonzeros for them: 234 at two components, where treating
// them as free inputs gives 242.
TEST(Flash3Equations, FixedEfficienciesAreNoProcedureInputs) {
    Flash3Run run({"WATER", "METHANE"}, {});
    // Checked before Finish(), while the model still exists. It is this property that keeps EFF1
    // out of the nonzeros counted below.
    EXPECT_FALSE(QX_ProcedureType::IsSolverVariable(run.model().EFF1("WATER")));
    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.nonzeros, 234);
}

// The token trees of the documented equations, by name (the first equation of that name).
TEST(Flash3Equations, TokenTrees) {
    // Returns the tokens of the first match, so for an equation per component that is the one for
    // A. A missing name is recorded as a failure and gives an empty list, which lets the remaining
    // comparisons still run.
    auto tokens = [](qxrec::Report& r, const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.tokens;
        ADD_FAILURE() << name << " not sent";
        return std::vector<std::string>{};
    };
    using T = std::vector<std::string>;
    // The stability check is off so that QX_Eqn16 and QX_Eqn17 are sent; with the defaults a
    // procedure call delivers the locks and those two names would not be found.
    Flash3Run equation({"A", "B"}, {{"LLSTABILITYCHECK", "Off"}});
    qxrec::Report e = equation.session.Finish();
    EXPECT_EQ(tokens(e, "Phase_fractions"), (T{"op:20", "real:1", "op:19", "op:19", "var:VF", "var:LF1", "var:LF2"}));
    EXPECT_EQ(tokens(e, "Required_VF"), (T{"op:20", "var:VFR", "op:19", "op:20", "var:VF", "var:VFACTOR", "op:21",
                                           "int:1000", "op:21", "var:L1FACTOR", "var:L2FACTOR"}));
    EXPECT_EQ(tokens(e, "Enth_constraint"), (T{"op:20", "var:H", "op:19", "op:19", "op:21", "var:VF", "var:HV", "op:21",
                                               "var:LF1", "var:HL1", "op:21", "var:LF2", "var:HL2"}));
    // The tokens name component A because the components are taken in list order and the helper
    // stops at the first equation with this name.
    EXPECT_EQ(tokens(e, "Comp_constraint"),
              (T{"op:20", "var:Z(\"A\")", "op:19", "op:19", "op:21", "var:VF", "var:Y(\"A\")", "op:21", "var:LF1",
                 "var:X1(\"A\")", "op:21", "var:LF2", "var:X2(\"A\")"}));
    // The terms between op:44 and op:0 follow the component list, two here. The same equation
    // without components keeps the bracket and loses the terms.
    EXPECT_EQ(tokens(e, "Equilibrium3"),
              (T{"op:20", "op:19", "var:VFACTOR", "op:44", "var:Y(\"A\")", "var:Y(\"B\")", "op:0", "op:19",
                 "var:L1FACTOR", "op:44", "var:X1(\"A\")", "var:X1(\"B\")", "op:0"}));
    EXPECT_EQ(tokens(e, "Equilibrium8"), (T{"op:19", "real:-1", "var:ZFACTOR"}));
    EXPECT_EQ(tokens(e, "QX_Eqn16"), (T{"op:1", "var:LOCK1"}));
    EXPECT_EQ(tokens(e, "QX_Eqn17"), (T{"op:1", "var:LOCK2"}));
    // The same 0.05 stands on both sides, so it scales the residual and leaves the solution where
    // RHOML2 / MWL2 equals RHOL2. CloseState relies on that when it stores the mass density.
    EXPECT_EQ(tokens(e, "Rig_mole_dens_liq2"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2", "var:MWL2", "op:21", "real:0.05", "var:RHOL2"}));
    // The phase-factor procedure: ZFACTOR of the fraction and its factor.
    EXPECT_EQ(tokens(e, "Equilibrium6[1]"), (T{"var:ZFACTOR", "var:LF2", "var:L2FACTOR"}));

    // One component is enough for these trees. The smoothed basis gives Equilibrium5 and
    // Equilibrium7 as plain equations, and polymer together with Murphree selects QX_Eqn44.
    Flash3Run smooth({"A"}, {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report s = smooth.session.Finish();
    // L1FACTOR stands on both sides, so the equation defines it implicitly. The tolerance enters
    // as the variable FLASHSMOOTHTOL and not as the number 1e-06 it was assigned.
    EXPECT_EQ(tokens(s, "Equilibrium5"),
              (T{"op:20", "var:L1FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L1FACTOR", "var:LF1", "op:35",
                 "op:19", "op:40", "op:20", "var:L1FACTOR", "var:LF1", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "Equilibrium7"),
              (T{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "var:VF", "op:35",
                 "op:19", "op:40", "op:20", "var:VFACTOR", "var:VF", "var:FLASHSMOOTHTOL"}));
    // LOCK2 enters as 1 + LOCK2 in front of the K value, so with polymer attributes, where
    // QX_Eqn17 holds LOCK2 at zero, K2 stands unchanged. YIN occurs twice, once as the starting
    // value and once in the difference that the efficiency multiplies.
    EXPECT_EQ(tokens(s, "QX_Eqn44"),
              (T{"op:20", "var:Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF2(\"A\")", "op:20", "op:21",
                 "op:21", "op:19", "int:1", "var:LOCK2", "var:K2(\"A\")", "var:X2(\"A\")", "var:YIN(\"A\")"}));
}

// The equations that close a flash state around the procedures: liquid 1 by the phase fractions,
// the factors at 0, the required fraction, the mixture enthalpy and the liquid mass densities.
void CloseState(QX_PROPS_FLASH3& m) {
    // LF1 has to come first, because the enthalpy below uses it. With VF = 0.3 and LF2 = 0.2, for
    // example, it becomes 0.5, which satisfies Phase_fractions.
    Put(*m.LF1, 1.0 - Get(*m.VF) - Get(*m.LF2));
    Put(*m.VFACTOR, 0.0);
    Put(*m.L1FACTOR, 0.0);
    Put(*m.L2FACTOR, 0.0);
    // With the three factors at 0 the correction terms of Required_VF drop out, so the required
    // fraction is simply VF.
    Put(*m.VFR, Get(*m.VF));
    // The same weighted sum as Enth_constraint; it needs the phase enthalpies from a preceding
    // SolveProcedures.
    Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF1) * Get(*m.HL1) + Get(*m.LF2) * Get(*m.HL2));
    // The product undoes the division by the molecular weight in the density equations, so those
    // hold whatever the densities are.
    Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
    Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWL2));
}

TEST(Flash3Residuals, VanishAtTheProcedureFlashAndTheEquationFlashAgrees) {
    // Water, methane and hexane at 40 C and 5 bar: a vapour and two liquids in the stand-in.
    const Values state = {
        {"T", "40"}, {"P", "5"}, {"Z(\"WATER\")", "0.4"}, {"Z(\"METHANE\")", "0.2"}, {"Z(\"N-HEXANE\")", "0.4"}};
    // A copy, because the same temperature, pressure and feed are used again for the second run
    // further down.
    Values procedureOptions = state;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    Flash3Run flash(kComponents, procedureOptions);
    QX_PROPS_FLASH3& a = flash.model();
    // The order matters. The first pass gives VF, LF2 and the phase properties that CloseState
    // reads; the pass after it recomputes the procedures whose inputs CloseState has just changed,
    // such as the phase-factor calls that take a fraction and its factor.
    SolveProcedures(flash);
    CloseState(a);
    SolveProcedures(flash);
    // The three checks make sure that the state really has three phases. With one phase missing,
    // the products with its fraction would vanish and the residuals would say little about that
    // phase.
    ASSERT_GT(Get(*a.VF), 0.0);
    ASSERT_GT(Get(*a.LF2), 0.0);
    ASSERT_GT(Get(*a.LF1), 0.0);
    ExpectAllResidualsVanish(flash, "Procedure");

    // The equation flash with rigorous properties at the procedure flash's solution: balances,
    // summations, phase factors and the phase properties hold. The stand-in's vapour-liquid
    // relation is Raoult's law without the liquids' activity coefficients, so it is left out.
    Values options = state;
    options.push_back({"LLSTABILITYCHECK", "Off"});
    Flash3Run eq(kComponents, options);
    QX_PROPS_FLASH3& b = eq.model();
    // Two fractions are enough, since CloseState works out LF1 from them, and the phase properties
    // come from the procedures of this run.
    Put(*b.VF, Get(*a.VF));
    Put(*b.LF2, Get(*a.LF2));
    for (const std::string& c : kComponents) {
        Put((*b.X1)(c.c_str()), Get((*a.X1)(c.c_str())));
        Put((*b.X2)(c.c_str()), Get((*a.X2)(c.c_str())));
        Put((*b.Y)(c.c_str()), Get((*a.Y)(c.c_str())));
    }
    // With the stability check off, plain equations hold the locks at zero. SolveProcedures
    // handles procedures, so these two values are set by hand.
    Put(*b.LOCK1, 0.0);
    Put(*b.LOCK2, 0.0);
    SolveProcedures(eq);
    CloseState(b);
    SolveProcedures(eq);
    // The last argument is the start of the labels that are left out, which covers the relations
    // of both liquids.
    ExpectAllResidualsVanish(eq, "Equation", "Rig_Equilibrium");
}

}  // namespace
