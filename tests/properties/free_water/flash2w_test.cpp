// The free-water flash model: its members and their sizing, its defaults, its statements for every
// flash basis, property mode, polymer setting and efficiency type (labels, groups, call
// identifiers, counts), the water statements when the water is missing, the token trees of its
// equations, and residuals that vanish at a state the stand-in property libraries make consistent.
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
using props_test::Find;
using props_test::Get;
using props_test::Join;
using props_test::Label;
using props_test::Put;
using props_test::SolveProcedures;
using props_test::Values;
using FlashRun = props_test::ModelRun<QX_PROPS_FLASH2W>;

using Texts = std::vector<std::string>;

// The water sits in this list under an upper-case name, while the default WATERID is "Water", so
// each structure case also depends on the name match ignoring case. With three components and one
// water, the count formulas below use n = 3 and w = 1.
const Texts kComponents = {"WATER", "METHANE", "ETHANE"};

// Compares the registered members with a fixed table, row by row. Registration order is part of
// the expectation, so a member that is added, removed or moved in the model needs the same change
// at the same position here.
TEST(Flash2WMembers, TableOrderDescriptionsAndSizing) {
    // No component is called water here, so the sizes checked below depend on the lengths of the
    // lists alone: three components give 3 elements in the component arrays, and the text "S1,S2"
    // is split at the comma into 2 segments for SFLOWC.
    FlashRun run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}});
    QX_PROPS_FLASH2W& m = run.model();
    for (QX_Matrix* a :
         std::initializer_list<QX_Matrix*>{&*m.X1, &*m.X2, &*m.Y, &*m.Z, &*m.EFF1, &*m.YIN, &*m.RESID, &*m.K1})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH2W\tV8.0");
    // The container name is matched whole and without regard to case, with a tab before the
    // version. The next check keeps a near name, lacking only the final W, from being accepted as
    // a match.
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash2w\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2\tV8.0"));

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    // Name, type and, where one is registered, the description.
    const std::vector<Texts> expected = {
        {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "QX_Global<QX_FLASHSMOOTHTOL>", "Global tolerance for SmoothEquation flash"},
        {"GLOBALPROPDAMPING", "QX_Global<QX_ONOFF>", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "QX_Global<QX_PROPERTYMODE>", "Global property mode"},
        {"MWW", "QX_Global<QX_REALPARAMETER>"},
        {"P_MAX", "QX_Global<QX_REALPARAMETER>", "Pressure upper limit (bar)"},
        {"P_MIN", "QX_Global<QX_REALPARAMETER>", "Pressure lower limit (bar)"},
        {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)"},
        {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)"},
        {"WATERID", "QX_Global<QX_STRINGPARAMETER>", "Water component ID"},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"EFFTYPE", "QX_EFFICTYPE", "Efficiency type"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"RIGOR", "QX_STRINGPARAMETER"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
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
        {"EFF1", "QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>", "Liquid 1 component efficiency"},
        {"EFF2", "QX_POS_SMALL", "Liquid 2 component efficiency"},
        {"YIN", fractions},
        {"RESID", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>"},
        {"K1", "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>"},
        {"K1W", "QX_K_VALUE"},
        {"K2W", "QX_K_VALUE"},
        {"RHOML1", "QX_DENS_MASS_LIQ"},
        {"RHOML2", "QX_DENS_MASS_LIQ"},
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
    // A fatal check, because the loop indexes r.members with positions taken from the expected
    // table; a shorter report would otherwise be read past its end.
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        // A row of two texts means that the description pointer itself is null, which the report
        // keeps apart from a description that is present but empty. Only rows with a third text
        // have their wording compared.
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH2W(false);
    // The constructor's flag decides whether the members enter the member list. The object is
    // created with plain new outside any run, so the test owns it and deletes it itself.
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

// Pins the text, order and value kind of each default assignment. The leading number counts
// statements and not assignments: a statement that runs over the components repeats its number for
// each element, as 21 does for X1("A") and X1("B").
TEST(Flash2WDefaults, StatementsInOrderWithTheStatementsOrdinal) {
    FlashRun run({"A", "B"}, {});
    // The fractions start at 1/n, here 1/2 = 0.5. The bounds of T and P in statements 17 to 20
    // repeat the limits of statements 6 to 9, and MWL2 repeats MWW. Without a polymer the list
    // ends at 34; statement 35 appears only when POLYMERPROP is set to yes.
    EXPECT_EQ(Assignments(run.session.Finish()), (Texts{"1 GLOBALFLASHBASIS := Equation [text]",
                                                        "2 GLOBALFLASHSMOOTHTOL := 1e-06 [real]",
                                                        "3 GLOBALPROPDAMPING := Off [text]",
                                                        "4 GLOBALPROPMODE := Rigorous [text]",
                                                        "5 MWW := 18.01528 [real]",
                                                        "6 P_MAX := 500 [real]",
                                                        "7 P_MIN := 1e-05 [real]",
                                                        "8 T_MAX := 9726.85 [real]",
                                                        "9 T_MIN := -253.15 [real]",
                                                        "10 WATERID := Water [text]",
                                                        "11 PROPMODE := Rigorous [text]",
                                                        "12 EFFTYPE := Vaporization [text]",
                                                        "13 FLASHBASIS := Equation [text]",
                                                        "14 RIGOR := DECANT [text]",
                                                        "15 PROPDAMPING := Off [text]",
                                                        "16 FLASHSMOOTHTOL := 1e-06 [real]",
                                                        "17 T.LOWER := -253.15 [real]",
                                                        "18 T.UPPER := 9726.85 [real]",
                                                        "19 P.LOWER := 1e-05 [real]",
                                                        "20 P.UPPER := 500 [real]",
                                                        "21 X1(\"A\") := 0.5 [real]",
                                                        "21 X1(\"B\") := 0.5 [real]",
                                                        "22 X2(\"A\") := 0.5 [real]",
                                                        "22 X2(\"B\") := 0.5 [real]",
                                                        "23 Y(\"A\") := 0.5 [real]",
                                                        "23 Y(\"B\") := 0.5 [real]",
                                                        "24 Z(\"A\") := 0.5 [real]",
                                                        "24 Z(\"B\") := 0.5 [real]",
                                                        "25 VFR.LOWER := -1 [integer]",
                                                        "26 VFR.UPPER := 1001 [integer]",
                                                        "27 MWL2 := 18.01528 [real]",
                                                        "28 EFF1(\"A\").SPEC := 4 [spec]",
                                                        "28 EFF1(\"B\").SPEC := 4 [spec]",
                                                        "29 EFF1(\"A\") := 1 [real]",
                                                        "29 EFF1(\"B\") := 1 [real]",
                                                        "30 EFF2.SPEC := 4 [spec]",
                                                        "31 EFF2 := 1 [real]",
                                                        "32 RESID(\"A\").SPEC := 4 [spec]",
                                                        "32 RESID(\"B\").SPEC := 4 [spec]",
                                                        "33 RESID(\"A\") := 0 [real]",
                                                        "33 RESID(\"B\") := 0 [real]",
                                                        "34 POLYMERPROP := No [text]"}));
}

TEST(Flash2WDefaults, FollowTheGlobalsAndComponents) {
    // The options copy the flowsheet's settings as they stand after statements 1 to 10, and the
    // free water's molar weight the flowsheet's water.
    FlashRun local({"A", "B", "C"},
                   {{"GLOBALPROPMODE", "Local"}, {"GLOBALFLASHBASIS", "ProcedurePH"}, {"MWW", "18.5"}});
    QX_PROPS_FLASH2W& m = local.model();
    EXPECT_STREQ((*m.PROPMODE).v(), "Local");
    EXPECT_STREQ((*m.FLASHBASIS).v(), "ProcedurePH");
    EXPECT_DOUBLE_EQ((*m.MWL2).v(), 18.5);
    // With three components the starting fraction is 1/3, so each of the three sums below must
    // come back to exactly 1 within the few units of rounding that the comparison allows.
    EXPECT_DOUBLE_EQ((*m.X2)("C").v(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(m.Sigma114168696(), 1.0);
    EXPECT_DOUBLE_EQ(m.Sigma114168920(), 1.0);
    EXPECT_DOUBLE_EQ(m.Sigma114169144(), 1.0);
    // Changing a single X2 element shows that the last sum reads the current values of X2 and is
    // not fixed at initialization: 0.5 + 1/3 + 1/3 = 0.5 + 2/3.
    QX_ProcedureType::SetCurrentValue((*m.X2)("A"), 0.5);
    EXPECT_DOUBLE_EQ(m.Sigma114169368(), 0.5 + 2.0 / 3);
    // A polymer flash ends rigorous, whatever the case of "Yes".
    FlashRun polymer({"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}});
    // The option outlasts statement 34, which would set POLYMERPROP to "No"; otherwise statement
    // 35 would not run. Statement 11 had copied "Local" from the global, so the last assignment is
    // the one that turns the mode back to rigorous.
    EXPECT_EQ(Assignments(polymer.session.Finish()).back(), "35 PROPMODE := Rigorous [text]");
    // No component: no per-component statement; the sums are 0.
    FlashRun none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma114169368(), 0.0);
    const Texts n = Assignments(none.session.Finish());
    // Of the 34 default statements, eight run over the components (21 to 24, 28, 29, 32 and 33)
    // and leave nothing here, so 26 remain. The others keep their numbers: index 20 holds
    // statement 25, and index 23 holds statement 30 because 28 and 29 are skipped.
    ASSERT_EQ(n.size(), 26u);
    EXPECT_EQ(n[20], "25 VFR.LOWER := -1 [integer]");
    EXPECT_EQ(n[22], "27 MWL2 := 18.01528 [real]");
    EXPECT_EQ(n[23], "30 EFF2.SPEC := 4 [spec]");
}

// The statements of one option combination over three components (water among them), and the
// equation count.
struct StructureCase {
    // Member names and texts handed to the run when it is created; members not named here keep
    // their defaults.
    Values options;
    // Expected labels in sending order. A label may carry a call identifier after the # sign, so
    // the same equation name sent from another branch counts as a different statement.
    Texts statements;
    // Number of scalar equations, larger than the number of statements because one statement can
    // produce an equation per component or per procedure output.
    int32_t equations;
};

// Each of these gives exactly one equation whatever the options are, which is why the expected
// counts are written as 3 + x for the procedure bases and why the group check treats the first
// three equations apart.
const Texts kAlways = {"Phase_fractions", "Required_VF", "QX_Eqn3"};
// Gives 3 + n equations, since Mole_fractions is written once per component. Together with the 3
// always sent and the 4 + n - w of the phase factors this makes 10 + 2n - w, or 15 for n = 3 and w
// = 1.
const Texts kBalances = {"Enth_constraint", "Mole_fractions", "Equilibrium3", "Equilibrium4"};
const Texts kPhaseFactors = {"Equilibrium5#113945624", "Equilibrium6#113945752", "Equilibrium7#113945880",
                             "Equilibrium8", "FW_Constraint"};
// The smoothed form keeps the names of Equilibrium5 to 7 but sends them as ordinary equations, so
// they have no call identifier. Equilibrium8 is not sent here, which is the one equation by which
// the count falls from 15 to 14.
const Texts kSmoothed = {"Equilibrium5", "Equilibrium6", "Equilibrium7", "FW_Constraint"};
// Shared by the plain and the polymer variant of the rigorous block. One of the two lists below
// follows it, and the efficiency relations come last, whereas the local block sends its efficiency
// relations first.
const Texts kRigorousHead = {"Rig_dens_mol_vap#113946392",  "Rig_mole_dens_liq1",         "Rig_mole_dens_liq2",
                             "Rig_MW_liq1#113946648",       "Rig_MW_vap#113946776",       "Rig_enth_mol_vap#113946904",
                             "Rig_dens_mol_liq2#113947032", "Rig_enth_mol_liq2#113947160"};
const Texts kRigorousPlain = {"Rig_dens_mol_liq1#113947352", "Rig_enth_mol_liq1#113947480", "Rig_kvalues1#113947608",
                              "Rig_kvalues2#113947736"};
const Texts kRigorousPolymer = {"QX_Eqn32#113948312", "QX_Eqn33#113948440", "QX_Eqn34#113948568", "QX_Eqn35#113948696"};
// Gives 13 + n equations, as only Loc_kvalues1 runs over the components. Loc_flash2w_par comes
// first; it computes DSID, which the local property and efficiency procedures then take as an
// input. With the n + 1 efficiency relations the block reaches 14 + 2n, or 20 for three
// components.
const Texts kLocalTail = {"Loc_flash2w_par#113949592/1",
                          "Loc_enth_mol_vap#113949720",
                          "Loc_dens_mol_vap#113949848",
                          "Loc_enth_mol_liq1#113949976",
                          "Loc_dens_mass_liq1#113950104",
                          "Loc_molewt_liq1#113950232",
                          "Loc_mole_dens_liq1",
                          "Loc_enth_mol_liq2#113950424",
                          "Loc_dens_mass_liq2#113950552",
                          "Loc_mole_dens_liq2",
                          "Loc_molewt_vap#113950744",
                          "Loc_kvalues1#113950872",
                          "Loc_K1W",
                          "Loc_kvalues2#113951064"};
// Equilibrium5 to 7 have other call identifiers here than under the "Equation" basis, so the two
// lists cannot be exchanged. This head gives 4 equations, the shared properties 6 and the plain or
// polymer properties 3 + n, which is the 13 + n left when no flash is sent.
const Texts kProcHead = {"Equilibrium5#113951192", "Equilibrium6#113951320", "Equilibrium7#113951448", "Equilibrium8"};
const Texts kProcProperties = {"Proc_dens_mol_vap#113953368", "Proc_dens_mol_liq2#113953496", "Proc_mole_dens_liq1",
                               "Proc_mole_dens_liq2",         "Proc_MW_liq1#113953752",       "Proc_MW_vap#113953880"};
const Texts kProcPlain = {"Proc_dens_mol_liq1#113954072", "Proc_kvalues1#113954200", "Proc_kvalues2#113954328"};
const Texts kProcPolymer = {"QX_Eqn82#113954456", "QX_Eqn83#113954584", "QX_Eqn84#113954712"};

// n = 3, w = 1: the always-sent and balance statements give 10 + 2n - w under "Equation" (one less
// smoothed), the rigorous and the local blocks 13 + 2n and 14 + 2n, a procedure basis 19 + 4n.
const std::vector<StructureCase>& StructureCases() {
    // Unknown texts show which value each option is compared with: POLYMERPROP "maybe" takes the
    // polymer branch, EFFTYPE "anything" the Murphree relations and PROPMODE "bogus" the local
    // block. Enth_constraint is missing under "ProcedurePH" because that procedure takes H as an
    // input; its flash has one output more in exchange (6 + 3n against 5 + 3n), so each procedure
    // basis with a flash still totals 3 + 31.
    static const std::vector<StructureCase> cases = {
        {{},  // the defaults: Equation, Rigorous, no polymer, vaporization
         Join({kAlways,
               kBalances,
               kPhaseFactors,
               kRigorousHead,
               kRigorousPlain,
               {"Rig_Equilibrium1a#113947928", "Rig_Equilibrium2a"}}),
         15 + 19},
        {{{"FLASHBASIS", "EQUATION"}, {"PROPMODE", "rigorous"}, {"POLYMERPROP", "no"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways,
               kBalances,
               kPhaseFactors,
               kRigorousHead,
               kRigorousPlain,
               {"Rig_Equilibrium1b#113948120", "Rig_Equilibrium2b"}}),
         15 + 19},
        {{{"FLASHBASIS", "smoothequation"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kBalances, kSmoothed, kRigorousHead, kRigorousPolymer, {"QX_Eqn36", "QX_Eqn37"}}),
         14 + 19},
        {{{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "maybe"}, {"EFFTYPE", "anything"}},
         Join({kAlways, kBalances, kSmoothed, kRigorousHead, kRigorousPolymer, {"QX_Eqn38", "QX_Eqn39"}}),
         14 + 19},
        // Local properties: neither POLYMERPROP nor PROPDAMPING is consulted.
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}, {"PROPDAMPING", "On"}},
         Join({kAlways, kBalances, kPhaseFactors, {"Loc_Equilibrium1a#113949208", "Loc_Equilibrium2a"}, kLocalTail}),
         15 + 20},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "bogus"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways, kBalances, kSmoothed, {"Loc_Equilibrium1b#113949400", "Loc_Equilibrium2b"}, kLocalTail}),
         14 + 20},
        // Procedure bases: the rigorous properties whatever PROPMODE and EFFTYPE say.
        {{{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways, kProcHead, {"Proc_flashPH#113951768"}, kProcProperties, kProcPlain}),
         3 + 31},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Proc_flashPHPol#113951896"}, kProcProperties, kProcPolymer}),
         3 + 31},
        {{{"FLASHBASIS", "ProcedurePV"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPV#113952216"}, kProcProperties, kProcPlain}),
         3 + 31},
        {{{"FLASHBASIS", "PROCEDUREPV"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPVPol#113952344"}, kProcProperties, kProcPolymer}),
         3 + 31},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "NO"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashTV#113952664"}, kProcProperties, kProcPlain}),
         3 + 31},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashTVPol#113952792"}, kProcProperties, kProcPolymer}),
         3 + 31},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flash#113953112"}, kProcProperties, kProcPlain}),
         3 + 31},
        {{{"FLASHBASIS", "procedure"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPol#113953240"}, kProcProperties, kProcPolymer}),
         3 + 31},
        // A basis outside the valid texts: the procedure branch without balance and flash, 13 + n.
        {{{"FLASHBASIS", "Bogus"}}, Join({kAlways, kProcHead, kProcProperties, kProcPlain}), 3 + 16},
    };
    return cases;
}

TEST(Flash2WEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        // A new run for each case, so no value or statement carries over from the options before
        // it. The label goes into every message because all cases share these few checks.
        FlashRun run(kComponents, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        // Three counts have to agree: the total the report states, the number of equations emitted
        // and, below, the length of the equation list. The last check is fatal and ends the whole
        // test, so later cases are not reached after such a failure.
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // The three always-sent statements have groups of their own; the flash-basis statement is
        // one statement, so everything after them shares the fourth group.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 3 ? static_cast<int32_t>(k) + 1 : 4) << label << r.equations[k].name;
    }
}

// The name and the infix of every equation of a report whose name starts with the prefix.
Texts Infix(const qxrec::Report& r, const std::string& prefix) {
    Texts out;
    // Matches only at the start of the name, so a short prefix gathers variants and numbered
    // outputs: "Loc_Equilibrium2" finds both the a and the b form, and "Loc_kvalues1" finds [1_1]
    // and [1_2]. The report's order is kept, so callers can compare whole lists.
    for (auto& e : r.equations)
        if (e.name.rfind(prefix, 0) == 0) out.push_back(e.name + ": " + e.infix);
    return out;
}

TEST(Flash2WEquations, TheWaterComponentDecidesTheFreeWaterStatements) {
    // The water named in any case: no "FW_Constraint" for it, one water relation; a list of water
    // alone has no "FW_Constraint" at all.
    FlashRun named({"Methane", "water"}, {{"PROPMODE", "Local"}});
    qxrec::Report a = named.session.Finish();
    // WATERID stays at its default "Water" while the list says "water". The match ignores case,
    // but the element is addressed with the spelling of the list, as K1("water") shows in the next
    // check.
    EXPECT_EQ(Infix(a, "FW_Constraint"), (Texts{"FW_Constraint: +(X2(\"Methane\"))"}));
    EXPECT_EQ(Infix(a, "Loc_K1W"), (Texts{"Loc_K1W: (K1W - K1(\"water\"))"}));
    FlashRun only({"WATER"}, {});
    qxrec::Report o = only.session.Finish();
    EXPECT_TRUE(Infix(o, "FW_Constraint").empty());
    // The general formula with n = 1 and w = 1: 10 + 2 - 1 = 11 for the always-sent and balance
    // statements and 13 + 2 = 15 for the rigorous block, 26 in all.
    EXPECT_EQ(o.equationCount, 10 + 2 - 1 + 13 + 2);

    // Water not in the list: "FW_Constraint" for every component, and the statements that address
    // the water's elements are not sent (the elements do not exist), so nothing is looked up that
    // is missing; the twin rule holds.
    const std::vector<Values> options = {
        {{"PROPMODE", "Local"}},  {{"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}}, {}, {{"EFFTYPE", "Murphree"}},
        {{"POLYMERPROP", "Yes"}}, {{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}}};
    for (const Values& o2 : options) {
        // The case is copied so that the foreign water name can be added while the label is still
        // built from the original options.
        Values values = o2;
        values.push_back({"WATERID", "H2O"});
        FlashRun missing({"A", "B"}, values);
        qxrec::Report r = missing.session.Finish();
        const std::string label = Label(o2);
        EXPECT_EQ(Infix(r, "FW_Constraint").size(), 2u) << label;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        // The prefixes cover the water relations of the local, rigorous and polymer branches for
        // both efficiency types. All of them are tested in each case, since those of the branches
        // not taken must be absent as well.
        for (const char* water : {"Loc_Equilibrium2", "Loc_K1W", "Rig_Equilibrium2", "QX_Eqn37", "QX_Eqn39"})
            EXPECT_TRUE(Infix(r, water).empty()) << label << water;
        // One equation fewer than with the water in the list (two in the local block).
        const bool local = !o2.empty() && o2[0].second == "Local";
        // With n = 2 and w = 0 the first part is 14, because FW_Constraint now covers both
        // components. The local block loses Loc_Equilibrium2 and Loc_K1W (18 - 2), the rigorous
        // one only its water relation (17 - 1), so both variants happen to total 30.
        EXPECT_EQ(r.equationCount, 10 + 4 + (local ? 14 + 4 - 2 : 13 + 4 - 1)) << label;
    }
}

TEST(Flash2WEquations, EmptyComponentList) {
    // Equation basis: the sums are empty lists, no balance per component, no "FW_Constraint"; the
    // water statements have no element to address.
    FlashRun local({}, {{"PROPMODE", "Local"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_TRUE(l.twin) << l.twinDetail;
    EXPECT_EQ(l.missingElements, 0);
    // With n = 0 and w = 0 the general part is 10, written here as 3 always sent plus 7, and the
    // local block is 14 less the two water statements, which gives 22.
    EXPECT_EQ(l.equationCount, 3 + 7 + 12);
    const qxrec::EquationReport* sums = Find(l, "Equilibrium4");
    ASSERT_NE(sums, nullptr);
    // A sum is a list operator whose end is marked by op:0. With no components the end mark
    // follows the operator directly; dropping it would make the reader take the next operand as a
    // list element.
    EXPECT_EQ(sums->tokens,
              (Texts{"op:20", "op:19", "var:VFACTOR", "op:44", "op:0", "op:19", "var:L2FACTOR", "op:44", "op:0"}));
    // Procedure basis: the flash keeps only its scalar outputs, the K-values of liquid 1 none.
    FlashRun procedure({}, {{"FLASHBASIS", "ProcedurePH"}});
    qxrec::Report p = procedure.session.Finish();
    EXPECT_TRUE(p.twin) << p.twinDetail;
    EXPECT_EQ(p.equationCount, 3 + 19);
    // The numbers in brackets are output positions of the procedure. Positions 3 to 5 are missing
    // because the array outputs have no elements here, and the scalars behind them keep 6 to 9
    // instead of moving up.
    EXPECT_EQ(
        Infix(p, "Proc_flashPH"),
        (Texts{"Proc_flashPH[1]: procedure output T of P, H", "Proc_flashPH[2]: procedure output VF of P, H",
               "Proc_flashPH[6]: procedure output LF2 of P, H", "Proc_flashPH[7]: procedure output HV of P, H",
               "Proc_flashPH[8]: procedure output HL1 of P, H", "Proc_flashPH[9]: procedure output HL2 of P, H"}));
}

TEST(Flash2WEquations, ProcedureArgumentsAndElementLabels) {
    // The polymer flash takes the polymer attributes in place of the rigour text; array outputs
    // number the components in the list's order.
    FlashRun pv({"A", "B"}, {{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}});
    qxrec::Report r = pv.session.Finish();
    const std::string polymerFeed = "P, VF, Z(\"A\"), Z(\"B\"), ZMOMC, SFLOWC(\"S1\"), SMOMC";
    // In [4_2] the 4 is the output's position and the 2 the element within it, counted from 1, so
    // for the list A, B this is X2("B").
    const qxrec::EquationReport* x2 = Find(r, "Proc_flashPVPol[4_2]");
    ASSERT_NE(x2, nullptr);
    EXPECT_EQ(x2->infix, "procedure output X2(\"B\") of " + polymerFeed);
    // One call computes both water K-values, so its two outputs name the same inputs. SFLOWC is
    // expanded over the segments, which is why a single segment "S1" gives a single SFLOWC entry.
    EXPECT_EQ(Infix(r, "QX_Eqn84"),
              (Texts{"QX_Eqn84[1]: procedure output K1W of T, P, X1(\"A\"), X1(\"B\"), ZMOMC, SFLOWC(\"S1\"), SMOMC, "
                     "Y(\"A\"), Y(\"B\")",
                     "QX_Eqn84[2]: procedure output K2W of T, P, X1(\"A\"), X1(\"B\"), ZMOMC, SFLOWC(\"S1\"), SMOMC, "
                     "Y(\"A\"), Y(\"B\")"}));

    // The local relations: one object per component with the component's name as a constant; the
    // efficiencies are fixed (code 4), so they are no free inputs. The parameter procedure takes
    // the whole state.
    FlashRun local({"A", "WATER"}, {{"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report l = local.session.Finish();
    // Both equations are numbered [1] because each component has its own call with a single scalar
    // output. Loc_kvalues1 below is one call with an array output and therefore numbers its
    // elements [1_1] and [1_2].
    EXPECT_EQ(
        Infix(l, "Loc_Equilibrium1b"),
        (Texts{"Loc_Equilibrium1b[1]: procedure output RESID(\"A\") of Y(\"A\"), X1(\"A\"), YIN(\"A\"), T, P, DSID",
               "Loc_Equilibrium1b[1]: procedure output RESID(\"WATER\") of Y(\"WATER\"), X1(\"WATER\"), "
               "YIN(\"WATER\"), T, P, DSID"}));
    // DSID is the output here and the last input of the other local procedures shown, so they
    // depend on this equation. K1W is not among the inputs although K2W is; it is tied to the
    // water element of K1 by Loc_K1W.
    EXPECT_EQ(Infix(l, "Loc_flash2w_par"),
              (Texts{"Loc_flash2w_par[1]: procedure output DSID of T, P, X1(\"A\"), X1(\"WATER\"), Y(\"A\"), "
                     "Y(\"WATER\"), LF1, LF2, K1(\"A\"), K1(\"WATER\"), K2W, HL1, HL2, HV, RHOML1, RHOML2, RHOL1, "
                     "RHOL2, RHOV, MWL1, MWV"}));
    EXPECT_EQ(Infix(l, "Loc_kvalues1"), (Texts{"Loc_kvalues1[1_1]: procedure output K1(\"A\") of T, P, DSID",
                                               "Loc_kvalues1[1_2]: procedure output K1(\"WATER\") of T, P, DSID"}));
}

// The token trees of the documented equations, by name (the first equation of that name).
TEST(Flash2WEquations, TokenTrees) {
    // A missing equation is recorded as a failure without ending the test, and the empty list
    // returned keeps the null pointer from being followed, so the remaining trees are still
    // compared.
    auto tokens = [](const qxrec::Report& r, const std::string& name) {
        const qxrec::EquationReport* e = Find(r, name);
        if (e == nullptr) ADD_FAILURE() << name << " not sent";
        return e ? e->tokens : Texts{};
    };
    // "A" comes before the water, so the first equation of a per-component name is the one for
    // "A". The trees are in prefix order: each operator stands before its operands, which makes
    // brackets unnecessary.
    FlashRun equation({"A", "WATER"}, {});
    qxrec::Report e = equation.session.Finish();
    EXPECT_EQ(tokens(e, "Phase_fractions"),
              (Texts{"op:20", "real:1", "op:19", "op:19", "var:VF", "var:LF1", "var:LF2"}));
    // Reads VFR = (VF - VFACTOR) + 1000 * L1FACTOR * L2FACTOR. With VF = 0, VFACTOR = 1 and one
    // liquid factor at 0 it gives -1; with VF = 1, VFACTOR = 0 and both liquid factors at 1 it
    // gives 1001. These are the default bounds of VFR.
    EXPECT_EQ(tokens(e, "Required_VF"), (Texts{"op:20", "var:VFR", "op:19", "op:20", "var:VF", "var:VFACTOR", "op:21",
                                               "int:1000", "op:21", "var:L1FACTOR", "var:L2FACTOR"}));
    EXPECT_EQ(tokens(e, "QX_Eqn3"), (Texts{"op:20", "var:MWW", "var:MWL2"}));
    EXPECT_EQ(tokens(e, "Enth_constraint"), (Texts{"op:20", "var:H", "op:19", "op:19", "op:21", "var:VF", "var:HV",
                                                   "op:21", "var:LF1", "var:HL1", "op:21", "var:LF2", "var:HL2"}));
    EXPECT_EQ(tokens(e, "Mole_fractions"),
              (Texts{"op:20", "var:Z(\"A\")", "op:19", "op:19", "op:21", "var:VF", "var:Y(\"A\")", "op:21", "var:LF1",
                     "var:X1(\"A\")", "op:21", "var:LF2", "var:X2(\"A\")"}));
    // Each phase factor is added to the sum of its phase's fractions, and the two totals are set
    // equal. Where both factors are 0 this reduces to equal sums of Y and X1.
    EXPECT_EQ(tokens(e, "Equilibrium3"),
              (Texts{"op:20", "op:19", "var:VFACTOR", "op:44", "var:Y(\"A\")", "var:Y(\"WATER\")", "op:0", "op:19",
                     "var:L1FACTOR", "op:44", "var:X1(\"A\")", "var:X1(\"WATER\")", "op:0"}));
    // The constant is the first operand, so the equation is -1 + ZFACTOR and holds for ZFACTOR =
    // 1, the value the flash test further down puts in.
    EXPECT_EQ(tokens(e, "Equilibrium8"), (Texts{"op:19", "real:-1", "var:ZFACTOR"}));
    EXPECT_EQ(tokens(e, "FW_Constraint"), (Texts{"op:1", "var:X2(\"A\")"}));
    // Relates RHOML2 / MWW to RHOL2. The factor 0.05 stands on both sides, so it changes the size
    // of the residual but not the solution. The divisor is MWW and not MWL2, which QX_Eqn3 sets
    // equal.
    EXPECT_EQ(tokens(e, "Rig_mole_dens_liq2"), (Texts{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2", "var:MWW",
                                                      "op:21", "real:0.05", "var:RHOL2"}));
    // The vaporization relation of the free water with the product first.
    EXPECT_EQ(tokens(e, "Rig_Equilibrium2a"),
              (Texts{"op:20", "op:21", "op:21", "var:EFF2", "var:K2W", "var:X2(\"WATER\")", "var:Y(\"WATER\")"}));

    FlashRun smooth({"A", "WATER"}, {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}});
    qxrec::Report s = smooth.session.Finish();
    // Reads L1FACTOR = 0.5 * ((L1FACTOR - LF1) + root of ((L1FACTOR - LF1) squared +
    // FLASHSMOOTHTOL)). Solved, this is L1FACTOR * LF1 = FLASHSMOOTHTOL / 4, so a phase that is
    // present keeps its factor close to 0. The vapour relation below has the same form with
    // VFACTOR and VF.
    EXPECT_EQ(tokens(s, "Equilibrium5"),
              (Texts{"op:20", "var:L1FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L1FACTOR", "var:LF1", "op:35",
                     "op:19", "op:40", "op:20", "var:L1FACTOR", "var:LF1", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "Equilibrium7"),
              (Texts{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "var:VF", "op:35",
                     "op:19", "op:40", "op:20", "var:VFACTOR", "var:VF", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "QX_Eqn36"),
              (Texts{"op:20", "var:Y(\"A\")", "op:21", "op:21", "var:EFF1(\"A\")", "var:K1(\"A\")", "var:X1(\"A\")"}));
    // The same relation of the free water as the rigorous one, with the vapour first.
    EXPECT_EQ(tokens(s, "QX_Eqn37"),
              (Texts{"op:20", "var:Y(\"WATER\")", "op:21", "op:21", "var:EFF2", "var:K2W", "var:X2(\"WATER\")"}));

    FlashRun murphree({"A", "WATER"}, {{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report mu = murphree.session.Finish();
    // Reads Y = YIN + EFF1 * (K1 * X1 - YIN). At an efficiency of 1 the inlet term cancels and Y =
    // K1 * X1 remains, the same result as the vaporization form; at 0 the vapour leaves as it
    // entered. The water relation uses EFF2, K2W and X2 in the same way.
    EXPECT_EQ(tokens(mu, "QX_Eqn38"),
              (Texts{"op:20", "var:Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF1(\"A\")", "op:20", "op:21",
                     "var:K1(\"A\")", "var:X1(\"A\")", "var:YIN(\"A\")"}));
    EXPECT_EQ(tokens(mu, "QX_Eqn39"),
              (Texts{"op:20", "var:Y(\"WATER\")", "op:19", "var:YIN(\"WATER\")", "op:21", "var:EFF2", "op:20", "op:21",
                     "var:K2W", "var:X2(\"WATER\")", "var:YIN(\"WATER\")"}));
}

TEST(Flash2WResiduals, SmoothedPhaseFactorHoldsAtTheWorkedExample) {
    // factor * fraction = tolerance / 4 with a positive sum: 0.5 * 5e-07 = 1e-06 / 4.
    FlashRun run({"A", "WATER"}, {{"FLASHBASIS", "SmoothEquation"}, {"LF1", "0.5"}, {"L1FACTOR", "5e-07"}});
    // Starts at 1 so that the test fails if no equation named Equilibrium5 is found.
    double residual = 1.0;
    for (const zkt::EquationRecord& e : run.model().Expressions().equations)
        if (e.name == "Equilibrium5") residual = qxrec::Evaluate(e.tokens);
    // Traced: the difference is 5e-07 - 0.5 = -0.4999995, the root of its square plus 1e-06 is
    // 0.5000005, and half their sum is 5e-07, the factor itself. A factor of 0 would leave a
    // residual of about -5e-07, far outside this bound.
    EXPECT_NEAR(residual, 0.0, 1e-15);
    EXPECT_TRUE(run.session.Finish().twin);
}

// Builds a full state from a flash and then checks every equation at it, first the ordinary ones
// by their tokens and then the procedures by their own residuals. The feed fractions add up to 1,
// which the component balances need in order to close together with the phase fractions.
TEST(Flash2WResiduals, VanishAtTheThreePhaseFlash) {
    // Water, methane and hexane at 25 C and 5 bar: a vapour, a hydrocarbon liquid and free water in
    // the stand-in's model.
    const Values state = {{"T", "25"},
                          {"P", "5"},
                          {"Z(\"WATER\")", "0.5"},
                          {"Z(\"METHANE\")", "0.2"},
                          {"Z(\"N-HEXANE\")", "0.3"},
                          {"FLASHBASIS", "Procedure"}};
    FlashRun run({"WATER", "METHANE", "N-HEXANE"}, state);
    QX_PROPS_FLASH2W& m = run.model();
    // The flash and the properties, then the equations that close the state: the first liquid's
    // fraction, the phase factors at 0 (every phase present), the required vapour fraction, the
    // mixture enthalpy and the mass densities.
    for (int round = 0; round < 2; ++round) {
        // The procedures come first because the lines below read their outputs. The second round
        // runs them again on the values put in at the end of the first, so inputs and outputs
        // agree when the residuals are taken.
        SolveProcedures(run);
        // Must come before the enthalpy line, which weights HL1 with this fraction. It makes the
        // three phase fractions add up to 1, as Phase_fractions requires.
        Put(*m.LF1, 1.0 - Get(*m.VF) - Get(*m.LF2));
        for (QX_PHASEFACTOR* f : {&*m.VFACTOR, &*m.L1FACTOR, &*m.L2FACTOR}) Put(*f, 0.0);
        Put(*m.ZFACTOR, 1.0);
        // Follows from Required_VF with the factors at 0: both correction terms drop out and VFR
        // equals VF.
        Put(*m.VFR, Get(*m.VF));
        Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF1) * Get(*m.HL1) + Get(*m.LF2) * Get(*m.HL2));
        Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
        Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWW));
    }
    // The zero phase factors are right only while all three phases exist. If one vanished, the
    // state would no longer be the one these residuals are meant for, so the test stops here.
    ASSERT_GT(Get(*m.VF), 0.0);
    ASSERT_GT(Get(*m.LF2), 0.0);
    ASSERT_GT(Get(*m.LF1), 0.0);
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << e.name;
        }
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // Filled with 1 so that a residual the procedure does not write shows up as a failure
        // instead of passing as 0. The buffer holds up to 64 residuals for one procedure.
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        // Fatal, because after a status other than 0 the buffer has no residuals worth comparing.
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        // Element counts from 1 and the buffer from 0. The tolerance grows with the output: for a
        // value near 1000 it is about 1e-06, while for a fraction it stays near 1e-09.
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << e->Name();
    }
    // The free water is (almost) pure water and the molar weight of the free water is the water's.
    EXPECT_GT(Get((*m.X2)("WATER")), 0.99);
    // An exact comparison is possible because nothing solves for MWL2 in this test; it still holds
    // the copy of MWW made by the defaults.
    EXPECT_DOUBLE_EQ(Get(*m.MWL2), Get(*m.MWW));
}

}  // namespace
