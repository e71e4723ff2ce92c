// The free-water flash on its holder's variables: its members, its defaults (the holder's bounds
// included), its statements in its own order with its own call identifiers and labels for every
// flash basis, property mode and efficiency type, the token trees over the holder's variables,
// what it sends while references are unbound, and residuals that vanish at a consistent state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;
using Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

QX_Container* MakeFlash2WExt() {
    auto* model = new QX_PROPS_FLASH2W_EXT(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// The using model's members that the flash is bound to, named in lower case so that the equations
// show which operands are the holder's.
struct Holder {
    explicit Holder(const Texts& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        for (Fractions* a : {&x1, &x2, &y}) a->SetDim(components);
        const std::vector<std::pair<QX_Containable*, const char*>> named = {
            {&efftype, "efftype"}, {&hl1, "hl1"}, {&hl2, "hl2"}, {&hv, "hv"},     {&lf1, "lf1"},
            {&lf2, "lf2"},         {&mwv, "mwv"}, {&p, "p"},     {&rhov, "rhov"}, {&t, "t"},
            {&vf, "vf"},           {&x1, "x1"},   {&x2, "x2"},   {&y, "y"}};
        for (auto& [object, name] : named) object->Place(nullptr, name);
    }
    // Binds every reference but the one named except.
    void Bind(QX_PROPS_FLASH2W_EXT& m, const std::string& except = "") {
        auto bind = [&](auto& reference, auto& member, const char* name) {
            if (except != name) reference.ExternalBind(&member);
        };
        bind(m.EFFTYPE, efftype, "EFFTYPE");
        bind(m.HL1, hl1, "HL1");
        bind(m.HL2, hl2, "HL2");
        bind(m.HV, hv, "HV");
        bind(m.LF1, lf1, "LF1");
        bind(m.LF2, lf2, "LF2");
        bind(m.MWV, mwv, "MWV");
        bind(m.P, p, "P");
        bind(m.RHOV, rhov, "RHOV");
        bind(m.T, t, "T");
        bind(m.VF, vf, "VF");
        bind(m.X1, x1, "X1");
        bind(m.X2, x2, "X2");
        bind(m.Y, y, "Y");
    }
    QX_STRINGSET components;
    QX_EFFICTYPE efftype;
    QX_ENTH_MOL_LIQ hl1;
    QX_ENTH_MOL_LIQ hl2;
    QX_ENTH_MOL_VAP hv;
    QX_LIQFRACTION lf1;
    QX_LIQFRACTION lf2;
    QX_MOLWEIGHT mwv;
    QX_PRESSURE p;
    QX_DENS_MOL_VAP rhov;
    QX_TEMPERATURE t;
    QX_VAPFRACTION vf;
    Fractions x1;
    Fractions x2;
    Fractions y;
};

// How a run binds the references.
enum class Binding { kHolder, kNone };

// A reference flash through the host sequence with the given components and user values (a
// flowsheet global by its name, "EFFTYPE" the holder's option, else a member path). The holder's
// arrays are sized by holderNames when given, else by the components; the reference named unbound
// is left unbound.
struct ExtRun {
    ExtRun(const Texts& components, const Values& values, Binding binding = Binding::kHolder,
           const Texts* holderNames = nullptr, const std::string& unbound = "")
        : holder(holderNames ? *holderNames : components), session(MakeFlash2WExt) {
        if (binding == Binding::kHolder) holder.Bind(model(), unbound);
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            auto* target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (target == nullptr && path == "EFFTYPE") target = &holder.efftype;
            if (target == nullptr) target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        session.Run();
    }
    QX_PROPS_FLASH2W_EXT& model() { return static_cast<QX_PROPS_FLASH2W_EXT&>(session.Container()); }
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    // The statements in emission order: a plain equation by its name, a procedure statement by its
    // label, call identifier and, when set, its equation flag; a statement repeated per component or
    // made of several output elements appears once.
    Texts Statements() {
        Texts out;
        auto procedures = Procedures();
        size_t next = 0;
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            std::string s = e.name.substr(0, e.name.find('['));
            if (e.procedure && next < procedures.size()) {
                const QX_ProcedureEquationType* p = procedures[next++];
                s += "#" + std::to_string(p->CallId());
                if (p->TearFlag() != 0) s += "/" + std::to_string(p->TearFlag());
            }
            if (out.empty() || out.back() != s) out.push_back(s);
        }
        return out;
    }
    // Every procedure output set to what its procedure returns, in emission order.
    void SolveProcedures() {
        for (QX_ProcedureEquationType* e : Procedures()) {
            std::vector<double> r(64, 0.0);
            int32_t count = 0;
            ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
            QX_VarParam* out = e->OutputVar();
            ASSERT_NE(out, nullptr) << e->Name();
            Put(*out, Get(*out) - r[static_cast<size_t>(e->Element() - 1)]);
        }
    }
    Holder holder;
    qxrec::Session session;
};

const Texts kComponents = {"WATER", "METHANE", "ETHANE"};

Texts Join(std::initializer_list<Texts> parts) {
    Texts out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string Label(const Values& options) {
    std::string s;
    for (auto& [k, v] : options) s += k + "=" + v + " ";
    return s.empty() ? "defaults" : s;
}

// The first equation of that name in a report.
const qxrec::EquationReport* Find(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return &e;
    return nullptr;
}

// The name and the infix of every equation of a report whose name starts with the prefix.
Texts Infix(const qxrec::Report& r, const std::string& prefix) {
    Texts out;
    for (auto& e : r.equations)
        if (e.name.rfind(prefix, 0) == 0) out.push_back(e.name + ": " + e.infix);
    return out;
}

// ---- Members ----

TEST(Flash2WExtMembers, ReferencesAfterTheGlobalsThenTheOwnMembers) {
    // The holder's arrays have a fourth name: the flash sizes only its own arrays.
    const Texts holderNames = {"A", "B", "C", "D"};
    ExtRun run({"A", "B", "C"}, {}, Binding::kHolder, &holderNames);
    QX_PROPS_FLASH2W_EXT& m = run.model();
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.Z, &*m.EFF1, &*m.YIN, &*m.RESID, &*m.K1})
        EXPECT_EQ(a->ElementCount(), 3u);
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&run.holder.x1, &run.holder.x2, &run.holder.y})
        EXPECT_EQ(a->ElementCount(), 4u);
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH2W_EXT\tV8.0");
    EXPECT_TRUE(m.ContainerDerivesFrom("MODEL props_flash2w_ext\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH2W\tV8.0"));

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    auto ref = [](const std::string& type) { return "QX_External<" + type + (type.back() == '>' ? " >" : ">"); };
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
        {"EFFTYPE", ref("QX_EFFICTYPE")},
        {"HL1", ref("QX_ENTH_MOL_LIQ")},
        {"HL2", ref("QX_ENTH_MOL_LIQ")},
        {"HV", ref("QX_ENTH_MOL_VAP")},
        {"LF1", ref("QX_LIQFRACTION")},
        {"LF2", ref("QX_LIQFRACTION")},
        {"MWV", ref("QX_MOLWEIGHT")},
        {"P", ref("QX_PRESSURE")},
        {"RHOV", ref("QX_DENS_MOL_VAP")},
        {"T", ref("QX_TEMPERATURE")},
        {"VF", ref("QX_VAPFRACTION")},
        {"X1", ref(fractions)},
        {"X2", ref(fractions)},
        {"Y", ref(fractions)},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"RIGOR", "QX_STRINGPARAMETER"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"Z", fractions},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"H", "QX_ENTH_MOL"},
        {"RHOL1", "QX_DENS_MOL_LIQ"},
        {"RHOL2", "QX_DENS_MOL_LIQ"},
        {"MWL1", "QX_MOLWEIGHT"},
        {"MWL2", "QX_MOLWEIGHT"},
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
    };
    qxrec::Report r = run.session.Finish();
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
    EXPECT_EQ(r.allocationsLive, 0);

    // Without the flag the same members exist and none is registered.
    auto* bare = new QX_PROPS_FLASH2W_EXT(false);
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

// ---- Defaults ----

// Assignment ordinals, targets, values and kinds of a report.
Texts Assignments(const qxrec::Report& r) {
    Texts out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value + " [" + a.kind + "]");
    return out;
}

TEST(Flash2WExtDefaults, StatementsInOrderTheHoldersBoundsAndNothingOfItsCompositions) {
    ExtRun run({"A", "B"}, {{"T_MIN", "-100"}});
    Holder& h = run.holder;
    const Texts expected = {"1 GLOBALFLASHBASIS := Equation [text]",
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
                            "12 FLASHBASIS := Equation [text]",
                            "13 RIGOR := DECANT [text]",
                            "14 PROPDAMPING := Off [text]",
                            "15 FLASHSMOOTHTOL := 1e-06 [real]",
                            "16 t.LOWER := -100 [real]",
                            "17 t.UPPER := 9726.85 [real]",
                            "18 p.LOWER := 1e-05 [real]",
                            "19 p.UPPER := 500 [real]",
                            "20 VFR.LOWER := -1 [integer]",
                            "21 VFR.UPPER := 1001 [integer]",
                            "22 MWL2 := 18.01528 [real]",
                            "23 EFF1(\"A\").SPEC := 4 [spec]",
                            "23 EFF1(\"B\").SPEC := 4 [spec]",
                            "24 EFF1(\"A\") := 1 [real]",
                            "24 EFF1(\"B\") := 1 [real]",
                            "25 EFF2.SPEC := 4 [spec]",
                            "26 EFF2 := 1 [real]",
                            "27 RESID(\"A\").SPEC := 4 [spec]",
                            "27 RESID(\"B\").SPEC := 4 [spec]",
                            "28 RESID(\"A\") := 0 [real]",
                            "28 RESID(\"B\") := 0 [real]"};
    // The holder's bounds follow the limits as the globals stand (the user's T_MIN kept); its
    // compositions and option and the flash's own Z keep their types' defaults.
    EXPECT_DOUBLE_EQ(h.t.Attribute(QX_Attr::LOWER).Real(), -100);
    EXPECT_DOUBLE_EQ(h.t.Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_DOUBLE_EQ(h.p.Attribute(QX_Attr::LOWER).Real(), 1e-5);
    EXPECT_DOUBLE_EQ(h.p.Attribute(QX_Attr::UPPER).Real(), 500);
    const double fraction = QX_MOLEFRACTION(true).v();
    EXPECT_DOUBLE_EQ(h.x1("A").v(), fraction);
    EXPECT_DOUBLE_EQ(h.y("B").v(), fraction);
    EXPECT_DOUBLE_EQ((*run.model().Z)("A").v(), fraction);
    EXPECT_STREQ(h.efftype.v(), "Vaporization");
    Texts got = Assignments(run.session.Finish());
    EXPECT_EQ(got, expected);

    // Unbound references: the bounds of the holder's T and P are passed over, the rest is made;
    // with no component the per-component statements assign nothing.
    ExtRun unbound({}, {{"GLOBALPROPMODE", "Local"}, {"MWW", "18.5"}}, Binding::kNone);
    EXPECT_STREQ((*unbound.model().PROPMODE).v(), "Local");
    EXPECT_DOUBLE_EQ((*unbound.model().MWL2).v(), 18.5);
    Texts u;
    for (auto& a : unbound.session.Finish().assignments) u.push_back(std::to_string(a.ordinal));
    EXPECT_EQ(u, (Texts{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                        "11", "12", "13", "14", "15", "20", "21", "22", "25", "26"}));
}

TEST(Flash2WExtDefaults, SumsReadTheHoldersArrays) {
    ExtRun run({"A", "B"}, {});
    Holder& h = run.holder;
    QX_PROPS_FLASH2W_EXT& m = run.model();
    Put(h.y("A"), 0.25);
    Put(h.y("B"), 0.5);
    Put(h.x1("A"), 0.125);
    Put(h.x1("B"), 0.25);
    Put(h.x2("A"), 1.0);
    Put(h.x2("B"), 2.0);
    EXPECT_DOUBLE_EQ(m.Sigma114207576(), 0.75);
    EXPECT_DOUBLE_EQ(m.Sigma114207800(), 0.375);
    EXPECT_DOUBLE_EQ(m.Sigma114208024(), 0.75);
    EXPECT_DOUBLE_EQ(m.Sigma114208248(), 3.0);
    ExtRun unbound({"A"}, {}, Binding::kNone);
    EXPECT_DOUBLE_EQ(unbound.model().Sigma114208248(), 0.0);
}

// ---- Equation structure ----

// The statements of one option combination over three components (water among them), and the
// equation count.
struct StructureCase {
    Values options;
    Texts statements;
    int32_t equations;
};

const Texts kAlways = {"Phase_fractions", "Required_VF", "QX_Eqn3"};
const Texts kBalances = {"Enth_constraint", "Mole_fractions", "Equilibrium3", "Equilibrium4"};
const Texts kPhaseFactors = {"Equilibrium5#113958680", "Equilibrium6#113958808", "Equilibrium7#113958936",
                             "Equilibrium8", "FW_Constraint"};
const Texts kSmoothed = {"Equilibrium5", "Equilibrium6", "Equilibrium7", "FW_Constraint"};
// The rigorous properties after y = K x, liquid 1's density right after the vapour's.
const Texts kRigorous = {"Rig_dens_mol_vap#113959896",  "Rig_dens_mol_liq1#113960024", "Rig_dens_mol_liq2#113960152",
                         "Rig_mole_dens_liq1",          "Rig_mole_dens_liq2",          "Rig_MW_liq1#113960408",
                         "Rig_MW_vap#113960536",        "Rig_enth_mol_vap#113960664",  "Rig_enth_mol_liq1#113960792",
                         "Rig_enth_mol_liq2#113960920", "Rig_kvalues1#113961048",      "Rig_kvalues2#113961176"};
const Texts kLocalTail = {"Loc_flash2w_par#113961752/1",
                          "Loc_enth_mol_vap#113961880",
                          "Loc_dens_mol_vap#113962008",
                          "Loc_enth_mol_liq1#113962136",
                          "Loc_dens_mass_liq1#113962264",
                          "Loc_molewt_liq1#113962392",
                          "Loc_mole_dens_liq1",
                          "Loc_enth_mol_liq2#113962584",
                          "Loc_dens_mass_liq2#113962712",
                          "Loc_mole_dens_liq2",
                          "Loc_molewt_vap#113962904",
                          "Loc_kvalues1#113963032",
                          "Loc_K1W",
                          "Loc_kvalues2#113963224"};
const Texts kProcHead = {"Equilibrium5#113963352", "Equilibrium6#113963480", "Equilibrium7#113963608", "Equilibrium8"};
// Behind the flash, liquid 1's density right after the vapour's.
const Texts kProcTail = {"Proc_dens_mol_vap#113964760", "Proc_dens_mol_liq1#113964888", "Proc_dens_mol_liq2#113965016",
                         "Proc_mole_dens_liq1",         "Proc_mole_dens_liq2",          "Proc_MW_liq1#113965272",
                         "Proc_MW_vap#113965400",       "Proc_kvalues1#113965528",      "Proc_kvalues2#113965656"};

// n = 3, w = 1: the always-sent and balance statements give 10 + 2n - w under "Equation" (one less
// smoothed), the rigorous and the local blocks 13 + 2n and 14 + 2n, a procedure basis 19 + 4n.
const std::vector<StructureCase>& StructureCases() {
    static const std::vector<StructureCase> cases = {
        {{},  // the defaults: Equation, Rigorous, the holder's "Vaporization"
         Join({kAlways, kBalances, kPhaseFactors, {"Rig_Equilibrium1a#113959512", "Rig_Equilibrium2a"}, kRigorous}),
         15 + 19},
        {{{"FLASHBASIS", "EQUATION"}, {"PROPMODE", "rigorous"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways, kBalances, kPhaseFactors, {"Rig_Equilibrium1b#113959704", "Rig_Equilibrium2b"}, kRigorous}),
         15 + 19},
        {{{"FLASHBASIS", "smoothequation"}, {"EFFTYPE", "vaporization"}},
         Join({kAlways, kBalances, kSmoothed, {"Rig_Equilibrium1a#113959512", "Rig_Equilibrium2a"}, kRigorous}),
         14 + 19},
        // Local properties: PROPDAMPING is not consulted.
        {{{"PROPMODE", "Local"}, {"PROPDAMPING", "On"}},
         Join({kAlways, kBalances, kPhaseFactors, {"Loc_Equilibrium1a#113961368", "Loc_Equilibrium2a"}, kLocalTail}),
         15 + 20},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "bogus"}, {"EFFTYPE", "anything"}},
         Join({kAlways, kBalances, kSmoothed, {"Loc_Equilibrium1b#113961560", "Loc_Equilibrium2b"}, kLocalTail}),
         14 + 20},
        // Procedure bases: the rigorous properties whatever PROPMODE and EFFTYPE say; the two
        // flashes without a name of their own carry their generated labels.
        {{{"FLASHBASIS", "procedureph"}, {"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}},
         Join({kAlways, kProcHead, {"QX_Eqn54#113963864"}, kProcTail}),
         3 + 31},
        {{{"FLASHBASIS", "ProcedurePV"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashPV#113964120"}, kProcTail}),
         3 + 31},
        {{{"FLASHBASIS", "PROCEDURETV"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "Proc_flashTV#113964376"}, kProcTail}),
         3 + 31},
        {{{"FLASHBASIS", "Procedure"}},
         Join({kAlways, kProcHead, {"Enth_constraint", "QX_Eqn60#113964632"}, kProcTail}),
         3 + 31},
        // A basis outside the valid texts: the procedure branch without balance and flash, 13 + n.
        {{{"FLASHBASIS", "Bogus"}}, Join({kAlways, kProcHead, kProcTail}), 3 + 16},
    };
    return cases;
}

TEST(Flash2WExtEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        ExtRun run(kComponents, c.options);
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.allocationsLive, 0) << label;
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // The three always-sent statements have groups of their own; the flash-basis statement is
        // one statement, so everything after them shares the fourth group.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 3 ? static_cast<int32_t>(k) + 1 : 4) << label << r.equations[k].name;
    }
}

TEST(Flash2WExtEquations, FlashProceduresTakeAndGiveTheHoldersVariables) {
    // The feed and the rigour are the flash's own, the state and the split the holder's; array
    // outputs number the components in the list's order.
    ExtRun tp({"A", "WATER"}, {{"FLASHBASIS", "Procedure"}});
    qxrec::Report r = tp.session.Finish();
    const std::string of = " of t, p, Z(\"A\"), Z(\"WATER\")";
    EXPECT_EQ(
        Infix(r, "QX_Eqn60"),
        (Texts{"QX_Eqn60[1_1]: procedure output y(\"A\")" + of, "QX_Eqn60[1_2]: procedure output y(\"WATER\")" + of,
               "QX_Eqn60[2_1]: procedure output x1(\"A\")" + of, "QX_Eqn60[2_2]: procedure output x1(\"WATER\")" + of,
               "QX_Eqn60[3_1]: procedure output x2(\"A\")" + of, "QX_Eqn60[3_2]: procedure output x2(\"WATER\")" + of,
               "QX_Eqn60[4]: procedure output vf" + of, "QX_Eqn60[5]: procedure output lf2" + of,
               "QX_Eqn60[6]: procedure output hv" + of, "QX_Eqn60[7]: procedure output hl1" + of,
               "QX_Eqn60[8]: procedure output hl2" + of}));
    EXPECT_EQ(Infix(r, "Proc_MW_vap"), (Texts{"Proc_MW_vap[1]: procedure output mwv of y(\"A\"), y(\"WATER\")"}));
    EXPECT_EQ(Infix(r, "Proc_dens_mol_vap"),
              (Texts{"Proc_dens_mol_vap[1]: procedure output rhov of t, p, y(\"A\"), y(\"WATER\")"}));

    // The pressure-enthalpy flash takes the flash's own mixture enthalpy and sends no balance.
    ExtRun ph({}, {{"FLASHBASIS", "ProcedurePH"}});
    qxrec::Report p = ph.session.Finish();
    EXPECT_TRUE(Infix(p, "Enth_constraint").empty());
    EXPECT_EQ(Infix(p, "QX_Eqn54"),
              (Texts{"QX_Eqn54[1]: procedure output t of p, H", "QX_Eqn54[2]: procedure output vf of p, H",
                     "QX_Eqn54[6]: procedure output lf2 of p, H", "QX_Eqn54[7]: procedure output hv of p, H",
                     "QX_Eqn54[8]: procedure output hl1 of p, H", "QX_Eqn54[9]: procedure output hl2 of p, H"}));
    EXPECT_EQ(p.equationCount, 3 + 19);

    // The local relations read the holder's compositions, one object per component; the fixed
    // efficiencies are no free inputs.
    ExtRun local({"A", "WATER"}, {{"PROPMODE", "Local"}, {"EFFTYPE", "Murphree"}});
    qxrec::Report l = local.session.Finish();
    EXPECT_EQ(Infix(l, "Loc_Equilibrium1b"),
              (Texts{"Loc_Equilibrium1b[1]: procedure output RESID(\"A\") of y(\"A\"), x1(\"A\"), "
                     "YIN(\"A\"), t, p, DSID",
                     "Loc_Equilibrium1b[1]: procedure output RESID(\"WATER\") of y(\"WATER\"), x1(\"WATER\"), "
                     "YIN(\"WATER\"), t, p, DSID"}));
}

// The token trees of the equations over the holder's variables, by name (the first of that name).
TEST(Flash2WExtEquations, TokenTreesOverTheHoldersVariables) {
    auto tokens = [](const qxrec::Report& r, const std::string& name) {
        const qxrec::EquationReport* e = Find(r, name);
        if (e == nullptr) ADD_FAILURE() << name << " not sent";
        return e ? e->tokens : Texts{};
    };
    ExtRun equation({"A", "WATER"}, {{"EFFTYPE", "Murphree"}});
    qxrec::Report e = equation.session.Finish();
    EXPECT_EQ(tokens(e, "Phase_fractions"),
              (Texts{"op:20", "real:1", "op:19", "op:19", "var:vf", "var:lf1", "var:lf2"}));
    EXPECT_EQ(tokens(e, "Required_VF"), (Texts{"op:20", "var:VFR", "op:19", "op:20", "var:vf", "var:VFACTOR", "op:21",
                                               "int:1000", "op:21", "var:L1FACTOR", "var:L2FACTOR"}));
    EXPECT_EQ(tokens(e, "QX_Eqn3"), (Texts{"op:20", "var:MWW", "var:MWL2"}));
    EXPECT_EQ(tokens(e, "Enth_constraint"), (Texts{"op:20", "var:H", "op:19", "op:19", "op:21", "var:vf", "var:hv",
                                                   "op:21", "var:lf1", "var:hl1", "op:21", "var:lf2", "var:hl2"}));
    EXPECT_EQ(tokens(e, "Mole_fractions"),
              (Texts{"op:20", "var:Z(\"A\")", "op:19", "op:19", "op:21", "var:vf", "var:y(\"A\")", "op:21", "var:lf1",
                     "var:x1(\"A\")", "op:21", "var:lf2", "var:x2(\"A\")"}));
    EXPECT_EQ(tokens(e, "Equilibrium4"),
              (Texts{"op:20", "op:19", "var:VFACTOR", "op:44", "var:y(\"A\")", "var:y(\"WATER\")", "op:0", "op:19",
                     "var:L2FACTOR", "op:44", "var:x2(\"A\")", "var:x2(\"WATER\")", "op:0"}));
    EXPECT_EQ(tokens(e, "Equilibrium8"), (Texts{"op:19", "real:-1", "var:ZFACTOR"}));
    EXPECT_EQ(tokens(e, "FW_Constraint"), (Texts{"op:1", "var:x2(\"A\")"}));
    EXPECT_EQ(tokens(e, "Rig_Equilibrium2b"),
              (Texts{"op:20", "var:y(\"WATER\")", "op:19", "var:YIN(\"WATER\")", "op:21", "var:EFF2", "op:20", "op:21",
                     "var:K2W", "var:x2(\"WATER\")", "var:YIN(\"WATER\")"}));
    EXPECT_EQ(tokens(e, "Rig_mole_dens_liq2"), (Texts{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2", "var:MWW",
                                                      "op:21", "real:0.05", "var:RHOL2"}));

    ExtRun smooth({"A", "WATER"}, {{"FLASHBASIS", "SmoothEquation"}});
    qxrec::Report s = smooth.session.Finish();
    EXPECT_EQ(tokens(s, "Equilibrium6"),
              (Texts{"op:20", "var:L2FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L2FACTOR", "var:lf2", "op:35",
                     "op:19", "op:40", "op:20", "var:L2FACTOR", "var:lf2", "var:FLASHSMOOTHTOL"}));
    // The vaporization relation of the free water with the product first.
    EXPECT_EQ(tokens(s, "Rig_Equilibrium2a"),
              (Texts{"op:20", "op:21", "op:21", "var:EFF2", "var:K2W", "var:x2(\"WATER\")", "var:y(\"WATER\")"}));

    ExtRun pv({"A", "WATER"}, {{"FLASHBASIS", "ProcedurePV"}});
    qxrec::Report v = pv.session.Finish();
    EXPECT_EQ(tokens(v, "Enth_constraint"), (Texts{"op:20", "var:H", "op:19", "op:19", "op:21", "var:vf", "var:hv",
                                                   "op:21", "var:lf1", "var:hl1", "op:21", "var:lf2", "var:hl2"}));
    EXPECT_EQ(tokens(v, "Proc_mole_dens_liq1"), (Texts{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML1", "var:MWL1",
                                                       "op:21", "real:0.05", "var:RHOL1"}));
}

// ---- References the host has not bound ----

// With one reference unbound at a time, the statements that read it are not sent and every other
// statement is sent as bound; the efficiency type is read by the choice of the relations, so
// neither relation is sent without it. With the holder's compositions lacking a component of the
// list, only the statements that name its elements are not sent. Both passes agree throughout.
TEST(Flash2WExtEquations, AStatementIsSentWhenEveryReferenceItReadsIsBound) {
    const std::vector<std::pair<std::string, std::string>> references = {
        {"T", "t"},   {"P", "p"},     {"X1", "x1"},   {"X2", "x2"}, {"Y", "y"},       {"LF1", "lf1"}, {"LF2", "lf2"},
        {"VF", "vf"}, {"HL1", "hl1"}, {"HL2", "hl2"}, {"HV", "hv"}, {"RHOV", "rhov"}, {"MWV", "mwv"}, {"EFFTYPE", ""}};
    const Texts partialNames = {"WATER", "METHANE"};
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        ExtRun bound(kComponents, c.options);
        const qxrec::Report all = bound.session.Finish();
        auto expect = [&](ExtRun& run, const Texts& sent, const std::string& what) {
            qxrec::Report r = run.session.Finish();
            EXPECT_EQ(props_test::EquationNames(r), sent) << label << what;
            EXPECT_TRUE(r.twin) << label << what << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label << what;
            EXPECT_EQ(r.allocationsLive, 0) << label << what;
        };
        for (auto& [reference, member] : references) {
            ExtRun run(kComponents, c.options, Binding::kHolder, nullptr, reference);
            const std::string name = member;
            expect(run,
                   props_test::EquationsNotReading(all,
                                                   [&](const qxrec::EquationReport& e) {
                                                       return name.empty()
                                                                  ? e.name.find("Equilibrium1") != std::string::npos ||
                                                                        e.name.find("Equilibrium2") != std::string::npos
                                                                  : props_test::ReadsWord(e, name);
                                                   }),
                   " without " + reference);
        }
        ExtRun lacking(kComponents, c.options, Binding::kHolder, &partialNames);
        expect(lacking,
               props_test::EquationsNotReading(all,
                                               [](const qxrec::EquationReport& e) {
                                                   for (const char* a : {"x1", "x2", "y"})
                                                       if (e.infix.find(std::string(a) + "(\"ETHANE\")") !=
                                                           std::string::npos)
                                                           return true;
                                                   return false;
                                               }),
               " without ETHANE");
    }
}

TEST(Flash2WExtEquations, UnboundSendsWhatReadsNoReference) {
    ExtRun run(kComponents, {}, Binding::kNone);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(props_test::EquationNames(r),
              (Texts{"QX_Eqn3", "Equilibrium8", "Rig_mole_dens_liq1", "Rig_mole_dens_liq2"}));
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.allocationsLive, 0);
}

// ---- Residuals ----

TEST(Flash2WExtResiduals, VanishAtTheThreePhaseFlashOnTheHoldersVariables) {
    // Water, methane and hexane at 25 C and 5 bar: a vapour, a hydrocarbon liquid and free water in
    // the stand-in's model.
    const Texts components = {"WATER", "METHANE", "N-HEXANE"};
    ExtRun run(
        components,
        {{"Z(\"WATER\")", "0.5"}, {"Z(\"METHANE\")", "0.2"}, {"Z(\"N-HEXANE\")", "0.3"}, {"FLASHBASIS", "Procedure"}});
    QX_PROPS_FLASH2W_EXT& m = run.model();
    Holder& h = run.holder;
    Put(h.t, 25);
    Put(h.p, 5);
    // The flash and the properties, then the equations that close the state: the first liquid's
    // fraction, the phase factors at 0 (every phase present), the required vapour fraction, the
    // mixture enthalpy and the mass densities.
    for (int round = 0; round < 2; ++round) {
        run.SolveProcedures();
        Put(h.lf1, 1.0 - Get(h.vf) - Get(h.lf2));
        for (QX_PHASEFACTOR* f : {&*m.VFACTOR, &*m.L1FACTOR, &*m.L2FACTOR}) Put(*f, 0.0);
        Put(*m.ZFACTOR, 1.0);
        Put(*m.VFR, Get(h.vf));
        Put(*m.H, Get(h.vf) * Get(h.hv) + Get(h.lf1) * Get(h.hl1) + Get(h.lf2) * Get(h.hl2));
        Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
        Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWW));
    }
    ASSERT_GT(Get(h.vf), 0.0);
    ASSERT_GT(Get(h.lf1), 0.0);
    ASSERT_GT(Get(h.lf2), 0.0);
    for (const zkt::EquationRecord& e : m.Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << e.name;
        }
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << e->Name();
    }
    // The results landed in the holder's variables: the free water is (almost) pure water.
    EXPECT_GT(Get(h.x2("WATER")), 0.99);
    EXPECT_NEAR(Get(h.y("METHANE")) + Get(h.y("WATER")) + Get(h.y("N-HEXANE")), 1.0, 1e-9);
}

}  // namespace
