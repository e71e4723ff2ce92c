// The free-water flash model with entropies: its members (the entropies among the free-water
// flash's), its defaults, what its statements differ in from the free-water flash's for every flash
// basis, property mode, polymer setting and efficiency type (entropy statements, labels, groups,
// call identifiers, counts), the token trees and arguments of what it adds, and residuals that
// vanish at a state the stand-in property libraries make consistent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

using props_test::Assignments;
using props_test::Get;
using props_test::Join;
using props_test::Label;
using props_test::Put;
using props_test::SolveProcedures;
using props_test::Values;
using EntrRun = props_test::ModelRun<QX_PROPS_FLASH2W_ENTR>;

using Texts = std::vector<std::string>;

// The name and the infix of every equation of a report whose name starts with the prefix.
Texts Infix(const qxrec::Report& r, const std::string& prefix) {
    // Matching is by prefix, so "Rig_entr" gathers the three rigorous entropy equations at once,
    // in the order they were sent. A label that begins another one would gather both: "QX_Eqn4"
    // would also pick up "QX_Eqn40". Pass a full label where a single equation is meant.
    Texts out;
    for (auto& e : r.equations)
        if (e.name.rfind(prefix, 0) == 0) out.push_back(e.name + ": " + e.infix);
    return out;
}

// Builds the model with three components and two segments, so the two kinds of array can be told
// apart by length. It then compares the registered members row by row with a table whose order is
// part of the expectation: a member added in the middle shifts the rows after it.
TEST(Flash2WEntrMembers, TableOrderDescriptionsAndSizing) {
    EntrRun run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}});
    QX_PROPS_FLASH2W_ENTR& m = run.model();
    // These eight arrays run over the components. The water-side counterparts EFF2, K1W and K2W
    // are scalars in the table below, because the second liquid is free water and needs one value
    // instead of a list.
    for (QX_Matrix* a :
         std::initializer_list<QX_Matrix*>{&*m.X1, &*m.X2, &*m.Y, &*m.Z, &*m.EFF1, &*m.YIN, &*m.RESID, &*m.K1})
        EXPECT_EQ(a->ElementCount(), 3u);
    // SFLOWC is the one array sized by SEGMENTS instead of the components: "S1,S2" gives 2
    // elements while the arrays above have 3.
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH2W_ENTR\tV8.0");
    // The text differs from the default description in letter case alone, so this pins that the
    // type check ignores case. The tab between name and version is part of the text.
    EXPECT_TRUE(m.ContainerDerivesFrom("MODEL props_flash2w_entr\tv8.0"));
    // A type of its own: not a free-water flash.
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2W\tV8.0"));

    // Spelled once because X1, X2, Y, Z and YIN share this type text. The comparison is on exact
    // text, so the space after the comma matters.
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
        {"S", "QX_ENTR_MOL"},
        {"SL1", "QX_ENTR_MOL_LIQ"},
        {"SL2", "QX_ENTR_MOL_LIQ"},
        {"SV", "QX_ENTR_MOL_VAP"},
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
        {"DSID_ENTR_VAP", "QX_NOTYPE"},
        {"DSID_ENTR_LIQ1", "QX_NOTYPE"},
        {"DSID_ENTR_WAT", "QX_NOTYPE"},
        {"POLYMERPROP", "QX_YESNO"},
        {"SEGMENTS", "QX_STRINGSET"},
        {"ZMOMC", "QX_ZMOM_MASS"},
        {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>"},
        {"SMOMC", "QX_SMOM_MASS"},
    };
    qxrec::Report r = run.session.Finish();
    // Both size checks are fatal since the loop below indexes r.members by the table's length; a
    // shorter report would otherwise be read past its end. A new member needs a row in the table
    // and a new number here.
    ASSERT_EQ(r.members.size(), 62u);
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        // A row of two texts stands for a member whose description is null, which is reported
        // separately from the text. T and P, for example, have two entries and must report a null
        // description, while EFFTYPE has three and must report its text.
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH2W_ENTR(false);
    // This instance is created outside a run, so the test owns it and deletes it itself.
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

// Compares the full list of default assignments for two components, then repeats the check for a
// polymer flash and for an empty component list. As the list is compared whole, an extra default
// for an entropy member would fail it just as a missing one would.
TEST(Flash2WEntrDefaults, TheFreeWaterFlashStatementsAndNoneForTheEntropies) {
    EntrRun run({"A", "B"}, {});
    QX_PROPS_FLASH2W_ENTR& m = run.model();
    // The entropies and their local-model members keep their types' defaults.
    for (QX_REALVARIABLE* s : std::initializer_list<QX_REALVARIABLE*>{&*m.S, &*m.SL1, &*m.SL2, &*m.SV})
        EXPECT_EQ(s->v(), 0.0);
    // The expected 1.0 comes from the type, since none of the DSID members appears in the
    // assignment list below. The four entropies above are likewise absent from it and stay at 0.0.
    for (QX_NOTYPE* d : {&*m.DSID_ENTR_VAP, &*m.DSID_ENTR_LIQ1, &*m.DSID_ENTR_WAT}) EXPECT_EQ(d->v(), 1.0);
    // The leading number counts statements, not assignments: a statement over the components
    // repeats its number for each element, as 21 does for X1("A") and X1("B"). The fractions start
    // at 1/n, here 1/2 = 0.5, so each composition sums to 1 before anything is solved.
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

    // A polymer flash ends rigorous, whatever the case of "Yes"; three components share the
    // fractions evenly, and the sums add them up.
    EntrRun polymer({"A", "B", "C"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}});
    // With three components each fraction starts at 1/3, and the first three sums below must come
    // to 3 * 1/3 = 1. The composition is changed only after those checks, so that they see the
    // defaults.
    QX_PROPS_FLASH2W_ENTR& p = polymer.model();
    EXPECT_DOUBLE_EQ((*p.X2)("C").v(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(p.Sigma114329752(), 1.0);
    EXPECT_DOUBLE_EQ(p.Sigma114329976(), 1.0);
    EXPECT_DOUBLE_EQ(p.Sigma114330200(), 1.0);
    // Moves one fraction away from its default to show that the sum reads current values: 0.5 +
    // 1/3 + 1/3 is about 1.1667, not 1. It also shows that the sum does not normalize the
    // fractions.
    QX_ProcedureType::SetCurrentValue((*p.X2)("A"), 0.5);
    EXPECT_DOUBLE_EQ(p.Sigma114330424(), 0.5 + 2.0 / 3);
    // The polymer override comes as a statement 35 after the 34 of the default run. Its place at
    // the end matters: PROPMODE is also set earlier in the sequence, and the last assignment wins
    // over the Local requested through GLOBALPROPMODE.
    EXPECT_EQ(Assignments(polymer.session.Finish()).back(), "35 PROPMODE := Rigorous [text]");
    // No component: no per-component statement, and the sums are 0.
    EntrRun none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma114330424(), 0.0);
    // Of the 34 default statements, eight run over the components (21 to 24, 28, 29, 32 and 33)
    // and send nothing for an empty list, which leaves 34 - 8 = 26. The scalar EFF2 statements
    // remain.
    EXPECT_EQ(Assignments(none.session.Finish()).size(), 26u);
}

// The statements of one option combination over three components (water among them), and the
// equation count.
struct StructureCase {
    // Options left out of a case keep the model's defaults, so an empty set means the default
    // flash.
    Values options;
    // Holds one entry per statement in the order sent, however many elements the statement has.
    // Where a statement calls a procedure, the text after "#" is its call identifier.
    Texts statements;
    // Counts elements, so it is larger than the number of statements: a statement over the
    // components adds one equation for each component it covers.
    int32_t equations;
};

// These four lead the list in every case below, and each sends a single equation. The group check
// in the test depends on that, because it takes the first four equations to be groups 1 to 4.
const Texts kAlways = {"Phase_fractions", "Required_VF", "Entr_constraint", "QX_Eqn4"};
// Sent for the two equation bases. The procedure bases use Enth_constraint alone, and ProcedurePH
// and an unknown basis leave out even that one.
const Texts kBalances = {"Enth_constraint", "Mole_fractions", "Equilibrium3", "Equilibrium4"};
const Texts kPhaseFactors = {"Equilibrium5#113971992", "Equilibrium6#113972120", "Equilibrium7#113972248",
                             "Equilibrium8", "FW_Constraint"};
// The smoothed basis sends its phase relations as plain equations without call identifiers and has
// no Equilibrium8. That is the one equation by which it falls short of kPhaseFactors: 15 instead
// of 16 for three components.
const Texts kSmoothed = {"Equilibrium5", "Equilibrium6", "Equilibrium7", "FW_Constraint"};
// Common to the plain and the polymer rigorous blocks. The vapour and free-water entropies belong
// here because the polymer setting does not change their calls; the liquid 1 entropy does change
// and so stands in the two lists that follow.
const Texts kRigorousHead = {"Rig_dens_mol_vap#113972760",  "Rig_mole_dens_liq1",          "Rig_mole_dens_liq2",
                             "Rig_MW_liq1#113973016",       "Rig_MW_vap#113973144",        "Rig_enth_mol_vap#113973272",
                             "Rig_dens_mol_liq2#113973400", "Rig_enth_mol_liq2#113973528", "Rig_entr_mol_vap#113973656",
                             "Rig_entr_mol_liq2#113973784"};
const Texts kRigorousPlain = {"Rig_dens_mol_liq1#113973976", "Rig_enth_mol_liq1#113974104", "Rig_kvalues1#113974232",
                              "Rig_kvalues2#113974360", "Rig_entr_mol_liq1#113974488"};
// Takes the place of kRigorousPlain statement for statement, under other labels and call
// identifiers. The number of equations stays the same, so a switch of POLYMERPROP shows up in the
// names and not in the count.
const Texts kRigorousPolymer = {"QX_Eqn36#113975064", "QX_Eqn37#113975192", "QX_Eqn38#113975320", "QX_Eqn39#113975448",
                                "QX_Eqn40#113975576"};
// Holds no entropy statement, although Entr_constraint from kAlways is still sent with local
// properties. In that mode the balance stands while SV, SL1 and SL2 are not calculated by any
// statement here.
const Texts kLocalTail = {"Loc_flash2w_par#114557856/1",
                          "Loc_enth_mol_vap#114557984",
                          "Loc_dens_mol_vap#114558112",
                          "Loc_enth_mol_liq1#114558240",
                          "Loc_dens_mass_liq1#114558368",
                          "Loc_molewt_liq1#114558496",
                          "Loc_mole_dens_liq1",
                          "Loc_enth_mol_liq2#114558688",
                          "Loc_dens_mass_liq2#114558816",
                          "Loc_mole_dens_liq2",
                          "Loc_molewt_vap#114559008",
                          "Loc_kvalues1#114559136",
                          "Loc_K1W",
                          "Loc_kvalues2#114559328"};
// The first three labels also occur in kPhaseFactors but with other call identifiers, so the
// identifier tells which branch sent the statement. FW_Constraint is absent from this branch.
const Texts kProcHead = {"Equilibrium5#114559456", "Equilibrium6#114559584", "Equilibrium7#114559712", "Equilibrium8"};
// Shared by the procedure bases, with or without polymer. No enthalpy statements appear, unlike in
// the rigorous block, while the entropies are requested here as separate calls.
const Texts kProcProperties = {"Proc_dens_mol_vap#114561632", "Proc_dens_mol_liq2#114561760", "Proc_mole_dens_liq1",
                               "Proc_mole_dens_liq2",         "Proc_MW_liq1#114562016",       "Proc_MW_vap#114562144",
                               "Proc_entr_mol_vap#114562272", "Proc_entr_mol_liq2#114562400"};
const Texts kProcPlain = {"Proc_dens_mol_liq1#114562592", "Proc_kvalues1#114562720", "Proc_kvalues2#114562848",
                          "Proc_entr_mol_liq1#114562976"};
// Replaces kProcPlain one for one, so the polymer cases of a procedure basis keep the count 4 + 34
// = 38 of the plain ones.
const Texts kProcPolymer = {"QX_Eqn90#114563104", "QX_Eqn91#114563232", "QX_Eqn92#114563360", "QX_Eqn93#114563488"};

// n = 3, w = 1: the always-sent and balance statements give 11 + 2n - w under "Equation" (one
// less smoothed), the rigorous block 16 + 2n, the local block 14 + 2n; a procedure basis 4 and
// 22 + 4n, or 16 + n without a flash.
const std::vector<StructureCase>& StructureCases() {
    // In each count the first addend covers the balances and the second the property block. The
    // default case gives 11 + 6 - 1 = 16 and 16 + 6 = 22, together 38. Odd texts are included on
    // purpose to pin the fallbacks: PROPMODE "bogus" takes the local branch, POLYMERPROP "maybe"
    // the polymer one, and EFFTYPE "anything" the same relations as Murphree. Mixed case in the
    // basis names shows that they are compared without regard to case.
    static const std::vector<StructureCase> cases = {
        {{},  // the defaults: Equation, Rigorous, no polymer, vaporization
         Join({kAlways,
               kBalances,
               kPhaseFactors,
               kRigorousHead,
               kRigorousPlain,
               {"Rig_Equilibrium1a#113974680", "Rig_Equilibrium2a"}}),
         16 + 22},
        {{{"EFFTYPE", "Murphree"}},
         Join({kAlways,
               kBalances,
               kPhaseFactors,
               kRigorousHead,
               kRigorousPlain,
               {"Rig_Equilibrium1b#113974872", "Rig_Equilibrium2b"}}),
         16 + 22},
        {{{"FLASHBASIS", "smoothequation"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kBalances, kSmoothed, kRigorousHead, kRigorousPolymer, {"QX_Eqn41", "QX_Eqn42"}}),
         15 + 22},
        {{{"POLYMERPROP", "maybe"}, {"EFFTYPE", "anything"}},
         Join({kAlways, kBalances, kPhaseFactors, kRigorousHead, kRigorousPolymer, {"QX_Eqn43", "QX_Eqn44"}}),
         16 + 22},
        // Local properties: no entropy statement, neither POLYMERPROP nor PROPDAMPING consulted.
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}, {"PROPDAMPING", "On"}},
         Join({kAlways, kBalances, kPhaseFactors, {"Loc_Equilibrium1a#114557472", "Loc_Equilibrium2a"}, kLocalTail}),
         16 + 20},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "bogus"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways, kBalances, kSmoothed, {"Loc_Equilibrium1b#114557664", "Loc_Equilibrium2b"}, kLocalTail}),
         15 + 20},
        // Procedure bases: the rigorous properties with the entropies whatever PROPMODE says.
        {{{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}},
         Join({kAlways, kProcHead, {"Proc_flashPH#114560032"}, kProcProperties, kProcPlain}),
         4 + 34},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Proc_flashPHPol#114560160"}, kProcProperties, kProcPolymer}),
         4 + 34},
        {{{"FLASHBASIS", "ProcedurePV"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPV#114560480"}, kProcProperties, kProcPlain}),
         4 + 34},
        {{{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPVPol#114560608"}, kProcProperties, kProcPolymer}),
         4 + 34},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "no"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashTV#114560928"}, kProcProperties, kProcPlain}),
         4 + 34},
        {{{"FLASHBASIS", "PROCEDURETV"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashTVPol#114561056"}, kProcProperties, kProcPolymer}),
         4 + 34},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flash#114561376"}, kProcProperties, kProcPlain}),
         4 + 34},
        {{{"FLASHBASIS", "Procedure"}, {"POLYMERPROP", "Yes"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPol#114561504"}, kProcProperties, kProcPolymer}),
         4 + 34},
        // A basis outside the valid texts: the procedure branch without balance and flash.
        {{{"FLASHBASIS", "Bogus"}}, Join({kAlways, kProcHead, kProcProperties, kProcPlain}), 4 + 19},
    };
    return cases;
}

// Runs each option set on a fresh model and compares the names in order, then the number of
// equations in the report. The option label is attached to the checks, since the shared loop would
// otherwise not tell which combination failed.
TEST(Flash2WEntrEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        // Water has to be among the components for the counts to hold, as they assume w = 1. The
        // component is written "WATER" while the default WATERID is "Water", so the match must not
        // depend on case.
        EntrRun run({"WATER", "METHANE", "ETHANE"}, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        // A fatal failure leaves the whole test, so the cases after the failing one do not run.
        // When several cases seem affected, mend the first one reported and run again.
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // The phase split, the required vapour fraction, the entropy balance and the molar weight
        // of water have groups of their own; the flash-basis statement is the fifth.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 4 ? static_cast<int32_t>(k) + 1 : 5) << label << r.equations[k].name;
    }
}

TEST(Flash2WEntrEquations, EmptyComponentList) {
    // The entropy balance and the entropies of the free water stand without components; the
    // compositions are passed with size 0.
    EntrRun local({}, {{"PROPMODE", "Local"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_TRUE(l.twin) << l.twinDetail;
    EXPECT_EQ(l.missingElements, 0);
    // With n = 0 and w = 0 the balance formula 11 + 2n - w gives 11, split here into the 4
    // statements always sent and 7 more. The local block shrinks to 12, below the 14 + 2n that
    // applies when water is present.
    EXPECT_EQ(l.equationCount, 4 + 7 + 12);
    EntrRun procedure({}, {{"FLASHBASIS", "ProcedurePH"}});
    qxrec::Report p = procedure.session.Finish();
    EXPECT_TRUE(p.twin) << p.twinDetail;
    EXPECT_EQ(p.missingElements, 0);
    // The procedure block follows its formula directly: 22 + 4 * 0 = 22.
    EXPECT_EQ(p.equationCount, 4 + 22);
    // An empty composition adds no variable to the argument list, so T and P are what remains.
    // Liquid 1 comes last because its statement belongs to the part that depends on the polymer
    // setting, which is sent after the shared properties.
    EXPECT_EQ(Infix(p, "Proc_entr"), (Texts{"Proc_entr_mol_vap[1]: procedure output SV of T, P",
                                            "Proc_entr_mol_liq2[1]: procedure output SL2 of T, P",
                                            "Proc_entr_mol_liq1[1]: procedure output SL1 of T, P"}));
}

TEST(Flash2WEntrEquations, EntropyTreesAndArguments) {
    // Returns the tokens of the first equation with exactly this name, so for a statement over the
    // components it is the first element sent. Both return statements must have the same type for
    // the lambda's result to be deduced.
    auto tokens = [](const qxrec::Report& r, const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.tokens;
        // A missing equation is recorded as a failure and yields an empty list, so the caller's
        // comparison fails too instead of reading something that is not there.
        ADD_FAILURE() << name << " not sent";
        return Texts{};
    };
    EntrRun equation({"A", "WATER"}, {});
    qxrec::Report e = equation.session.Finish();
    // Tokens are in prefix order: an operator comes first and its two operands follow, either of
    // which may be another operator. Read that way, S is set against the three pairs of phase
    // fraction and phase entropy, with vapour and liquid 1 joined first and the free water added
    // last.
    EXPECT_EQ(tokens(e, "Entr_constraint"), (Texts{"op:20", "var:S", "op:19", "op:19", "op:21", "var:VF", "var:SV",
                                                   "op:21", "var:LF1", "var:SL1", "op:21", "var:LF2", "var:SL2"}));
    EXPECT_EQ(tokens(e, "QX_Eqn4"), (Texts{"op:20", "var:MWW", "var:MWL2"}));
    // The free-water entropy depends on T and P alone, as that phase has no composition to pass.
    // The other two take their own phase's fractions in component order.
    EXPECT_EQ(Infix(e, "Rig_entr"),
              (Texts{"Rig_entr_mol_vap[1]: procedure output SV of T, P, Y(\"A\"), Y(\"WATER\")",
                     "Rig_entr_mol_liq2[1]: procedure output SL2 of T, P",
                     "Rig_entr_mol_liq1[1]: procedure output SL1 of T, P, X1(\"A\"), X1(\"WATER\")"}));

    // The polymer relations under the labels of this type; the liquid 1 entropy with the polymer
    // attributes.
    EntrRun polymer({"A", "WATER"}, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}});
    qxrec::Report p = polymer.session.Finish();
    // Vaporization form for a component other than water: Y is EFF1 * K1 * X1, with the efficiency
    // and the K-value taken per component.
    EXPECT_EQ(tokens(p, "QX_Eqn41"),
              (Texts{"op:20", "var:Y(\"A\")", "op:21", "op:21", "var:EFF1(\"A\")", "var:K1(\"A\")", "var:X1(\"A\")"}));
    // Water has a relation of its own, with the scalars EFF2 and K2W and the water fraction of the
    // second liquid in place of the arrays used for the other components.
    EXPECT_EQ(tokens(p, "QX_Eqn42"),
              (Texts{"op:20", "var:Y(\"WATER\")", "op:21", "op:21", "var:EFF2", "var:K2W", "var:X2(\"WATER\")"}));
    // SEGMENTS names one segment, so SFLOWC adds one argument between ZMOMC and SMOMC. The order
    // of the arguments is part of the expectation.
    EXPECT_EQ(Infix(p, "QX_Eqn40"), (Texts{"QX_Eqn40[1]: procedure output SL1 of T, P, X1(\"A\"), X1(\"WATER\"), "
                                           "ZMOMC, SFLOWC(\"S1\"), SMOMC"}));
    EntrRun murphree({"A", "WATER"}, {{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report mu = murphree.session.Finish();
    // Murphree form: Y starts from the inlet value YIN and moves towards K2W * X2 by the share
    // EFF2. With YIN = 0.2, K2W * X2 = 0.6 and EFF2 = 0.5, Y is 0.2 + 0.5 * 0.4 = 0.4. At the
    // default efficiency of 1 it equals the vaporization form.
    EXPECT_EQ(tokens(mu, "QX_Eqn44"),
              (Texts{"op:20", "var:Y(\"WATER\")", "op:19", "var:YIN(\"WATER\")", "op:21", "var:EFF2", "op:20", "op:21",
                     "var:K2W", "var:X2(\"WATER\")", "var:YIN(\"WATER\")"}));

    EntrRun procedure({"A", "WATER"}, {{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}});
    qxrec::Report pr = procedure.session.Finish();
    // No SEGMENTS are given in this run, so SFLOWC contributes no argument, while the scalars
    // ZMOMC and SMOMC are still passed.
    EXPECT_EQ(Infix(pr, "QX_Eqn93"), (Texts{"QX_Eqn93[1]: procedure output SL1 of T, P, X1(\"A\"), X1(\"WATER\"), "
                                            "ZMOMC, SMOMC"}));
    // The vapour entropy takes no polymer attributes even with POLYMERPROP set to Yes.
    EXPECT_EQ(Infix(pr, "Proc_entr_mol_vap"),
              (Texts{"Proc_entr_mol_vap[1]: procedure output SV of T, P, Y(\"A\"), Y(\"WATER\")"}));
}

// Brings the model to a consistent three-phase state and checks that plain and procedure equations
// both have residuals near zero there. It then disturbs S to show that the entropy balance really
// responds.
TEST(Flash2WEntrResiduals, VanishAtTheThreePhaseFlash) {
    // Water, methane and hexane at 25 C and 5 bar: a vapour, a hydrocarbon liquid and free water in
    // the stand-in's model.
    const Values state = {{"T", "25"},
                          {"P", "5"},
                          {"Z(\"WATER\")", "0.5"},
                          {"Z(\"METHANE\")", "0.2"},
                          {"Z(\"N-HEXANE\")", "0.3"},
                          {"FLASHBASIS", "Procedure"}};
    EntrRun run({"WATER", "METHANE", "N-HEXANE"}, state);
    QX_PROPS_FLASH2W_ENTR& m = run.model();
    // The flash and the properties, then the equations that close the state: the first liquid's
    // fraction, the phase factors at 0 (every phase present), the required vapour fraction, the
    // mixture enthalpy and entropy, and the mass densities.
    for (int round = 0; round < 2; ++round) {
        // The procedures come first because the closing equations below use their results. The
        // second round solves them again with the closing values in place, so that the state
        // checked afterwards belongs together.
        SolveProcedures(run);
        // Closes the phase fractions to 1 and must precede H and S, which weigh their liquid 1
        // terms with LF1.
        Put(*m.LF1, 1.0 - Get(*m.VF) - Get(*m.LF2));
        for (QX_PHASEFACTOR* f : {&*m.VFACTOR, &*m.L1FACTOR, &*m.L2FACTOR}) Put(*f, 0.0);
        Put(*m.ZFACTOR, 1.0);
        Put(*m.VFR, Get(*m.VF));
        Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF1) * Get(*m.HL1) + Get(*m.LF2) * Get(*m.HL2));
        Put(*m.S, Get(*m.VF) * Get(*m.SV) + Get(*m.LF1) * Get(*m.SL1) + Get(*m.LF2) * Get(*m.SL2));
        Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
        // Uses MWW for the free water where liquid 1 uses its calculated MWL1. QX_Eqn4 ties MWL2
        // to MWW, and both start at 18.01528, so the two agree in this state.
        Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWW));
    }
    // The phase factors were put to 0 on the assumption that each phase exists, so the state is
    // meaningful only if the three fractions are positive. LF1 needs the check as well, since it
    // is found by subtraction and could come out negative.
    ASSERT_GT(Get(*m.VF), 0.0);
    ASSERT_GT(Get(*m.LF2), 0.0);
    ASSERT_GT(Get(*m.LF1), 0.0);
    // The phases' entropies differ, so the balance weighs real values.
    EXPECT_NE(Get(*m.SV), Get(*m.SL1));
    // If two phases had equal entropies, a balance that mixed them up could still vanish.
    EXPECT_NE(Get(*m.SL1), Get(*m.SL2));
    size_t plain = 0;
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (!e.procedure) {
            ++plain;
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << e.name;
        }
    // The count keeps the loop from passing without having checked anything. The eight are the
    // four statements always sent, Equilibrium8, Enth_constraint and the two Proc_mole_dens
    // relations, which are the names without a call identifier for this basis.
    EXPECT_EQ(plain, 8u);
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // Filled with 1.0 so that an element the call leaves unwritten fails the check instead of
        // passing as zero. The buffer must be large enough for the residuals of the longest
        // procedure.
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        // Element() counts from 1, hence the shift to a zero-based index. The tolerance grows with
        // the output: 1e-9 near zero, but about 1e-7 for an output of size 100, where rounding
        // alone is larger.
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << e->Name();
    }
    // A mixture entropy off the balance leaves a residual of the difference.
    Put(*m.S, Get(*m.S) + 0.25);
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (e.name == "Entr_constraint") {
            // The residual is S less the weighted sum, so raising S by 0.25 must give +0.25; a
            // reversed sign would fail. The tolerance can be tighter than above because S was put
            // from the same three products.
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.25, 1e-12);
        }
}

}  // namespace
