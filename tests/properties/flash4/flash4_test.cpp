// The vapour, two-liquid and polymer flash model: its members, its defaults, its statements for the
// damping option and the polymer and polymer-solution sets (labels, groups, call identifiers,
// counts), the token trees of its equations, the parameter call's arguments, what it leaves out for
// unbound references, and residuals that vanish at a state the stand-in libraries make consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library.h"
#include "procedures/classes.h"
#include "qxrec/session.h"
#include "zktexp/alloc.h"
#include "zktexp/procedure.h"

namespace {

QX_Container* MakeFlash4() {
    auto* model = new QX_PROPS_FLASH4(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Naming the member through Held satisfies the access rule for protected members, while the
    // resulting pointer belongs to the base class and so applies to a QX_ModelType that is no
    // Held. No Held object is ever created, and the result is a reference to the host's own list,
    // not a copy.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

using Values = std::vector<std::pair<std::string, std::string>>;
using Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The enclosing model's variables that the flash refers to, over its own component names.
struct Holder {
    // Order matters in here: the two name sets are filled first, then the arrays are sized over
    // them, and the names are registered last. Without segment names the set stays empty and
    // SFLOWC has no elements.
    explicit Holder(const std::vector<std::string>& names, const std::vector<std::string>& segmentNames = {}) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        QX_StrSetValue seg(nullptr);
        for (auto& n : segmentNames) seg += n.c_str();
        segments.Reset(seg);
        // These arrays run over the holder's own component set, which need not equal the component
        // list of the flash; one test makes it shorter on purpose.
        for (QX_Matrix* a :
             std::initializer_list<QX_Matrix*>{&chi, &kp2, &mwc, &psat, &x1, &x2, &xma, &xmm, &xmp, &xp, &y})
            static_cast<QX_BASE_S*>(a)->SetDim(components);
        // SFLOWC is sized over the segments, which is why it is missing from the loop above.
        sflowc.SetDim(segments);
        // Named as the flash names them, so that the equations print with the flash's names.
        const std::pair<QX_Type*, const char*> named[] = {
            {&chi, "CHI"},       {&hl1, "HL1"},   {&hl2, "HL2"},       {&hlp, "HLP"},     {&hv, "HV"},
            {&kp2, "KP2"},       {&lf1, "LF1"},   {&lf2, "LF2"},       {&lfp, "LFP"},     {&mwc, "MWC"},
            {&mwl1, "MWL1"},     {&mwl2, "MWL2"}, {&mwp, "MWP"},       {&p, "P"},         {&partition, "PARTITION"},
            {&phip, "PHIP"},     {&psat, "PSAT"}, {&rhol1, "RHOL1"},   {&rhol2, "RHOL2"}, {&rholp, "RHOLP"},
            {&rhoml1, "RHOML1"}, {&rhov, "RHOV"}, {&sflowc, "SFLOWC"}, {&smomc, "SMOMC"}, {&t, "T"},
            {&tau, "TAU_KPY"},   {&vf, "VF"},     {&x1, "X1"},         {&x2, "X2"},       {&xma, "XMA"},
            {&xmm, "XMM"},       {&xmp, "XMP"},   {&xp, "XP"},         {&y, "Y"},         {&zmomc, "ZMOMC"}};
        // Registration gives the variables the names that show up in tokens and infix texts. The
        // member tau goes by TAU_KPY; the others carry their own names in capitals.
        for (auto [member, name] : named) qx::Register(&owner, *member, name, nullptr);
    }
    // The model refers to the holder's variables and copies nothing, so a value put into the
    // holder is seen by the flash and a bound set by the flash lands in the holder. The holder
    // must therefore live as long as the model, which the tests ensure by declaring it before the
    // run.
    void Bind(QX_PROPS_FLASH4& m) {
        m.CHI.ExternalBind(&chi);
        m.HL1.ExternalBind(&hl1);
        m.HL2.ExternalBind(&hl2);
        m.HLP.ExternalBind(&hlp);
        m.HV.ExternalBind(&hv);
        m.KP2.ExternalBind(&kp2);
        m.LF1.ExternalBind(&lf1);
        m.LF2.ExternalBind(&lf2);
        m.LFP.ExternalBind(&lfp);
        m.MWC.ExternalBind(&mwc);
        m.MWL1.ExternalBind(&mwl1);
        m.MWL2.ExternalBind(&mwl2);
        m.MWP.ExternalBind(&mwp);
        m.P.ExternalBind(&p);
        m.PARTITION.ExternalBind(&partition);
        m.PHIP.ExternalBind(&phip);
        m.PSAT.ExternalBind(&psat);
        m.RHOL1.ExternalBind(&rhol1);
        m.RHOL2.ExternalBind(&rhol2);
        m.RHOLP.ExternalBind(&rholp);
        m.RHOML1.ExternalBind(&rhoml1);
        m.RHOV.ExternalBind(&rhov);
        m.SFLOWC.ExternalBind(&sflowc);
        m.SMOMC.ExternalBind(&smomc);
        m.T.ExternalBind(&t);
        m.TAU_KPY.ExternalBind(&tau);
        m.VF.ExternalBind(&vf);
        m.X1.ExternalBind(&x1);
        m.X2.ExternalBind(&x2);
        m.XMA.ExternalBind(&xma);
        m.XMM.ExternalBind(&xmm);
        m.XMP.ExternalBind(&xmp);
        m.XP.ExternalBind(&xp);
        m.Y.ExternalBind(&y);
        m.ZMOMC.ExternalBind(&zmomc);
    }
    // Declared first, so that it is constructed before the variables registered with it and
    // destroyed after them.
    QX_GENERICMODEL owner{false};
    // Both sets stand before the arrays sized over them, so they also outlive those arrays on
    // destruction.
    QX_STRINGSET components;
    QX_STRINGSET segments;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> chi;
    QX_ENTH_MOL_LIQ hl1, hl2, hlp;
    QX_ENTH_MOL_VAP hv;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> kp2;
    QX_LIQFRACTION lf1, lf2, lfp;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> mwc;
    QX_MOLWEIGHT mwl1, mwl2, mwp;
    QX_PRESSURE p;
    QX_YESNO partition;
    QX_FRACTION phip;
    QX_ARRAY_S<QX_PRESSURE, QX_PRESSURE> psat;
    QX_DENS_MOL_LIQ rhol1, rhol2, rholp;
    QX_DENS_MASS_LIQ rhoml1;
    QX_DENS_MOL_VAP rhov;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> sflowc;
    QX_SMOM_MASS smomc;
    QX_TEMPERATURE t;
    QX_REALPARAMETER tau;
    QX_VAPFRACTION vf;
    Fractions x1, x2;
    QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION> xma, xmm, xmp;
    Fractions xp, y;
    QX_ZMOM_MASS zmomc;
};

// A flash model through the host sequence: bound to a holder (unless none is given), with the
// given components and user values (a flowsheet global by its name, else a member path).
struct Flash4Run {
    Flash4Run(Holder* holder, const std::vector<std::string>& components, const Values& values, int32_t a = 1,
              int32_t b = 0)
        : session(MakeFlash4) {
        // Binding comes before the run, because statements whose references are unbound are left
        // out. A null holder is allowed and produces exactly that situation.
        if (holder) holder->Bind(model());
        session.SetComponents(components);
        // The component arrays are sized over the names set in the line above, so the order of
        // these two calls cannot be swapped.
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            // Globals are tried first, so a path such as MONSET reaches the flowsheet's value.
            // Casting a null result gives null again, so an unknown name simply falls through to
            // the member search.
            auto* target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (target == nullptr) target = qxrec::FindTarget(&model(), path, error);
            // Records the failure with its reason but does not stop; the check that follows keeps
            // the null target from being used.
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        // Comes last, so that the model's defaults meet the user's values already in place. The
        // two numbers reappear in each assignment record, which the defaults test checks with 5
        // and 7.
        session.Run(a, b);
    }
    // The cast is valid because MakeFlash4 creates this one type. The reference ends with the
    // session's Finish(), so what a test needs from the model is read before that.
    QX_PROPS_FLASH4& model() { return static_cast<QX_PROPS_FLASH4&>(session.Container()); }
    // Picks the procedure equations out of the host's list in emission order; the cast gives null
    // for plain equations, which are skipped. A call with several outputs appears once per output.
    // The pointers belong to the host and are gone after Finish().
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    // Call identifier and flag of each procedure equation, in emission order (read before the
    // session is finished, which releases the model).
    std::vector<std::pair<int32_t, int32_t>> Calls() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (QX_ProcedureEquationType* p : Procedures()) out.push_back({p->CallId(), p->TearFlag()});
        return out;
    }
    // The calls are collected first because finishing the session releases the equation objects
    // they are read from. Tests that go through session.Finish() directly leave calls empty and so
    // cannot use Shape.
    qxrec::Report Finish() {
        calls = Calls();
        return session.Finish();
    }
    // Plain numbers and not pointers, so they stay usable after the model is gone.
    std::vector<std::pair<int32_t, int32_t>> calls;
    qxrec::Session session;
};

// The statements of a report in emission order: "group label", a procedure statement with its
// call identifier and, when set, its flag; a run of equal entries is one entry with its count.
std::vector<std::string> Shape(Flash4Run& run, const qxrec::Report& r) {
    // Needs a report from Flash4Run::Finish(), since the identifiers come from run.calls.
    std::vector<std::string> out;
    std::vector<int32_t> counts;
    // Walks through run.calls in step with the report; this works because both are in emission
    // order and have one entry per procedure output.
    size_t next = 0;
    for (const qxrec::EquationReport& e : r.equations) {
        // The label is the name up to "[", so the numbered outputs of one call become equal texts.
        // For a name without a bracket find gives npos, and substr keeps the whole name.
        std::string s = std::to_string(e.group) + " " + e.name.substr(0, e.name.find('['));
        // A bracket marks a procedure equation, so plain equations use up no entry of run.calls.
        // The size check covers a report with more such equations than recorded calls.
        if (e.name.find('[') != std::string::npos && next < run.calls.size()) {
            const auto [callId, flag] = run.calls[next++];
            s += " #" + std::to_string(callId);
            if (flag != 0) s += "/" + std::to_string(flag);
        }
        // Compares with the previous entry alone, so equal statements merge only when they follow
        // each other. The two local relations, which alternate by component, stay separate
        // entries.
        if (!out.empty() && out.back() == s) {
            ++counts.back();
        } else {
            out.push_back(s);
            counts.push_back(1);
        }
    }
    // The counts are appended after the walk, because a suffix added earlier would spoil the
    // comparison with the next equation. Three outputs of the parameter call end up as one entry
    // closed by "x3".
    for (size_t k = 0; k < out.size(); ++k)
        if (counts[k] > 1) out[k] += " x" + std::to_string(counts[k]);
    return out;
}

// Three names, the last of which the cases declare as the polymer through POLYMER, so two ordinary
// components remain.
const std::vector<std::string> kComponents = {"WATER", "ETHANE", "PSEUDO"};

// The statements common to every case of three components of which PSEUDO is the polymer.
std::vector<std::string> ThreeComponentShape(const std::string& params, const std::vector<std::string>& relations,
                                             const std::vector<std::string>& partition,
                                             const std::vector<std::string>& solution) {
    // The number in front is the group, and here each statement has its own, unlike the shared
    // group 3 of the three-phase model. The parameter call sends its three outputs DSID, LOCK1 and
    // LOCK2, hence "x3".
    std::vector<std::string> s = {"1 Phase_fractions",
                                  "2 Equilibrium3",
                                  "3 Equilibrium4",
                                  "4 Equilibrium5 #114615136",
                                  "5 Equilibrium6 #114615264",
                                  "6 Equilibrium7 #114615392",
                                  "7 Equilibrium8",
                                  "8 Loc_flash3_par " + params + " x3"};
    s.insert(s.end(), relations.begin(), relations.end());
    // Groups 10 to 12 are the polymer zeros, one each because there is one polymer. The K values
    // run over the three components, polymer included, hence "x3" in 23 and 24.
    const std::vector<std::string> middle = {"10 QX_Eqn12",
                                             "11 QX_Eqn13",
                                             "12 QX_Eqn14",
                                             "13 Loc_enth_mol_vap #114616352",
                                             "14 Loc_dens_mol_vap #114616480",
                                             "15 Loc_enth_mol_liq1 #114616608",
                                             "16 Loc_dens_mass_liq1 #114616736",
                                             "17 Loc_MW_liq1 #114616864",
                                             "18 Loc_enth_mol_liq2 #114616992",
                                             "19 Loc_dens_mass_liq2 #114617120",
                                             "20 Loc_MW_liq2 #114617248",
                                             "21 Loc_mole_dens_liq2",
                                             "22 Loc_MW_vap #114617440",
                                             "23 Loc_kvalues1 #114617568 x3",
                                             "24 Loc_kvalues2 #114617696 x3",
                                             "25 hlp_pr #114617824",
                                             "26 Mwp_pr #114617952",
                                             "27 QX_Eqn29"};
    s.insert(s.end(), middle.begin(), middle.end());
    // Partition and solution entries are passed in, because MONSET moves a component from the one
    // to the other.
    s.insert(s.end(), partition.begin(), partition.end());
    s.insert(s.end(), solution.begin(), solution.end());
    return s;
}

// Two pairs for the two components that are not polymers; PSEUDO gets no local relation.
const std::vector<std::string> kBothRelations = {"9 Loc_Equilibrium1a #114615904", "9 Loc_Equilibrium2a #114616032",
                                                 "9 Loc_Equilibrium1a #114615904", "9 Loc_Equilibrium2a #114616032"};

struct StructureCase {
    // User values by path; the holder and the component list are the same for each case.
    Values values;
    // Compared entry by entry, group numbers included, so a statement that moves to another group
    // fails even when its label is right.
    std::vector<std::string> shape;
    // Counts single equations, where the shape folds runs together.
    int32_t count;
};

// For the first case the count is 7 closure equations, 3 parameter outputs, 4 relations, 3 polymer
// zeros, 10 single properties, 6 K values, 3 for the polymer phase and 2 partitions, 38 in all.
// Moving ETHANE into MONSET swaps one partition for one solution relation and keeps 38. Naming
// PSEUDO there adds a relation without removing a partition, so that case has 39.
TEST(Flash4Equations, StatementsGroupsCallIdsAndCountsByOptionAndSets) {
    const std::vector<StructureCase> cases = {
        // The documented case: one polymer, no polymer-solution component.
        {{{"POLYMER", "PSEUDO"}}, ThreeComponentShape("#114615648/1", kBothRelations, {"28 QX_Eqn30 x2"}, {}), 38},
        // Damping on in any letter case other than "Off" changes only the call identifier.
        {{{"POLYMER", "PSEUDO"}, {"PROPDAMPING", "On"}},
         ThreeComponentShape("#114615776/1", kBothRelations, {"28 QX_Eqn30 x2"}, {}),
         38},
        {{{"POLYMER", "PSEUDO"}, {"PROPDAMPING", "oFF"}},
         ThreeComponentShape("#114615648/1", kBothRelations, {"28 QX_Eqn30 x2"}, {}),
         38},
        // ETHANE follows the polymer-solution relation instead of the partition.
        {{{"POLYMER", "PSEUDO"}, {"MONSET", "ETHANE"}},
         ThreeComponentShape("#114615648/1", kBothRelations, {"28 QX_Eqn30"}, {"29 QX_Eqn31"}),
         38},
        // A polymer-solution component that is a polymer: the solution relation and the polymer
        // zeros, no partition and no local relation. A name outside the list sends nothing.
        {{{"POLYMER", "PSEUDO"}, {"MONSET", "PSEUDO,NOTHERE"}},
         ThreeComponentShape("#114615648/1", kBothRelations, {"28 QX_Eqn30 x2"}, {"29 QX_Eqn31"}),
         39},
    };
    for (const StructureCase& c : cases) {
        std::string label;
        for (auto& [k, v] : c.values) label += k + "=" + v + " ";
        Holder holder(kComponents);
        Flash4Run run(&holder, kComponents, c.values);
        // Read before Finish(), which releases the model; it is compared further down with the
        // count in the report.
        const int32_t eqnCount = run.model().eqnCount;
        // Goes through the run's own Finish() and not the session's, so that Shape finds the call
        // identifiers.
        qxrec::Report r = run.Finish();
        EXPECT_EQ(Shape(run, r), c.shape) << label;
        EXPECT_EQ(r.equationCount, c.count) << label;
        EXPECT_EQ(r.emitted, c.count) << label;
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(eqnCount, c.count) << label;
    }

    // No polymer: the polymer groups stay empty and the later statements keep their groups; every
    // component gets both local relations and the partition.
    Holder holder(kComponents);
    Flash4Run run(&holder, kComponents, {});
    qxrec::Report r = run.Finish();
    std::vector<std::string> shape = ThreeComponentShape(
        "#114615648/1",
        {"9 Loc_Equilibrium1a #114615904", "9 Loc_Equilibrium2a #114616032", "9 Loc_Equilibrium1a #114615904",
         "9 Loc_Equilibrium2a #114616032", "9 Loc_Equilibrium1a #114615904", "9 Loc_Equilibrium2a #114616032"},
        {"28 QX_Eqn30 x3"}, {});
    // The end iterator points one past "12 QX_Eqn14", because erase leaves out its end position;
    // groups 10, 11 and 12 go together. What follows still starts with 13.
    shape.erase(std::find(shape.begin(), shape.end(), "10 QX_Eqn12"),
                std::find(shape.begin(), shape.end(), "12 QX_Eqn14") + 1);
    EXPECT_EQ(Shape(run, r), shape);
    // The total stays at 38 by a different route: two more relations and one more partition
    // replace the three polymer zeros.
    EXPECT_EQ(r.equationCount, 38);
    EXPECT_TRUE(r.twin) << r.twinDetail;
}

// The tokens of the first equation with that name.
std::vector<std::string> Tokens(const qxrec::Report& r, const std::string& name) {
    // Equations repeated over the components share a name, so this gives the one for the first
    // component that has it.
    for (auto& e : r.equations)
        if (e.name == name) return e.tokens;
    ADD_FAILURE() << "no equation " << name;
    return {};
}

// Three components with one role each: A is partitioned, B follows the polymer solution and C is
// the polymer. Each of these statements is therefore sent for one component, and its first match
// is its only one.
TEST(Flash4Equations, TokenTrees) {
    Holder holder({"A", "B", "C"});
    Flash4Run run(&holder, {"A", "B", "C"}, {{"POLYMER", "C"}, {"MONSET", "B"}});
    qxrec::Report r = run.session.Finish();
    using T = std::vector<std::string>;
    EXPECT_EQ(Tokens(r, "Phase_fractions"), (T{"op:20", "real:1", "op:19", "op:19", "var:VF", "var:LF1", "var:LF2"}));
    // The sums run over the complete list, polymer and solution component included; excluding C
    // from them is left to the zeros of QX_Eqn12 to QX_Eqn14.
    EXPECT_EQ(Tokens(r, "Equilibrium3"),
              (T{"op:20", "op:19", "var:VFACTOR", "op:44", "var:Y(\"A\")", "var:Y(\"B\")", "var:Y(\"C\")", "op:0",
                 "op:19", "var:L1FACTOR", "op:44", "var:X1(\"A\")", "var:X1(\"B\")", "var:X1(\"C\")", "op:0"}));
    EXPECT_EQ(Tokens(r, "Equilibrium4"),
              (T{"op:20", "op:19", "var:VFACTOR", "op:44", "var:Y(\"A\")", "var:Y(\"B\")", "var:Y(\"C\")", "op:0",
                 "op:19", "var:L2FACTOR", "op:44", "var:X2(\"A\")", "var:X2(\"B\")", "var:X2(\"C\")", "op:0"}));
    EXPECT_EQ(Tokens(r, "Equilibrium8"), (T{"op:19", "real:-1", "var:ZFACTOR"}));
    // The three zeros name C, which shows that they loop over POLYMER and not over the component
    // list.
    EXPECT_EQ(Tokens(r, "QX_Eqn12"), (T{"op:1", "var:Y(\"C\")"}));
    EXPECT_EQ(Tokens(r, "QX_Eqn13"), (T{"op:1", "var:X1(\"C\")"}));
    EXPECT_EQ(Tokens(r, "QX_Eqn14"), (T{"op:1", "var:X2(\"C\")"}));
    EXPECT_EQ(Tokens(r, "Loc_mole_dens_liq2"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2", "var:MWL2", "op:21", "real:0.05", "var:RHOL2"}));
    EXPECT_EQ(Tokens(r, "QX_Eqn29"),
              (T{"op:19", "real:-1", "op:44", "var:XP(\"A\")", "var:XP(\"B\")", "var:XP(\"C\")", "op:0"}));
    // Only A is partitioned: B follows the polymer-solution relation, C is the polymer.
    EXPECT_EQ(Tokens(r, "QX_Eqn30"), (T{"op:20", "var:XP(\"A\")", "op:21", "op:22", "op:21", "op:21", "op:19", "int:1",
                                        "var:LOCK2", "var:KP2(\"A\")", "var:MWP", "var:MWL2", "var:X2(\"A\")"}));
    // PHIP occurs three times in this tree, in the quotient, alone and in the term with CHI. The
    // consistent-state test further down solves the same equation for PSAT.
    EXPECT_EQ(Tokens(r, "QX_Eqn31"),
              (T{"op:20", "op:37", "op:22", "op:22", "op:21", "var:Y(\"B\")", "var:P", "var:PSAT(\"B\")", "op:20",
                 "int:1", "var:PHIP", "op:19", "var:PHIP", "op:21", "var:CHI(\"B\")", "op:40", "var:PHIP"}));
    // Checks the loop and not just the tree: with A alone partitioned there must be exactly one
    // such equation.
    EXPECT_EQ(std::count_if(r.equations.begin(), r.equations.end(), [](auto& e) { return e.name == "QX_Eqn30"; }), 1);
    EXPECT_TRUE(r.twin) << r.twinDetail;  // PHIP declared once per occurrence
}

// Looks at the call objects themselves, so the checks on arguments come before Finish() and the
// checks on infix texts after it.
TEST(Flash4Equations, ProcedureArgumentsAndElementLabels) {
    Holder holder({"A", "B"}, {"S1", "S2"});
    Flash4Run run(&holder, {"A", "B"}, {{"KEYCOMPS", "B"}, {"SEGMENTS", "S1,S2"}, {"PROPDAMPING", "On"}});
    // The polymer enthalpy is bracketed with the component list that POLYNRTL names.
    int32_t polymerCalls = 0;
    // The host's list also holds the calls for the other properties, so the loop filters by name
    // and counts its hits.
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        if (std::string(e->Name()) != "hlp_pr[1]") continue;
        // Compares addresses: the call has to refer to the model's own POLYNRTL object, so another
        // list with the same content would not pass.
        EXPECT_EQ(e->ProcedureEquation()->ComponentListName(), &*run.model().POLYNRTL);
        ++polymerCalls;
    }
    // Without this count the loop would also succeed if the call had been renamed or not sent at
    // all.
    EXPECT_EQ(polymerCalls, 1);
    // The constants and the key-component texts: the damping constant 1, the option and the texts
    // by reference, the texts over "0" and B; each relation with its component and liquid.
    std::vector<std::string> relations;
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        if (auto* par = dynamic_cast<QXProc_PFLASH3KC_PAR*>(e->ProcedureEquation())) {
            // Argument 20 is passed by value as the constant 1, whereas 21 and 22 are references
            // to members, so a later change of those members would reach the call.
            EXPECT_FALSE(par->ByReference(20));
            EXPECT_EQ(par->GetIntegerArg(20), 1);
            EXPECT_TRUE(par->ByReference(21));
            EXPECT_TRUE(par->ByReference(22));
            EXPECT_EQ(par->DimensionSize(0), 2);  // X1
            // Two again, but for another reason than the line above: "0" and the key component B,
            // not the components A and B.
            EXPECT_EQ(par->DimensionSize(5), 2);  // KEYCOMPSA
        }
        if (auto* rel = dynamic_cast<QXProc_PYKXL*>(e->ProcedureEquation())) {
            // Argument 6 is the component's name and argument 8 the number of the liquid, so
            // joining them gives a short tag such as "B2".
            relations.push_back(std::string(rel->GetStringArg(6)) + std::to_string(rel->GetIntegerArg(8)));
        }
    }
    // The order shows the nesting: both liquids are sent for one component before the next
    // component follows.
    EXPECT_EQ(relations, (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
    qxrec::Report r = run.session.Finish();
    // Holds r by reference and gives the first match, with a recorded failure and an empty text
    // for a name that is missing.
    auto infix = [&](const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.infix;
        ADD_FAILURE() << "no equation " << name;
        return std::string();
    };
    // The option and the texts are no solver variables, so no terms of the call's equations.
    const std::string params =
        "T, P, X1(\"A\"), X1(\"B\"), X2(\"A\"), X2(\"B\"), Y(\"A\"), Y(\"B\"), LF1, LF2, K1(\"A\"), K1(\"B\"), "
        "K2(\"A\"), K2(\"B\"), HL1, HL2, HV, RHOML1, RHOML2, RHOL1, RHOL2, RHOV, MWL1, MWL2, MWV";
    // The three outputs come from one call, so they share one input list and differ just in the
    // output's name.
    EXPECT_EQ(infix("Loc_flash3_par[1]"), "procedure output DSID of " + params);
    EXPECT_EQ(infix("Loc_flash3_par[2]"), "procedure output LOCK1 of " + params);
    EXPECT_EQ(infix("Loc_flash3_par[3]"), "procedure output LOCK2 of " + params);
    // The output is RESID, written by the relations of both liquids; the inputs tell this one
    // apart by X2 and LOCK2.
    EXPECT_EQ(infix("Loc_Equilibrium2a[1]"), "procedure output RESID(\"A\") of Y(\"A\"), X2(\"A\"), LOCK2, T, P, DSID");
    // The part after the underscore is the element within an output array: the second one belongs
    // to B.
    EXPECT_EQ(infix("Loc_kvalues2[1_2]"), "procedure output K2(\"B\") of T, P, DSID");
    // SFLOWC contributes one term per segment, S1 and S2, and not one per component.
    EXPECT_EQ(infix("hlp_pr[1]"),
              "procedure output HLP of T, P, XP(\"A\"), XP(\"B\"), ZMOMC, SFLOWC(\"S1\"), SFLOWC(\"S2\"), SMOMC");
    EXPECT_EQ(infix("Mwp_pr[1]"), "procedure output MWP of XP(\"A\"), XP(\"B\")");
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
}

TEST(Flash4Equations, UnboundReferencesLeaveOutTheStatementsThatNeedThem) {
    // Nothing bound: only the phase-factor closure stands.
    Flash4Run none(nullptr, kComponents, {});
    // Runs with no holder at all, so a reference that is used without a check would show up here.
    qxrec::Report rn = none.session.Finish();
    // Has to stop on another size, because the next line reads element 0. Equilibrium8 survives
    // because ZFACTOR, its one variable, belongs to the model itself.
    ASSERT_EQ(rn.equations.size(), 1u);
    EXPECT_EQ(rn.equations[0].name, "Equilibrium8");
    EXPECT_TRUE(rn.twin) << rn.twinDetail;
    EXPECT_EQ(rn.missingElements, 0);
    EXPECT_EQ(rn.equationCount, 1);

    // A holder over fewer components: no statement addresses ETHANE of the holder's arrays.
    Holder partial({"WATER", "PSEUDO"});
    // The flash still works with three components while the holder knows two. POLYMER is not set,
    // so PSEUDO counts as an ordinary component in this run.
    Flash4Run run(&partial, kComponents, {{"MONSET", "ETHANE"}});
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    std::vector<std::string> names;
    // Cuts the output number off so that a procedure's equations can be counted by label.
    for (auto& e : r.equations) names.push_back(e.name.substr(0, e.name.find('[')));
    // The sums and whole-array calls among these cover the complete component list and so would
    // address ETHANE; QX_Eqn31 is asked for ETHANE alone. One absent element is enough to leave
    // such a statement out as a whole.
    for (const char* gone : {"Equilibrium3", "Equilibrium4", "Loc_flash3_par", "Loc_enth_mol_vap", "QX_Eqn29",
                             "QX_Eqn31", "hlp_pr", "Mwp_pr"})
        EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
    // The relations and partitions of the components the holder has stay.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Loc_Equilibrium1a"), 2);
    // WATER and PSEUDO keep theirs. A statement sent per component loses just the element that is
    // absent, in contrast to the sums above.
    EXPECT_EQ(std::count(names.begin(), names.end(), "QX_Eqn30"), 2);
    // This one uses scalar fractions alone, so the shorter arrays do not touch it.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Phase_fractions"), 1);
}

// Assignment reports as "ordinal target := value", with the index sets' pass.
std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) {
        std::string s = std::to_string(a.ordinal) + " " + a.target + " := " + a.value;
        // A pass of 0 or more belongs to the index set, which is assigned twice; the suffix tells
        // its two entries apart. Other records get no suffix.
        if (a.pass >= 0) s += " pass " + std::to_string(a.pass);
        out.push_back(s);
    }
    return out;
}

TEST(Flash4Defaults, OrdinalsNumbersAndValues) {
    Holder holder({"A", "B"});
    // The user's key components are kept: the texts are assigned over them, and the index set
    // follows them in both passes.
    Flash4Run run(&holder, {"A", "B"}, {{"KEYCOMPS", "B,A"}}, 5, 7);
    qxrec::Report r = run.session.Finish();
    // Two things are easy to misread. Entry 19 records the default {} although the user's list
    // stays in force, as the two entries numbered 20 show. And those two follow the user's order
    // B, A, while the loops over components run A, B.
    const std::vector<std::string> expected = {
        "1 GLOBALFLASHBASIS := Equation",
        "2 GLOBALFLASHSMOOTHTOL := 1e-06",
        "3 GLOBALLLSTABILITYCHECK := On",
        "4 GLOBALPROPDAMPING := Off",
        "5 GLOBALPROPMODE := Rigorous",
        "6 MONSET := {}",
        "7 P_MAX := 500",
        "8 P_MIN := 1e-05",
        "9 T_MAX := 9726.85",
        "10 T_MIN := -253.15",
        "11 QX_KEYCOMPSA_SET1 := {\"0\", \"B\", \"A\"} pass 0",
        "12 POLYNRTL := Polymer",
        "13 PROPMODE := Rigorous",
        "14 FLASHBASIS := Equation",
        "15 RIGOR := FULL",
        "16 PROPDAMPING := Off",
        "17 FLASHSMOOTHTOL := 1e-06",
        "18 LLSTABILITYCHECK := On",
        "19 KEYCOMPS := {}",
        "20 KEYCOMPSA(\"B\") := B",
        "20 KEYCOMPSA(\"A\") := A",
        "21 T.LOWER := -253.15",
        "22 T.UPPER := 9726.85",
        "23 P.LOWER := 1e-05",
        "24 P.UPPER := 500",
        "25 VFR.LOWER := -1",
        "26 VFR.UPPER := 1001",
        "27 EFF1(\"A\").SPEC := 4",
        "27 EFF1(\"B\").SPEC := 4",
        "28 EFF1(\"A\") := 1",
        "28 EFF1(\"B\") := 1",
        "29 EFF2(\"A\").SPEC := 4",
        "29 EFF2(\"B\").SPEC := 4",
        "30 EFF2(\"A\") := 1",
        "30 EFF2(\"B\") := 1",
        "31 RESID(\"A\").SPEC := 4",
        "31 RESID(\"B\").SPEC := 4",
        "32 RESID(\"A\") := 0",
        "32 RESID(\"B\") := 0",
        "33 POLYMER := {}",
        "34 KPC(\"A\").LOWER := 0",
        "34 KPC(\"B\").LOWER := 0",
        "35 KPC(\"A\").UPPER := 1e+300",
        "35 KPC(\"B\").UPPER := 1e+300",
        "36 SEGMENTS := {}",
        "37 TMOMC := 0",
        "38 TMOMC.SPEC := 4",
        "11 QX_KEYCOMPSA_SET1 := {\"0\", \"B\", \"A\"} pass 1",
    };
    EXPECT_EQ(Assignments(r), expected);
    for (auto& a : r.assignments) {
        // The numbers 5 and 7 given to the run must arrive in each record; they differ from the
        // defaults 1 and 0, so a hard-coded pair would be noticed.
        EXPECT_EQ(a.a, 5u) << a.target;
        EXPECT_EQ(a.b, 7u) << a.target;
    }
    // The kinds that differ from the targets' own: integer bounds, a real bound of 1e300.
    auto kind = [&](const std::string& target) {
        // Looks up the first assignment to that target; "none" stands for a target that was not
        // assigned and matches no expected kind.
        for (auto& a : r.assignments)
            if (a.target == target) return a.kind;
        return std::string("none");
    };
    EXPECT_EQ(kind("VFR.LOWER"), "integer");
    EXPECT_EQ(kind("KPC(\"A\").LOWER"), "integer");
    EXPECT_EQ(kind("KPC(\"A\").UPPER"), "real");
    EXPECT_EQ(kind("TMOMC"), "integer");
    // Reads the bounds from the holder and not from the model, which shows that the assignments go
    // through the reference to the owner's variable.
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::UPPER).Real(), 500);
}

TEST(Flash4Defaults, EmptyListUnboundReferencesAndTheComponentListOptions) {
    // No component, nothing bound: no per-component statement, no bound of T or P; the index
    // set is "0" alone.
    Flash4Run empty(nullptr, {}, {});
    std::vector<std::string> a = Assignments(empty.session.Finish());
    for (const std::string& s : a) {
        // The conversion stops at the first character that is no digit, so it reads just the
        // ordinal in front of the text.
        const int n = std::stoi(s);
        // The gaps are the key-component texts (20), the bounds of the unbound T and P (21 to 24),
        // the per-component EFF1, EFF2 and RESID (27 to 32) and the KPC bounds (34 and 35).
        EXPECT_TRUE(n != 20 && (n < 21 || n > 24) && (n < 27 || n > 32) && n != 34 && n != 35) << s;
    }
    EXPECT_NE(std::find(a.begin(), a.end(), "33 POLYMER := {}"), a.end());
    EXPECT_NE(std::find(a.begin(), a.end(), "11 QX_KEYCOMPSA_SET1 := {\"0\"} pass 1"), a.end());

    // The polymer components and the segments come from the component list's options.
    Flash4Run run(nullptr, {"A", "P1"}, {});
    (*run.model().Components().OPTIONS())("POLYMER").Set(QX_StrSetValue("P1\""));
    (*run.model().Components().OPTIONS())("SEGMENTS").Set(QX_StrSetValue("S1\"S2\""));
    // The constructor has already run the assignments once, before the options were filled, so
    // they have to run again to pick the options up.
    run.model().ExecuteAssignments(1, 0);
    EXPECT_STREQ((*run.model().POLYMER).v().String(0), "P1");
    // In the set texts above each name is ended by a double quote, so S1 and S2 arrive as two
    // elements.
    EXPECT_EQ((*run.model().SEGMENTS).v().SetSize(), 2);

    // The polymer enthalpy's list is the flowsheet's list Polymer, once there is one.
    EXPECT_STREQ((*run.model().POLYNRTL).ListName(), "Polymer");
    // The name is known before the list exists, and the value is then simply an empty set, not a
    // failure.
    EXPECT_EQ((*run.model().POLYNRTL).v().SetSize(), 0);
    // Defined in lower case while the model asks for "Polymer", so the lookup must not depend on
    // letter case.
    run.session.DefineComponentList("polymer", {"P1", "P2"});
    run.model().ExecuteAssignments(1, 0);
    EXPECT_EQ((*run.model().POLYNRTL).v(), QX_StrSetValue("P1\"P2\""));
}

// Checks sizes and ancestry on the live model first, then goes on to the report, because Finish()
// releases the model that m refers to.
TEST(Flash4Members, RegistrationOrderDescriptionsSizingAndAncestry) {
    Holder holder({"A", "B", "C"});
    Flash4Run run(&holder, {"A", "B", "C"}, {{"KEYCOMPS", "B"}});
    QX_PROPS_FLASH4& m = run.model();
    for (QX_Matrix* a :
         std::initializer_list<QX_Matrix*>{&*m.Z, &*m.EFF1, &*m.EFF2, &*m.YIN, &*m.RESID, &*m.K1, &*m.K2, &*m.KPC})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 2u);  // "0" and B
    EXPECT_TRUE(m.ContainerDerivesFrom("model PROPS_FLASH4\tv8.0"));
    // A blank in place of the tab is enough to fail, while the difference in letter case in the
    // line above is not.
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH4 V8.0"));
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH4\tV8.0");
    double values[1] = {0};
    EXPECT_EQ(m.Residuals(values, 3, 4), 0);
    EXPECT_EQ(m.Jacobian(values, 3, 4), 0);

    // Lists just the members that have a description. The loop further down demands a null
    // description for a member not named here, so a new description needs a row.
    const std::vector<std::vector<std::string>> described = {
        {"GLOBALFLASHBASIS", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "Global tolerance for SmoothEquation flash"},
        {"GLOBALLLSTABILITYCHECK", "Check for liquid-liquid stability - requires tearing = Update"},
        {"GLOBALPROPDAMPING", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "Global property mode"},
        {"P_MAX", "Pressure upper limit (bar)"},
        {"P_MIN", "Pressure lower limit (bar)"},
        {"T_MAX", "Temperature upper limit (C)"},
        {"T_MIN", "Temperature lower limit (C)"},
        {"PROPMODE", "Property calculation method"},
        {"FLASHBASIS", "Basis for solving flash"},
        {"PROPDAMPING", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"LLSTABILITYCHECK", "Check for liquid-liquid stability"},
        {"KEYCOMPS", "Key components"},
        {"LIQIDMETHOD", "Liquid phase identification method"},
        {"EFF1", "Liquid 1 component efficiency"},
        {"EFF2", "Liquid 2 component efficiency"},
    };
    // The report is compared by position, so this is the registration order itself. The globals
    // come first, then the references to the owner's variables, then the model's own members.
    const std::vector<std::string> order = {"GLOBALFLASHBASIS",
                                            "GLOBALFLASHSMOOTHTOL",
                                            "GLOBALLLSTABILITYCHECK",
                                            "GLOBALPROPDAMPING",
                                            "GLOBALPROPMODE",
                                            "MONSET",
                                            "P_MAX",
                                            "P_MIN",
                                            "T_MAX",
                                            "T_MIN",
                                            "CHI",
                                            "HL1",
                                            "HL2",
                                            "HLP",
                                            "HV",
                                            "KP2",
                                            "LF1",
                                            "LF2",
                                            "LFP",
                                            "MWC",
                                            "MWL1",
                                            "MWL2",
                                            "MWP",
                                            "P",
                                            "PARTITION",
                                            "PHIP",
                                            "PSAT",
                                            "RHOL1",
                                            "RHOL2",
                                            "RHOLP",
                                            "RHOML1",
                                            "RHOV",
                                            "SFLOWC",
                                            "SMOMC",
                                            "T",
                                            "TAU_KPY",
                                            "VF",
                                            "X1",
                                            "X2",
                                            "XMA",
                                            "XMM",
                                            "XMP",
                                            "XP",
                                            "Y",
                                            "ZMOMC",
                                            "POLYNRTL",
                                            "PROPMODE",
                                            "FLASHBASIS",
                                            "RIGOR",
                                            "PROPDAMPING",
                                            "FLASHSMOOTHTOL",
                                            "LLSTABILITYCHECK",
                                            "KEYCOMPS",
                                            "QX_KEYCOMPSA_SET1",
                                            "KEYCOMPSA",
                                            "LIQIDMETHOD",
                                            "Z",
                                            "VFR",
                                            "H",
                                            "MWV",
                                            "EFF1",
                                            "EFF2",
                                            "YIN",
                                            "RESID",
                                            "POLYMER",
                                            "K1",
                                            "K2",
                                            "KPC",
                                            "RHOML2",
                                            "LOCK1",
                                            "LOCK2",
                                            "VFACTOR",
                                            "L1FACTOR",
                                            "L2FACTOR",
                                            "PFACTOR",
                                            "ZFACTOR",
                                            "DSID",
                                            "SEGMENTS",
                                            "TMOMC"};
    qxrec::Report r = run.session.Finish();
    // Stops on a mismatch, since the loop takes its length from the expected order and indexes the
    // report with it.
    ASSERT_EQ(r.members.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, order[k]);
        EXPECT_EQ(got.direction, 0) << got.name;
        // Searches by name, because the table of descriptions is shorter than the member list and
        // the positions do not line up.
        auto d = std::find_if(described.begin(), described.end(), [&](auto& row) { return row[0] == got.name; });
        if (d == described.end()) {
            EXPECT_TRUE(got.nullDescription) << got.name;
        } else {
            EXPECT_EQ(got.description, (*d)[1]) << got.name;
        }
    }
    // A selection with one or more examples of the different kinds: global, reference to a scalar
    // or an array, list name, parameter, own array and own scalar.
    const std::vector<std::pair<std::string, std::string>> types = {
        {"MONSET", "QX_Global<QX_STRINGSET>"},
        {"CHI", "QX_External<QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> >"},
        {"TAU_KPY", "QX_External<QX_REALPARAMETER>"},
        {"PARTITION", "QX_External<QX_YESNO>"},
        {"SFLOWC", "QX_External<QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> >"},
        {"POLYNRTL", "QX_COMPONENTLISTNAME"},
        {"RIGOR", "QX_STRINGPARAMETER"},
        {"KEYCOMPSA", "QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER>"},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"RESID", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>"},
        {"TMOMC", "QX_TMOM_MASS"},
    };
    for (auto& [name, type] : types) {
        // The name comes from a structured binding, which C++17 does not let a lambda capture
        // directly; the init-capture gives it a reference of its own.
        auto it =
            std::find_if(r.members.begin(), r.members.end(), [&wanted = name](auto& mr) { return mr.name == wanted; });
        // Has to stop here when the member is missing, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, r.members.end()) << name;
        EXPECT_EQ(it->type, type) << name;
    }
}

// The arrays get different sums, so a helper that adds up the wrong one is noticed; the two
// helpers expected to give 0.75 both read Y. The numbers are powers of two or short sums of them,
// which binary arithmetic holds exactly.
TEST(Flash4Members, SigmaHelpersSumTheReferencedFractions) {
    Holder holder({"A", "B"});
    Flash4Run run(&holder, {"A", "B"}, {});
    auto put = [](Fractions& x, double a, double b) {
        QX_ProcedureType::SetCurrentValue(x("A"), a);
        QX_ProcedureType::SetCurrentValue(x("B"), b);
    };
    // Values go into the holder and the helpers are called on the model, so this also covers the
    // path through the references.
    put(holder.y, 0.25, 0.5);
    put(holder.x1, 0.125, 0.5);
    put(holder.x2, 1.0, 2.0);
    put(holder.xp, 0.0625, 0.0);
    QX_PROPS_FLASH4& m = run.model();
    EXPECT_DOUBLE_EQ(m.Sigma114800640(), 0.75);
    EXPECT_DOUBLE_EQ(m.Sigma114801088(), 0.75);
    EXPECT_DOUBLE_EQ(m.Sigma114800864(), 0.625);
    EXPECT_DOUBLE_EQ(m.Sigma114801312(), 3.0);
    EXPECT_DOUBLE_EQ(m.Sigma114812864(), 0.0625);
    Flash4Run unbound(nullptr, {"A"}, {});
    // Without a bound array the helper has nothing to sum and must give 0 instead of following the
    // empty reference.
    EXPECT_DOUBLE_EQ(unbound.model().Sigma114812864(), 0.0);
}

TEST(Flash4Equations, EveryFailedAllocationOfABoundModelIsSurvived) {
    // The conformance sweep runs the model unbound; bound, every procedure statement allocates.
    uint64_t k = 1;
    // k is the number of the allocation that is made to fail. It grows by one per round, so the
    // failure moves step by step through creation, binding, setup, run and finish.
    for (; k <= 20000; ++k) {
        // Built before the counters are read and the failure is armed, so the holder's own
        // allocations neither fail nor disturb the comparison of live blocks.
        Holder holder({"A", "B"});
        const auto before = zkt::alloc_stats();
        zkt::alloc_fail_at(k);
        {
            // The inner block ends the session before the live count is compared, so what its
            // destructor gives back is included.
            qxrec::Session session(MakeFlash4);
            // When the model's own allocation is the one that fails there is no container, so
            // nothing may be bound or run.
            if (session.Created()) {
                holder.Bind(static_cast<QX_PROPS_FLASH4&>(session.Container()));
                session.SetComponents({"A", "B"});
                session.Run();
                EXPECT_EQ(session.Finish().allocationsLive, 0) << "k = " << k;
            }
        }
        // Switches the failure off again before the counters are checked, so it cannot reach into
        // the next round or another test.
        zkt::alloc_fail_at(0);
        EXPECT_EQ(zkt::alloc_stats().live, before.live) << "k = " << k;
        // No new failure means that k lies beyond the last allocation of a complete run, so the
        // sweep has covered them and can end.
        if (zkt::alloc_stats().failed == before.failed) break;
    }
    // A very small k would mean that the session ended early and the procedure statements were
    // hardly reached.
    EXPECT_GT(k, 20u);
    // If the limit ends the loop, k stands at 20001, so this tells a completed sweep from one that
    // ran out of rounds.
    EXPECT_LE(k, 20000u);
}

double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// Builds a state by repeated substitution: procedures give the properties, the code below solves
// the plain equations by hand, and both repeat until they agree. WATER and ETHANE are partitioned,
// METHANOL follows the polymer solution and PSEUDO is the polymer, so the statements for each role
// take part.
TEST(Flash4Residuals, VanishAtAConsistentState) {
    const std::vector<std::string> names = {"WATER", "ETHANE", "METHANOL", "PSEUDO"};
    Holder h(names);
    Flash4Run run(&h, names, {{"POLYMER", "PSEUDO"}, {"MONSET", "METHANOL"}, {"KEYCOMPS", "WATER"}});
    QX_PROPS_FLASH4& m = run.model();
    Put(h.t, 40.0);
    Put(h.p, 5.0);
    Put(h.phip, 0.3);
    const std::vector<double> y = {0.2, 0.75, 0.05, 0.0};  // liquids in equilibrium with it hold fractions below 1
    // Adds up to 0.05 + 0.1 + 0.15 + 0.7 = 1, which QX_Eqn29 asks for. This composition stays
    // fixed, and the partition coefficients and the vapour pressure are fitted to it later.
    const std::vector<double> xp = {0.05, 0.1, 0.15, 0.7};
    for (size_t i = 0; i < names.size(); ++i) {
        const char* c = names[i].c_str();
        Put(h.y(c), y[i]);
        Put(h.x1(c), 0.25);
        Put(h.x2(c), 0.25);
        Put(h.xp(c), xp[i]);
        Put(h.chi(c), 0.4);
    }
    const auto procedures = run.Procedures();
    // In this order: phase-factor calls, outputs of the parameter call, two relations for each of
    // three non-polymers, single property calls, K values for two liquids and four components, and
    // the two polymer-phase calls. That makes 31.
    ASSERT_EQ(procedures.size(), 3u + 3u + 6u + 9u + 8u + 2u);
    // Outputs that more than one statement writes (the relations' residuals, the phase-factor
    // result) are fixed; every other output takes what its procedure gives.
    auto solve = [&] {
        for (QX_ProcedureEquationType* e : procedures) {
            QX_VarParam* out = e->OutputVar();
            if (out == &*m.ZFACTOR || std::string(e->Name()).rfind("Loc_Equilibrium", 0) == 0) continue;
            std::vector<double> r(64, 0.0);
            int32_t count = 0;
            // A failed assertion in this lambda leaves the lambda alone, and the test goes on
            // after the call. The failure is still recorded.
            ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
            // The residual is the current value minus the procedure's, so subtracting it lands on
            // the procedure's value: with 2 stored and 5 computed the residual is -3, and 2 + 3 =
            // 5. Elements count from 1, the vector from 0.
            Put(*out, Get(*out) - r[static_cast<size_t>(e->Element() - 1)]);
        }
    };
    const char* solvents[] = {"WATER", "ETHANE", "METHANOL"};
    // One pass is not enough, because the outputs depend on the liquid compositions and those
    // depend in turn on the K values and locks just computed.
    for (int round = 0; round < 4; ++round) {
        solve();
        // Both liquids in equilibrium with the vapour (efficiency 1), no polymer in either.
        for (const char* c : solvents) {
            // The relation Y = (1 + LOCK1) * K1 * X1 solved for X1. With Y = 0.2, LOCK1 = 0 and K1
            // = 4, for instance, X1 becomes 0.05.
            Put(h.x1(c), Get(h.y(c)) / ((1 + Get(*m.LOCK1)) * Get((*m.K1)(c))));
            Put(h.x2(c), Get(h.y(c)) / ((1 + Get(*m.LOCK2)) * Get((*m.K2)(c))));
        }
        // The zeros that QX_Eqn13 and QX_Eqn14 ask for; they replace the 0.25 set at the start and
        // have to be in place before the sums below.
        Put(h.x1("PSEUDO"), 0.0);
        Put(h.x2("PSEUDO"), 0.0);
        // The slacks take up the summation differences; a phase with a slack above 0 is absent.
        double sy = 0, s1 = 0, s2 = 0;
        for (const std::string& n : names) {
            sy += Get(h.y(n.c_str()));
            s1 += Get(h.x1(n.c_str()));
            s2 += Get(h.x2(n.c_str()));
        }
        // The largest of the three keeps both liquid slacks from going negative. With sums of 1
        // for Y, 0.8 for X1 and 0.6 for X2 the vapour slack is 0 and the liquid slacks are 0.2 and
        // 0.4, so that 0 + 1 = 0.2 + 0.8 satisfies Equilibrium3.
        const double vfactor = std::max({0.0, s1 - sy, s2 - sy});
        const double l1 = vfactor + sy - s1, l2 = vfactor + sy - s2;
        Put(*m.VFACTOR, vfactor);
        Put(*m.L1FACTOR, l1);
        Put(*m.L2FACTOR, l2);
        // Counts the phases whose slack is 0, which share the total equally, so the fractions add
        // up to 1. The division below is reached only for such a phase, so the count is at least 1
        // there.
        const int present = (vfactor == 0) + (l1 == 0) + (l2 == 0);
        Put(h.vf, vfactor == 0 ? 1.0 / present : 0.0);
        Put(h.lf1, l1 == 0 ? 1.0 / present : 0.0);
        Put(h.lf2, l2 == 0 ? 1.0 / present : 0.0);
        // Follows from the mass density and molecular weight that the procedures have just
        // delivered, and satisfies Loc_mole_dens_liq2.
        Put(h.rhol2, Get(*m.RHOML2) / Get(h.mwl2));
        // The partition coefficients and the vapour pressure that the polymer phase's fixed
        // composition needs.
        for (const char* c : {"WATER", "ETHANE"})
            Put(h.kp2(c), Get(h.xp(c)) / ((1 + Get(*m.LOCK2)) * Get(h.mwp) / Get(h.mwl2) * Get(h.x2(c))));
        const double phi = Get(h.phip);
        // QX_Eqn31 solved for the vapour pressure, with the 0.4 that was put into CHI above; the
        // two must be changed together. Here Y * P = 0.05 * 5 = 0.25, divided by 0.7 that is about
        // 0.357, and divided by exp(0.336) about 0.255.
        Put(h.psat("METHANOL"), Get(h.y("METHANOL")) * Get(h.p) / (1 - phi) / std::exp(phi + 0.4 * phi * phi));
    }
    // One more pass after the last substitution, so that the procedure outputs belong to the final
    // compositions and not to those of the round before.
    solve();
    int plain = 0;
    // The plain equations are evaluated from their recorded tokens, which takes the current values
    // of the variables they name.
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (!e.procedure) {
            ++plain;
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << e.name;
        }
    // Three closure equations, Equilibrium8, three polymer zeros, the density of liquid 2, the
    // polymer-phase sum, two partitions and one solution relation: 12. The count guards against a
    // loop that checks fewer equations than the model sends.
    EXPECT_EQ(plain, 3 + 1 + 3 + 1 + 1 + 2 + 1);
    for (QX_ProcedureEquationType* e : procedures) {
        // Filled with 1 and not 0, so an element that the procedure does not write fails the check
        // below instead of passing as a zero residual.
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        // The tolerance grows with the size of the output, since a large enthalpy cannot be met to
        // the same absolute accuracy as a fraction. The calls that solve() skips are checked here
        // as well.
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << e->Name();
    }
}

}  // namespace
