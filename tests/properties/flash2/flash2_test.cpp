// The two-phase flash model: its members and their sizing, its defaults, its statements for every
// flash basis, property mode, polymer setting and efficiency type (labels, groups, call
// identifiers, counts), the token trees of its equations, and residuals that vanish at a state the
// stand-in property libraries make consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
using Flash2Run = props_test::ModelRun<QX_PROPS_FLASH2, props_test::CallIds::kHex>;

// StructureCases counts its equations for these three names, and the residual test uses the same
// names as element keys such as Z("WATER"), so changing the list means changing both.
const std::vector<std::string> kComponents = {"WATER", "METHANE", "ETHANE"};

// Checks sizing and registration in one run. The expected rows are compared by position with the
// report, so the order of the table is itself under test.
TEST(Flash2Members, TableOrderDescriptionsAndSizing) {
    // Three components against two segments: an array sized from the wrong set shows up as a wrong
    // count.
    Flash2Run run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}});
    QX_PROPS_FLASH2& m = run.model();
    // Every array follows its set: the component list, or the segments for the segment flows.
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.X, &*m.Y, &*m.Z, &*m.EFF, &*m.YIN, &*m.RESID, &*m.K})
        EXPECT_EQ(a->ElementCount(), 3u);
    // "S1,S2" is split at the comma into two segments, hence 2 here against 3 for the component
    // arrays.
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    // The lower-case text matches "Model PROPS_FLASH2\tV8.0", so letter case is ignored, while the
    // tab between name and version must be there exactly.
    EXPECT_TRUE(m.ContainerDerivesFrom("MODEL props_flash2\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2 V8.0"));  // a blank is not the tab

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    // One row per member in registration order: name, type text and, where there is one, the
    // description. A new member needs its row at the same position, and the count of 43 in
    // WrappersNameAndMakeTheType has to follow.
    const std::vector<std::vector<std::string>> expected = {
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
        {"K", "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>"},
        {"RHOML", "QX_DENS_MASS_LIQ"},
        {"VFACTOR", "QX_PHASEFACTOR"},
        {"LFACTOR", "QX_PHASEFACTOR"},
        {"ZFACTOR", "QX_NOTYPE"},
        {"DSID", "QX_NOTYPE"},
        {"POLYMERPROP", "QX_YESNO"},
        {"SEGMENTS", "QX_STRINGSET"},
        {"ZMOMC", "QX_ZMOM_MASS"},
        {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>"},
        {"SMOMC", "QX_SMOM_MASS"},
        {"VALIDPHASES", "QX_STRINGPARAMETER"},
    };
    qxrec::Report r = run.session.Finish();
    // Fatal, because the loop below indexes r.members by the length of the expected table and
    // would read past the end of a shorter report.
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        // A row of two columns stands for a null description, which is reported separately from
        // the text. T has two columns and must give true; T_MAX has three and must give false.
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        // Column 2 exists in three-column rows alone, so the text is compared just for those.
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH2(false);
    // The constructor flag decides registration: with false the member list stays empty, while
    // models made by the wrappers below carry 43 entries.
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

// Covers the four pairings of wrapper (external, virtual) and target (model, array of models). For
// a model the wrapper reports the model's own type text; for an array it reports the container
// identifier of QX_Matrix, not that of the element type.
TEST(Flash2Members, WrappersNameAndMakeTheType) {
    using Array = QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2>;
    QX_External<QX_PROPS_FLASH2> external;
    EXPECT_STREQ(external.ExternalTypeName(), "Model PROPS_FLASH2\tV8.0");
    QX_Virtual<QX_PROPS_FLASH2> replaceable;
    EXPECT_STREQ(replaceable.VirtualBaseType(), "Model PROPS_FLASH2\tV8.0");
    QX_External<Array> arrayReference;
    EXPECT_STREQ(arrayReference.ExternalTypeName(), QX_Matrix::QX_ContainerId());
    QX_Virtual<Array> replaceableArray;
    EXPECT_STREQ(replaceableArray.VirtualBaseType(), QX_Matrix::QX_ContainerId());
    // A default replacement and an array element are models with their members registered.
    Array holder;
    // Both factory calls hand over a new object that the test deletes itself. The cast to the
    // concrete model comes first, since the factories return the base type.
    for (QX_Type* made : {replaceable.NewDefaultVirtual(), holder.NewElement()}) {
        auto* model = dynamic_cast<QX_PROPS_FLASH2*>(made);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->Members().size(), 43u);
        delete model;
    }
    // The default replacement for an array is an array again, not one of its elements; the cast to
    // Array tells the two apart.
    QX_Type* empty = replaceableArray.NewDefaultVirtual();
    ASSERT_NE(dynamic_cast<Array*>(empty), nullptr);
    delete empty;
}

// Pins the order, value and value kind of the default assignments. The leading number belongs to
// the statement, not the assignment, so the elements set by one statement share it: X("A") and
// X("B") are both 18.
TEST(Flash2Defaults, StatementsInOrderWithTheStatementsOrdinal) {
    Flash2Run run({"A", "B"}, {});
    // Each composition starts at 1/n, here 1/2 = 0.5. The bounds in statements 14 to 17 repeat the
    // limits set in 5 to 8. Eight statements (18 to 20 and 23 to 27) run once per component, so
    // the list has 22 + 8n entries: 38 for two components.
    EXPECT_EQ(Assignments(run.session.Finish()), (std::vector<std::string>{"1 GLOBALFLASHBASIS := Equation [text]",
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
                                                                           "14 T.LOWER := -253.15 [real]",
                                                                           "15 T.UPPER := 9726.85 [real]",
                                                                           "16 P.LOWER := 1e-05 [real]",
                                                                           "17 P.UPPER := 500 [real]",
                                                                           "18 X(\"A\") := 0.5 [real]",
                                                                           "18 X(\"B\") := 0.5 [real]",
                                                                           "19 Y(\"A\") := 0.5 [real]",
                                                                           "19 Y(\"B\") := 0.5 [real]",
                                                                           "20 Z(\"A\") := 0.5 [real]",
                                                                           "20 Z(\"B\") := 0.5 [real]",
                                                                           "21 VFR.LOWER := -1 [integer]",
                                                                           "22 VFR.UPPER := 2 [integer]",
                                                                           "23 EFF(\"A\").SPEC := 4 [spec]",
                                                                           "23 EFF(\"B\").SPEC := 4 [spec]",
                                                                           "24 EFF(\"A\") := 1 [real]",
                                                                           "24 EFF(\"B\") := 1 [real]",
                                                                           "25 YIN(\"A\") := 0.5 [real]",
                                                                           "25 YIN(\"B\") := 0.5 [real]",
                                                                           "26 RESID(\"A\").SPEC := 4 [spec]",
                                                                           "26 RESID(\"B\").SPEC := 4 [spec]",
                                                                           "27 RESID(\"A\") := 0 [real]",
                                                                           "27 RESID(\"B\") := 0 [real]",
                                                                           "28 POLYMERPROP := No [text]",
                                                                           "29 SEGMENTS := {} [set]",
                                                                           "30 VALIDPHASES := Vapor-Liquid [text]"}));
}

// Three runs probe what the defaults depend on: the global settings, the polymer option and the
// number of components.
TEST(Flash2Defaults, FollowTheGlobalsAndComponents) {
    // The options copy the flowsheet's settings as they stand after statements 1 to 8.
    Flash2Run local({"A", "B", "C", "D"}, {{"GLOBALPROPMODE", "Local"}, {"GLOBALFLASHBASIS", "ProcedurePH"}});
    // Only the global was given, so "Local" can reach PROPMODE just through the copy in statement
    // 9; FLASHBASIS gets its value the same way in statement 11.
    EXPECT_STREQ((*local.model().PROPMODE).v(), "Local");
    EXPECT_STREQ((*local.model().FLASHBASIS).v(), "ProcedurePH");
    // Four components give 1/4 each, and the two sums below come to 4 * 0.25 = 1.
    EXPECT_DOUBLE_EQ((*local.model().YIN)("D").v(), 0.25);
    EXPECT_DOUBLE_EQ(local.model().Sigma113149720(), 1.0);
    EXPECT_DOUBLE_EQ(local.model().Sigma113149944(), 1.0);
    // A polymer flash ends rigorous, whatever the case of "Yes".
    Flash2Run polymer({"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}});
    const std::vector<std::string> p = Assignments(polymer.session.Finish());
    // Statement 31 comes on top of the 30 default ones. It has to be last: statement 9 has already
    // copied "Local" from the global, and the later assignment replaces it.
    EXPECT_EQ(p.back(), "31 PROPMODE := Rigorous [text]");
    EXPECT_NE(std::find(p.begin(), p.end(), "18 X(\"A\") := 1 [real]"), p.end());
    // No component: no per-component statement and no division by zero; the sums are 0.
    Flash2Run none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma113149720(), 0.0);
    const std::vector<std::string> n = Assignments(none.session.Finish());
    // With n = 0 the count 22 + 8n leaves 22. Fatal, since an element is read by index next.
    ASSERT_EQ(n.size(), 22u);
    // Index 19 is the twentieth entry: statements 1 to 17 fill 0 to 16, the two VFR bounds fill 17
    // and 18, and 18 to 20 and 23 to 27 give nothing, so number 28 follows directly. Skipped
    // statements still use up their numbers.
    EXPECT_EQ(n[19], "28 POLYMERPROP := No [text]");
}

// The statements of one option combination over three components, and the equation count.
struct StructureCase {
    // Members set before the model is built; an empty list leaves the defaults in force.
    Values options;
    // Labels in the order sent. Where a statement carries a call identifier, it follows the "#".
    std::vector<std::string> statements;
    // Written as a multiple of n plus a constant, so that the share of the per-component
    // statements stays visible.
    int32_t equations;
};

// These two come first for each basis, and they are the ones with equation groups of their own.
const std::vector<std::string> kCommon = {"Phase_fractions", "Required_VF"};
// Comp_constraint yields one equation per component and the other five yield one each, so this
// head adds n + 5.
const std::vector<std::string> kEquationHead = {"Enth_constraint",      "Comp_constraint",      "Equilibrium2",
                                                "Equilibrium3#6C35C20", "Equilibrium4#6C35CA0", "Equilibrium5"};
// Here Equilibrium3 and Equilibrium4 have no call identifier, because they are sent as plain
// expressions, and there is no Equilibrium5. The head therefore adds n + 4, one less than the
// equation basis.
const std::vector<std::string> kSmoothHead = {"Enth_constraint", "Comp_constraint", "Equilibrium2", "Equilibrium3",
                                              "Equilibrium4"};
// Five single equations shared by the plain and the polymer case. The liquid mole density and
// liquid molecular weight belong here too, since neither changes with POLYMERPROP.
const std::vector<std::string> kRigorousVapour = {"Rig_enth_mol_vap#6C35E20", "Rig_dens_mol_vap#6C35EA0",
                                                  "Rig_mole_dens_liq", "Rig_MW_liq#6C35F60", "Rig_MW_vap#6C35FE0"};
// Seven single equations plus Loc_kvalues1 with one per component: n + 7.
const std::vector<std::string> kLocalTail = {
    "Loc_enth_mol_vap#6C36860", "Loc_dens_mol_vap#6C368E0", "Loc_enth_mol_liq#6C36960", "Loc_dens_mass_liq#6C369E0",
    "Loc_MW_liq1#6C36A60",      "Loc_mole_dens_liq",        "Loc_MW_vap#6C36B20",       "Loc_kvalues1#6C36BA0"};
// Three single equations. Unlike the other two heads it holds no enthalpy or component balance;
// the enthalpy balance is listed separately for the bases that send it.
const std::vector<std::string> kProcedureHead = {"Equilibrium3#6C36C20", "Equilibrium4#6C36CA0", "Equilibrium5"};
// One density equation and n K-values. The polymer pair below replaces both statements together
// and has the same count, so the totals do not depend on the polymer setting.
const std::vector<std::string> kPlainProperties = {"Proc_dens_mol_liq#6C37460", "Proc_kvalues#6C374E0"};
const std::vector<std::string> kPolymerProperties = {"Proc_dens_mol_liqPol#6C37560", "Proc_kvaluesPol#6C375E0"};
const std::vector<std::string> kProcedureTail = {"Proc_dens_mol_vap#6C37660", "Proc_mole_dens_liq",
                                                 "Proc_MW_liq#6C37720", "Proc_MW_vap#6C377A0"};

// n = 3 components throughout.
const std::vector<StructureCase>& StructureCases() {
    // The totals follow from the lists. The default case gives 2 common + (3 + 5) head + 5
    // rigorous + 2 liquid properties + 3 efficiency relations = 20 = 2 * 3 + 14. A procedure basis
    // without its flash gives 2 + 3 + (1 + 3) + 4 = 13, the "Bogus" row. The PH flash adds 2n + 4
    // to that; the others add one enthalpy balance and 2n + 3, so both reach 3n + 14.
    static const std::vector<StructureCase> cases = {
        {{},  // the defaults: Equation, Rigorous, no polymer, vaporization
         Join({kCommon,
               kEquationHead,
               kRigorousVapour,
               {"Rig_enth_mol_liq#6C360A0", "Rig_dens_mol_liq#6C36120", "Rig_Equilibrium1a#6C361E0"}}),
         2 * 3 + 14},
        {{{"FLASHBASIS", "EQUATION"}, {"PROPMODE", "rigorous"}, {"POLYMERPROP", "no"}, {"EFFTYPE", "Murphree"}},
         Join({kCommon,
               kEquationHead,
               kRigorousVapour,
               {"Rig_enth_mol_liq#6C360A0", "Rig_dens_mol_liq#6C36120", "Rig_Equilibrium1b#6C36260"}}),
         2 * 3 + 14},
        {{{"FLASHBASIS", "smoothequation"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kSmoothHead,
               kRigorousVapour,
               {"QX_Eqn20#6C362E0", "QX_Eqn21#6C36360", "QX_Eqn22#6C363E0", "Rig_Equilibrium1a#6C364A0"}}),
         3 * 3 + 13},
        {{{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}},
         Join({kCommon,
               kSmoothHead,
               kRigorousVapour,
               {"QX_Eqn20#6C362E0", "QX_Eqn21#6C36360", "QX_Eqn22#6C363E0", "Rig_Equilibrium1b"}}),
         3 * 3 + 13},
        // Local properties: POLYMERPROP is not consulted.
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kEquationHead, {"Loc_flash2_par#6C365E0/1", "Loc_Equilibrium1a#6C36760"}, kLocalTail}),
         3 * 3 + 15},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "On"}},
         Join({kCommon, kSmoothHead, {"Loc_flash2_par#6C366A0/1", "Loc_Equilibrium1b#6C367E0"}, kLocalTail}),
         3 * 3 + 14},
        // Procedure flashes: the rigorous properties whatever PROPMODE says.
        {{{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPH#6C36DE0"}, kPlainProperties, kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHPol#6C36E60"}, kPolymerProperties, kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "ProcedurePV"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashPV#6C36FA0"}, kPlainProperties, kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVOL#6C37020"},
               kPolymerProperties,
               kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "ProcedureTV"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashTV#6C37160"}, kPlainProperties, kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVOL#6C371E0"},
               kPolymerProperties,
               kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flash#6C37320"}, kPlainProperties, kProcedureTail}),
         3 * 3 + 14},
        {{{"FLASHBASIS", "PROCEDURE"}, {"POLYMERPROP", "maybe"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPol#6C373A0"},
               kPolymerProperties,
               kProcedureTail}),
         3 * 3 + 14},
        // A basis outside the valid texts: the procedure branch without balance and flash.
        {{{"FLASHBASIS", "Bogus"}}, Join({kCommon, kProcedureHead, kPlainProperties, kProcedureTail}), 3 + 10},
    };
    return cases;
}

// Builds a new model for each combination, so no option carries over from one case to the next.
// The label names the options in the failure messages.
TEST(Flash2Equations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        Flash2Run run(kComponents, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.equationCount, c.equations) << label;
        // The announced count and the number actually sent are checked against the same figure, so
        // they must also agree with each other.
        EXPECT_EQ(r.emitted, c.equations) << label;
        // Fatal for the whole test, not just for this case: the combinations after a mismatch are
        // not run.
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // "Phase_fractions" and "Required_VF" have groups of their own; the flash-basis choice is
        // one statement, so everything after them shares the third group.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 2 ? static_cast<int32_t>(k) + 1 : 3) << label << r.equations[k].name;
    }
}

TEST(Flash2Equations, EmptyComponentListGivesEmptyArraysAndSums) {
    // Procedure flash with a polymer: the flash keeps only its scalar outputs; the K-values none.
    Flash2Run procedure({}, {{"FLASHBASIS", "Procedure"}, {"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}});
    qxrec::Report p = procedure.session.Finish();
    EXPECT_TRUE(p.twin) << p.twinDetail;
    std::vector<std::string> names;
    for (auto& e : p.equations) names.push_back(e.name);
    // Fourteen names, which is 3n + 14 at n = 0. The bracketed number is the position of the
    // output within its call, so with outputs 1 and 2 of Proc_flashPol empty, the scalars keep the
    // numbers 3 to 5.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Phase_fractions", "Required_VF", "Equilibrium3[1]", "Equilibrium4[1]",
                                        "Equilibrium5", "Enth_constraint", "Proc_flashPol[3]", "Proc_flashPol[4]",
                                        "Proc_flashPol[5]", "Proc_dens_mol_liqPol[1]", "Proc_dens_mol_vap[1]",
                                        "Proc_mole_dens_liq", "Proc_MW_liq[1]", "Proc_MW_vap[1]"}));
    // Index 6 is Proc_flashPol[3]. SFLOWC still contributes an argument although there are no
    // components, because it is sized by SEGMENTS, which holds S1.
    EXPECT_EQ(p.equations[6].infix, "procedure output VF of T, P, ZMOMC, SFLOWC(\"S1\"), SMOMC");
    // Equation basis, local: empty sums and no per-component statement or K-value equation.
    Flash2Run local({}, {{"PROPMODE", "Local"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_TRUE(l.twin) << l.twinDetail;
    // The same 3n + 15 as the Local row of StructureCases, at n = 0.
    EXPECT_EQ(l.equationCount, 15);
    ASSERT_GE(l.equations.size(), 4u);
    // Equilibrium2 moves up to fourth place because Comp_constraint, which precedes it in
    // kEquationHead, sends nothing without components.
    EXPECT_EQ(l.equations[3].name, "Equilibrium2");
    // The sum stays in the tree with no terms: its opening op:44 is followed at once by the
    // closing op:0. With components A and B the terms stand between the two, as TokenTrees shows.
    EXPECT_EQ(l.equations[3].tokens, (std::vector<std::string>{"op:20", "op:19", "var:VFACTOR", "op:44", "op:0",
                                                               "op:19", "var:LFACTOR", "op:44", "op:0"}));
}

// The token trees of the documented equations, by name (the first equation of that name).
TEST(Flash2Equations, TokenTrees) {
    // Returns the tokens of the first equation with that name, which for a per-component statement
    // is the one for "A".
    auto tokens = [](qxrec::Report& r, const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.tokens;
        // ASSERT macros need a function returning void, so a missing name is recorded here and an
        // empty list returned; the caller's comparison then fails as well.
        ADD_FAILURE() << name << " not sent";
        return std::vector<std::string>{};
    };
    using T = std::vector<std::string>;
    // Two components, so that the sums have more than one term to show.
    Flash2Run equation({"A", "B"}, {});
    qxrec::Report e = equation.session.Finish();
    // Trees are listed in prefix order: an operator comes before its operands and no parentheses
    // are needed.
    EXPECT_EQ(tokens(e, "Phase_fractions"), (T{"op:20", "real:1", "op:19", "var:VF", "var:LF"}));
    // With both factors at 0 this leaves VFR = VF, which is how CloseState sets it.
    EXPECT_EQ(tokens(e, "Required_VF"),
              (T{"op:20", "var:VFR", "op:19", "op:20", "var:VF", "var:VFACTOR", "var:LFACTOR"}));
    EXPECT_EQ(tokens(e, "Enth_constraint"),
              (T{"op:20", "var:H", "op:19", "op:21", "var:VF", "var:HV", "op:21", "var:LF", "var:HL"}));
    EXPECT_EQ(tokens(e, "Comp_constraint"), (T{"op:20", "var:Z(\"A\")", "op:19", "op:21", "var:VF", "var:Y(\"A\")",
                                               "op:21", "var:LF", "var:X(\"A\")"}));
    EXPECT_EQ(tokens(e, "Equilibrium2"),
              (T{"op:20", "op:19", "var:VFACTOR", "op:44", "var:Y(\"A\")", "var:Y(\"B\")", "op:0", "op:19",
                 "var:LFACTOR", "op:44", "var:X(\"A\")", "var:X(\"B\")", "op:0"}));
    EXPECT_EQ(tokens(e, "Equilibrium5"), (T{"op:19", "real:-1", "var:ZFACTOR"}));
    // The factor 0.05 stands on both sides and cancels: the relation is RHOML / MWL = RHOL, the
    // one CloseState satisfies with RHOML = RHOL * MWL.
    EXPECT_EQ(tokens(e, "Rig_mole_dens_liq"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML", "var:MWL", "op:21", "real:0.05", "var:RHOL"}));

    // The Murphree setting selects Rig_Equilibrium1b in place of 1a, and the polymer setting
    // brings in the QX_Eqn statements checked at the end.
    Flash2Run smooth({"A"}, {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report s = smooth.session.Finish();
    // The tolerance enters as a reference to FLASHSMOOTHTOL, not as a number, so a changed setting
    // acts without a different tree. The vapour equation below has the same shape with VFACTOR and
    // VF.
    EXPECT_EQ(tokens(s, "Equilibrium3"),
              (T{"op:20", "var:LFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:LFACTOR", "var:LF", "op:35",
                 "op:19", "op:40", "op:20", "var:LFACTOR", "var:LF", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "Equilibrium4"),
              (T{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "var:VF", "op:35",
                 "op:19", "op:40", "op:20", "var:VFACTOR", "var:VF", "var:FLASHSMOOTHTOL"}));
    // Read in prefix order: Y = YIN + EFF * (K * X - YIN). With K = 2, X = 0.2, YIN = 0.3 and EFF
    // = 0.5 it gives 0.3 + 0.5 * (0.4 - 0.3) = 0.35; with EFF = 1 it reduces to Y = K * X.
    EXPECT_EQ(tokens(s, "Rig_Equilibrium1b"),
              (T{"op:20", "var:Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF(\"A\")", "op:20", "op:21",
                 "var:K(\"A\")", "var:X(\"A\")", "var:YIN(\"A\")"}));
    // The relation's equation flag and arguments: the polymer K-values take the polymer attributes
    // between the compositions.
    EXPECT_EQ(tokens(s, "QX_Eqn22[1_1]"),
              (T{"var:K(\"A\")", "var:T", "var:P", "var:X(\"A\")", "var:ZMOMC", "var:SMOMC", "var:Y(\"A\")"}));
}

// The equations that close a flash state around the procedures: the liquid fraction, slacks at 0
// (both phases present), the required fraction, the mixture enthalpy and the liquid mass density.
void CloseState(QX_PROPS_FLASH2& m) {
    // LF must be set first, because the enthalpy below uses it. VF, HV, HL, RHOL and MWL have to
    // hold their values before the call.
    Put(*m.LF, 1.0 - Get(*m.VF));
    Put(*m.VFACTOR, 0.0);
    Put(*m.LFACTOR, 0.0);
    Put(*m.VFR, Get(*m.VF));
    // The Enth_constraint balance solved for H. With VF = 0.4, HV = 10 and HL = -5 it gives 0.4 *
    // 10 + 0.6 * -5 = 1.
    Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF) * Get(*m.HL));
    Put(*m.RHOML, Get(*m.RHOL) * Get(*m.MWL));
}

// Takes the procedure flash as the reference solution, then puts that state into equation-based
// models and expects their residuals to vanish too. A last model checks that a failing call is
// reported.
TEST(Flash2Residuals, VanishAtTheProcedureFlashAndTheEquationFlashAgrees) {
    // Water with light gases at 25 C and 5 bar: two phases in the stand-in's ideal model.
    const Values state = {
        {"T", "25"}, {"P", "5"}, {"Z(\"WATER\")", "0.5"}, {"Z(\"METHANE\")", "0.25"}, {"Z(\"ETHANE\")", "0.25"}};
    Values procedureOptions = state;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    Flash2Run flash(kComponents, procedureOptions);
    QX_PROPS_FLASH2& a = flash.model();
    // The first pass supplies the flash outputs that CloseState reads. The second runs with the
    // closed values in place, so that no output is left from the state before them.
    SolveProcedures(flash);
    CloseState(a);
    SolveProcedures(flash);
    // Strictly between 0 and 1, because CloseState sets both phase factors to 0, which stands for
    // two phases present. Fatal, since the comparisons below build on this state.
    ASSERT_GT(Get(*a.VF), 0.0);
    ASSERT_LT(Get(*a.VF), 1.0);
    ExpectAllResidualsVanish(flash, "Procedure");

    // The equation-based flash at the procedure flash's solution: its balances, summation condition,
    // phase factors and the y = K x relation (efficiency 1) all hold.
    const std::vector<Values> variants = {
        {{"PROPMODE", "Rigorous"}}, {{"PROPMODE", "Local"}}, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}}};
    for (const Values& variant : variants) {
        const std::string mode = Label(variant);
        Values options = state;
        options.insert(options.end(), variant.begin(), variant.end());
        Flash2Run eq(kComponents, options);
        QX_PROPS_FLASH2& b = eq.model();
        // The equation basis sends no Proc_flash statement, so the phase split and compositions
        // are seeded from the solved model. T, P and Z need no copy: both runs get them from the
        // same state options.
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
        // Here the closing comes before the first pass as well, since VF and the properties are
        // already known from the seed.
        CloseState(b);
        SolveProcedures(eq);
        // Repeated because the pass before may have replaced phase properties such as HV, HL or
        // RHOL with those of this variant's own procedures; H and RHOML must then be formed anew
        // from them.
        CloseState(b);
        SolveProcedures(eq);
        ExpectAllResidualsVanish(eq, mode);
        // The relation's own value at the flash solution is 0: y = K x holds there.
        for (const std::string& c : kComponents) EXPECT_NEAR(Get((*b.RESID)(c.c_str())), 0.0, 1e-6) << mode << c;
    }

    // The polymer relation holds only between a vapour and a liquid: another phase setting fails
    // the call, and the failure reaches the host.
    Values polymer = state;
    // The options are those of a rigorous polymer run apart from VALIDPHASES, whose default is
    // "Vapor-Liquid", so the failure can be put down to the phase setting.
    polymer.insert(polymer.end(), {{"POLYMERPROP", "Yes"}, {"VALIDPHASES", "Liquid-Only"}});
    Flash2Run liquid(kComponents, polymer);
    // Records that the relation was found; without it the loop would pass silently if no procedure
    // matched.
    bool relation = false;
    for (QX_ProcedureEquationType* e : liquid.Procedures()) {
        // rfind with start position 0 can match at the beginning alone, so this is a prefix test
        // that accepts whatever follows the statement name.
        if (std::string(e->Name()).rfind("Rig_Equilibrium1a", 0) != 0) continue;
        relation = true;
        std::vector<double> r(64, 0.0);
        int32_t count = 0;
        // A nonzero return reports the failure. The buffer of 64 values and the count are there
        // for the call and are not examined afterwards.
        EXPECT_NE(e->ProcedureEquation()->Residuals(r.data(), count), 0);
    }
    EXPECT_TRUE(relation);
}

}  // namespace
