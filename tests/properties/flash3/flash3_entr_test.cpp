// The three-phase flash with entropies: its members (the three-phase flash's with the entropies
// added), its defaults (the three-phase flash's), its statements for every flash basis, property
// mode, stability, damping, polymer and efficiency setting (labels, groups, call identifiers,
// counts), the trees and argument lists of what it adds or relabels, and residuals that vanish at
// a state the stand-in property libraries make consistent.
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
using EntrRun = props_test::ModelRun<QX_PROPS_FLASH3_ENTR>;
using PlainRun = props_test::ModelRun<QX_PROPS_FLASH3>;

const std::vector<std::string> kComponents = {"WATER", "METHANE", "N-HEXANE"};

TEST(Flash3EntrMembers, ThePlainFlashsMembersWithTheEntropiesInPlace) {
    EntrRun run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}, {"KEYCOMPS", "B"}});
    QX_PROPS_FLASH3_ENTR& m = run.model();
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.X1, &*m.X2, &*m.Y, &*m.Z, &*m.EFF1, &*m.EFF2, &*m.YIN,
                                                          &*m.RESID, &*m.K1, &*m.K2})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 2u);
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH3_ENTR\tV8.0");
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash3_entr\tv8.0"));
    // Not derived from the plain flash.
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH3\tV8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH3_ENTR"));

    // The plain flash's registrations (checked in its own tests) with the seven additions.
    PlainRun plain({"A", "B", "C"}, {});
    std::vector<qxrec::MemberReport> expected = plain.session.Finish().members;
    ASSERT_EQ(expected.size(), 61u);
    auto added = [](const char* name, const char* type) {
        qxrec::MemberReport r;
        r.name = name;
        r.type = type;
        r.nullDescription = true;
        return r;
    };
    auto insertAfter = [&](const char* name, std::vector<qxrec::MemberReport> members) {
        auto at = std::find_if(expected.begin(), expected.end(), [&](auto& r) { return r.name == name; });
        ASSERT_NE(at, expected.end()) << name;
        expected.insert(at + 1, members.begin(), members.end());
    };
    insertAfter("VFR", {added("S", "QX_ENTR_MOL"), added("SL1", "QX_ENTR_MOL_LIQ"), added("SL2", "QX_ENTR_MOL_LIQ"),
                        added("SV", "QX_ENTR_MOL_VAP")});
    insertAfter("DSID", {added("DSID_ENTR_VAP", "QX_NOTYPE"), added("DSID_ENTR_LIQ1", "QX_NOTYPE"),
                         added("DSID_ENTR_LIQ2", "QX_NOTYPE")});

    qxrec::Report r = run.session.Finish();
    ASSERT_EQ(r.members.size(), 68u);
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k].name) << k;
        EXPECT_EQ(got.type, expected[k].type) << got.name;
        EXPECT_EQ(got.nullDescription, expected[k].nullDescription) << got.name;
        EXPECT_EQ(got.description, expected[k].description) << got.name;
        EXPECT_EQ(got.direction, 0) << got.name;
    }
    EXPECT_EQ(r.members[31].name, "S");
    EXPECT_EQ(r.members[35].name, "H");
    EXPECT_EQ(r.members[63].name, "POLYMERPROP");

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH3_ENTR(false);
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

TEST(Flash3EntrDefaults, ThePlainFlashsStatementsAndNoneOnTheEntropies) {
    struct Case {
        std::vector<std::string> components;
        Values values;
    };
    const std::vector<Case> cases = {
        {{"A", "B"}, {}},
        {{"A", "B", "C", "D"}, {{"GLOBALPROPMODE", "Local"}, {"GLOBALLLSTABILITYCHECK", "Off"}, {"KEYCOMPS", "C,A"}}},
        {{"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yES"}, {"GLOBALFLASHBASIS", "ProcedureTV"}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::string label = Label(c.values) + std::to_string(c.components.size()) + " components";
        EntrRun entr(c.components, c.values);
        PlainRun plain(c.components, c.values);
        const std::vector<std::string> got = Assignments(entr.session.Finish());
        EXPECT_EQ(got, Assignments(plain.session.Finish())) << label;
        ASSERT_FALSE(got.empty()) << label;
        EXPECT_EQ(got.front(), "1 GLOBALFLASHBASIS := Equation [text]") << label;
        for (const std::string& a : got)
            for (const char* entropy : {" S ", " SL1 ", " SL2 ", " SV ", " DSID_ENTR"})
                EXPECT_EQ(a.find(entropy), std::string::npos) << label << ": " << a;
    }

    // The helpers sum the current fractions: the vapour twice, then liquid 1 and liquid 2.
    EntrRun run({"A", "B", "C", "D"}, {});
    QX_PROPS_FLASH3_ENTR& m = run.model();
    QX_ProcedureType::SetCurrentValue((*m.Y)("A"), 0.75);
    QX_ProcedureType::SetCurrentValue((*m.X2)("D"), 0.5);
    EXPECT_DOUBLE_EQ(m.Sigma114004312(), 1.5);
    EXPECT_DOUBLE_EQ(m.Sigma114004760(), 1.5);
    EXPECT_DOUBLE_EQ(m.Sigma114004536(), 1.0);
    EXPECT_DOUBLE_EQ(m.Sigma114004984(), 1.25);
    EntrRun none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma114004312(), 0.0);
}

// The statements of one option combination over three components, and the equation count.
struct StructureCase {
    Values options;
    std::vector<std::string> statements;
    int32_t equations;
};

const std::vector<std::string> kCommon = {"Phase_fractions", "Required_VF", "Entr_constraint"};
const std::vector<std::string> kEquationHead = {
    "Enth_constraint",        "Comp_constraint",        "Equilibrium3",           "Equilibrium4",
    "Equilibrium5#113927384", "Equilibrium6#113927512", "Equilibrium7#113927640", "Equilibrium8"};
const std::vector<std::string> kSmoothHead = {"Enth_constraint", "Comp_constraint", "Equilibrium3", "Equilibrium4",
                                              "Equilibrium5",    "Equilibrium6",    "Equilibrium7"};
const std::vector<std::string> kRigorousVapour = {
    "Rig_enth_mol_vap#113928600", "Rig_entr_mol_vap#113928728", "Rig_dens_mol_vap#113928856", "Rig_mole_dens_liq1",
    "Rig_mole_dens_liq2",         "Rig_MW_liq1#113929112",      "Rig_MW_liq2#113929240",      "Rig_MW_vap#113929368"};
const std::vector<std::string> kRigorousLiquids = {"Rig_enth_mol_liq1#113929560", "Rig_entr_mol_liq1#113929688",
                                                   "Rig_dens_mol_liq1#113929816", "Rig_enth_mol_liq2#113929944",
                                                   "Rig_entr_mol_liq2#113930072", "Rig_dens_mol_liq2#113930200",
                                                   "Rig_kvalues1#113930328",      "Rig_kvalues2#113930456"};
const std::vector<std::string> kPolymerLiquids = {"QX_Eqn39#113931160", "QX_Eqn40#113931288", "QX_Eqn41#113931416",
                                                  "QX_Eqn42#113931544", "QX_Eqn43#113931672", "QX_Eqn44#113931800",
                                                  "QX_Eqn45#113931928", "QX_Eqn46#113932056"};
const std::vector<std::string> kLocks = {"QX_Eqn17", "QX_Eqn18"};
const std::vector<std::string> kLocalTail = {"Loc_entr_liq1_par#113933528/1",
                                             "Loc_entr_liq2_par#113933656/1",
                                             "Loc_entr_vap_par#113933784/1",
                                             "Loc_enth_mol_vap#113933912",
                                             "Loc_entr_mol_vap#113934040",
                                             "Loc_dens_mol_vap#113934168",
                                             "Loc_enth_mol_liq1#113934296",
                                             "Loc_entr_mol_liq1#113934424",
                                             "Loc_dens_mass_liq1#113934552",
                                             "Loc_MW_liq1#113934680",
                                             "Loc_mole_dens_liq1",
                                             "Loc_enth_mol_liq2#113934872",
                                             "Loc_entr_mol_liq2#113935000",
                                             "Loc_dens_mass_liq2#113935128",
                                             "Loc_MW_liq2#113935256",
                                             "Loc_mole_dens_liq2",
                                             "Loc_MW_vap#113935448",
                                             "Loc_kvalues1#113935576",
                                             "Loc_kvalues2#113935704"};
const std::vector<std::string> kProcedureHead = {"Equilibrium5#113935832", "Equilibrium6#113935960",
                                                 "Equilibrium7#113936088", "Equilibrium8"};
const std::vector<std::string> kPlainProperties = {"Proc_dens_mol_liq1#113938072", "Proc_kvalues1#113938200",
                                                   "Proc_entr_mol_liq1#113938328", "Proc_dens_mol_liq2#113938456",
                                                   "Proc_kvalues2#113938584",      "Proc_entr_mol_liq2#113938712"};
const std::vector<std::string> kPolymerProperties = {"QX_Eqn97#113938840",  "QX_Eqn98#113938968",
                                                     "QX_Eqn99#113939096",  "QX_Eqn100#113939224",
                                                     "QX_Eqn101#113939352", "QX_Eqn102#113939480"};
const std::vector<std::string> kProcedureTail = {
    "Proc_dens_mol_vap#113939608", "Proc_mole_dens_liq1",    "Proc_mole_dens_liq2",  "Proc_entr_mol_vap#113939864",
    "Proc_MW_liq1#113939992",      "Proc_MW_liq2#113940120", "Proc_MW_vap#113940248"};

// The per-component local relations: liquid 1 then liquid 2 for each of the three components.
std::vector<std::string> LocalRelations(const std::string& first, const std::string& second) {
    return {first, second, first, second, first, second};
}

// n = 3 components throughout; the counts are the plain flash's plus the entropy balance and the
// three phase entropies (and, locally, their three fits).
const std::vector<StructureCase>& StructureCases() {
    const int32_t n = 3;
    static const std::vector<StructureCase> cases = {
        // The defaults: Equation, Rigorous, stability check on, damping off, no polymer, vaporization.
        {{},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113928216/1"},
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1a#113930648", "Rig_Equilibrium2a#113930776"}}),
         (n + 10) + (4 * n + 17)},
        {{{"PROPDAMPING", "On"}, {"LLSTABILITYCHECK", "oN"}},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113928344/1"},
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1a#113930648", "Rig_Equilibrium2a#113930776"}}),
         (n + 10) + (4 * n + 17)},
        {{{"FLASHBASIS", "smoothequation"},
          {"PROPMODE", "rigorous"},
          {"LLSTABILITYCHECK", "Off"},
          {"EFFTYPE", "Murphree"}},
         Join({kCommon,
               kSmoothHead,
               kLocks,
               kRigorousVapour,
               kRigorousLiquids,
               {"Rig_Equilibrium1b#113930904", "Rig_Equilibrium2b#113931032"}}),
         (n + 9) + (4 * n + 16)},
        // Polymer attributes: the locks at zero whatever the stability check says.
        {{{"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kEquationHead,
               kLocks,
               kRigorousVapour,
               kPolymerLiquids,
               {"Rig_Equilibrium1a#113932248", "Rig_Equilibrium2a#113932376"}}),
         (n + 10) + (4 * n + 16)},
        {{{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}},
         Join({kCommon, kEquationHead, kLocks, kRigorousVapour, kPolymerLiquids, {"QX_Eqn49", "QX_Eqn50"}}),
         (n + 10) + (4 * n + 16)},
        // Local properties: the entropy fits take no damping integer and no other option.
        {{{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}, {"LLSTABILITYCHECK", "Off"}},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113932696/1"},
               LocalRelations("Loc_Equilibrium1a#113933016", "Loc_Equilibrium2a#113933144"),
               kLocalTail}),
         (n + 10) + (4 * n + 20)},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", ""}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "maybe"}},
         Join({kCommon,
               kSmoothHead,
               {"Loc_flash3_par#113932824/1"},
               LocalRelations("Loc_Equilibrium1b#113933272", "Loc_Equilibrium2b#113933400"),
               kLocalTail}),
         (n + 9) + (4 * n + 20)},
        // Procedure bases: no property-mode block whatever PROPMODE says; the entropy balance stays
        // where the enthalpy balance goes.
        {{{"FLASHBASIS", "ProcedurePH"}, {"PROPMODE", "Local"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHKC#113936408"}, kPlainProperties, kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon, kProcedureHead, {"Proc_flashPHPol#113936536"}, kPolymerProperties, kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "procedurepv"}, {"POLYMERPROP", "NO"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVKC#113936856"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPVPol#113936984"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "ProcedureTV"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVKC#113937304"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashTVPol#113937432"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashKC#113937752"},
               kPlainProperties,
               kProcedureTail}),
         5 * n + 24},
        {{{"FLASHBASIS", "PROCEDURE"}, {"POLYMERPROP", "maybe"}},
         Join({kCommon,
               kProcedureHead,
               {"Enth_constraint", "Proc_flashPol#113937880"},
               kPolymerProperties,
               kProcedureTail}),
         5 * n + 24},
        // A basis outside the valid texts: the procedure branch without balance and flash, the
        // entropies included.
        {{{"FLASHBASIS", "Bogus"}}, Join({kCommon, kProcedureHead, kPlainProperties, kProcedureTail}), 2 * n + 18},
    };
    return cases;
}

TEST(Flash3EntrEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        EntrRun run(kComponents, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        EXPECT_EQ(r.allocationsLive, 0) << label;
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // "Entr_constraint" alone in the third group, everything after it in the fourth.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 3 ? static_cast<int32_t>(k) + 1 : 4) << label << r.equations[k].name;
    }
}

TEST(Flash3EntrEquations, CallIdentifiersAreTheTypesOwn) {
    // Over the same options, no call identifier of this type is one of the plain flash's.
    std::vector<int32_t> plain;
    std::vector<int32_t> entr;
    for (const StructureCase& c : StructureCases()) {
        PlainRun p(kComponents, c.options);
        for (auto* e : p.Procedures()) plain.push_back(e->CallId());
        EntrRun q(kComponents, c.options);
        for (auto* e : q.Procedures()) entr.push_back(e->CallId());
    }
    for (int32_t id : entr) EXPECT_EQ(std::count(plain.begin(), plain.end(), id), 0) << id;
}

TEST(Flash3EntrEquations, EmptyComponentList) {
    // Empty compositions in every entropy call; the local block sends 20, the rigorous one 17.
    EntrRun local({}, {{"PROPMODE", "Local"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_TRUE(l.twin) << l.twinDetail;
    EXPECT_EQ(l.equationCount, 10 + 20);
    EntrRun rigorous({}, {});
    qxrec::Report r = rigorous.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.equationCount, 10 + 17);
    for (auto& e : r.equations)
        if (e.name == "Rig_entr_mol_liq2[1]") {
            EXPECT_EQ(e.infix, "procedure output SL2 of T, P");
        }
}

// The first equation of that name in a report.
const qxrec::EquationReport* Find(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return &e;
    return nullptr;
}

TEST(Flash3EntrEquations, EntropyBalanceAndRelabelledTrees) {
    using T = std::vector<std::string>;
    EntrRun run({"A"}, {{"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report r = run.session.Finish();
    struct Case {
        const char* name;
        T tokens;
    };
    const std::vector<Case> cases = {
        {"Entr_constraint",
         {"op:20", "var:S", "op:19", "op:19", "op:21", "var:VF", "var:SV", "op:21", "var:LF1", "var:SL1", "op:21",
          "var:LF2", "var:SL2"}},
        // Shared statements keep their trees under the type's labels.
        {"Enth_constraint",
         {"op:20", "var:H", "op:19", "op:19", "op:21", "var:VF", "var:HV", "op:21", "var:LF1", "var:HL1", "op:21",
          "var:LF2", "var:HL2"}},
        {"QX_Eqn17", {"op:1", "var:LOCK1"}},
        {"QX_Eqn18", {"op:1", "var:LOCK2"}},
        {"QX_Eqn49",
         {"op:20", "var:Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF1(\"A\")", "op:20", "op:21", "op:21",
          "op:19", "int:1", "var:LOCK1", "var:K1(\"A\")", "var:X1(\"A\")", "var:YIN(\"A\")"}},
        {"QX_Eqn50",
         {"op:20", "var:Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF2(\"A\")", "op:20", "op:21", "op:21",
          "op:19", "int:1", "var:LOCK2", "var:K2(\"A\")", "var:X2(\"A\")", "var:YIN(\"A\")"}},
    };
    for (const Case& c : cases) {
        const qxrec::EquationReport* e = Find(r, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->tokens, c.tokens) << c.name;
    }
    EXPECT_EQ(Find(r, "QX_Eqn16"), nullptr);
}

// The argument list of each entropy procedure statement, as the host reads it.
TEST(Flash3EntrEquations, EntropyArguments) {
    const std::string x1 = "X1(\"A\"), X1(\"B\")";
    const std::string x2 = "X2(\"A\"), X2(\"B\")";
    const std::string y = "Y(\"A\"), Y(\"B\")";
    const std::string polymer = "ZMOMC, SFLOWC(\"S1\"), SMOMC";
    struct Case {
        Values options;
        std::vector<std::pair<std::string, std::string>> expected;  // equation, infix
    };
    const std::vector<Case> cases = {
        {{},
         {{"Rig_entr_mol_vap[1]", "procedure output SV of T, P, " + y},
          {"Rig_entr_mol_liq1[1]", "procedure output SL1 of T, P, " + x1},
          {"Rig_entr_mol_liq2[1]", "procedure output SL2 of T, P, " + x2}}},
        {{{"POLYMERPROP", "Yes"}},
         {{"QX_Eqn40[1]", "procedure output SL1 of T, P, " + x1 + ", " + polymer},
          {"QX_Eqn43[1]", "procedure output SL2 of T, P, " + x2 + ", " + polymer}}},
        // Each phase's own model: the liquids' without pressure, none reading DSID.
        {{{"PROPMODE", "Local"}, {"PROPDAMPING", "On"}},
         {{"Loc_entr_liq1_par[1]", "procedure output DSID_ENTR_LIQ1 of T, P, " + x1},
          {"Loc_entr_liq2_par[1]", "procedure output DSID_ENTR_LIQ2 of T, P, " + x2},
          {"Loc_entr_vap_par[1]", "procedure output DSID_ENTR_VAP of T, P, " + y},
          {"Loc_entr_mol_vap[1]", "procedure output SV of T, P, " + y + ", DSID_ENTR_VAP"},
          {"Loc_entr_mol_liq1[1]", "procedure output SL1 of T, " + x1 + ", DSID_ENTR_LIQ1"},
          {"Loc_entr_mol_liq2[1]", "procedure output SL2 of T, " + x2 + ", DSID_ENTR_LIQ2"}}},
        {{{"FLASHBASIS", "ProcedurePV"}},
         {{"Proc_entr_mol_liq1[1]", "procedure output SL1 of T, P, " + x1},
          {"Proc_entr_mol_liq2[1]", "procedure output SL2 of T, P, " + x2},
          {"Proc_entr_mol_vap[1]", "procedure output SV of T, P, " + y}}},
        {{{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
         {{"QX_Eqn99[1]", "procedure output SL1 of T, P, " + x1 + ", " + polymer},
          {"QX_Eqn102[1]", "procedure output SL2 of T, P, " + x2 + ", " + polymer},
          {"Proc_entr_mol_vap[1]", "procedure output SV of T, P, " + y}}},
    };
    for (const Case& c : cases) {
        Values options = c.options;
        options.push_back({"SEGMENTS", "S1"});
        EntrRun run({"A", "B"}, options);
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << Label(c.options) << r.twinDetail;
        for (auto& [name, infix] : c.expected) {
            const qxrec::EquationReport* e = Find(r, name);
            ASSERT_NE(e, nullptr) << Label(c.options) << name;
            EXPECT_EQ(e->infix, infix) << Label(c.options) << name;
            // One procedure equation per entropy statement.
            EXPECT_EQ(Find(r, name.substr(0, name.find('[')) + "[2]"), nullptr) << name;
        }
        // The local entropy models feed only the local entropy evaluations.
        for (auto& e : r.equations)
            if (e.infix.find("DSID_ENTR") != std::string::npos) {
                EXPECT_NE(e.name.find("entr"), std::string::npos) << e.name;
            }
    }
}

// The equations that close a flash state around the procedures: liquid 1 by the phase fractions,
// the factors at 0, the required fraction, the mixture enthalpy and entropy, and the liquid mass
// densities.
void CloseState(QX_PROPS_FLASH3_ENTR& m, bool local = false) {
    Put(*m.LF1, 1.0 - Get(*m.VF) - Get(*m.LF2));
    Put(*m.VFACTOR, 0.0);
    Put(*m.L1FACTOR, 0.0);
    Put(*m.L2FACTOR, 0.0);
    Put(*m.VFR, Get(*m.VF));
    Put(*m.H, Get(*m.VF) * Get(*m.HV) + Get(*m.LF1) * Get(*m.HL1) + Get(*m.LF2) * Get(*m.HL2));
    Put(*m.S, Get(*m.VF) * Get(*m.SV) + Get(*m.LF1) * Get(*m.SL1) + Get(*m.LF2) * Get(*m.SL2));
    // The procedures give the molar densities, and the local models the mass densities.
    if (local) {
        Put(*m.RHOL1, Get(*m.RHOML1) / Get(*m.MWL1));
        Put(*m.RHOL2, Get(*m.RHOML2) / Get(*m.MWL2));
        return;
    }
    Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
    Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWL2));
}

// The procedure flash's state copied into an equation-basis flash.
void CopyState(QX_PROPS_FLASH3_ENTR& from, QX_PROPS_FLASH3_ENTR& to) {
    Put(*to.VF, Get(*from.VF));
    Put(*to.LF2, Get(*from.LF2));
    for (const std::string& c : kComponents) {
        Put((*to.X1)(c.c_str()), Get((*from.X1)(c.c_str())));
        Put((*to.X2)(c.c_str()), Get((*from.X2)(c.c_str())));
        Put((*to.Y)(c.c_str()), Get((*from.Y)(c.c_str())));
    }
    Put(*to.LOCK1, 0.0);
    Put(*to.LOCK2, 0.0);
}

TEST(Flash3EntrResiduals, VanishAtTheProcedureFlashInEveryBasisAndMode) {
    // Water, methane and hexane at 40 C and 5 bar: a vapour and two liquids in the stand-in.
    const Values state = {
        {"T", "40"}, {"P", "5"}, {"Z(\"WATER\")", "0.4"}, {"Z(\"METHANE\")", "0.2"}, {"Z(\"N-HEXANE\")", "0.4"}};
    Values procedureOptions = state;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    EntrRun flash(kComponents, procedureOptions);
    QX_PROPS_FLASH3_ENTR& a = flash.model();
    SolveProcedures(flash);
    CloseState(a);
    SolveProcedures(flash);
    ASSERT_GT(Get(*a.VF), 0.0);
    ASSERT_GT(Get(*a.LF2), 0.0);
    ASSERT_GT(Get(*a.LF1), 0.0);
    ExpectAllResidualsVanish(flash, "Procedure");
    // The entropy balance holds with three distinct phase entropies, and it is what ties S to them.
    EXPECT_NE(Get(*a.SV), Get(*a.SL1));
    EXPECT_NE(Get(*a.SL1), Get(*a.SL2));
    const zkt::EquationRecord* balance = nullptr;
    for (const zkt::EquationRecord& e : a.Expressions().equations)
        if (e.name == "Entr_constraint") balance = &e;
    ASSERT_NE(balance, nullptr);
    Put(*a.S, Get(*a.S) + 2.0);
    EXPECT_NEAR(qxrec::Evaluate(balance->tokens), 2.0, 1e-9);

    // The equation flash at the procedure flash's solution, rigorous and local: balances,
    // summations, phase factors and the phase properties hold. The stand-in's vapour-liquid
    // relations are Raoult's law without the liquids' activity coefficients, so they are left out.
    for (const char* mode : {"Rigorous", "Local"}) {
        Values options = state;
        options.push_back({"LLSTABILITYCHECK", "Off"});
        options.push_back({"PROPMODE", mode});
        EntrRun eq(kComponents, options);
        QX_PROPS_FLASH3_ENTR& b = eq.model();
        CopyState(a, b);
        SolveProcedures(eq);
        CloseState(b, std::string(mode) == "Local");
        SolveProcedures(eq);
        ExpectAllResidualsVanish(eq, mode, std::string(mode).substr(0, 3) + "_Equilibrium");
        // The entropies are the procedure flash's at the same state, the local models' too (they are
        // fitted to the stand-in's own values there).
        EXPECT_NEAR(Get(*b.SV), Get(*a.SV), 1e-6 * (1 + std::fabs(Get(*a.SV)))) << mode;
        EXPECT_NEAR(Get(*b.SL1), Get(*a.SL1), 1e-6 * (1 + std::fabs(Get(*a.SL1)))) << mode;
        EXPECT_NEAR(Get(*b.SL2), Get(*a.SL2), 1e-6 * (1 + std::fabs(Get(*a.SL2)))) << mode;
    }
}

}  // namespace
