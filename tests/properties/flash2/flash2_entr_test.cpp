// The two-phase flash model with entropies: its members in their own order, its defaults, what its
// statements add to and change in the plain flash's for every flash basis, property mode, polymer
// setting and efficiency type (labels, groups, call identifiers, modes, counts), the entropy
// balance's tokens, and residuals that vanish at a state the stand-in property libraries make
// consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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
using EntrRun = props_test::ModelRun<QX_PROPS_FLASH2_ENTR, props_test::CallIds::kHex>;

using Strings = std::vector<std::string>;

// The equation counts in StructureCases assume three components, and the flash state below sets Z
// under these exact names, so changing this list means changing both.
const Strings kComponents = {"WATER", "METHANE", "ETHANE"};

TEST(Flash2EntrMembers, OwnOrderAddedEntropiesAndSizing) {
    // Three components and two segments give the two kinds of array different lengths, so an array
    // dimensioned over the wrong list shows up as 3 against 2.
    EntrRun run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}});
    QX_PROPS_FLASH2_ENTR& m = run.model();
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.X, &*m.Y, &*m.Z, &*m.EFF, &*m.YIN, &*m.RESID, &*m.K})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    // The name is matched without regard to letter case, but the tab between name and version is
    // part of it.
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash2_entr\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2\tV8.0"));  // not derived from the plain flash
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH2_ENTR\tV8.0");

    // VALIDPHASES stands after the options; S, SL, SV follow RESID; the two entropy parameters DSID.
    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    // A row holds name, type and, where there is one, description. A row of two strings means the
    // member reports a null description, which is checked separately from an empty text. Rows are
    // compared by index, so a new member belongs here at its place in the declaration order.
    const std::vector<Strings> expected = {
        {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "QX_Global<QX_FLASHSMOOTHTOL>", "Global tolerance for SmoothEquation flash"},
        {"GLOBALPROPDAMPING", "QX_Global<QX_ONOFF>", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "QX_Global<QX_PROPERTYMODE>", "Global property mode"},
        {"P_MAX", "QX_Global<QX_REALPARAMETER>", "Pressure upper limit (bar)"},
        {"P_MIN", "QX_Global<QX_REALPARAMETER>", "Pressure lower limit (bar)"},
        {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)"},
        {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)"},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"EFFTYPE", "QX_EFFICTYPE", "Efficiency type"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"VALIDPHASES", "QX_STRINGPARAMETER"},
        {"T", "QX_TEMPERATURE"},
        {"P", "QX_PRESSURE"},
        {"X", fractions},
        {"Y", fractions},
        {"Z", fractions},
        {"LF", "QX_LIQFRACTION"},
        {"VF", "QX_VAPFRACTION"},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"H", "QX_ENTH_MOL"},
        {"HL", "QX_ENTH_MOL_LIQ"},
        {"HV", "QX_ENTH_MOL_VAP"},
        {"RHOL", "QX_DENS_MOL_LIQ"},
        {"RHOV", "QX_DENS_MOL_VAP"},
        {"MWL", "QX_MOLWEIGHT"},
        {"MWV", "QX_MOLWEIGHT"},
        {"EFF", "QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>", "Component VLE efficiency"},
        {"YIN", fractions},
        {"RESID", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>"},
        {"S", "QX_ENTR_MOL"},
        {"SL", "QX_ENTR_MOL_LIQ"},
        {"SV", "QX_ENTR_MOL_VAP"},
        {"K", "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>"},
        {"RHOML", "QX_DENS_MASS_LIQ"},
        {"VFACTOR", "QX_PHASEFACTOR"},
        {"LFACTOR", "QX_PHASEFACTOR"},
        {"ZFACTOR", "QX_NOTYPE"},
        {"DSID", "QX_NOTYPE"},
        {"DSID_ENTR_VAP", "QX_NOTYPE"},
        {"DSID_ENTR_LIQ", "QX_NOTYPE"},
        {"POLYMERPROP", "QX_YESNO"},
        {"SEGMENTS", "QX_STRINGSET"},
        {"ZMOMC", "QX_ZMOM_MASS"},
        {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>"},
        {"SMOMC", "QX_SMOM_MASS"},
    };
    qxrec::Report r = run.session.Finish();
    // Stops the test on a size mismatch, because the loop below indexes r.members with positions
    // taken from the expected table.
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        // The row length decides the expectation: for T, with two entries, nullDescription must be
        // true, while for EFF, with three, it must be false and the text is then compared.
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Passing false builds the object without registering any member. It is created outside a run,
    // so the test deletes it itself.
    auto* bare = new QX_PROPS_FLASH2_ENTR(false);
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

TEST(Flash2EntrMembers, WrappersNameAndMakeTheType) {
    QX_External<QX_PROPS_FLASH2_ENTR> external;
    EXPECT_STREQ(external.ExternalTypeName(), "Model PROPS_FLASH2_ENTR\tV8.0");
    QX_Virtual<QX_PROPS_FLASH2_ENTR> replaceable;
    EXPECT_STREQ(replaceable.VirtualBaseType(), "Model PROPS_FLASH2_ENTR\tV8.0");
    // The factory hands back a new object through a base pointer, so the cast proves its concrete
    // type. The test owns the result and deletes it after use.
    auto* made = dynamic_cast<QX_PROPS_FLASH2_ENTR*>(replaceable.NewDefaultVirtual());
    ASSERT_NE(made, nullptr);
    // 48 is the number of rows in the member table of the first test; the two have to change
    // together.
    EXPECT_EQ(made->Members().size(), 48u);
    delete made;
}

TEST(Flash2EntrDefaults, PhaseSettingFourteenthAndInletCompositionFixed) {
    EntrRun run({"A", "B"}, {});
    // Both functions give 1 for two components whose default fractions are 1/2 each; with an empty
    // component list the first gives 0, as the next test checks.
    EXPECT_DOUBLE_EQ(run.model().Sigma113630472(), 1.0);
    // The leading number counts assignment statements, not assigned elements: X("A") and X("B")
    // share 19 because one statement covers the whole array. A statement inserted in the model's
    // defaults therefore shifts each later number.
    EXPECT_DOUBLE_EQ(run.model().Sigma113630696(), 1.0);
    // YIN gets a specification but no value: it keeps its type's default.
    EXPECT_EQ(Assignments(run.session.Finish()), (Strings{"1 GLOBALFLASHBASIS := Equation [text]",
                                                          "2 GLOBALFLASHSMOOTHTOL := 1e-06 [real]",
                                                          "3 GLOBALPROPDAMPING := Off [text]",
                                                          "4 GLOBALPROPMODE := Rigorous [text]",
                                                          "5 P_MAX := 500 [real]",
                                                          "6 P_MIN := 1e-05 [real]",
                                                          "7 T_MAX := 9726.85 [real]",
                                                          "8 T_MIN := -253.15 [real]",
                                                          "9 PROPMODE := Rigorous [text]",
                                                          "10 EFFTYPE := Vaporization [text]",
                                                          "11 FLASHBASIS := Equation [text]",
                                                          "12 PROPDAMPING := Off [text]",
                                                          "13 FLASHSMOOTHTOL := 1e-06 [real]",
                                                          "14 VALIDPHASES := Vapor-Liquid [text]",
                                                          "15 T.LOWER := -253.15 [real]",
                                                          "16 T.UPPER := 9726.85 [real]",
                                                          "17 P.LOWER := 1e-05 [real]",
                                                          "18 P.UPPER := 500 [real]",
                                                          "19 X(\"A\") := 0.5 [real]",
                                                          "19 X(\"B\") := 0.5 [real]",
                                                          "20 Y(\"A\") := 0.5 [real]",
                                                          "20 Y(\"B\") := 0.5 [real]",
                                                          "21 Z(\"A\") := 0.5 [real]",
                                                          "21 Z(\"B\") := 0.5 [real]",
                                                          "22 VFR.LOWER := -1 [integer]",
                                                          "23 VFR.UPPER := 2 [integer]",
                                                          "24 EFF(\"A\").SPEC := 4 [spec]",
                                                          "24 EFF(\"B\").SPEC := 4 [spec]",
                                                          "25 EFF(\"A\") := 1 [real]",
                                                          "25 EFF(\"B\") := 1 [real]",
                                                          "26 YIN(\"A\").SPEC := 4 [spec]",
                                                          "26 YIN(\"B\").SPEC := 4 [spec]",
                                                          "27 RESID(\"A\").SPEC := 4 [spec]",
                                                          "27 RESID(\"B\").SPEC := 4 [spec]",
                                                          "28 RESID(\"A\") := 0 [real]",
                                                          "28 RESID(\"B\") := 0 [real]",
                                                          "29 POLYMERPROP := No [text]",
                                                          "30 SEGMENTS := {} [set]"}));
}

TEST(Flash2EntrDefaults, PolymerEndsRigorousAndNoComponentAssignsNoElement) {
    // The mixed-case "yES" must still count as polymer. With that setting a statement 31 is added
    // behind the thirty of the default run, so it overrides the PROPMODE value assigned by
    // statement 9 and the requested Local does not survive.
    EntrRun polymer({"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}});
    EXPECT_EQ(Assignments(polymer.session.Finish()).back(), "31 PROPMODE := Rigorous [text]");
    // With no components the eight array statements (19 to 21 and 24 to 28) assign nothing,
    // leaving 30 - 8 = 22 entries.
    EntrRun none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma113630472(), 0.0);
    // Statement numbers keep their gaps when an array is empty. Positions 0 to 17 hold statements
    // 1 to 18, positions 18 and 19 hold 22 and 23, and so position 20 holds 29.
    const Strings n = Assignments(none.session.Finish());
    ASSERT_EQ(n.size(), 22u);
    EXPECT_EQ(n[13], "14 VALIDPHASES := Vapor-Liquid [text]");
    EXPECT_EQ(n[20], "29 POLYMERPROP := No [text]");
}

// The statements of one option combination over three components, and the equation count.
struct StructureCase {
    // Option texts set on the run before the model's statements are read; an option left out keeps
    // its default.
    Values options;
    // Statement names in the order the model makes them. The part after # is the call identifier
    // in hexadecimal, which tells apart statements that share a name in different branches.
    Strings statements;
    // Single equations, not statements: a statement over the component list counts once per
    // component.
    int32_t equations;
};

// These three open each case whatever the basis, and each makes one equation in a group of its
// own. The group check in the test below relies on exactly three equations coming first.
const Strings kCommon = {"Phase_fractions", "Required_VF", "Entr_constraint"};
// Equilibrium3 and Equilibrium4 carry call identifiers here, have none under the smooth basis, and
// carry different ones under the procedure bases. A wrong branch is therefore caught even though
// the names agree.
const Strings kEquationHead = {"Enth_constraint",      "Comp_constraint",      "Equilibrium2",
                               "Equilibrium3#6C3B620", "Equilibrium4#6C3B6A0", "Equilibrium5"};
// The smooth basis has no Equilibrium5, so it makes one statement fewer than the equation basis.
const Strings kSmoothHead = {"Enth_constraint", "Comp_constraint", "Equilibrium2", "Equilibrium3", "Equilibrium4"};
// No liquid density relation between the vapour density and the liquid molar weight.
const Strings kRigorousVapour = {"Rig_enth_mol_vap#6C3B820", "Rig_dens_mol_vap#6C3B8A0", "Rig_MW_liq#6C3B920",
                                 "Rig_MW_vap#6C3B9A0", "Rig_entr_mol_vap#6C3BA20"};
// Used without polymers; with polymers kPolymerLiquid takes its place, while the vapour statements
// stay the same for both.
const Strings kRigorousLiquid = {"Rig_enth_mol_liq#6C3BAE0", "Rig_dens_mol_liq#6C3BB60", "Rig_entr_mol_liq#6C3BBE0"};
// The generated names hide what is computed: QX_Eqn24 is the liquid entropy with the polymer
// moments and segment flows as extra inputs, as the argument table further down shows.
const Strings kPolymerLiquid = {"QX_Eqn22#6C3BDA0", "QX_Eqn23#6C3BE20", "QX_Eqn24#6C3BEA0", "QX_Eqn25#6C3BF20"};
// The two parameter statements produce DSID_ENTR_LIQ and DSID_ENTR_VAP, which the last two
// statements then take as inputs. The parameters are made liquid first, the entropies vapour
// first, and the comparison is order-sensitive.
const Strings kLocalTail = {"Loc_enth_mol_vap#6C3C3A0",   "Loc_dens_mol_vap#6C3C420", "Loc_enth_mol_liq#6C3C4A0",
                            "Loc_dens_mass_liq#6C3C520",  "Loc_MW_liq#6C3C5A0",       "Loc_mole_dens_liq",
                            "Loc_MW_vap#6C3C660",         "Loc_kvalues#6C3C6E0",      "Loc_entr_liq_par#6C3C760/1",
                            "Loc_entr_vap_par#6C3C7E0/1", "Loc_entr_mol_vap#6C3C860", "Loc_entr_mol_liq#6C3C8E0"};
// The same names as in the equation basis, so the call identifiers are what separates the two
// branches. The procedure bases share this head, and a basis text that is not recognised gets it
// too.
const Strings kProcedureHead = {"Equilibrium3#6C3C960", "Equilibrium4#6C3C9E0", "Equilibrium5"};
// Three statements that depend on the polymer setting; the tail after them does not. The polymer
// entropy is called Proc_entr_mol_pol and does not follow the suffix pattern of its two
// neighbours.
const Strings kPlainProperties = {"Proc_dens_mol_liq#6C3D1A0", "Proc_kvalues#6C3D220", "Proc_entr_mol_liq#6C3D2A0"};
const Strings kPolymerProperties = {"Proc_dens_mol_liqPol#6C3D320", "Proc_kvaluesPol#6C3D3A0",
                                    "Proc_entr_mol_pol#6C3D420"};
// Vapour properties, molar weights and the liquid density relation take no polymer arguments, so
// both polymer settings end with this list.
const Strings kProcedureTail = {"Proc_dens_mol_vap#6C3D4A0", "Proc_mole_dens_liq", "Proc_MW_liq#6C3D560",
                                "Proc_MW_vap#6C3D5E0", "Proc_entr_mol_vap#6C3D660"};

// n = 3 components throughout; the counts are the plain flash's plus the balance and the entropy
// statements' one equation each, less "Rig_mole_dens_liq" in the rigorous branch.
const std::vector<StructureCase>& StructureCases() {
    // Built on the first call and kept, so the returned reference stays valid. The odd texts are
    // deliberate inputs: mixed case must match, and the polymer text "maybe" takes the polymer
    // branch. A procedure basis ignores PROPMODE Local. The unrecognised basis gives 16 equations;
    // ProcedurePH adds only its flash call and reaches 26, so that call makes 10. ProcedurePV also
    // reaches 26, with the enthalpy balance as one of its 10.
    static const std::vector<StructureCase> cases = {
        {{}, Join({kCommon, kEquationHead, kRigorousVapour, kRigorousLiquid, {"Rig_Equilibrium1a#6C3BCA0"}}), 22},
        {{{"EFFTYPE", "Murphree"}},
         Join({kCommon, kEquationHead, kRigorousVapour, kRigorousLiquid, {"Rig_Equilibrium1b#6C3BD20"}}),
         22},
        {{{"FLASHBASIS", "smoothequation"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kSmoothHead, kRigorousVapour, kPolymerLiquid, {"Rig_Equilibrium1a#6C3BFE0"}}),
         24},
        {{{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}},
         Join({kCommon, kSmoothHead, kRigorousVapour, kPolymerLiquid, {"Rig_Equilibrium1b"}}),
         24},
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kEquationHead, {"Loc_flash2_par#6C3C120/1", "Loc_Equilibrium1a#6C3C2A0"}, kLocalTail}),
         29},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "On"}},
         Join({kCommon, kSmoothHead, {"Loc_flash2_par#6C3C1E0/1", "Loc_Equilibrium1b#6C3C320"}, kLocalTail}),
         28},
        {{{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPH#6C3CB20"}, kPlainProperties, kProcedureTail}),
         26},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHPol#6C3CBA0"}, kPolymerProperties, kProcedureTail}),
         26},
        {{{"FLASHBASIS", "ProcedurePV"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashPV#6C3CCE0"}, kPlainProperties, kProcedureTail}),
         26},
        {{{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVOL#6C3CD60"},
               kPolymerProperties,
               kProcedureTail}),
         26},
        {{{"FLASHBASIS", "ProcedureTV"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashTV#6C3CEA0"}, kPlainProperties, kProcedureTail}),
         26},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVOL#6C3CF20"},
               kPolymerProperties,
               kProcedureTail}),
         26},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flash#6C3D060"}, kPlainProperties, kProcedureTail}),
         26},
        {{{"FLASHBASIS", "PROCEDURE"}, {"POLYMERPROP", "maybe"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPol#6C3D0E0"},
               kPolymerProperties,
               kProcedureTail}),
         26},
        // A basis outside the valid texts: no balance and no flash, but the entropies.
        {{{"FLASHBASIS", "Bogus"}}, Join({kCommon, kProcedureHead, kPlainProperties, kProcedureTail}), 16},
    };
    return cases;
}

TEST(Flash2EntrEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        // The option texts go into each failure message, since one loop runs all combinations.
        const std::string label = Label(c.options);
        EntrRun run(kComponents, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        // twinDetail explains a failed comparison, so it is added to the message.
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        // The reported count, the number emitted and the length of the equation list must all
        // equal the table's figure; a difference among them would mean an equation was counted but
        // not made, or the reverse.
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // The balance is the third statement with a group of its own; the flash-basis block moves
        // to the fourth group.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 3 ? static_cast<int32_t>(k) + 1 : 4) << label << r.equations[k].name;
    }
}

// Mode, component list and arguments (output first, then the free inputs) of the added statements.
TEST(Flash2EntrEquations, EntropyStatementsModesListsAndArguments) {
    // What is expected of one procedure statement: its mode, whether it passes a component list,
    // and its tokens with the output ahead of the inputs.
    struct Expect {
        int32_t mode;
        bool list;
        Strings tokens;
    };
    // Keys carry the instance index [1], unlike the names in the structure table. Mode 5 belongs
    // to the two local parameter statements; the other entries have mode 0. The two local entropy
    // functions pass no component list, and the liquid one takes no pressure, whereas its vapour
    // counterpart does.
    const std::map<std::string, Expect> expected = {
        {"Rig_entr_mol_vap[1]", {0, true, {"var:SV", "var:T", "var:P", "var:Y(\"A\")"}}},
        {"Rig_entr_mol_liq[1]", {0, true, {"var:SL", "var:T", "var:P", "var:X(\"A\")"}}},
        {"QX_Eqn24[1]",
         {0, true, {"var:SL", "var:T", "var:P", "var:X(\"A\")", "var:ZMOMC", "var:SFLOWC(\"S1\")", "var:SMOMC"}}},
        {"Loc_entr_liq_par[1]", {5, true, {"var:DSID_ENTR_LIQ", "var:T", "var:P", "var:X(\"A\")"}}},
        {"Loc_entr_vap_par[1]", {5, true, {"var:DSID_ENTR_VAP", "var:T", "var:P", "var:Y(\"A\")"}}},
        {"Loc_entr_mol_vap[1]", {0, false, {"var:SV", "var:T", "var:P", "var:Y(\"A\")", "var:DSID_ENTR_VAP"}}},
        {"Loc_entr_mol_liq[1]", {0, false, {"var:SL", "var:T", "var:X(\"A\")", "var:DSID_ENTR_LIQ"}}},
        {"Proc_entr_mol_liq[1]", {0, true, {"var:SL", "var:T", "var:P", "var:X(\"A\")"}}},
        {"Proc_entr_mol_pol[1]",
         {0, true, {"var:SL", "var:T", "var:P", "var:X(\"A\")", "var:ZMOMC", "var:SFLOWC(\"S1\")", "var:SMOMC"}}},
        {"Proc_entr_mol_vap[1]", {0, true, {"var:SV", "var:T", "var:P", "var:Y(\"A\")"}}},
    };
    // Five runs that together reach all ten statements: the default gives the rigorous pair, the
    // smooth polymer run adds QX_Eqn24, the local run gives its four, ProcedureTV gives the plain
    // procedure pair and the polymer Procedure run gives Proc_entr_mol_pol.
    const std::vector<Values> runs = {{},
                                      {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}},
                                      {{"PROPMODE", "Local"}, {"PROPDAMPING", "On"}, {"EFFTYPE", "Murphree"}},
                                      {{"FLASHBASIS", "ProcedureTV"}},
                                      {{"FLASHBASIS", "Procedure"}, {"POLYMERPROP", "Yes"}}};
    std::map<std::string, int> seen;
    // Taken by value so that the segment can be appended without changing the table. One component
    // and one segment keep each array argument to a single token.
    for (Values options : runs) {
        options.push_back({"SEGMENTS", "S1"});
        EntrRun run({"A"}, options);
        for (QX_ProcedureEquationType* e : run.Procedures()) {
            auto it = expected.find(e->Name());
            // Procedure statements that are not in the table are passed over here; their names and
            // order are covered by the structure test.
            if (it == expected.end()) continue;
            ++seen[it->first];
            EXPECT_EQ(e->ProcedureEquation()->Mode(), it->second.mode) << e->Name();
            // A null list name means that the statement passes no component list.
            EXPECT_EQ(e->ProcedureEquation()->ComponentListName() != nullptr, it->second.list) << e->Name();
        }
        // Tokens are only available from the finished report, so they are compared in a second
        // pass over its equations.
        qxrec::Report r = run.session.Finish();
        for (auto& eqn : r.equations) {
            auto it = expected.find(eqn.name);
            if (it != expected.end()) {
                EXPECT_EQ(eqn.tokens, it->second.tokens) << eqn.name;
            }
        }
    }
    // Indexing seen creates a zero for a statement that no run produced, so a missing one fails
    // here instead of slipping through the lookups above. The rigorous vapour entropy occurs in
    // the first and second runs, the procedure one in the fourth and fifth, hence 2 for those and
    // 1 for the rest.
    for (auto& [name, e] : expected)
        EXPECT_EQ(seen[name], name == "Proc_entr_mol_vap[1]" || name == "Rig_entr_mol_vap[1]" ? 2 : 1) << name;
}

TEST(Flash2EntrEquations, BalanceTokensAndEmptyComponentList) {
    // ProcedurePH has no enthalpy balance, which shows that the entropy balance does not depend on
    // it.
    EntrRun run({"A"}, {{"FLASHBASIS", "ProcedurePH"}});
    qxrec::Report r = run.session.Finish();
    // Protects the access to index 2, the third equation.
    ASSERT_GE(r.equations.size(), 3u);
    EXPECT_EQ(r.equations[2].name, "Entr_constraint");
    // The tokens are in prefix order, each operator ahead of its operands: S is set against VF
    // with SV and LF with SL, the same balance that CloseState evaluates.
    EXPECT_EQ(r.equations[2].tokens,
              (Strings{"op:20", "var:S", "op:19", "op:21", "var:VF", "var:SV", "op:21", "var:LF", "var:SL"}));

    // No component: every composition argument is empty, the segment flows keep their size, and each
    // added statement still makes its one equation.
    for (const Values& options : std::vector<Values>{
             {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}}, {{"PROPMODE", "Local"}}, {{"FLASHBASIS", "Procedure"}}}) {
        EntrRun none({}, options);
        qxrec::Report n = none.session.Finish();
        EXPECT_TRUE(n.twin) << Label(options) << n.twinDetail;
        // Collects the added entropy statements. The search for "entr" is case-sensitive, so
        // Entr_constraint is not picked up, and the polymer liquid entropy needs its own test
        // because its name does not contain the word.
        Strings entropies;
        for (auto& e : n.equations)
            if (e.name.find("entr") != std::string::npos || e.name.rfind("QX_Eqn24", 0) == 0)
                entropies.push_back(e.name + " " + e.infix);
        // The first option of each set selects the expected list, so POLYMERPROP has to stay ahead
        // of SEGMENTS in the set above. In the polymer case SFLOWC("S1") remains, because its size
        // comes from the segments, while the X and Y arguments disappear.
        const Strings expected = options[0].first == "POLYMERPROP"
                                     ? Strings{"Rig_entr_mol_vap[1] procedure output SV of T, P",
                                               "QX_Eqn24[1] procedure output SL of T, P, ZMOMC, SFLOWC(\"S1\"), SMOMC"}
                                 : options[0].first == "PROPMODE"
                                     ? Strings{"Loc_entr_liq_par[1] procedure output DSID_ENTR_LIQ of T, P",
                                               "Loc_entr_vap_par[1] procedure output DSID_ENTR_VAP of T, P",
                                               "Loc_entr_mol_vap[1] procedure output SV of T, P, DSID_ENTR_VAP",
                                               "Loc_entr_mol_liq[1] procedure output SL of T, DSID_ENTR_LIQ"}
                                     : Strings{"Proc_entr_mol_liq[1] procedure output SL of T, P",
                                               "Proc_entr_mol_vap[1] procedure output SV of T, P"};
        EXPECT_EQ(entropies, expected) << Label(options);
    }
}

// The equations that close a flash state around the procedures, the entropy balance included.
void CloseState(QX_PROPS_FLASH2_ENTR& m) {
    // LF comes first because the enthalpy and entropy balances below read it.
    Put(*m.LF, 1.0 - Get(*m.VF));
    // Zero phase factors and a VFR equal to VF fit a state with both phases present, so this
    // helper is not meant for a single-phase result.
    Put(*m.VFACTOR, 0.0);
    Put(*m.LFACTOR, 0.0);
    Put(*m.VFR, Get(*m.VF));
    Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF) * Get(*m.HL));
    // The phase entropies must already have been solved, or S is built from old values. With VF
    // 0.4, SV 10 and SL 5 it gives 0.4 * 10 + 0.6 * 5 = 7.
    Put(*m.S, Get(*m.VF) * Get(*m.SV) + Get(*m.LF) * Get(*m.SL));
    // Molar density times molar weight gives the mass density of the liquid.
    Put(*m.RHOML, Get(*m.RHOL) * Get(*m.MWL));
}

TEST(Flash2EntrResiduals, VanishAtTheProcedureFlashAndTheEquationFlashAgrees) {
    // Water with light gases at 25 C and 5 bar: two phases in the stand-in's ideal model.
    const Values state = {
        {"T", "25"}, {"P", "5"}, {"Z(\"WATER\")", "0.5"}, {"Z(\"METHANE\")", "0.25"}, {"Z(\"ETHANE\")", "0.25"}};
    // A copy, because the plain state is used again for each variant below.
    Values procedureOptions = state;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    EntrRun flash(kComponents, procedureOptions);
    QX_PROPS_FLASH2_ENTR& a = flash.model();
    // The first solve supplies the phase fraction and properties, CloseState derives the remaining
    // variables from them, and the second solve repeats the procedures on the closed state. No
    // closing step follows, so the second solve has to reproduce its outputs for the balances to
    // hold.
    SolveProcedures(flash);
    CloseState(a);
    SolveProcedures(flash);
    // Fatal checks: with a single phase the closing values would not fit, and the comparison with
    // the equation flash would prove little.
    ASSERT_GT(Get(*a.VF), 0.0);
    ASSERT_LT(Get(*a.VF), 1.0);
    // The phases differ in entropy, so the balance is not trivially met.
    EXPECT_GT(std::fabs(Get(*a.SV) - Get(*a.SL)), 1e-6);
    ExpectAllResidualsVanish(flash, "Procedure");

    // The equation-based flash at the procedure flash's solution, with rigorous, local and polymer
    // properties: the rigorous entropies are those of the procedure flash.
    const std::vector<Values> variants = {
        {{"PROPMODE", "Rigorous"}}, {{"PROPMODE", "Local"}}, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}}};
    for (const Values& variant : variants) {
        const std::string mode = Label(variant);
        Values options = state;
        options.insert(options.end(), variant.begin(), variant.end());
        EntrRun eq(kComponents, options);
        QX_PROPS_FLASH2_ENTR& b = eq.model();
        // The solution of the procedure flash is carried over except for the entropies. SV and SL
        // are left for this run's own procedures, which makes the comparison at the end a real
        // check.
        Put(*b.VF, Get(*a.VF));
        Put(*b.HV, Get(*a.HV));
        Put(*b.HL, Get(*a.HL));
        Put(*b.RHOL, Get(*a.RHOL));
        Put(*b.RHOV, Get(*a.RHOV));
        Put(*b.MWL, Get(*a.MWL));
        Put(*b.MWV, Get(*a.MWV));
        for (const std::string& c : kComponents) {
            Put((*b.X)(c.c_str()), Get((*a.X)(c.c_str())));
            Put((*b.Y)(c.c_str()), Get((*a.Y)(c.c_str())));
            Put((*b.K)(c.c_str()), Get((*a.K)(c.c_str())));
        }
        // At this point SV and SL are still unset by the flash, so S is provisional. The solve
        // fills them, the second closing recomputes S from them, and the last solve brings the
        // procedures into line with the closed state before the residuals are checked.
        CloseState(b);
        SolveProcedures(eq);
        CloseState(b);
        SolveProcedures(eq);
        ExpectAllResidualsVanish(eq, mode);
        // The comparison is limited to the rigorous variant: local entropies go through the fitted
        // parameters and the polymer liquid uses a different procedure, so for those the vanishing
        // residuals are the whole check.
        if (variant[0].second == "Rigorous") {
            // The tolerance of 1e-9 is far below the 1e-6 by which the two phase entropies must
            // differ, so swapped phases could not pass.
            EXPECT_NEAR(Get(*b.SV), Get(*a.SV), 1e-9);
            EXPECT_NEAR(Get(*b.SL), Get(*a.SL), 1e-9);
            EXPECT_NEAR(Get(*b.S), Get(*a.S), 1e-9);
        }
    }
}

}  // namespace
