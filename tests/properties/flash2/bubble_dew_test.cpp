// The bubble-point and dew-point property models: members, defaults, their statements under each
// property mode with call identifiers, flags and groups, the token trees of their own equations,
// what differs between the twins, and residuals that vanish at a saturation point of the stand-in
// property library.
#include <gtest/gtest.h>

#include <cmath>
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
    return os << s.name << " 0x" << std::hex << s.callId << std::dec << " " << s.flag;
}

using Values = std::vector<std::pair<std::string, std::string>>;

// A run of a model of type T: components, user values, the host sequence.
template <class T>
struct ModelRun {
    ModelRun(const std::vector<std::string>& components, const Values& values) : session(Make<T>) {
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
    QX_VarParam& Var(const std::string& path) {
        std::string error;
        QX_VarParamProp* target = qxrec::FindTarget(&model(), path, error);
        EXPECT_NE(target, nullptr) << error;
        return *dynamic_cast<QX_VarParam*>(target);
    }
    double Get(const std::string& path) { return QX_ProcedureType::Real(Var(path)); }
    void Set(const std::string& path, double value) { QX_ProcedureType::SetCurrentValue(Var(path), value); }
    qxrec::Session session;
};

const std::vector<std::string> kComponents = {"PROPANE", "N-BUTANE", "N-PENTANE"};

// ---- members and defaults ----

TEST(BubbleDewModels, MembersInDeclarationOrderWithTheirDescriptions) {
    const std::vector<std::pair<std::string, const char*>> expected = {
        {"GLOBALPROPMODE", "Global property mode"},
        {"P_MAX", "Pressure upper limit (bar)"},
        {"P_MIN", "Pressure lower limit (bar)"},
        {"T_MAX", "Temperature upper limit (C)"},
        {"T_MIN", "Temperature lower limit (C)"},
        {"PROPMODE", "Physical property calculation method"},
        {"T", nullptr},
        {"P", nullptr},
        {"X", nullptr},
        {"Y", nullptr},
        {"HALF", nullptr},
        {"HL", nullptr},
        {"HV", nullptr},
        {"RHOL", nullptr},
        {"RHOV", nullptr},
        {"MWL", nullptr},
        {"MWV", nullptr},
        {"K", nullptr},
        {"RHOML", nullptr},
        {"DSID", nullptr}};
    auto check = [&](auto& run, const char* label) {
        // X, Y and K have one element per component, in the list's order.
        for (QX_Matrix* array : std::initializer_list<QX_Matrix*>{&*run.model().X, &*run.model().Y, &*run.model().K}) {
            ASSERT_EQ(array->ElementCount(), kComponents.size()) << label;
            for (size_t k = 0; k < kComponents.size(); ++k)
                EXPECT_TRUE(zkt::SameIndex(array->KeyAt(k)[0], zkt::Index::Text(kComponents[k].c_str()))) << label;
        }
        qxrec::Report r = run.session.Finish();
        ASSERT_EQ(r.members.size(), expected.size()) << label;
        for (size_t k = 0; k < expected.size(); ++k) {
            const qxrec::MemberReport& m = r.members[k];
            EXPECT_EQ(m.name, expected[k].first) << label;
            EXPECT_EQ(m.nullDescription, expected[k].second == nullptr) << label << " " << m.name;
            if (expected[k].second) {
                EXPECT_EQ(m.description, expected[k].second) << label;
            }
            EXPECT_EQ(m.direction, 0) << label << " " << m.name;
        }
    };
    ModelRun<QX_PROPS_BUB2> bub(kComponents, {});
    ModelRun<QX_PROPS_DEW2> dew(kComponents, {});
    check(bub, "BUB2");
    check(dew, "DEW2");
}

std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value + " (" + a.kind + ")");
    return out;
}

TEST(BubbleDewModels, DefaultAssignments) {
    const std::vector<std::string> head = {"1 GLOBALPROPMODE := Rigorous (text)",
                                           "2 P_MAX := 500 (real)",
                                           "3 P_MIN := 1e-05 (real)",
                                           "4 T_MAX := 9726.85 (real)",
                                           "5 T_MIN := -253.15 (real)",
                                           "6 PROPMODE := Rigorous (text)",
                                           "7 T.LOWER := -253.15 (real)",
                                           "8 T.UPPER := 9726.85 (real)",
                                           "9 P.LOWER := 1e-05 (real)",
                                           "10 P.UPPER := 500 (real)"};
    const std::vector<std::string> tail = {"13 HALF := 0.5 (real)", "14 HALF.SPEC := 4 (spec)"};
    auto expected = [&](const std::vector<std::string>& names) {
        std::vector<std::string> out = head;
        for (const char* array : {"X", "Y"}) {
            const std::string ordinal = array[0] == 'X' ? "11 " : "12 ";
            for (auto& n : names) out.push_back(ordinal + array + "(\"" + n + "\") := 0.25 (real)");
        }
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    const std::vector<std::string> four = {"A", "B", "C", "D"};
    ModelRun<QX_PROPS_BUB2> bub(four, {});
    ModelRun<QX_PROPS_DEW2> dew(four, {});
    EXPECT_EQ(QX_ProcedureType::Real(*dew.model().HALF), 0.5);
    EXPECT_EQ(Assignments(bub.session.Finish()), expected(four));
    EXPECT_EQ(Assignments(dew.session.Finish()), expected(four));
    // No component: no composition default; the flowsheet's mode and limits as they are.
    ModelRun<QX_PROPS_DEW2> none({}, {});
    std::vector<std::string> bare = head;
    bare.insert(bare.end(), tail.begin(), tail.end());
    EXPECT_EQ(Assignments(none.session.Finish()), bare);
}

// ---- equations ----

// Call identifiers of the dew-point model in emission order, the rigorous statements, then the
// local ones; the bubble-point model's are these less 0x1080.
constexpr int32_t kDewIds[] = {0x6D4C9E0, 0x6D4CA60, 0x6D4CAE0, 0x6D4CBA0, 0x6D4CC20, 0x6D4CCA0, 0x6D4CD20, 0x6D4CDE0,
                               0x6D4CE60, 0x6D4CEE0, 0x6D4CF60, 0x6D4CFE0, 0x6D4D0A0, 0x6D4D120, 0x6D4D1A0};

// The names of the procedure statements in the same order, with their flags.
const std::pair<const char*, int32_t> kProcedures[] = {
    {"Rig_enth_mol_vap", 0},   {"Rig_dens_mol_vap", 0},   {"Rig_dens_mol_liq", 0},    {"Rig_enth_mol_liq1", 0},
    {"Rig_kvalues", 0},        {"Rig_molweight1", 0},     {"Rig_molweight2", 0},      {"Local_flash2_par", 1},
    {"Local_enth_mol_vap", 0}, {"Local_dens_mol_vap", 0}, {"Local_enth_mol_liq1", 0}, {"Local_dens_mass_liq1", 0},
    {"Local_molewt_liq1", 0},  {"Local_molewt_vap", 0},   {"Local_kvalues1", 0}};

// The statements of a property branch (procedure indexes into the tables above, -1 for the
// molar-density equation), in emission order.
const std::vector<int> kRigorous = {0, 1, 2, -1, 3, 4, 5, 6};
const std::vector<int> kLocal = {7, 8, 9, 10, 11, -1, 12, 13, 14};

struct ModeCase {
    const char* propmode;
    bool rigorous;
};

const ModeCase kModes[] = {{"Rigorous", true}, {"RIGOROUS", true}, {"rigorous", true},
                           {"Local", false},   {"local", false},   {"Anything", false}};

// What a model sends after its two equilibrium statements, by property branch: equation names
// with groups, and the procedure statements with their call identifiers.
template <class T>
void ExpectStatements(const ModeCase& c, int32_t idOffset, const char* label) {
    ModelRun<T> run(kComponents, {{"PROPMODE", c.propmode}});
    const std::vector<int>& branch = c.rigorous ? kRigorous : kLocal;
    const size_t n = kComponents.size();
    std::vector<Statement> statements;
    std::vector<std::string> names(n, "Equilibrium1");
    names.push_back("Equilibrium2");
    for (int k : branch) {
        if (k < 0) {
            names.push_back(c.rigorous ? "Rig_mole_dens_liq" : "Loc_mole_dens_liq");
            continue;
        }
        const std::string name = kProcedures[k].first;
        const bool kvalues = name.find("kvalues") != std::string::npos;
        for (size_t e = 0; e < (kvalues ? n : 1); ++e) {
            const std::string element = kvalues ? "[1_" + std::to_string(e + 1) + "]" : "[1]";
            statements.push_back({name + element, kDewIds[k] - idOffset, kProcedures[k].second});
            names.push_back(name + element);
        }
    }
    EXPECT_EQ(run.Statements(), statements) << label;
    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0) << label;
    // 2n + 8 rigorous, 2n + 9 local: n in the first group, one in the second, the rest in the third.
    EXPECT_EQ(r.equationCount, static_cast<int32_t>(2 * n + (c.rigorous ? 8 : 9))) << label;
    EXPECT_EQ(r.emitted, r.equationCount) << label;
    ASSERT_EQ(r.equations.size(), names.size()) << label;
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(r.equations[k].name, names[k]) << label;
        EXPECT_EQ(r.equations[k].group, k < n ? 1 : k == n ? 2 : 3) << label << " " << names[k];
    }
}

TEST(BubbleDewModels, StatementsCallIdsFlagsAndGroupsByPropertyMode) {
    for (const ModeCase& c : kModes) {
        ExpectStatements<QX_PROPS_DEW2>(c, 0, (std::string("DEW2 ") + c.propmode).c_str());
        ExpectStatements<QX_PROPS_BUB2>(c, 0x1080, (std::string("BUB2 ") + c.propmode).c_str());
    }
}

// Token texts of the model's own equations (those without an element label), by name.
std::vector<std::pair<std::string, std::vector<std::string>>> OwnTokens(const qxrec::Report& r) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (auto& e : r.equations)
        if (e.name.find('[') == std::string::npos) out.push_back({e.name, e.tokens});
    return out;
}

std::vector<std::string> Sum(const char* array, const std::vector<std::string>& names) {
    std::vector<std::string> out = {"op:19", "real:-1", "op:44"};
    for (auto& n : names) out.push_back(std::string("var:") + array + "(\"" + n + "\")");
    out.push_back("op:0");
    return out;
}

TEST(BubbleDewModels, TokenTreesAndTheClosureOfEachTwin) {
    const std::vector<std::string> two = {"A", "B"};
    auto equilibrium = [](const std::string& n) {
        return std::vector<std::string>{"op:20", "var:Y(\"" + n + "\")", "op:21", "var:K(\"" + n + "\")",
                                        "var:X(\"" + n + "\")"};
    };
    const std::vector<std::string> density = {"op:20",   "op:22", "op:21",     "real:0.05", "var:RHOML",
                                              "var:MWL", "op:21", "real:0.05", "var:RHOL"};
    for (const ModeCase& c : {kModes[0], kModes[3]}) {
        const char* densityName = c.rigorous ? "Rig_mole_dens_liq" : "Loc_mole_dens_liq";
        for (const std::vector<std::string>& names : {two, std::vector<std::string>{}}) {
            const std::string label = std::string(c.propmode) + " with " + std::to_string(names.size());
            std::vector<std::pair<std::string, std::vector<std::string>>> bubble, dew;
            for (auto& n : names) {
                bubble.push_back({"Equilibrium1", equilibrium(n)});
                dew.push_back({"Equilibrium1", equilibrium(n)});
            }
            bubble.push_back({"Equilibrium2", Sum("Y", names)});
            dew.push_back({"Equilibrium2", Sum("X", names)});
            bubble.push_back({densityName, density});
            dew.push_back({densityName, density});
            ModelRun<QX_PROPS_BUB2> bub(names, {{"PROPMODE", c.propmode}});
            ModelRun<QX_PROPS_DEW2> dw(names, {{"PROPMODE", c.propmode}});
            qxrec::Report rb = bub.session.Finish();
            qxrec::Report rd = dw.session.Finish();
            EXPECT_EQ(OwnTokens(rb), bubble) << label;
            EXPECT_EQ(OwnTokens(rd), dew) << label;
            // The structure pass declares the nonzeros of the same variables (the twin check).
            EXPECT_TRUE(rb.twin) << label << ": " << rb.twinDetail;
            EXPECT_TRUE(rd.twin) << label << ": " << rd.twinDetail;
        }
    }
}

TEST(BubbleDewModels, ProcedureArguments) {
    ModelRun<QX_PROPS_DEW2> rigorous({"A", "B"}, {});
    ModelRun<QX_PROPS_BUB2> local({"A", "B"}, {{"PROPMODE", "Local"}});
    auto infix = [](qxrec::Report r) {
        std::vector<std::string> out;
        for (auto& e : r.equations)
            if (e.name.find('[') != std::string::npos) out.push_back(e.name + ": " + e.infix);
        return out;
    };
    const std::string x = "X(\"A\"), X(\"B\")", y = "Y(\"A\"), Y(\"B\")";
    EXPECT_EQ(infix(rigorous.session.Finish()),
              (std::vector<std::string>{
                  "Rig_enth_mol_vap[1]: procedure output HV of T, P, " + y,
                  "Rig_dens_mol_vap[1]: procedure output RHOV of T, P, " + y,
                  "Rig_dens_mol_liq[1]: procedure output RHOL of T, P, " + x,
                  "Rig_enth_mol_liq1[1]: procedure output HL of T, P, " + x,
                  "Rig_kvalues[1_1]: procedure output K(\"A\") of T, P, " + x + ", " + y,
                  "Rig_kvalues[1_2]: procedure output K(\"B\") of T, P, " + x + ", " + y,
                  "Rig_molweight1[1]: procedure output MWL of " + x,
                  "Rig_molweight2[1]: procedure output MWV of " + y,
              }));
    EXPECT_EQ(infix(local.session.Finish()), (std::vector<std::string>{
                                                 "Local_flash2_par[1]: procedure output DSID of T, P, " + x + ", " + y +
                                                     ", K(\"A\"), K(\"B\"), HL, HV, RHOML, RHOV, MWL, MWV",
                                                 "Local_enth_mol_vap[1]: procedure output HV of T, P, " + y + ", DSID",
                                                 "Local_dens_mol_vap[1]: procedure output RHOV of T, P, DSID",
                                                 "Local_enth_mol_liq1[1]: procedure output HL of T, " + x + ", DSID",
                                                 "Local_dens_mass_liq1[1]: procedure output RHOML of T, DSID",
                                                 "Local_molewt_liq1[1]: procedure output MWL of " + x + ", DSID",
                                                 "Local_molewt_vap[1]: procedure output MWV of " + y + ", DSID",
                                                 "Local_kvalues1[1_1]: procedure output K(\"A\") of T, P, DSID",
                                                 "Local_kvalues1[1_2]: procedure output K(\"B\") of T, P, DSID",
                                             }));
}

// ---- residuals at a saturation point ----

// The residual of one procedure equation: its call writes one residual per output element.
double Residual(QX_ProcedureEquationType* e, const std::string& label) {
    std::vector<double> r(64, 1.0);
    int32_t count = 0;
    EXPECT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label << " " << e->Name();
    return r.at(static_cast<size_t>(e->Element() - 1));
}

// Each procedure output is set to what its procedure gives, in emission order so that the local
// model's link feeds its evaluations.
void SolveProcedures(const std::vector<QX_ProcedureEquationType*>& procedures, const std::string& label) {
    for (auto* e : procedures) {
        const double r = Residual(e, label);
        QX_VarParam* out = e->OutputVar();
        QX_ProcedureType::SetCurrentValue(*out, QX_ProcedureType::Real(*out) - r);
    }
}

// Every residual the model hands over, procedure equations and its own, vanishes.
template <class T>
void ExpectResidualsVanish(ModelRun<T>& run, const std::string& label) {
    for (auto* e : run.Procedures()) {
        EXPECT_NEAR(Residual(e, label), 0.0, 1e-9 * (1 + std::fabs(QX_ProcedureType::Real(*e->OutputVar()))))
            << label << " " << e->Name();
    }
    int own = 0;
    for (auto& e : run.model().Expressions().equations) {
        if (e.name.find('[') != std::string::npos) continue;
        ++own;
        EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << label << " " << e.name;
    }
    EXPECT_EQ(own, static_cast<int>(kComponents.size()) + 2) << label;
}

// The saturation point at P of the given composition of the phase that is there (the liquid at the
// bubble point, the vapour at the dew point), from the rigorous K-value procedure of the model:
// bisection on T for sum K x = 1 (bubble) or sum y / K = 1 (dew), then the forming phase's
// composition and every property from the model's procedures, and the mass density from the
// molar-density relation's partners.
template <class T>
void SolveSaturation(ModelRun<T>& run, bool bubble, const std::string& label) {
    std::vector<QX_ProcedureEquationType*> kvalues;
    for (auto* e : run.Procedures())
        if (std::string(e->Name()).rfind("Rig_kvalues", 0) == 0) kvalues.push_back(e);
    ASSERT_EQ(kvalues.size(), kComponents.size()) << label;
    const char* given = bubble ? "X" : "Y";
    const char* forming = bubble ? "Y" : "X";
    auto element = [](const char* array, const std::string& n) { return std::string(array) + "(\"" + n + "\")"; };
    // Increasing in T: sum K x - 1 at the bubble point, 1 - sum y / K at the dew point.
    auto excess = [&](double t) {
        run.Set("T", t);
        SolveProcedures(kvalues, label);
        double s = 0;
        for (auto& n : kComponents) {
            const double k = run.Get(element("K", n)), z = run.Get(element(given, n));
            s += bubble ? k * z : z / k;
        }
        return bubble ? s - 1 : 1 - s;
    };
    double lo = -150, hi = 300;
    ASSERT_LT(excess(lo), 0) << label;
    ASSERT_GT(excess(hi), 0) << label;
    for (int k = 0; k < 200 && hi - lo > 1e-11; ++k) {
        const double mid = 0.5 * (lo + hi);
        (excess(mid) < 0 ? lo : hi) = mid;
    }
    excess(0.5 * (lo + hi));
    for (auto& n : kComponents) {
        const double k = run.Get(element("K", n)), z = run.Get(element(given, n));
        run.Set(element(forming, n), bubble ? k * z : z / k);
    }
    SolveProcedures(run.Procedures(), label);
    run.Set("RHOML", run.Get("RHOL") * run.Get("MWL"));
}

// Each model's summing method, over its closing phase.
double ClosingSum(QX_PROPS_BUB2& m) { return m.Sigma114784544(); }
double ClosingSum(QX_PROPS_DEW2& m) { return m.Sigma114792160(); }

// The state a local run takes over from a rigorous one.
const std::vector<std::string> kScalars = {"T", "P", "HL", "HV", "RHOL", "RHOV", "MWL", "MWV", "RHOML"};

template <class T>
void ExpectSaturationPoint(bool bubble, const char* label) {
    const Values composition = {{"P", "5"},
                                {bubble ? "X(\"PROPANE\")" : "Y(\"PROPANE\")", "0.2"},
                                {bubble ? "X(\"N-BUTANE\")" : "Y(\"N-BUTANE\")", "0.5"},
                                {bubble ? "X(\"N-PENTANE\")" : "Y(\"N-PENTANE\")", "0.3"}};
    ModelRun<T> rigorous(kComponents, composition);
    SolveSaturation(rigorous, bubble, label);
    ExpectResidualsVanish(rigorous, std::string(label) + " rigorous");
    // The closure is the forming phase's: the other phase's fractions are what was given.
    EXPECT_NEAR(ClosingSum(rigorous.model()), 1.0, 1e-9);
    // The local model fitted at that point reproduces it.
    ModelRun<T> local(kComponents, {{"PROPMODE", "Local"}});
    for (auto& s : kScalars) local.Set(s, rigorous.Get(s));
    for (const char* array : {"X", "Y", "K"})
        for (auto& n : kComponents) {
            const std::string path = std::string(array) + "(\"" + n + "\")";
            local.Set(path, rigorous.Get(path));
        }
    SolveProcedures(local.Procedures(), label);
    ExpectResidualsVanish(local, std::string(label) + " local");
}

TEST(BubbleDewModels, ResidualsVanishAtTheSaturationPoint) {
    ExpectSaturationPoint<QX_PROPS_BUB2>(true, "bubble point");
    ExpectSaturationPoint<QX_PROPS_DEW2>(false, "dew point");
}

// ---- the rest of the entry points ----

TEST(BubbleDewModels, AncestryAndSums) {
    QX_PROPS_BUB2 bub;
    QX_PROPS_DEW2 dew;
    EXPECT_STREQ(bub.QX_DefaultDESCRIPTION(), "Model PROPS_BUB2\tV8.0");
    EXPECT_STREQ(dew.QX_DefaultDESCRIPTION(), "Model PROPS_DEW2\tV8.0");
    EXPECT_TRUE(dew.ContainerDerivesFrom("model props_dew2\tv8.0"));
    EXPECT_TRUE(bub.ContainerDerivesFrom("MODEL PROPS_BUB2\tV8.0"));
    EXPECT_FALSE(bub.ContainerDerivesFrom("Model PROPS_DEW2\tV8.0"));
    EXPECT_FALSE(dew.ContainerDerivesFrom("Model PROPS_BUB2\tV8.0"));
    // Each sums its own closing phase over the component list.
    ModelRun<QX_PROPS_BUB2> b({"A", "B"}, {{"Y(\"A\")", "0.3"}, {"Y(\"B\")", "0.6"}, {"X(\"A\")", "0.9"}});
    ModelRun<QX_PROPS_DEW2> d({"A", "B"}, {{"X(\"A\")", "0.3"}, {"X(\"B\")", "0.6"}, {"Y(\"A\")", "0.9"}});
    EXPECT_DOUBLE_EQ(b.model().Sigma114784544(), 0.9);
    EXPECT_DOUBLE_EQ(d.model().Sigma114792160(), 0.9);
    ModelRun<QX_PROPS_DEW2> none({}, {});
    EXPECT_EQ(none.model().Sigma114792160(), 0.0);
}

TEST(BubbleDewModels, WrappersNameTheirType) {
    QX_External<QX_PROPS_DEW2> external;
    EXPECT_STREQ(external.ExternalTypeName(), "Model PROPS_DEW2\tV8.0");
    QX_Virtual<QX_PROPS_BUB2> replaceable;
    EXPECT_STREQ(replaceable.VirtualBaseType(), "Model PROPS_BUB2\tV8.0");
}

}  // namespace
