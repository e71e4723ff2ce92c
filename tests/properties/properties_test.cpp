// The liquid, liquid-on-references and solid property models: their statements under each option,
// call identifiers and flags, groups, the twin rule, their defaults, and residuals that vanish at
// what the stand-in property libraries return.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// What a procedure statement handed to the host.
struct Statement {
    std::string name;
    int32_t callId;
    int32_t flag;
    bool operator==(const Statement&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Statement& s) {
    return os << s.name << " " << s.callId << " " << s.flag;
}

// A run of a model of type T: components, user values, an optional binding, the host sequence.
template <class T>
struct ModelRun {
    ModelRun(const std::vector<std::string>& components, std::vector<std::pair<std::string, std::string>> values,
             const std::function<void(T&)>& bind = {})
        : session(Make<T>) {
        if (bind) bind(model());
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
    T& model() { return static_cast<T&>(session.Container()); }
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

// The liquid statements by option texts, for the own-variable model and the reference model.
struct LiquidCase {
    const char* propmode;
    const char* polymer;
    std::vector<Statement> liquid;
    std::vector<Statement> ext;
    const char* relation;
};

const LiquidCase kLiquidCases[] = {
    {"Rigorous",
     "No",
     {{"Rig_enth_mol_liq[1]", 112799680, 0}, {"Rig_dens_mol_liq[1]", 112799808, 0}, {"Rig_molweight[1]", 112800192, 0}},
     {{"Rig_enth_mol_liq[1]", 113451808, 0}, {"Rig_dens_mol_liq[1]", 113451936, 0}, {"Rig_molweight[1]", 113452320, 0}},
     "Rig_dens_mass_liq"},
    {"rIGOROUS",
     "no",
     {{"Rig_enth_mol_liq[1]", 112799680, 0}, {"Rig_dens_mol_liq[1]", 112799808, 0}, {"Rig_molweight[1]", 112800192, 0}},
     {{"Rig_enth_mol_liq[1]", 113451808, 0}, {"Rig_dens_mol_liq[1]", 113451936, 0}, {"Rig_molweight[1]", 113452320, 0}},
     "Rig_dens_mass_liq"},
    {"Rigorous",
     "Yes",
     {{"QX_Eqn3[1]", 112799936, 0}, {"QX_Eqn4[1]", 112800064, 0}, {"Rig_molweight[1]", 112800192, 0}},
     {{"QX_Eqn3[1]", 113452064, 0}, {"QX_Eqn4[1]", 113452192, 0}, {"Rig_molweight[1]", 113452320, 0}},
     "Rig_dens_mass_liq"},
    {"Local",
     "Yes",  // no polymer variant locally
     {{"Loc_Params[1]", 112800384, 1},
      {"Loc_enth_mol_liq[1]", 112800512, 0},
      {"Loc_dens_mass_liq[1]", 112800640, 0},
      {"Loc_molweight[1]", 112800768, 0}},
     {{"Loc_Params[1]", 113452512, 1},
      {"Loc_enth_mol_liq[1]", 113452640, 0},
      {"Loc_dens_mass_liq[1]", 113452768, 0},
      {"Loc_molweight[1]", 113452896, 0}},
     "Loc_dens_mol_liq"},
    {"Equation",
     "No",  // anything but "Rigorous" is local
     {{"Loc_Params[1]", 112800384, 1},
      {"Loc_enth_mol_liq[1]", 112800512, 0},
      {"Loc_dens_mass_liq[1]", 112800640, 0},
      {"Loc_molweight[1]", 112800768, 0}},
     {{"Loc_Params[1]", 113452512, 1},
      {"Loc_enth_mol_liq[1]", 113452640, 0},
      {"Loc_dens_mass_liq[1]", 113452768, 0},
      {"Loc_molweight[1]", 113452896, 0}},
     "Loc_dens_mol_liq"},
};

// The holder's temperature, pressure and composition that the reference model is bound to.
struct Holder {
    explicit Holder(const std::vector<std::string>& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        x.SetDim(components);
    }
    void Bind(QX_PROPS_LIQUID_EXT& m) {
        m.T.ExternalBind(&t);
        m.P.ExternalBind(&p);
        m.X.ExternalBind(&x);
    }
    QX_STRINGSET components;
    QX_TEMPERATURE t;
    QX_PRESSURE p;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> x;
};

// The procedure equations' residuals at the values the procedures return: each output is set to
// what its procedure gives (in emission order, so the local model's link feeds the evaluations),
// after which every residual vanishes.
void ExpectProceduresSolved(const std::vector<QX_ProcedureEquationType*>& procedures, const std::string& label) {
    for (auto* e : procedures) {
        QX_ProcedureType* proc = e->ProcedureEquation();
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << label;
        double r = 0;
        int32_t count = 0;
        ASSERT_EQ(proc->Residuals(&r, count), 0) << label << " " << e->Name();
        QX_ProcedureType::SetCurrentValue(*out, QX_ProcedureType::Real(*out) - r);
    }
    for (auto* e : procedures) {
        double r = 1;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r, 0.0, 1e-9 * (1 + std::fabs(QX_ProcedureType::Real(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

TEST(LiquidModels, StatementsCallIdsFlagsAndGroupsByOptions) {
    for (const LiquidCase& c : kLiquidCases) {
        const std::string label = std::string(c.propmode) + "/" + c.polymer;
        const std::vector<std::pair<std::string, std::string>> options = {{"PROPMODE", c.propmode},
                                                                          {"POLYMERPROP", c.polymer}};
        Holder holder(kComponents);
        ModelRun<QX_PROPS_LIQUID> own(kComponents, options);
        ModelRun<QX_PROPS_LIQUID_EXT> ext(kComponents, options, [&](QX_PROPS_LIQUID_EXT& m) { holder.Bind(m); });
        EXPECT_EQ(own.Statements(), c.liquid) << label;
        EXPECT_EQ(ext.Statements(), c.ext) << label;
        for (qxrec::Report r : {own.session.Finish(), ext.session.Finish()}) {
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
            EXPECT_EQ(r.equationCount, static_cast<int32_t>(c.liquid.size()) + 1) << label;
            ASSERT_EQ(r.equations.size(), c.liquid.size() + 1) << label;
            for (auto& e : r.equations) EXPECT_EQ(e.group, 1) << label << " " << e.name;
            // The density relation comes last: RHOM / MW - RHO.
            EXPECT_EQ(r.equations.back().name, c.relation) << label;
            EXPECT_EQ(r.equations.back().infix, "((RHOM / MW) - RHO)") << label;
        }
    }
}

TEST(LiquidModels, ProcedureArgumentsFollowTheComponentsAndSegments) {
    // An empty component list and empty segments give arrays of size 0; segments size the flows.
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, kComponents}) {
        ModelRun<QX_PROPS_LIQUID> run(names, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}});
        qxrec::Report r = run.session.Finish();
        ASSERT_EQ(r.equations.size(), 4u);
        const std::string inputs = "T, P, " + [&] {
            std::string s;
            for (auto& n : names) s += "X(\"" + n + "\"), ";
            return s;
        }() + "ZMOMC, SFLOWC(\"S1\"), SFLOWC(\"S2\"), SMOMC";
        EXPECT_EQ(r.equations[0].infix, "procedure output H of " + inputs);
        EXPECT_EQ(r.equations[1].infix, "procedure output RHO of " + inputs);
        EXPECT_TRUE(r.twin) << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0);
    }
}

// Assignment ordinals and values of a report, as "ordinal target := value".
std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

TEST(LiquidModels, DefaultsAndThePolymerLiquidIsRigorous) {
    ModelRun<QX_PROPS_LIQUID> plain({"A", "B"}, {});
    EXPECT_EQ(Assignments(plain.session.Finish()),
              (std::vector<std::string>{"1 GLOBALPROPMODE := Rigorous", "2 P_MAX := 500", "3 P_MIN := 1e-05",
                                        "4 T_MAX := 9726.85", "5 T_MIN := -253.15", "6 PROPMODE := Rigorous",
                                        "7 T.LOWER := -253.15", "8 T.UPPER := 9726.85", "9 P.LOWER := 1e-05",
                                        "10 P.UPPER := 500", "11 X(\"A\") := 0.5", "11 X(\"B\") := 0.5",
                                        "12 POLYMERPROP := No", "13 SEGMENTS := {}"}));
    // The polymer stream's lower-case "yes" makes the property mode rigorous.
    ModelRun<QX_PROPS_LIQUID> polymer({"A"}, {{"POLYMERPROP", "yes"}});
    const std::vector<std::string> a = Assignments(polymer.session.Finish());
    EXPECT_EQ(a.back(), "14 PROPMODE := Rigorous");
    // No component: no composition default (and no division by zero).
    ModelRun<QX_PROPS_LIQUID> none({}, {});
    for (auto& s : Assignments(none.session.Finish())) EXPECT_NE(s.substr(0, 3), "11 ") << s;
}

TEST(LiquidModels, ProcedureResidualsVanishAtTheLibraryValues) {
    for (const LiquidCase& c : kLiquidCases) {
        const std::string label = std::string(c.propmode) + "/" + c.polymer;
        ModelRun<QX_PROPS_LIQUID> run(kComponents, {{"PROPMODE", c.propmode}, {"POLYMERPROP", c.polymer}});
        ExpectProceduresSolved(run.Procedures(), label);
        if (c.liquid.back().name == "Rig_molweight[1]") {
            // The mixture's molecular weight at equal fractions of water, methane and ethane.
            EXPECT_NEAR(QX_ProcedureType::Real(*run.model().MW), (18.015 + 16.043 + 30.070) / 3, 1e-3) << label;
        }
    }
}

TEST(LiquidExtModel, WorksOnTheHoldersVariables) {
    Holder holder(kComponents);
    ModelRun<QX_PROPS_LIQUID_EXT> run(kComponents, {}, [&](QX_PROPS_LIQUID_EXT& m) { holder.Bind(m); });
    // The procedures read the holder's variables.
    auto procedures = run.Procedures();
    ASSERT_EQ(procedures.size(), 3u);
    ExpectProceduresSolved(procedures, "bound");
    // The defaults went to the holder's bounds and fractions, found by component name.
    EXPECT_DOUBLE_EQ((*holder.x)("METHANE").v(), 1.0 / 3);
    qxrec::Report r = run.session.Finish();
    const std::vector<std::string> a = Assignments(r);
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::LOWER).Real(), 1e-5);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::UPPER).Real(), 500);
    EXPECT_EQ(std::count_if(a.begin(), a.end(), [](auto& s) { return s.substr(0, 3) == "11 "; }), 3);
    EXPECT_TRUE(r.twin) << r.twinDetail;
}

TEST(LiquidExtModel, UnboundOrIncompleteReferencesSendOnlyTheDensityRelation) {
    // The holder's composition lacks ETHANE, which this model's component list has.
    Holder partial({"WATER", "METHANE"});
    ModelRun<QX_PROPS_LIQUID_EXT> incomplete(kComponents, {}, [&](QX_PROPS_LIQUID_EXT& m) { partial.Bind(m); });
    ModelRun<QX_PROPS_LIQUID_EXT> unbound(kComponents, {{"PROPMODE", "Local"}});
    for (qxrec::Report r : {incomplete.session.Finish(), unbound.session.Finish()}) {
        EXPECT_TRUE(r.twin) << r.twinDetail;
        ASSERT_EQ(r.equations.size(), 1u);
        EXPECT_EQ(r.equations[0].infix, "((RHOM / MW) - RHO)");
        EXPECT_EQ(r.missingElements, 0);
    }
    // The fractions the holder has still get their default.
    EXPECT_DOUBLE_EQ((*partial.x)("WATER").v(), 1.0 / 3);
}

TEST(SolidModel, ThreeRigorousStatementsInOwnGroupsWhateverTheMode) {
    for (const char* mode : {"Rigorous", "Local"}) {
        ModelRun<QX_PROPS_SOLID> run(kComponents, {{"PROPMODE", mode}});
        EXPECT_EQ(run.Statements(), (std::vector<Statement>{{"Rig_enth_mol_sol[1]", 112797184, 0},
                                                            {"Rig_dens_mol_sol[1]", 112797312, 0},
                                                            {"Rig_molweight[1]", 112797440, 0}}))
            << mode;
        ExpectProceduresSolved(run.Procedures(), mode);
        EXPECT_TRUE(run.model().ContainerDerivesFrom("model props_solid\tv8.0"));
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << r.twinDetail;
        EXPECT_EQ(r.equationCount, 3);
        ASSERT_EQ(r.equations.size(), 3u);
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(r.equations[static_cast<size_t>(k)].group, k + 1) << mode;
        EXPECT_EQ(Assignments(r).back(), "11 X(\"ETHANE\") := 0.3333333333333333");
    }
}

}  // namespace
