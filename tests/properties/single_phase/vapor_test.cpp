// The vapour, vapour-with-entropy and liquid-with-entropy property models: their statements under
// each option, call identifiers, flags and groups (the derived model's after its base's), the
// twin rule, their defaults through the derivation, ancestry, and residuals that vanish at what
// the stand-in property libraries return.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

// Make<T> is the factory that ModelRun hands to its session, one instantiation for each model type
// under test. The model is returned through its QX_Container base after one AddRef, and
// ModelRun::model() casts it back.
template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Going through Held permits access to a protected member of the base, and the pointer to
    // member works on any QX_ModelType without a cast. The reference is to the live list, not to a
    // copy.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// What a procedure statement handed to the host.
struct Statement {
    std::string name;
    int32_t callId;
    // Filled from TearFlag(). In the tables below it is 1 for the local parameter statements,
    // whose output feeds a later evaluation, and 0 for the rest.
    int32_t flag;
    bool operator==(const Statement&) const = default;
};

// Lets GoogleTest show name, call identifier and flag when two statement lists differ.
std::ostream& operator<<(std::ostream& os, const Statement& s) {
    return os << s.name << " " << s.callId << " " << s.flag;
}

// A run of a model of type T: components, user values, the host sequence.
template <class T>
struct ModelRun {
    // Components come before SetDims, and values before Run, since the options select the
    // statements and SEGMENTS sizes an array that the procedures take. A path that is not found is
    // reported as a failure and its value skipped, after which the run continues.
    ModelRun(const std::vector<std::string>& components, std::vector<std::pair<std::string, std::string>> values)
        : session(Make<T>) {
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            QX_VarParamProp* target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
            }
        }
        session.Run();
    }
    // Valid without a check because the session was given Make<T> for the same T.
    T& model() { return static_cast<T&>(session.Container()); }
    // Selects procedure equations by their dynamic type, in list order. Relations such as the
    // liquid's density equation have no place in the result, which is why the liquid table lists
    // equations and statements separately.
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    std::vector<Statement> Statements() {
        std::vector<Statement> out;
        for (auto* p : Procedures()) out.push_back({p->Name(), p->CallId(), p->TearFlag()});
        return out;
    }
    qxrec::Session session;
};

const std::vector<std::string> kComponents = {"WATER", "METHANE", "ETHANE"};

// Each procedure output is set to what its procedure gives (in emission order, so that a local
// model's link feeds its evaluations), after which every residual vanishes.
void ExpectProceduresSolved(const std::vector<QX_ProcedureEquationType*>& procedures, const std::string& label) {
    // Each output is moved by its own residual: an output of 1 with a procedure value of 0.25
    // gives r = 0.75, and 1 - 0.75 = 0.25. The link is thereby final before an evaluation reads
    // it; in another order the evaluation would be solved with an outdated link.
    for (auto* e : procedures) {
        QX_VarParam* out = e->OutputVar();
        // A fatal assertion leaves this function alone, not the calling test, so the caller goes
        // on to its next check.
        ASSERT_NE(out, nullptr) << label;
        double r = 0;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        QX_ProcedureType::SetCurrentValue(*out, QX_ProcedureType::Real(*out) - r);
    }
    // Rechecks the whole list once all outputs have their final values. The starting value of 1
    // would fail if a call left r untouched, and the 1 in the tolerance keeps it above zero for an
    // output of 0.
    for (auto* e : procedures) {
        double r = 1;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r, 0.0, 1e-9 * (1 + std::fabs(QX_ProcedureType::Real(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

// Assignment ordinals, targets and values of a report.
std::vector<std::string> Assignments(const qxrec::Report& r) {
    // One line for each assigned element, so a statement over an array yields several lines with
    // the same ordinal.
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

// Expected statements of the vapour model and of the model derived from it. Names are not unique
// across models: "QX_Eqn4[1]" is the polymer density here and the polymer enthalpy among the
// liquid constants, so the call identifier is what tells them apart.
const Statement kRigEnth{"Rig_enth_mol_vap[1]", 113458976, 0};
const Statement kRigDens{"Rig_dens_mol_vap[1]", 113459104, 0};
const Statement kPolEnth{"QX_Eqn3[1]", 113459232, 0};
const Statement kPolDens{"QX_Eqn4[1]", 113459360, 0};
const Statement kLocPar{"Loc_vapor_par[1]", 113459488, 1};
const Statement kLocEnth{"Loc_enth_mol_vap[1]", 113459616, 0};
const Statement kLocDens{"Loc_dens_mol_vap[1]", 113459744, 0};
const Statement kMolweight{"Rig_molweight[1]", 113459872, 0};
const Statement kRigEntr{"Rig_entr_mol_vap[1]", 113461344, 0};
const Statement kLocEntrPar{"Loc_entr_par[1]", 113461472, 1};
const Statement kLocEntr{"Loc_entr_mol_vap[1]", 113461600, 0};

// The vapour model's statements and the derived model's own, by option texts.
struct VaporCase {
    const char* propmode;
    const char* polymer;
    std::vector<Statement> vapor;
    // The statements the derived model adds after those of its base. The base model alone must
    // match the vapor list without them.
    std::vector<Statement> own;
};

// The polymer option changes the enthalpy and density statements and leaves the molecular weight
// and the entropy statement as they are. In local mode it changes nothing, as the last row shows
// with "Yes".
const VaporCase kVaporCases[] = {
    {"Rigorous", "No", {kRigEnth, kRigDens, kMolweight}, {kRigEntr}},
    {"rigorous", "no", {kRigEnth, kRigDens, kMolweight}, {kRigEntr}},
    {"Rigorous", "Yes", {kPolEnth, kPolDens, kMolweight}, {kRigEntr}},
    {"RIGOROUS", "maybe", {kPolEnth, kPolDens, kMolweight}, {kRigEntr}},  // anything but "No" is polymer
    {"Local", "No", {kLocPar, kLocEnth, kLocDens, kMolweight}, {kLocEntrPar, kLocEntr}},
    {"", "Yes", {kLocPar, kLocEnth, kLocDens, kMolweight}, {kLocEntrPar, kLocEntr}},  // no local polymer
};

// Runs the base and the derived model with the same options, so that any change the derivation
// makes to the base's statements or groups shows up.
TEST(VaporModels, StatementsCallIdsFlagsAndGroupsByOptions) {
    for (const VaporCase& c : kVaporCases) {
        const std::string label = std::string(c.propmode) + "/" + c.polymer;
        const std::vector<std::pair<std::string, std::string>> options = {{"PROPMODE", c.propmode},
                                                                          {"POLYMERPROP", c.polymer}};
        ModelRun<QX_PROPS_VAPOR> vapor(kComponents, options);
        ModelRun<QX_PROPS_VAP_ENTR> entr(kComponents, options);
        EXPECT_EQ(vapor.Statements(), c.vapor) << label;
        // The derived model must emit the base's list unchanged and then its own: three and one
        // statements for Rigorous, four and two for Local.
        std::vector<Statement> all = c.vapor;
        all.insert(all.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(entr.Statements(), all) << label;
        ExpectProceduresSolved(vapor.Procedures(), label);
        ExpectProceduresSolved(entr.Procedures(), label);
        // The option test in the first group, the molecular weight in the second, and the derived
        // model's own statements in the group after them.
        qxrec::Report rv = vapor.session.Finish();
        qxrec::Report re = entr.session.Finish();
        for (const qxrec::Report* r : {&rv, &re}) {
            EXPECT_TRUE(r->twin) << label << ": " << r->twinDetail;
            EXPECT_EQ(r->missingElements, 0) << label;
        }
        EXPECT_EQ(rv.equationCount, static_cast<int32_t>(c.vapor.size())) << label;
        EXPECT_EQ(re.equationCount, static_cast<int32_t>(all.size())) << label;
        // The sizes are asserted before the loop because it indexes both reports by k.
        ASSERT_EQ(re.equations.size(), all.size()) << label;
        ASSERT_EQ(rv.equations.size(), c.vapor.size()) << label;
        for (size_t k = 0; k < all.size(); ++k) {
            // The molecular weight is the last base statement, so its position marks the border
            // between groups. With three base statements, k = 0 and 1 give group 1, k = 2 gives
            // group 2 and k = 3 gives group 3. With four, the molecular weight is at k = 3 and the
            // two entropy statements at 4 and 5 are in group 3.
            const int32_t group = k + 1 < c.vapor.size() ? 1 : k + 1 == c.vapor.size() ? 2 : 3;
            EXPECT_EQ(re.equations[k].group, group) << label << " " << re.equations[k].name;
            // The base model's report is shorter; where it has an equation, the group must be the
            // same as in the derived model.
            if (k < rv.equations.size()) {
                EXPECT_EQ(rv.equations[k].group, group) << label << " " << rv.equations[k].name;
            }
        }
    }
}

// An argument list as the report shows it.
std::string Join(std::vector<std::string> head, const std::vector<std::string>& middle,
                 const std::vector<std::string>& tail) {
    // The first list is taken by value so that the others can be appended to it. Empty lists add
    // nothing, not even a comma: {"T", "P"}, {} and {"ZMOMC"} give "T, P, ZMOMC".
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), tail.begin(), tail.end());
    std::string out;
    for (auto& s : head) out += (out.empty() ? "" : ", ") + s;
    return out;
}

TEST(VaporModels, ProcedureArgumentsFollowTheComponentsAndSegments) {
    // An empty component list gives arrays of size 0; segments size the polymer flows. The entropy
    // of a polymer vapour takes no polymer attribute.
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, kComponents}) {
        // PROPMODE is not set, so its default of Rigorous applies and the polymer statements are
        // used.
        ModelRun<QX_PROPS_VAP_ENTR> run(names, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}});
        qxrec::Report r = run.session.Finish();
        // Polymer enthalpy, polymer density, molecular weight and entropy. The number does not
        // depend on the component list.
        ASSERT_EQ(r.equations.size(), 4u);
        std::vector<std::string> y;
        for (auto& n : names) y.push_back("Y(\"" + n + "\")");
        // The text "S1,S2" becomes two segments, and each gives one SFLOWC element between ZMOMC
        // and SMOMC.
        const std::string polymer = Join({"T", "P"}, y, {"ZMOMC", "SFLOWC(\"S1\")", "SFLOWC(\"S2\")", "SMOMC"});
        EXPECT_EQ(r.equations[0].infix, "procedure output H of " + polymer);
        EXPECT_EQ(r.equations[1].infix, "procedure output RHO of " + polymer);
        // The molecular weight takes the composition alone. Without components it has no argument
        // at all, and the report then drops the word "of" as well.
        EXPECT_EQ(r.equations[2].infix,
                  names.empty() ? "procedure output MW" : "procedure output MW of " + Join({}, y, {}));
        EXPECT_EQ(r.equations[3].infix, "procedure output S of " + Join({"T", "P"}, y, {}));
        EXPECT_TRUE(r.twin) << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0);
    }
}

TEST(VaporModels, DefaultsRunOnceThroughTheDerivation) {
    // Fourteen lines from thirteen statements, since the fraction default sets one element for
    // each of the two components. With equal shares each is 1/2.
    const std::vector<std::string> expected = {
        "1 GLOBALPROPMODE := Rigorous", "2 P_MAX := 500",         "3 P_MIN := 1e-05",     "4 T_MAX := 9726.85",
        "5 T_MIN := -253.15",           "6 PROPMODE := Rigorous", "7 T.LOWER := -253.15", "8 T.UPPER := 9726.85",
        "9 P.LOWER := 1e-05",           "10 P.UPPER := 500",      "11 Y(\"A\") := 0.5",   "11 Y(\"B\") := 0.5",
        "12 POLYMERPROP := No",         "13 SEGMENTS := {}"};
    ModelRun<QX_PROPS_VAPOR> vapor({"A", "B"}, {});
    ModelRun<QX_PROPS_VAP_ENTR> entr({"A", "B"}, {});
    // The entropy and its link keep their types' defaults.
    EXPECT_EQ(QX_ProcedureType::Real(*entr.model().S), 0.0);
    // Neither value comes from an assignment: S and DSID_ENTR do not appear in the expected list.
    EXPECT_EQ(QX_ProcedureType::Real(*entr.model().DSID_ENTR), 1.0);
    qxrec::Report rv = vapor.session.Finish();
    qxrec::Report re = entr.session.Finish();
    EXPECT_EQ(Assignments(rv), expected);
    // The derived model has no statement of its own: its base's run with the first number lowered.
    EXPECT_EQ(Assignments(re), expected);
    ASSERT_EQ(re.assignments.size(), rv.assignments.size());
    // Compares the two numbers kept with each assignment: a is one lower in the derived model than
    // in its base, while b is the same. The size check above makes the shared index valid.
    for (size_t k = 0; k < re.assignments.size(); ++k) {
        EXPECT_EQ(re.assignments[k].a + 1, rv.assignments[k].a) << k;
        EXPECT_EQ(re.assignments[k].b, rv.assignments[k].b) << k;
    }
    // A polymer vapour is rigorous whatever the flowsheet's mode; no component, no fraction.
    ModelRun<QX_PROPS_VAP_ENTR> polymer({}, {{"POLYMERPROP", "yes"}});
    const std::vector<std::string> a = Assignments(polymer.session.Finish());
    // Setting the polymer option, here in lower case, brings in a fourteenth assignment that the
    // default list lacks.
    EXPECT_EQ(a.back(), "14 PROPMODE := Rigorous");
    // The fraction statement assigns nothing without components, yet later statements keep their
    // ordinals, as the 14 above shows. The trailing space in the prefix limits the match to
    // ordinal 11 itself.
    for (auto& s : a) EXPECT_NE(s.substr(0, 3), "11 ") << s;
}

TEST(VaporModels, MembersThroughTheDerivation) {
    // The base's members, then the derived model's own, each registered once.
    ModelRun<QX_PROPS_VAP_ENTR> run({"A"}, {});
    std::vector<std::string> names;
    // Naming the data member directly in the loop keeps a report returned by value alive until the
    // loop ends. Routing it through a function call on the temporary could leave the loop with a
    // dangling reference.
    for (auto& m : run.session.Finish().members) names.push_back(m.name);
    // Eighteen members of the base come first and the two of the derived model last. An array such
    // as Y counts once, whatever its size, and the exact comparison would expose a member
    // registered twice.
    EXPECT_EQ(names, (std::vector<std::string>{"GLOBALPROPMODE",
                                               "P_MAX",
                                               "P_MIN",
                                               "T_MAX",
                                               "T_MIN",
                                               "PROPMODE",
                                               "T",
                                               "P",
                                               "Y",
                                               "H",
                                               "RHO",
                                               "MW",
                                               "DSID",
                                               "POLYMERPROP",
                                               "SEGMENTS",
                                               "ZMOMC",
                                               "SFLOWC",
                                               "SMOMC",
                                               "S",
                                               "DSID_ENTR"}));
}

TEST(VaporModels, Ancestry) {
    // Ancestry needs neither components nor a run, so plain local objects are enough.
    QX_PROPS_VAP_ENTR entr;
    QX_PROPS_VAPOR vapor;
    // The derived model answers to its own identifier and to its base's, in upper or lower case. A
    // tab separates the name from the version.
    for (const char* id : {"Model PROPS_VAP_ENTR\tV8.0", "model props_vap_entr\tv8.0", "Model PROPS_VAPOR\tV8.0",
                           "MODEL PROPS_VAPOR\tV8.0"})
        EXPECT_TRUE(entr.ContainerDerivesFrom(id)) << id;
    EXPECT_FALSE(entr.ContainerDerivesFrom("Model PROPS_LIQUID\tV8.0"));
    EXPECT_TRUE(vapor.ContainerDerivesFrom("model props_vapor\tv8.0"));
    // The relation runs one way: a base does not derive from its descendant.
    EXPECT_FALSE(vapor.ContainerDerivesFrom("Model PROPS_VAP_ENTR\tV8.0"));
    // Unlike the ancestry test, this compares the text exactly, including case and the tab.
    EXPECT_STREQ(entr.QX_DefaultDESCRIPTION(), "Model PROPS_VAP_ENTR\tV8.0");
}

// Statements of the liquid model with entropy. "Rig_molweight[1]" appears in the vapour list too,
// but with call identifier 113459872 instead of 113455968.
const Statement kLRigEnth{"Rig_enth_mol_liq[1]", 113455200, 0};
const Statement kLRigDens{"Rig_dens_mol_liq[1]", 113455328, 0};
const Statement kLRigEntr{"Rig_entr_mol_liq[1]", 113455456, 0};
const Statement kLPolEnth{"QX_Eqn4[1]", 113455584, 0};
const Statement kLPolDens{"QX_Eqn5[1]", 113455712, 0};
const Statement kLPolEntr{"QX_Eqn6[1]", 113455840, 0};
const Statement kLMolweight{"Rig_molweight[1]", 113455968, 0};
const Statement kLLocPar{"Loc_Params[1]", 113456160, 1};
const Statement kLLocEntrPar{"Loc_entr_par[1]", 113456288, 1};
const Statement kLLocEnth{"Loc_enth_mol_liq[1]", 113456416, 0};
const Statement kLLocDensMass{"Loc_dens_mass_liq[1]", 113456544, 0};
const Statement kLLocMolweight{"Loc_molweight[1]", 113456672, 0};
const Statement kLLocEntr{"Loc_entr_mol_liq[1]", 113456864, 0};

// The liquid model with entropy: its equations in order, the density relation at its place.
struct LiquidEntropyCase {
    const char* propmode;
    const char* polymer;
    // Names of all equations in report order, including the density relation, which is not a
    // procedure and so is missing from the statements below.
    std::vector<std::string> equations;
    std::vector<Statement> statements;
};

// The density relation comes last in the rigorous cases. In the local case it stands between the
// molecular weight and the entropy evaluation, and both parameter statements precede the
// evaluations that use their links.
const LiquidEntropyCase kLiquidEntropyCases[] = {
    {"rigorous",
     "No",
     {"Rig_enth_mol_liq[1]", "Rig_dens_mol_liq[1]", "Rig_entr_mol_liq[1]", "Rig_molweight[1]", "Rig_dens_mass_liq"},
     {kLRigEnth, kLRigDens, kLRigEntr, kLMolweight}},
    {"Rigorous",
     "yes",
     {"QX_Eqn4[1]", "QX_Eqn5[1]", "QX_Eqn6[1]", "Rig_molweight[1]", "Rig_dens_mass_liq"},
     {kLPolEnth, kLPolDens, kLPolEntr, kLMolweight}},
    {"Local",
     "No",
     {"Loc_Params[1]", "Loc_entr_par[1]", "Loc_enth_mol_liq[1]", "Loc_dens_mass_liq[1]", "Loc_molweight[1]",
      "Loc_dens_mol_liq", "Loc_entr_mol_liq[1]"},
     {kLLocPar, kLLocEntrPar, kLLocEnth, kLLocDensMass, kLLocMolweight, kLLocEntr}},
};

// All of this model's equations share group 1, where the derived vapour model spreads its
// equations over three.
TEST(LiquidEntropyModel, StatementsCallIdsFlagsAndGroupsByOptions) {
    for (const LiquidEntropyCase& c : kLiquidEntropyCases) {
        const std::string label = std::string(c.propmode) + "/" + c.polymer;
        ModelRun<QX_PROPS_LIQ_ENTR> run(kComponents, {{"PROPMODE", c.propmode}, {"POLYMERPROP", c.polymer}});
        EXPECT_EQ(run.Statements(), c.statements) << label;
        ExpectProceduresSolved(run.Procedures(), label);
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.equationCount, static_cast<int32_t>(c.equations.size())) << label;
        std::vector<std::string> names;
        for (auto& e : r.equations) {
            names.push_back(e.name);
            EXPECT_EQ(e.group, 1) << label << " " << e.name;
            // Procedure names end in an index such as "[1]" and the relation's name does not, so a
            // missing bracket identifies it. The same expression serves under both names; it is
            // zero, for example, at RHOM = 1000, MW = 20 and RHO = 50.
            if (e.name.find('[') == std::string::npos) {  // the density relation
                EXPECT_EQ(e.infix, "((RHOM / MW) - RHO)") << label;
            }
        }
        EXPECT_EQ(names, c.equations) << label;
    }
}

TEST(LiquidEntropyModel, EntropyArgumentsDefaultsAndAncestry) {
    ModelRun<QX_PROPS_LIQ_ENTR> local({"A", "B"}, {{"PROPMODE", "Local"}});
    EXPECT_EQ(QX_ProcedureType::Real(*local.model().S), 0.0);
    EXPECT_EQ(QX_ProcedureType::Real(*local.model().DSID_ENTR), 1.0);
    qxrec::Report r = local.session.Finish();
    // The local row of the table above gives seven equations; the entropy parameter is at index 1
    // and the entropy evaluation at index 6.
    ASSERT_EQ(r.equations.size(), 7u);
    EXPECT_EQ(r.equations[1].infix, "procedure output DSID_ENTR of T, P, X(\"A\"), X(\"B\")");
    // The local entropy takes its own link and no liquid number.
    EXPECT_EQ(r.equations[6].infix, "procedure output S of T, X(\"A\"), X(\"B\"), DSID_ENTR");
    // Assignment 6 still records the default of Rigorous although the user set Local. The seven
    // local equations show that the user's value is the one that took effect.
    EXPECT_EQ(Assignments(r),
              (std::vector<std::string>{"1 GLOBALPROPMODE := Rigorous", "2 P_MAX := 500", "3 P_MIN := 1e-05",
                                        "4 T_MAX := 9726.85", "5 T_MIN := -253.15", "6 PROPMODE := Rigorous",
                                        "7 T.LOWER := -253.15", "8 T.UPPER := 9726.85", "9 P.LOWER := 1e-05",
                                        "10 P.UPPER := 500", "11 X(\"A\") := 0.5", "11 X(\"B\") := 0.5",
                                        "12 POLYMERPROP := No", "13 SEGMENTS := {}"}));
    QX_PROPS_LIQ_ENTR m;
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_liq_entr\tv8.0"));
    // Despite the similar name, this model does not have PROPS_LIQUID as an ancestor, in contrast
    // to the vapour pair.
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_LIQUID\tV8.0"));
}

}  // namespace
