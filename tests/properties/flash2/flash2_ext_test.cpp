// The two-phase flash model on its holder's variables: its members and reference kinds, its
// defaults (the holder's bounds, no compositions), its statements next to the plain model's for
// every option combination (the same equations under its own call identifiers), the token trees of
// the equations that now read the holder's variables, residuals that vanish at a consistent state of
// the holder, and what it sends while references are unbound or incomplete.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "../fixture.h"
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

using Values = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

const Names kComponents = {"WATER", "METHANE", "ETHANE"};

// The holder's members that the reference model is bound to, placed under names of their own so
// that the trace tells them from the model's: HOLDER_T, HOLDER_X("A") and so on.
struct Holder {
    explicit Holder(const Names& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        x.SetDim(components);
        y.SetDim(components);
        for (auto [object, name] : Named()) object->Place(nullptr, name);
    }
    // Binds every reference but the one named except.
    void Bind(QX_PROPS_FLASH2_EXT& m, const std::string& except = "") {
        auto bind = [&](auto& reference, auto& member, const char* name) {
            if (except != name) reference.ExternalBind(&member);
        };
        bind(m.EFFTYPE, efftype, "EFFTYPE");
        bind(m.HL, hl, "HL");
        bind(m.HV, hv, "HV");
        bind(m.LF, lf, "LF");
        bind(m.MWV, mwv, "MWV");
        bind(m.P, p, "P");
        bind(m.RHOV, rhov, "RHOV");
        bind(m.T, t, "T");
        bind(m.VF, vf, "VF");
        bind(m.X, x, "X");
        bind(m.Y, y, "Y");
    }
    // The member named after the flash's reference, e.g. "T" or "EFFTYPE"; null for other names.
    QX_VarParamProp* Find(const std::string& reference) {
        for (auto [object, name] : Named())
            if (name == "HOLDER_" + reference) return dynamic_cast<QX_VarParamProp*>(object);
        return nullptr;
    }
    std::vector<std::pair<QX_Containable*, std::string>> Named() {
        return {{&efftype, "HOLDER_EFFTYPE"}, {&hl, "HOLDER_HL"}, {&hv, "HOLDER_HV"},     {&lf, "HOLDER_LF"},
                {&mwv, "HOLDER_MWV"},         {&p, "HOLDER_P"},   {&rhov, "HOLDER_RHOV"}, {&t, "HOLDER_T"},
                {&vf, "HOLDER_VF"},           {&x, "HOLDER_X"},   {&y, "HOLDER_Y"}};
    }
    QX_STRINGSET components;
    QX_EFFICTYPE efftype;
    QX_ENTH_MOL_LIQ hl;
    QX_ENTH_MOL_VAP hv;
    QX_LIQFRACTION lf;
    QX_MOLWEIGHT mwv;
    QX_PRESSURE p;
    QX_DENS_MOL_VAP rhov;
    QX_TEMPERATURE t;
    QX_VAPFRACTION vf;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> x;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> y;
};

// A flash model of type T through the host sequence. The reference model is bound to its holder
// (unless told otherwise, or but for the reference named unbound); a value for one of its eleven
// reference names goes to the holder's member.
template <class T>
struct Run {
    static constexpr bool kExt = std::is_same_v<T, QX_PROPS_FLASH2_EXT>;

    Run(const Names& components, const Values& values, bool bind = true, const Names& holderComponents = {},
        const std::string& unbound = "")
        : holder(holderComponents.empty() ? components : holderComponents), session(Make<T>) {
        if constexpr (kExt) {
            if (bind) holder.Bind(model(), unbound);
        }
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            auto* target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (target == nullptr && kExt) target = holder.Find(path);
            if (target == nullptr) target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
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
    // The statements in emission order: a plain equation by its name, a procedure statement by its
    // label, call identifier (hexadecimal) and, when set, its equation flag; a statement repeated per
    // component or made of several output elements appears once.
    Names Statements() {
        Names out;
        auto procedures = Procedures();
        size_t next = 0;
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            std::string s = e.name.substr(0, e.name.find('['));
            if (e.procedure && next < procedures.size()) {
                const QX_ProcedureEquationType* p = procedures[next++];
                char id[16];
                std::snprintf(id, sizeof id, "#%X", static_cast<unsigned>(p->CallId()));
                s += id;
                if (p->TearFlag() != 0) s += "/" + std::to_string(p->TearFlag());
            }
            if (out.empty() || out.back() != s) out.push_back(s);
        }
        return out;
    }
    Holder holder;
    qxrec::Session session;
};

using Plain = Run<QX_PROPS_FLASH2>;
using Ext = Run<QX_PROPS_FLASH2_EXT>;

// Assignment ordinals, targets, values and kinds of a report.
Names Assignments(const qxrec::Report& r) {
    Names out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value + " [" + a.kind + "]");
    return out;
}

std::string Label(const Values& options) {
    std::string s;
    for (auto& [k, v] : options) s += k + "=" + v + " ";
    return s.empty() ? "defaults" : s;
}

// A text with the holder's prefix taken out of every variable name: the plain model's spelling.
std::string Unprefixed(std::string s) {
    for (size_t at; (at = s.find("HOLDER_")) != std::string::npos;) s.erase(at, 7);
    return s;
}

TEST(Flash2ExtMembers, OrderKindsDescriptionsAndSizing) {
    Ext run({"A", "B", "C"}, {{"SEGMENTS", "S1,S2"}});
    QX_PROPS_FLASH2_EXT& m = run.model();
    // Only the own arrays are sized; the compositions are the holder's.
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.Z, &*m.EFF, &*m.YIN, &*m.RESID, &*m.K})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash2_ext\tV8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2\tV8.0"));  // a sibling, not a derived type

    // What each reference names to the host.
    for (QX_ExternalBase* r :
         std::initializer_list<QX_ExternalBase*>{&m.HL, &m.HV, &m.LF, &m.MWV, &m.P, &m.RHOV, &m.T, &m.VF})
        EXPECT_STREQ(r->ExternalTypeName(), QX_REALVARIABLE::QX_ContainerId());
    EXPECT_STREQ(m.EFFTYPE.ExternalTypeName(), QX_STRINGPARAMETER::QX_ContainerId());
    EXPECT_STREQ(m.X.ExternalTypeName(), QX_Matrix::QX_ContainerId());
    EXPECT_STREQ(m.Y.ExternalTypeName(), QX_Matrix::QX_ContainerId());

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    // Name, type, description (none when absent).
    const std::vector<Names> expected = {
        {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "QX_Global<QX_FLASHSMOOTHTOL>", "Global tolerance for SmoothEquation flash"},
        {"GLOBALPROPDAMPING", "QX_Global<QX_ONOFF>", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "QX_Global<QX_PROPERTYMODE>", "Global property mode"},
        {"P_MAX", "QX_Global<QX_REALPARAMETER>", "Pressure upper limit (bar)"},
        {"P_MIN", "QX_Global<QX_REALPARAMETER>", "Pressure lower limit (bar)"},
        {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)"},
        {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)"},
        {"EFFTYPE", "QX_External<QX_EFFICTYPE>"},
        {"HL", "QX_External<QX_ENTH_MOL_LIQ>"},
        {"HV", "QX_External<QX_ENTH_MOL_VAP>"},
        {"LF", "QX_External<QX_LIQFRACTION>"},
        {"MWV", "QX_External<QX_MOLWEIGHT>"},
        {"P", "QX_External<QX_PRESSURE>"},
        {"RHOV", "QX_External<QX_DENS_MOL_VAP>"},
        {"T", "QX_External<QX_TEMPERATURE>"},
        {"VF", "QX_External<QX_VAPFRACTION>"},
        {"X", "QX_External<" + fractions + " >"},
        {"Y", "QX_External<" + fractions + " >"},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"VALIDPHASES", "QX_STRINGPARAMETER"},
        {"Z", fractions},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"H", "QX_ENTH_MOL"},
        {"RHOL", "QX_DENS_MOL_LIQ"},
        {"MWL", "QX_MOLWEIGHT"},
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
    };
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(r.id, "Model PROPS_FLASH2_EXT\tV8.0");
    ASSERT_EQ(r.members.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const qxrec::MemberReport& got = r.members[k];
        EXPECT_EQ(got.name, expected[k][0]) << k;
        EXPECT_EQ(got.type, expected[k][1]) << got.name;
        EXPECT_EQ(got.nullDescription, expected[k].size() == 2) << got.name;
        if (expected[k].size() == 3) {
            EXPECT_EQ(got.description, expected[k][2]) << got.name;
        }
        EXPECT_EQ(got.direction, 0) << got.name;
    }

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH2_EXT(false);
    EXPECT_TRUE(bare->Members().empty());
    delete bare;

    // The wrappers over the type name it and make it registered.
    QX_External<QX_PROPS_FLASH2_EXT> external;
    EXPECT_STREQ(external.ExternalTypeName(), "Model PROPS_FLASH2_EXT\tV8.0");
    QX_Virtual<QX_PROPS_FLASH2_EXT> replaceable;
    EXPECT_STREQ(replaceable.VirtualBaseType(), "Model PROPS_FLASH2_EXT\tV8.0");
    auto* made = dynamic_cast<QX_PROPS_FLASH2_EXT*>(replaceable.NewDefaultVirtual());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Members().size(), 43u);
    delete made;
}

TEST(Flash2ExtDefaults, StatementsInOrderThroughTheReferences) {
    Ext run({"A", "B"}, {});
    EXPECT_EQ(Assignments(run.session.Finish()), (Names{"1 GLOBALFLASHBASIS := Equation [text]",
                                                        "2 GLOBALFLASHSMOOTHTOL := 1e-06 [real]",
                                                        "3 GLOBALPROPDAMPING := Off [text]",
                                                        "4 GLOBALPROPMODE := Rigorous [text]",
                                                        "5 P_MAX := 500 [real]",
                                                        "6 P_MIN := 1e-05 [real]",
                                                        "7 T_MAX := 9726.85 [real]",
                                                        "8 T_MIN := -253.15 [real]",
                                                        "9 PROPMODE := Rigorous [text]",
                                                        "10 FLASHBASIS := Equation [text]",
                                                        "11 PROPDAMPING := Off [text]",
                                                        "12 FLASHSMOOTHTOL := 1e-06 [real]",
                                                        "13 VALIDPHASES := Vapor-Liquid [text]",
                                                        "14 HOLDER_T.LOWER := -253.15 [real]",
                                                        "15 HOLDER_T.UPPER := 9726.85 [real]",
                                                        "16 HOLDER_P.LOWER := 1e-05 [real]",
                                                        "17 HOLDER_P.UPPER := 500 [real]",
                                                        "18 VFR.LOWER := -1 [integer]",
                                                        "19 VFR.UPPER := 2 [integer]",
                                                        "20 EFF(\"A\").SPEC := 4 [spec]",
                                                        "20 EFF(\"B\").SPEC := 4 [spec]",
                                                        "21 EFF(\"A\") := 1 [real]",
                                                        "21 EFF(\"B\") := 1 [real]",
                                                        "22 RESID(\"A\").SPEC := 4 [spec]",
                                                        "22 RESID(\"B\").SPEC := 4 [spec]",
                                                        "23 RESID(\"A\") := 0 [real]",
                                                        "23 RESID(\"B\") := 0 [real]",
                                                        "24 POLYMERPROP := No [text]",
                                                        "25 SEGMENTS := {} [set]"}));
    // The holder's temperature and pressure carry the flowsheet's limits.
    EXPECT_DOUBLE_EQ(run.holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(run.holder.t.Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_DOUBLE_EQ(run.holder.p.Attribute(QX_Attr::LOWER).Real(), 1e-5);
    EXPECT_DOUBLE_EQ(run.holder.p.Attribute(QX_Attr::UPPER).Real(), 500);
}

TEST(Flash2ExtDefaults, FollowTheGlobalsAndThePolymerSetting) {
    // The options copy the flowsheet's settings; a polymer flash ends rigorous in any case of "Yes".
    Ext polymer({"A"}, {{"GLOBALPROPMODE", "Local"}, {"GLOBALFLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "yES"}});
    EXPECT_STREQ((*polymer.model().FLASHBASIS).v(), "ProcedurePH");
    const Names p = Assignments(polymer.session.Finish());
    EXPECT_EQ(p[8], "9 PROPMODE := Local [text]");
    EXPECT_EQ(p.back(), "26 PROPMODE := Rigorous [text]");
    Ext other({"A"}, {{"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "Maybe"}});
    EXPECT_STREQ((*other.model().PROPMODE).v(), "Local");

    // The sums read the holder's fractions; with no component they are 0 and no per-component
    // statement runs.
    Ext sums({"A", "B"}, {});
    QX_ProcedureType::SetCurrentValue((*sums.holder.y)("A"), 0.25);
    QX_ProcedureType::SetCurrentValue((*sums.holder.y)("B"), 0.5);
    QX_ProcedureType::SetCurrentValue((*sums.holder.x)("A"), 0.125);
    QX_ProcedureType::SetCurrentValue((*sums.holder.x)("B"), 0.125);
    EXPECT_DOUBLE_EQ(sums.model().Sigma113601768(), 0.75);
    EXPECT_DOUBLE_EQ(sums.model().Sigma113601992(), 0.25);
    Ext none({}, {});
    EXPECT_DOUBLE_EQ(none.model().Sigma113601768(), 0.0);
    EXPECT_DOUBLE_EQ(none.model().Sigma113601992(), 0.0);
    const Names n = Assignments(none.session.Finish());
    ASSERT_EQ(n.size(), 21u);
    EXPECT_EQ(n[18], "19 VFR.UPPER := 2 [integer]");
    EXPECT_EQ(n[19], "24 POLYMERPROP := No [text]");
}

// The option combinations of the plain model's branches, over three components.
const std::vector<Values>& OptionCases() {
    static const std::vector<Values> cases = {
        {},
        {{"FLASHBASIS", "EQUATION"}, {"PROPMODE", "rigorous"}, {"POLYMERPROP", "no"}, {"EFFTYPE", "Murphree"}},
        {{"FLASHBASIS", "smoothequation"}, {"POLYMERPROP", "Yes"}},
        {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}, {"SEGMENTS", "S1"}},
        {{"PROPMODE", "Local"}, {"POLYMERPROP", "Yes"}},
        {{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "On"}},
        {{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}},
        {{"FLASHBASIS", "ProcedurePH"}, {"POLYMERPROP", "Yes"}},
        {{"FLASHBASIS", "ProcedurePV"}},
        {{"FLASHBASIS", "ProcedurePV"}, {"POLYMERPROP", "Yes"}},
        {{"FLASHBASIS", "ProcedureTV"}},
        {{"FLASHBASIS", "ProcedureTV"}, {"POLYMERPROP", "Yes"}},
        {{"FLASHBASIS", "Procedure"}},
        {{"FLASHBASIS", "PROCEDURE"}, {"POLYMERPROP", "maybe"}},
        {{"FLASHBASIS", "Bogus"}},
    };
    return cases;
}

// The plain model's statements with every call identifier moved by 0x2A00.
Names Shifted(const Names& statements) {
    Names out;
    for (const std::string& s : statements) {
        const size_t hash = s.find('#');
        if (hash == std::string::npos) {
            out.push_back(s);
            continue;
        }
        const size_t end = s.find('/', hash);
        const unsigned long id = std::stoul(s.substr(hash + 1, end - hash - 1), nullptr, 16) + 0x2A00;
        char text[16];
        std::snprintf(text, sizeof text, "#%lX", id);
        out.push_back(s.substr(0, hash) + text + (end == std::string::npos ? "" : s.substr(end)));
    }
    return out;
}

TEST(Flash2ExtEquations, ThePlainModelsEquationsUnderItsOwnCallIdentifiers) {
    for (const Values& options : OptionCases()) {
        const std::string label = Label(options);
        Plain plain(kComponents, options);
        Ext ext(kComponents, options);
        EXPECT_EQ(ext.Statements(), Shifted(plain.Statements())) << label;
        qxrec::Report p = plain.session.Finish();
        qxrec::Report e = ext.session.Finish();
        EXPECT_TRUE(e.twin) << label << ": " << e.twinDetail;
        EXPECT_EQ(e.missingElements, 0) << label;
        EXPECT_EQ(e.equationCount, p.equationCount) << label;
        EXPECT_EQ(e.emitted, p.emitted) << label;
        EXPECT_EQ(e.nonzeros, p.nonzeros) << label;
        // Equation by equation: the same label, group and expression, the holder's variables in
        // place of the plain model's own.
        ASSERT_EQ(e.equations.size(), p.equations.size()) << label;
        for (size_t k = 0; k < e.equations.size(); ++k) {
            EXPECT_EQ(e.equations[k].name, p.equations[k].name) << label;
            EXPECT_EQ(e.equations[k].group, p.equations[k].group) << label << e.equations[k].name;
            EXPECT_EQ(Unprefixed(e.equations[k].infix), p.equations[k].infix) << label << e.equations[k].name;
        }
    }
}

TEST(Flash2ExtEquations, CallIdentifiersOfTheDocumentedStatements) {
    struct Case {
        Values options;
        std::string statement;
    };
    const Case cases[] = {
        {{}, "Equilibrium3#6C38620"},
        {{{"FLASHBASIS", "Procedure"}}, "Proc_flash#6C39D20"},
        {{{"FLASHBASIS", "Procedure"}}, "Proc_MW_vap#6C3A1A0"},
        {{{"FLASHBASIS", "ProcedurePH"}}, "Proc_flashPH#6C397E0"},
        {{{"PROPMODE", "Local"}}, "Loc_flash2_par#6C38FE0/1"},
        {{{"PROPMODE", "Local"}, {"PROPDAMPING", "On"}}, "Loc_flash2_par#6C390A0/1"},
    };
    for (const Case& c : cases) {
        Ext run(kComponents, c.options);
        const Names s = run.Statements();
        EXPECT_NE(std::find(s.begin(), s.end(), c.statement), s.end()) << c.statement;
    }
}

// The first equation of that name in a report.
Names TokensOf(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return e.tokens;
    ADD_FAILURE() << name << " not sent";
    return {};
}

std::string InfixOf(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return e.infix;
    ADD_FAILURE() << name << " not sent";
    return {};
}

TEST(Flash2ExtEquations, TheEquationsReadTheHoldersVariables) {
    Ext equation({"A", "B"}, {});
    qxrec::Report e = equation.session.Finish();
    EXPECT_EQ(TokensOf(e, "Phase_fractions"), (Names{"op:20", "real:1", "op:19", "var:HOLDER_VF", "var:HOLDER_LF"}));
    EXPECT_EQ(TokensOf(e, "Required_VF"),
              (Names{"op:20", "var:VFR", "op:19", "op:20", "var:HOLDER_VF", "var:VFACTOR", "var:LFACTOR"}));
    EXPECT_EQ(TokensOf(e, "Enth_constraint"), (Names{"op:20", "var:H", "op:19", "op:21", "var:HOLDER_VF",
                                                     "var:HOLDER_HV", "op:21", "var:HOLDER_LF", "var:HOLDER_HL"}));
    EXPECT_EQ(TokensOf(e, "Comp_constraint"),
              (Names{"op:20", "var:Z(\"A\")", "op:19", "op:21", "var:HOLDER_VF", "var:HOLDER_Y(\"A\")", "op:21",
                     "var:HOLDER_LF", "var:HOLDER_X(\"A\")"}));
    EXPECT_EQ(TokensOf(e, "Equilibrium2"),
              (Names{"op:20", "op:19", "var:VFACTOR", "op:44", "var:HOLDER_Y(\"A\")", "var:HOLDER_Y(\"B\")", "op:0",
                     "op:19", "var:LFACTOR", "op:44", "var:HOLDER_X(\"A\")", "var:HOLDER_X(\"B\")", "op:0"}));
    EXPECT_EQ(InfixOf(e, "Equilibrium4[1]"), "procedure output ZFACTOR of HOLDER_VF, VFACTOR");
    EXPECT_EQ(InfixOf(e, "Rig_MW_vap[1]"), "procedure output HOLDER_MWV of HOLDER_Y(\"A\"), HOLDER_Y(\"B\")");

    // The smoothed conditions tie the holder's fractions to the own slacks; the Murphree relation
    // on the polymer K-values mixes the holder's compositions with the own arrays. The holder's
    // efficiency type decides between the relations.
    Ext smooth({"A"}, {{"FLASHBASIS", "SmoothEquation"}, {"POLYMERPROP", "Yes"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report s = smooth.session.Finish();
    EXPECT_EQ(TokensOf(s, "Equilibrium3"),
              (Names{"op:20", "var:LFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:LFACTOR", "var:HOLDER_LF",
                     "op:35", "op:19", "op:40", "op:20", "var:LFACTOR", "var:HOLDER_LF", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(TokensOf(s, "Equilibrium4"),
              (Names{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "var:HOLDER_VF",
                     "op:35", "op:19", "op:40", "op:20", "var:VFACTOR", "var:HOLDER_VF", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(TokensOf(s, "Rig_Equilibrium1b"),
              (Names{"op:20", "var:HOLDER_Y(\"A\")", "op:19", "var:YIN(\"A\")", "op:21", "var:EFF(\"A\")", "op:20",
                     "op:21", "var:K(\"A\")", "var:HOLDER_X(\"A\")", "var:YIN(\"A\")"}));
    EXPECT_EQ(TokensOf(s, "Rig_mole_dens_liq"), (Names{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML", "var:MWL",
                                                       "op:21", "real:0.05", "var:RHOL"}));

    // The procedure flash takes the holder's state and the own overall composition.
    Ext flash({"A"}, {{"FLASHBASIS", "Procedure"}});
    qxrec::Report f = flash.session.Finish();
    EXPECT_EQ(InfixOf(f, "Proc_flash[1_1]"), "procedure output HOLDER_Y(\"A\") of HOLDER_T, HOLDER_P, Z(\"A\")");
    EXPECT_EQ(InfixOf(f, "Proc_flash[5]"), "procedure output HOLDER_HL of HOLDER_T, HOLDER_P, Z(\"A\")");
}

// With one reference unbound at a time, the statements that read it are not sent and every other
// statement is sent as bound; the efficiency type is read by the choice of the relations, so
// neither relation is sent without it. With the holder's compositions lacking a component of the
// list, only the statements that name its elements are not sent. Both passes agree throughout.
TEST(Flash2ExtEquations, AStatementIsSentWhenEveryReferenceItReadsIsBound) {
    const Names references = {"T", "P", "X", "Y", "LF", "VF", "HL", "HV", "RHOV", "MWV", "EFFTYPE"};
    for (const Values& options : OptionCases()) {
        const std::string label = Label(options);
        Ext bound(kComponents, options);
        const qxrec::Report all = bound.session.Finish();
        auto expect = [&](Ext& run, const Names& sent, const std::string& what) {
            qxrec::Report r = run.session.Finish();
            EXPECT_EQ(props_test::EquationNames(r), sent) << label << what;
            EXPECT_TRUE(r.twin) << label << what << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label << what;
            EXPECT_EQ(r.allocationsLive, 0) << label << what;
        };
        for (const std::string& reference : references) {
            Ext run(kComponents, options, true, {}, reference);
            expect(run,
                   props_test::EquationsNotReading(all,
                                                   [&](const qxrec::EquationReport& e) {
                                                       return reference == "EFFTYPE"
                                                                  ? e.name.find("Equilibrium1") != std::string::npos
                                                                  : props_test::ReadsWord(e, "HOLDER_" + reference);
                                                   }),
                   " without " + reference);
        }
        Ext lacking(kComponents, options, true, {"WATER", "METHANE"});
        expect(lacking,
               props_test::EquationsNotReading(all,
                                               [](const qxrec::EquationReport& e) {
                                                   return e.infix.find("HOLDER_X(\"ETHANE\")") != std::string::npos ||
                                                          e.infix.find("HOLDER_Y(\"ETHANE\")") != std::string::npos;
                                               }),
               " without ETHANE");
    }
}

TEST(Flash2ExtEquations, UnboundReferencesKeepTheirBoundsUnassigned) {
    Ext unbound(kComponents, {}, false);
    EXPECT_DOUBLE_EQ(unbound.model().Sigma113601768(), 0.0);
    qxrec::Report u = unbound.session.Finish();
    const Names a = Assignments(u);
    ASSERT_EQ(a.size(), 13u + 2 + 4 * 3 + 2);  // no 14 to 17
    EXPECT_EQ(a[12], "13 VALIDPHASES := Vapor-Liquid [text]");
    EXPECT_EQ(a[13], "18 VFR.LOWER := -1 [integer]");
    // What reads no reference is still sent.
    EXPECT_EQ(props_test::EquationNames(u), (Names{"Equilibrium5", "Rig_mole_dens_liq"}));
    EXPECT_TRUE(u.twin) << u.twinDetail;
    EXPECT_EQ(u.missingElements, 0);
    EXPECT_EQ(u.allocationsLive, 0);
}

// Every procedure output set to what its procedure returns, in emission order.
template <class R>
void SolveProcedures(R& run) {
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        std::vector<double> r(64, 0.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << e->Name();
        QX_ProcedureType::SetCurrentValue(*out,
                                          QX_ProcedureType::Real(*out) - r[static_cast<size_t>(e->Element() - 1)]);
    }
}

// Every equation's residual at the current values: the plain ones from their tokens, the procedure
// ones from their procedures.
template <class R>
void ExpectAllResidualsVanish(R& run, const std::string& label) {
    int plain = 0;
    for (const zkt::EquationRecord& e : run.model().Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << label << " " << e.name;
            ++plain;
        }
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0,
                    1e-9 * (1 + std::fabs(QX_ProcedureType::Real(*e->OutputVar()))))
            << label << " " << e->Name();
    }
    EXPECT_GT(plain, 3) << label;
}

double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// The equations that close a flash state around the procedures: the holder's liquid fraction, slacks
// at 0 (both phases present), the required fraction, the mixture enthalpy and the liquid mass density.
void CloseState(Ext& run) {
    QX_PROPS_FLASH2_EXT& m = run.model();
    Holder& h = run.holder;
    Put(h.lf, 1.0 - Get(h.vf));
    Put(*m.VFACTOR, 0.0);
    Put(*m.LFACTOR, 0.0);
    Put(*m.VFR, Get(h.vf));
    Put(*m.H, Get(h.vf) * Get(h.hv) + Get(h.lf) * Get(h.hl));
    Put(*m.RHOML, Get(*m.RHOL) * Get(*m.MWL));
}

TEST(Flash2ExtResiduals, VanishAtTheHoldersFlashState) {
    // Water with light gases at 25 C and 5 bar: two phases in the stand-in's ideal model.
    const Values state = {
        {"T", "25"}, {"P", "5"}, {"Z(\"WATER\")", "0.5"}, {"Z(\"METHANE\")", "0.25"}, {"Z(\"ETHANE\")", "0.25"}};
    Values procedureOptions = state;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    Ext flash(kComponents, procedureOptions);
    Holder& a = flash.holder;
    SolveProcedures(flash);
    CloseState(flash);
    SolveProcedures(flash);
    ASSERT_GT(Get(a.vf), 0.0);
    ASSERT_LT(Get(a.vf), 1.0);
    ExpectAllResidualsVanish(flash, "Procedure");

    // The equation-based flash on a holder at the procedure flash's solution.
    const std::vector<Values> variants = {{{"PROPMODE", "Rigorous"}},
                                          {{"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}},
                                          {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}}};
    for (const Values& variant : variants) {
        const std::string mode = Label(variant);
        Values options = state;
        options.insert(options.end(), variant.begin(), variant.end());
        Ext eq(kComponents, options);
        QX_PROPS_FLASH2_EXT& b = eq.model();
        Holder& h = eq.holder;
        for (auto [to, from] : std::initializer_list<std::pair<QX_VarParam*, QX_VarParam*>>{
                 {&h.vf, &a.vf}, {&h.hv, &a.hv}, {&h.hl, &a.hl}, {&h.rhov, &a.rhov}, {&h.mwv, &a.mwv}})
            Put(*to, Get(*from));
        Put(*b.RHOL, Get(*flash.model().RHOL));
        Put(*b.MWL, Get(*flash.model().MWL));
        for (const std::string& c : kComponents) {
            const char* i = c.c_str();
            Put((*h.x)(i), Get((*a.x)(i)));
            Put((*h.y)(i), Get((*a.y)(i)));
            Put((*b.K)(i), Get((*flash.model().K)(i)));
            Put((*b.YIN)(i), Get((*a.y)(i)));  // the Murphree relation's inlet at equilibrium
        }
        CloseState(eq);
        SolveProcedures(eq);
        CloseState(eq);
        SolveProcedures(eq);
        ExpectAllResidualsVanish(eq, mode);
        // The relation holds at the flash solution: y = K x.
        for (const std::string& c : kComponents) EXPECT_NEAR(Get((*b.RESID)(c.c_str())), 0.0, 1e-6) << mode << c;
    }
}

}  // namespace
