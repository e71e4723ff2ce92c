// The liquid-liquid equilibrium models, own variables and references: members, defaults, the
// statements under each option, token trees, and residuals that vanish at a consistent split.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/recorder.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Tokens = std::vector<std::string>;

// Each session gets this function as its factory, instantiated for the model under test. The
// reference is counted before the pointer leaves, so the session receives an object that already
// has an owner.
template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Naming the member through the derived struct satisfies protected access, while the resulting
    // pointer to member still applies to a plain QX_ModelType. No Held object is ever created, so
    // the model needs no cast and the list returned is the model's own, not a copy.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// One procedure output as the host sees it. Comparing whole vectors of these checks name, call id,
// tear flag and emission order in one assertion, which is why equality is defaulted over the three
// fields.
struct Statement {
    std::string name;
    int32_t callId;
    int32_t flag;
    bool operator==(const Statement&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print a mismatch
// as name, id and flag instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Statement& s) {
    return os << s.name << " " << s.callId << " " << s.flag;
}

// A run of a model of type T: components, user values, an optional binding, the host sequence.
template <class T>
struct ModelRun {
    // The steps depend on each other: references are bound first so that the later steps see the
    // holder's variables, the component list comes before SetDims because the arrays are sized
    // from it, and the user values go in before Run so that defaults and equations follow the
    // chosen options. The two integers are handed to Run and come back in the a and b of each
    // recorded assignment.
    ModelRun(const std::vector<std::string>& components, const Values& values, const std::function<void(T&)>& bind = {},
             int32_t a = 1, int32_t b = 0)
        : session(Make<T>) {
        // An empty function tests false, so models with variables of their own simply skip the
        // binding.
        if (bind) bind(model());
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            // GoogleTest's fatal assertions cannot be used in a constructor. A path that is not
            // found is therefore reported as a non-fatal failure, and the null test below keeps
            // the run from dereferencing it.
            QX_VarParamProp* target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
            }
        }
        session.Run(a, b);
    }
    // The cast is unchecked; it holds because the session was built with Make<T> for the same T.
    T& model() { return static_cast<T&>(session.Container()); }
    // Filters the held equation objects down to the procedure statements, keeping their order.
    // Plain equations are dropped, so an index into this list is not an index into the report's
    // equations. The pointers are borrowed from the model; the tests here collect them before
    // calling Finish.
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

using Compositions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The enclosing model's variables that the reference model is bound to.
struct Holder {
    // The component set must be filled before the two SetDim calls, since both compositions take
    // their elements from it. A holder may be given more components than the model it is bound to,
    // which one of the tests below relies on.
    explicit Holder(const std::vector<std::string>& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        x1.SetDim(components);
        x2.SetDim(components);
    }
    // The model keeps the addresses of these members: a test below finds that a procedure's output
    // is the holder's hl1 itself. The holder must therefore outlive the model, so the tests
    // declare it before the ModelRun that uses it.
    void Bind(QX_PROPS_LLE_EXT& m) {
        m.T.ExternalBind(&t);
        m.P.ExternalBind(&p);
        m.X1.ExternalBind(&x1);
        m.X2.ExternalBind(&x2);
        m.LF1.ExternalBind(&lf1);
        m.LF2.ExternalBind(&lf2);
        m.HL1.ExternalBind(&hl1);
        m.HL2.ExternalBind(&hl2);
    }
    QX_STRINGSET components;
    QX_TEMPERATURE t;
    QX_PRESSURE p;
    Compositions x1;
    Compositions x2;
    QX_FRACTION lf1;
    QX_FRACTION lf2;
    QX_ENTH_MOL_LIQ hl1;
    QX_ENTH_MOL_LIQ hl2;
};

const std::vector<std::string> kComponents = {"A", "B", "C"};
// Call ids of the reference model are those of the own-variable model plus this distance, for
// example 114581984 + 9152 = 114591136. One table of ids can thus serve both models.
constexpr int32_t kExtOffset = 9152;

double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

std::vector<std::string> Names(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& m : r.members) out.push_back(m.name);
    return out;
}

// Turns each assignment into one line such as "1 C_TO_K := 273.15", in recorded order, so that
// ordinal, target and value are compared together and a failure is readable. The pass, kind and
// run numbers are left out and checked separately.
std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

// ---- Members ----

const std::vector<std::string> kGlobals = {"C_TO_K",
                                           "GLOBALFLASHBASIS",
                                           "GLOBALFLASHSMOOTHTOL",
                                           "GLOBALLLSTABILITYCHECK",
                                           "GLOBALPROPMODE",
                                           "P_MAX",
                                           "P_MIN",
                                           "T_MAX",
                                           "T_MIN"};
// The order is part of the expectation, because names are compared position by position. In the
// own-variable model these follow the globals directly; in the reference model the eight
// references come between.
const std::vector<std::string> kOptions = {"PROPMODE",  "FLASHBASIS", "FLASHSMOOTHTOL", "LLSTABILITYCHECK",
                                           "KLLSPEC",   "KLLBASIS",   "KEYCOMPS",       "QX_KEYCOMPSA_SET1",
                                           "KEYCOMPSA", "LIQIDMETHOD"};
// Both models end with this same run of members, so a member added to only one of them needs its
// own entry in the expected list rather than a place here.
const std::vector<std::string> kTail = {"RHOL1",    "RHOL2",    "MWL1",    "MWL2",   "EFF",    "KLL_A",  "KLL_B",
                                        "KLL_C",    "KLL_D",    "K",       "RHOML1", "RHOML2", "LOCK1",  "LOCK2",
                                        "L1FACTOR", "L2FACTOR", "ZFACTOR", "DSID",   "MWC",    "VLSTDC", "POLYMERPROP",
                                        "SEGMENTS", "ZMOMC",    "SFLOWC",  "SMOMC"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(LleMembers, RegistrationOrderDescriptionsAndSizes) {
    Holder holder(kComponents);
    // One key component and two segments, so that the array sizes that follow differ from the
    // three components and cannot match by accident.
    const Values sets = {{"KEYCOMPS", "B"}, {"SEGMENTS", "S1,S2"}};
    ModelRun<QX_PROPS_LLE> own(kComponents, sets);
    ModelRun<QX_PROPS_LLE_EXT> ext(kComponents, sets, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });

    // Sizes: the key array holds "0" and the key components, the per-component arrays follow the
    // component list, the segment flows the segments; the reference model sizes no composition.
    QX_PROPS_LLE& m = own.model();
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 2u);
    EXPECT_NE((*m.KEYCOMPSA).FindElement({zkt::Index::Text("0")}), nullptr);
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.X1, &*m.X2, &*m.Z, &*m.EFF, &*m.KLL_A, &*m.KLL_D, &*m.K,
                                                          &*m.MWC, &*m.VLSTDC})
        EXPECT_EQ(a->ElementCount(), 3u);
    // The two segments of the user value S1,S2 size this array, independent of the component list.
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    EXPECT_EQ((*ext.model().Z).ElementCount(), 3u);
    EXPECT_EQ((*ext.model().SFLOWC).ElementCount(), 2u);
    EXPECT_EQ((*ext.model().KEYCOMPSA).ElementCount(), 2u);

    const qxrec::Report ro = own.session.Finish();
    const qxrec::Report re = ext.session.Finish();
    // Own variables T to HL2 stand after the options in the own-variable model. In the reference
    // model the bound ones move up behind the globals in name order, and only Z and H, which it
    // still owns, stay after the options.
    EXPECT_EQ(Names(ro),
              Concat({kGlobals, kOptions, {"T", "P", "X1", "X2", "Z", "LF1", "LF2", "H", "HL1", "HL2"}, kTail}));
    EXPECT_EQ(Names(re),
              Concat({kGlobals, {"HL1", "HL2", "LF1", "LF2", "P", "T", "X1", "X2"}, kOptions, {"Z", "H"}, kTail}));

    const std::map<std::string, std::string> described = {
        {"GLOBALFLASHBASIS", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "Global tolerance for SmoothEquation flash"},
        {"GLOBALLLSTABILITYCHECK", "Check for liquid-liquid stability - requires tearing = Update"},
        {"GLOBALPROPMODE", "Global property mode"},
        {"P_MAX", "Pressure upper limit (bar)"},
        {"P_MIN", "Pressure lower limit (bar)"},
        {"T_MAX", "Temperature upper limit (C)"},
        {"T_MIN", "Temperature lower limit (C)"},
        {"PROPMODE", "Physical property calculation method"},
        {"FLASHBASIS", "Basis for solving flash"},
        {"FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"LLSTABILITYCHECK", "Check for liquid-liquid stability"},
        {"KLLSPEC", "KLL calculation option"},
        {"KLLBASIS", "KLL basis"},
        {"KEYCOMPS", "Key components"},
        {"LIQIDMETHOD", "Liquid phase identification method"},
        {"EFF", "Component equilibrium efficiency"},
        {"KLL_A", "First polynominal coefficient"},
        {"KLL_B", "Second polynominal coefficient"},
        {"KLL_C", "Third polynominal coefficient"},
        {"KLL_D", "Fourth polynominal coefficient"},
        {"MWC", "Component molar weight"},
        {"VLSTDC", "Component std. liq. volume"}};
    for (const qxrec::Report* r : {&ro, &re}) {
        for (auto& member : r->members) {
            auto it = described.find(member.name);
            // The table works in both directions: a listed member must carry exactly its text, and
            // a member that is not listed must have a null description, not merely an empty one. A
            // new description therefore needs an entry here.
            if (it == described.end()) {
                EXPECT_TRUE(member.nullDescription) << r->id << " " << member.name;
            } else {
                EXPECT_EQ(member.description, it->second) << r->id << " " << member.name;
            }
            EXPECT_EQ(member.direction, 0) << member.name;
        }
    }
    // The types that differ between the two models.
    std::map<std::string, std::string> types;
    // The reference model is looked up by name, while the own-variable model is read by position
    // in the checks below.
    for (auto& member : re.members) types[member.name] = member.type;
    EXPECT_EQ(types["KLLSPEC"], "QX_KLLSPECTYPE_PROPS_LLE_EXT");
    EXPECT_EQ(types["KLLBASIS"], "QX_KLLBASISTYPE_PROPS_LLE_EXT");
    // Positions follow from the lists above, counted from 0: nine globals fill 0 to 8, so KLLSPEC,
    // the fifth option, is at 9 + 4 = 13. Ten options end at 18, which puts H at 19 + 7 = 26, and
    // the tail starts at 29, which puts L2FACTOR at 29 + 15 = 44. Inserting a member shifts these
    // indexes.
    EXPECT_EQ(ro.members[13].type, "QX_KLLSPECTYPE_PROPS_LLE");
    EXPECT_EQ(ro.members[26].type, "QX_ENTH_MOL");     // H
    EXPECT_EQ(ro.members[44].type, "QX_PHASEFACTOR");  // L2FACTOR
}

// The id comparison ignores letter case, and the two models are unrelated by ancestry: each
// answers to its own id and denies the other's, although they share most members and statements.
TEST(LleMembers, IdentityAndAncestry) {
    ModelRun<QX_PROPS_LLE> own({"A"}, {});
    ModelRun<QX_PROPS_LLE_EXT> ext({"A"}, {});
    EXPECT_STREQ(own.model().QX_DefaultDESCRIPTION(), "Model PROPS_LLE\tV8.0");
    EXPECT_STREQ(QX_PROPS_LLE_EXT::QX_ContainerId(), "Model PROPS_LLE_EXT\tV8.0");
    EXPECT_TRUE(own.model().ContainerDerivesFrom("model props_lle\tv8.0"));
    EXPECT_FALSE(own.model().ContainerDerivesFrom("Model PROPS_LLE_EXT\tV8.0"));
    EXPECT_TRUE(ext.model().ContainerDerivesFrom("MODEL PROPS_LLE_EXT\tV8.0"));
    EXPECT_FALSE(ext.model().ContainerDerivesFrom("Model PROPS_LLE\tV8.0"));
}

// ---- Assignments ----

std::vector<std::string> ExpectedDefaults(const std::string& keyset, std::vector<std::string> keys) {
    // The expected lines hold for the components A and B only, with an ordinal numbering a
    // statement rather than an element. Fifteen single assignments come first, so those with
    // ordinals 1 to 15 sit at indexes 0 to 14 of the recorded list.
    std::vector<std::string> out = {"1 C_TO_K := 273.15",
                                    "2 GLOBALFLASHBASIS := Equation",
                                    "3 GLOBALFLASHSMOOTHTOL := 1e-06",
                                    "4 GLOBALLLSTABILITYCHECK := On",
                                    "5 GLOBALPROPMODE := Rigorous",
                                    "6 P_MAX := 500",
                                    "7 P_MIN := 1e-05",
                                    "8 T_MAX := 9726.85",
                                    "9 T_MIN := -253.15",
                                    "10 QX_KEYCOMPSA_SET1 := " + keyset,
                                    "11 PROPMODE := Rigorous",
                                    "12 FLASHBASIS := Equation",
                                    "13 FLASHSMOOTHTOL := 1e-06",
                                    "14 LLSTABILITYCHECK := On",
                                    "15 KEYCOMPS := {}"};
    // One statement runs once per key text, so its ordinal 16 repeats, and with no keys it leaves
    // no line at all. The element "0" exists in the array but receives no value here.
    for (auto& k : keys) out.push_back("16 KEYCOMPSA(\"" + k + "\") := " + k);
    out.insert(out.end(),
               {"17 T.LOWER := -253.15", "18 T.UPPER := 9726.85", "19 P.LOWER := 1e-05", "20 P.UPPER := 500"});
    // The starting composition is one over the number of components, 1/2 here; the test with three
    // components expects 1/3. X1, X2 and Z each run through the components before the next array
    // starts.
    for (const char* array : {"21 X1", "22 X2", "23 Z"})
        for (const char* c : {"A", "B"}) out.push_back(std::string(array) + "(\"" + c + "\") := 0.5");
    // The specification is set for both components before either value is, because SPEC and value
    // are separate statements with ordinals 24 and 25.
    for (const char* c : {"A", "B"}) out.push_back(std::string("24 EFF(\"") + c + "\").SPEC := 4");
    for (const char* c : {"A", "B"}) out.push_back(std::string("25 EFF(\"") + c + "\") := 1");
    for (const char* array : {"26 KLL_A", "27 KLL_B", "28 KLL_C", "29 KLL_D", "30 MWC", "31 VLSTDC"})
        for (const char* c : {"A", "B"}) out.push_back(std::string(array) + "(\"" + c + "\").SPEC := 4");
    out.push_back("32 POLYMERPROP := No");
    // The key set is assigned a second time at the very end, with its old ordinal 10, because it
    // also opens the second pass. It is thus the last line whatever the options are.
    out.push_back("10 QX_KEYCOMPSA_SET1 := " + keyset);
    return out;
}

// The run numbers 5 and 7 differ from the defaults 1 and 0, so finding them in each assignment
// shows that they were passed through and not filled in.
TEST(LleAssignments, OrdinalsValuesKindsAndNumbers) {
    ModelRun<QX_PROPS_LLE> run({"A", "B"}, {}, {}, 5, 7);
    const qxrec::Report r = run.session.Finish();
    EXPECT_EQ(Assignments(r), ExpectedDefaults("{\"0\"}", {}));
    for (auto& a : r.assignments) {
        EXPECT_EQ(a.a, 5u) << a.ordinal;
        EXPECT_EQ(a.b, 7u) << a.ordinal;
    }
    // The key set in the general form at the head of both passes; the empty key set as a set value.
    EXPECT_EQ(r.assignments[9].kind, "general");
    // Pass 0 is the first of the two passes and pass 1 the second. The key set is the only
    // statement expected in the second pass, so it is both the tenth and the last entry.
    EXPECT_EQ(r.assignments[9].pass, 0);
    EXPECT_EQ(r.assignments.back().kind, "general");
    EXPECT_EQ(r.assignments.back().pass, 1);
    EXPECT_EQ(r.assignments[14].kind, "set");
    // Index 25 is the first EFF specification: 15 single assignments, 4 bounds and 6 starting
    // fractions (X1, X2 and Z for two components) fill indexes 0 to 24.
    EXPECT_EQ(r.assignments[25].kind, "spec");
}

TEST(LleAssignments, KeyComponentsPolymerAndEmptyComponentList) {
    // The user's key components stay; each key text gets its own name.
    ModelRun<QX_PROPS_LLE> keyed({"A", "B"}, {{"KEYCOMPS", "B,A"}});
    // The index is the key text itself, not a position, and the element's value is that same text.
    EXPECT_STREQ((*keyed.model().KEYCOMPSA)("A").v(), "A");
    // The default KEYCOMPS := {} is still recorded when the user has given a value, yet the key
    // set and the key array follow the user's B,A. The set keeps the order in which the user wrote
    // the keys, after the leading "0".
    EXPECT_EQ(Assignments(keyed.session.Finish()), ExpectedDefaults("{\"0\", \"B\", \"A\"}", {"B", "A"}));

    // A polymer liquid is made rigorous ("yes" in any case); "No" leaves the mode alone.
    for (const char* polymer : {"yes", "No"}) {
        ModelRun<QX_PROPS_LLE> run({"A"}, {{"POLYMERPROP", polymer}});
        const std::vector<std::string> a = Assignments(run.session.Finish());
        ASSERT_GE(a.size(), 2u);
        // The last line is the key set of the second pass, so the last statement of the first pass
        // is second from the end. With "yes" that is an extra statement 33; with "No" it is the
        // usual 32. The size check above keeps the unsigned subtraction from wrapping.
        EXPECT_EQ(a[a.size() - 2], *polymer == 'y' ? "33 PROPMODE := Rigorous" : "32 POLYMERPROP := No") << polymer;
    }

    // No component: nothing per component, everything else as usual.
    ModelRun<QX_PROPS_LLE> none({}, {});
    std::vector<std::string> ordinals;
    for (auto& a : none.session.Finish().assignments) ordinals.push_back(std::to_string(a.ordinal));
    // Missing are 16, which runs over the key components, and 21 to 31, which run over the
    // component list. The closing 10 is the key set of the second pass.
    EXPECT_EQ(ordinals, (std::vector<std::string>{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                                  "12", "13", "14", "15", "17", "18", "19", "20", "32", "10"}));
}

TEST(LleAssignments, ReferenceModelAssignsToTheBoundVariables) {
    // The holder has one component more than the model, so D shows whether the model's list or the
    // holder's drives the assignments.
    Holder holder({"A", "B", "C", "D"});
    ModelRun<QX_PROPS_LLE_EXT> bound({"A", "B", "C"}, {}, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });
    ModelRun<QX_PROPS_LLE> own({"A", "B", "C"}, {});
    const qxrec::Report rb = bound.session.Finish();
    const qxrec::Report ro = own.session.Finish();
    ASSERT_EQ(rb.assignments.size(), ro.assignments.size());
    for (size_t k = 0; k < ro.assignments.size(); ++k) {
        // Ordinals and values must match one for one. Targets are not compared, since the
        // statements of the bound model write to the holder's variables.
        EXPECT_EQ(rb.assignments[k].ordinal, ro.assignments[k].ordinal) << k;
        EXPECT_EQ(rb.assignments[k].value, ro.assignments[k].value) << k;
    }
    // By the model's own component list: the holder's third element keeps its default.
    EXPECT_DOUBLE_EQ((*holder.x1)("A").v(), 1.0 / 3);
    EXPECT_DOUBLE_EQ((*holder.x2)("C").v(), 1.0 / 3);
    // An element outside the model's component list must still hold what a freshly constructed
    // mole fraction holds.
    EXPECT_DOUBLE_EQ((*holder.x2)("D").v(), QX_MOLEFRACTION(true).v());
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::UPPER).Real(), 500);

    // Unbound references: their statements are passed over, the rest is made.
    ModelRun<QX_PROPS_LLE_EXT> unbound({"A", "B"}, {});
    for (auto& a : unbound.session.Finish().assignments) {
        // Ordinals 17 to 20 are the bounds of T and P, 21 and 22 the starting values of X1 and X2.
        // Ordinal 23, for Z, stays because Z belongs to the reference model itself.
        EXPECT_TRUE(a.ordinal < 17 || a.ordinal > 22) << a.ordinal << " " << a.target;
    }
}

// ---- Equation structure ----

// One expected equation per line item: "G NAME" an equation of group G; "G NAME *" one per
// component; "G NAME P ID" a procedure statement with one output, "G NAME P3 ID" with three,
// "G NAME K ID" with one output per component.
struct Expected {
    std::vector<std::pair<int32_t, std::string>> equations;
    std::vector<Statement> statements;
};

// Expands the compact items into what a run should report, in item order. With three components "7
// Rig_kllvalues K 114583712" gives Rig_kllvalues[1_1] to Rig_kllvalues[1_3], each in group 7 and
// each with the same call id; with the offset of the reference model that id becomes 114592864.
Expected Expand(const std::vector<std::string>& items, size_t nc, int32_t idOffset) {
    Expected out;
    for (const std::string& item : items) {
        std::istringstream in(item);
        int32_t group = 0;
        // An item with only a group and a name ends the stream early, which leaves kind empty and
        // id 0. That empty kind is how a plain equation is recognised below.
        std::string name, kind;
        int32_t id = 0;
        in >> group >> name >> kind >> id;
        // Only the stability parameters are expected to carry a tear flag. The test is made on the
        // bare name, before the output label is attached.
        const int32_t flag = name == "Loc_lle_par" ? 1 : 0;
        // A procedure output counts twice, as an equation of its group and as a statement with id
        // and flag. The offset touches only the statement, so the equation lists of the two models
        // stay identical.
        auto procedure = [&](const std::string& label) {
            out.equations.push_back({group, name + label});
            out.statements.push_back({name + label, id + idOffset, flag});
        };
        if (kind.empty()) {
            out.equations.push_back({group, name});
        } else if (kind == "*") {
            // Equations sent once per component share one name without a label, so the name is
            // simply repeated.
            for (size_t i = 0; i < nc; ++i) out.equations.push_back({group, name});
        } else if (kind == "P") {
            procedure("[1]");
        } else if (kind == "P3") {
            for (const char* label : {"[1]", "[2]", "[3]"}) procedure(label);
        } else if (kind == "K") {
            for (size_t i = 1; i <= nc; ++i) procedure("[1_" + std::to_string(i) + "]");
        }
    }
    return out;
}

const std::vector<std::string> kBalances = {"1 Comp_constraint *", "2 Enth_constraint", "3 Phase_fractions"};
// Equilibrium5 is a plain equation that accompanies the two phase-factor procedures. The smooth
// form has no counterpart for it, so choosing SmoothEquation removes one equation, not just two
// procedures.
const std::vector<std::string> kPhaseProcedures = {"6 Equilibrium3 P 114581984", "6 Equilibrium4 P 114582112",
                                                   "6 Equilibrium5"};
const std::vector<std::string> kSmooth = {"6 Equilibrium3", "6 Equilibrium4"};
const std::vector<std::string> kRigHead = {"7 Rig_mole_dens_liq1", "7 Rig_mole_dens_liq2",
                                           "7 Rig_molweight1 P 114582816", "7 Rig_molweight2 P 114582944"};
const std::vector<std::string> kRigPlain = {"7 Rig_enth_mol_liq1 P 114583136", "7 Rig_dens_mol_liq1 P 114583264",
                                            "7 Rig_enth_mol_liq2 P 114583392", "7 Rig_dens_mol_liq2 P 114583520"};
// For a polymer liquid these stand in place of both the four plain property procedures and the
// separate ratio procedure: with three components QX_Eqn26 gives three outputs and the other four
// give one each, seven in total, the same as 4 + 3.
const std::vector<std::string> kRigPolymer = {"7 QX_Eqn26 K 114583904", "7 QX_Eqn27 P 114584032",
                                              "7 QX_Eqn28 P 114584160", "7 QX_Eqn29 P 114584288",
                                              "7 QX_Eqn30 P 114584416"};
// Eleven equations: three stability parameters, then four for each liquid. The parameters are part
// of the local set itself, under a call id different from the rigorous one, so local cases get
// them even when LLSTABILITYCHECK is Off.
const std::vector<std::string> kLocal = {"7 Loc_lle_par P3 114584544",
                                         "7 Loc_enth_mol_liq1 P 114584672",
                                         "7 Loc_dens_mass_liq1 P 114584800",
                                         "7 Loc_molewt_liq1 P 114584928",
                                         "7 Loc_mole_dens_liq1",
                                         "7 Loc_enth_mol_liq2 P 114585120",
                                         "7 Loc_dens_mass_liq2 P 114585248",
                                         "7 Loc_molewt_liq2 P 114585376",
                                         "7 Loc_mole_dens_liq2"};
// These two take the place of the three outputs of Loc_lle_par in the rigorous cases, which is why
// such a case has one equation less than its counterpart with the check on.
const std::vector<std::string> kLocks = {"7 QX_Eqn14", "7 QX_Eqn15"};

struct StructureCase {
    Values options;
    std::vector<std::string> items;
    // Written out by hand as a second check on the items. For the defaults: balances 5,
    // Equilibrium1 and Equilibrium2 4, phase procedures 3, stability parameters 3, density and
    // molar weight 4, properties 4, ratios 3, which makes 26.
    int32_t count;  // with three components
};

// Each case pairs user options with the full ordered equation list. Option texts are written in
// differing letter case on purpose, since they must match regardless. The table copies the lists
// above at start-up, so these have to be defined earlier in this source: objects of one
// translation unit are initialised in order of definition.
const StructureCase kStructureCases[] = {
    // The defaults: mole basis, phase-factor procedures, rigorous with the stability check.
    {{},
     Concat({kBalances,
             {"4 Equilibrium1 *", "5 Equilibrium2"},
             kPhaseProcedures,
             {"7 Loc_lle_par P3 114582432"},
             kRigHead,
             kRigPlain,
             {"7 Rig_kllvalues K 114583712"}}),
     26},
    {{{"FLASHBASIS", "smoothequation"}, {"LLSTABILITYCHECK", "Off"}},
     Concat({kBalances,
             {"4 Equilibrium1 *", "5 Equilibrium2"},
             kSmooth,
             kLocks,
             kRigHead,
             kRigPlain,
             {"7 Rig_kllvalues K 114583712"}}),
     24},
    // Mass basis with the correlation; the rigorous ratios also for "Property method, rigorous".
    {{{"KLLBASIS", "mass"}, {"KLLSPEC", "KLL correlation"}, {"FLASHBASIS", "Procedure"}},
     Concat({kBalances,
             {"4 Equilibrium1 *", "5 Equilibrium2"},
             kPhaseProcedures,
             {"7 Loc_lle_par P3 114582432"},
             kRigHead,
             kRigPlain,
             {"7 Poly_kllvalues *"}}),
     26},
    {{{"KLLSPEC", "PROPERTY METHOD, RIGOROUS"}, {"LLSTABILITYCHECK", "Off"}},
     Concat({kBalances,
             {"4 Equilibrium1 *", "5 Equilibrium2"},
             kPhaseProcedures,
             kLocks,
             kRigHead,
             kRigPlain,
             {"7 Rig_kllvalues K 114583712"}}),
     25},
    // A polymer liquid holds the locks at 0 even with the check on, and never reads KLLSPEC.
    {{{"KLLBASIS", "StdVol"}, {"POLYMERPROP", "Yes"}, {"KLLSPEC", "KLL correlation"}},
     Concat({kBalances, {"4 Equilibrium1 *", "5 Equilibrium2"}, kPhaseProcedures, kLocks, kRigHead, kRigPolymer}),
     25},
    // Local (any mode but "Rigorous"); a basis text outside the valid set sends no relation.
    {{{"PROPMODE", "Local"}, {"KLLBASIS", "Weight"}, {"POLYMERPROP", "Yes"}, {"LLSTABILITYCHECK", "Off"}},
     Concat({kBalances, {"5 Equilibrium2"}, kPhaseProcedures, kLocal, {"7 Loc_kllvalues K 114585632"}}),
     23},
    {{{"PROPMODE", "Equation"}, {"KLLSPEC", "Property method, rigorous"}, {"FLASHBASIS", "SmoothEquation"}},
     Concat({kBalances, {"4 Equilibrium1 *", "5 Equilibrium2"}, kSmooth, kLocal, {"7 Rig_kllvalues K 114585824"}}),
     25},
    {{{"PROPMODE", "local"}, {"KLLSPEC", "KLL correlation"}},
     Concat({kBalances, {"4 Equilibrium1 *", "5 Equilibrium2"}, kPhaseProcedures, kLocal, {"7 Poly_kllvalues *"}}),
     26},
};

// Builds the text that tells cases apart in failure messages, for example "PROPMODE=Local ", and
// "defaults" when no option is set.
std::string Label(const Values& values) {
    std::string out;
    for (auto& [k, v] : values) out += k + "=" + v + " ";
    return out.empty() ? "defaults" : out;
}

std::vector<std::pair<int32_t, std::string>> Sent(const qxrec::Report& r) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (auto& e : r.equations) out.push_back({e.group, e.name});
    return out;
}

// Both models run each case of the table. They must send the same equations in the same order with
// the same count, and differ only in the call ids of their procedures.
TEST(LleEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : kStructureCases) {
        const std::string label = Label(c.options);
        Holder holder(kComponents);
        ModelRun<QX_PROPS_LLE> own(kComponents, c.options);
        ModelRun<QX_PROPS_LLE_EXT> ext(kComponents, c.options, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });
        const Expected e = Expand(c.items, kComponents.size(), 0);
        const Expected x = Expand(c.items, kComponents.size(), kExtOffset);
        // Statements are read from the live equation objects, so this comes before Finish, whose
        // report serves the remaining checks.
        EXPECT_EQ(own.Statements(), e.statements) << label;
        EXPECT_EQ(ext.Statements(), x.statements) << label;
        for (qxrec::Report r : {own.session.Finish(), ext.session.Finish()}) {
            EXPECT_EQ(Sent(r), e.equations) << label << r.id;
            EXPECT_EQ(r.equationCount, c.count) << label << r.id;
            // Compares the two sides of the expectation with each other, so a slip in an item or
            // in a hand-written count shows up as an error of the table rather than of the model.
            EXPECT_EQ(static_cast<size_t>(c.count), e.equations.size()) << label;
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label;
            EXPECT_TRUE(r.conditions.empty()) << label;
        }
    }
}

std::string InfixOf(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return e.infix;
    // A missing equation yields a text instead of a failure of its own, so the caller's comparison
    // fails and names the equation that was absent.
    return name + " not sent";
}

TEST(LleEquations, ProcedureArgumentsFollowComponentsKeysAndSegments) {
    // The stability parameters take the key texts (no solver variables) after LIQIDMETHOD; the
    // polymer procedures the segment flows; an empty segment set gives an array of size 0.
    ModelRun<QX_PROPS_LLE> run({"A", "B"}, {{"KEYCOMPS", "B"}});
    auto procedures = run.Procedures();
    ASSERT_GE(procedures.size(), 3u);
    // Equilibrium3 and Equilibrium4 are the two procedures before it. Equilibrium5 is sent in
    // between but is a plain equation, so it takes no place in this list.
    EXPECT_EQ(std::string(procedures[2]->Name()), "Loc_lle_par[1]");
    qxrec::Report r = run.session.Finish();
    // The second output of the call is LOCK1. The key texts and LIQIDMETHOD are arguments too but
    // do not show here, since the text names solver variables only.
    EXPECT_EQ(InfixOf(r, "Loc_lle_par[2]"),
              "procedure output LOCK1 of T, P, X1(\"A\"), X1(\"B\"), X2(\"A\"), X2(\"B\"), LF1, LF2, K(\"A\"), "
              "K(\"B\"), HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2, MWL1, MWL2");

    for (const char* segments : {"", "S1,S2"}) {
        Values options = {{"POLYMERPROP", "Yes"}};
        // The empty case leaves SEGMENTS unset instead of assigning an empty text, so it covers
        // the default.
        if (*segments) options.push_back({"SEGMENTS", segments});
        ModelRun<QX_PROPS_LLE> polymer({"A"}, options);
        qxrec::Report p = polymer.session.Finish();
        const std::string flows = *segments ? "SFLOWC(\"S1\"), SFLOWC(\"S2\"), " : "";
        // The segment flows stand between ZMOMC and SMOMC. Without segments they vanish from the
        // text and the arguments on either side close up.
        EXPECT_EQ(InfixOf(p, "QX_Eqn26[1_1]"),
                  "procedure output K(\"A\") of T, P, X1(\"A\"), ZMOMC, " + flows + "SMOMC, X2(\"A\")");
        EXPECT_TRUE(p.twin) << p.twinDetail;
        EXPECT_EQ(p.missingElements, 0);
    }
}

// The result refers into the report, which must therefore be a named object that outlives it; this
// is why the callers keep their reports in variables. If the name is absent, the test is marked as
// failed and a static empty list is returned, so that the reference stays valid.
const std::vector<std::string>& TokensOf(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return e.tokens;
    static const std::vector<std::string> none;
    ADD_FAILURE() << name << " not sent";
    return none;
}

// Trees are flattened in prefix order, each operator before its operands, so a changed grouping
// shows even if the value would be equal. The options are chosen so that the lock equations and
// the ratio correlation are sent too.
TEST(LleEquations, TokenTrees) {
    ModelRun<QX_PROPS_LLE> mole({"A", "B"}, {{"LLSTABILITYCHECK", "Off"}, {"KLLSPEC", "KLL correlation"}});
    const qxrec::Report r = mole.session.Finish();
    EXPECT_EQ(TokensOf(r, "Comp_constraint"), (Tokens{"op:20", "var:Z(\"A\")", "op:19", "op:21", "var:LF1",
                                                      "var:X1(\"A\")", "op:21", "var:LF2", "var:X2(\"A\")"}));
    EXPECT_EQ(TokensOf(r, "Enth_constraint"),
              (Tokens{"op:20", "var:H", "op:19", "op:21", "var:LF1", "var:HL1", "op:21", "var:LF2", "var:HL2"}));
    EXPECT_EQ(TokensOf(r, "Phase_fractions"), (Tokens{"op:20", "real:1", "op:19", "var:LF1", "var:LF2"}));
    // Equilibrium1 is sent once per component under one name, and TokensOf returns the first
    // match, so this is the tree for A. On a mole basis it contains neither weights nor sums.
    EXPECT_EQ(TokensOf(r, "Equilibrium1"),
              (Tokens{"op:20", "op:21", "var:X2(\"A\")", "op:19", "int:1", "var:LOCK2", "op:21", "op:21", "op:19",
                      "int:1", "var:LOCK1", "var:EFF(\"A\")", "op:21", "var:K(\"A\")", "var:X1(\"A\")"}));
    // The operator op:44 takes a varying number of operands, one per component here, and op:0
    // closes its list. Code that walks these tokens has to honour that end mark.
    EXPECT_EQ(TokensOf(r, "Equilibrium2"),
              (Tokens{"op:20", "op:19", "var:L1FACTOR", "op:44", "var:X1(\"A\")", "var:X1(\"B\")", "op:0", "op:19",
                      "var:L2FACTOR", "op:44", "var:X2(\"A\")", "var:X2(\"B\")", "op:0"}));
    EXPECT_EQ(TokensOf(r, "Equilibrium5"), (Tokens{"op:19", "real:-1", "var:ZFACTOR"}));
    EXPECT_EQ(TokensOf(r, "QX_Eqn14"), (Tokens{"op:1", "var:LOCK1"}));
    EXPECT_EQ(TokensOf(r, "QX_Eqn15"), (Tokens{"op:1", "var:LOCK2"}));
    EXPECT_EQ(TokensOf(r, "Rig_mole_dens_liq2"), (Tokens{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2",
                                                         "var:MWL2", "op:21", "real:0.05", "var:RHOL2"}));
    // The coefficients are not applied to T alone: wherever the correlation uses the temperature
    // it goes in together with C_TO_K, which is why that pair appears three times.
    EXPECT_EQ(TokensOf(r, "Poly_kllvalues"),
              (Tokens{"op:20", "var:K(\"A\")",     "op:36", "op:19", "op:19",      "var:KLL_A(\"A\")",
                      "op:22", "var:KLL_B(\"A\")", "op:19", "var:T", "var:C_TO_K", "op:19",
                      "op:21", "var:KLL_C(\"A\")", "op:37", "op:19", "var:T",      "var:C_TO_K",
                      "op:21", "var:KLL_D(\"A\")", "op:19", "var:T", "var:C_TO_K"}));

    ModelRun<QX_PROPS_LLE> mass({"A", "B"}, {{"KLLBASIS", "Mass"}, {"FLASHBASIS", "SmoothEquation"}});
    const qxrec::Report m = mass.session.Finish();
    // On a mass basis each mole fraction comes with its molar weight. The sum over the first
    // liquid stands on the side of X2(A), and the sum over the second on the side of X1(A): the
    // ratio of weight fractions is multiplied out, so neither sum is a divisor.
    EXPECT_EQ(TokensOf(m, "Equilibrium1"),
              (Tokens{"op:20",          "op:21",         "op:21",          "var:X2(\"A\")",  "var:MWC(\"A\")",
                      "op:21",          "op:44",         "op:21",          "var:X1(\"A\")",  "var:MWC(\"A\")",
                      "op:21",          "var:X1(\"B\")", "var:MWC(\"B\")", "op:0",           "op:19",
                      "int:1",          "var:LOCK2",     "op:21",          "op:21",          "op:19",
                      "int:1",          "var:LOCK1",     "var:EFF(\"A\")", "op:21",          "op:21",
                      "var:K(\"A\")",   "var:X1(\"A\")", "op:21",          "var:MWC(\"A\")", "op:44",
                      "op:21",          "var:X2(\"A\")", "var:MWC(\"A\")", "op:21",          "var:X2(\"B\")",
                      "var:MWC(\"B\")", "op:0"}));
    EXPECT_EQ(TokensOf(m, "Equilibrium4"),
              (Tokens{"op:20", "var:L2FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L2FACTOR", "var:LF2",
                      "op:35", "op:19", "op:40", "op:20", "var:L2FACTOR", "var:LF2", "var:FLASHSMOOTHTOL"}));
    ModelRun<QX_PROPS_LLE> stdvol({"A"}, {{"KLLBASIS", "stdvol"}});
    const qxrec::Report sv = stdvol.session.Finish();
    const Tokens& v = TokensOf(sv, "Equilibrium1");
    // The two-component tree above has 37 tokens. Dropping B removes three from each of the two
    // sums, 37 - 6 = 31. The size is asserted first because the checks below index straight into
    // the list.
    ASSERT_EQ(v.size(), 31u);
    EXPECT_EQ(v[4], "var:VLSTDC(\"A\")");
    EXPECT_EQ(v[25], "var:VLSTDC(\"A\")");
    EXPECT_EQ(v[29], "var:VLSTDC(\"A\")");
}

// ---- Residuals ----

// Every procedure output set to what its procedure returns, in emission order, so that the
// local model's parameters feed its evaluations.
template <class Run>
void SolveProcedures(Run& run) {
    // A residual is the output's current value less the procedure's result, so subtracting it from
    // the current value leaves the result. With an output of 3 and a result of 5 the residual is
    // -2, and 3 - (-2) = 5. Order matters: outputs set early are inputs to procedures that come
    // later in the list.
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // The buffer must hold the residuals of a whole call, not just of this output. Starting it
        // at zero means that a slot the call leaves untouched does not change the output.
        std::vector<double> r(64, 0.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << e->Name();
        // Element counts from 1 across the outputs of one call, so LOCK1, the second output of
        // Loc_lle_par, reads slot 1.
        Put(*out, Get(*out) - r[static_cast<size_t>(e->Element() - 1)]);
    }
}

template <class Run>
void ExpectProceduresVanish(Run& run, const std::string& label) {
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // Unlike in SolveProcedures the slots start at 1, so a residual that the call never writes
        // fails the check instead of passing as zero.
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label << " " << e->Name();
        // The tolerance grows with the output: about 1e-9 near zero, and about 1e-5 for an output
        // of 10000, where an absolute bound would be lost in rounding.
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

template <class Run>
void ExpectAllResidualsVanish(Run& run, const std::string& label) {
    // Plain equations are evaluated from their own token trees against a fixed bound of 1e-12.
    // Records of procedures have to be skipped here, as their values come from the library call,
    // and are checked by ExpectProceduresVanish.
    for (const zkt::EquationRecord& e : run.model().Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-12) << label << " " << e.name;
        }
    ExpectProceduresVanish(run, label);
}

// A split into two liquids of compositions x1 and x2 with the ratios that the basis gives, the
// correlation reduced to K = exp(KLL_A), no locks, both phases present (slacks 0).
TEST(LleResiduals, VanishAtAConsistentSplitOnEveryBasis) {
    // Both compositions sum to 1, and so do the phase fractions below. With zero slacks this
    // satisfies Equilibrium2 and Phase_fractions without further adjustment.
    const double x1[] = {0.5, 0.3, 0.2}, x2[] = {0.2, 0.6, 0.2};
    const double mw[] = {18.0, 46.0, 60.0}, vl[] = {0.018, 0.058, 0.075};
    const double lf1 = 0.3, lf2 = 0.7;
    for (const char* basis : {"Mole", "Mass", "StdVol"})
        for (const char* flash : {"Equation", "SmoothEquation"}) {
            const std::string label = std::string(basis) + "/" + flash;
            // The smooth relations contain FLASHSMOOTHTOL, and at tolerance 0 they can vanish
            // within the tight bound. With the stability check off the locks are held by their own
            // equations, and the correlation lets the test dictate K through KLL_A.
            ModelRun<QX_PROPS_LLE> run(kComponents, {{"KLLBASIS", basis},
                                                     {"FLASHBASIS", flash},
                                                     {"FLASHSMOOTHTOL", "0"},
                                                     {"LLSTABILITYCHECK", "Off"},
                                                     {"KLLSPEC", "KLL correlation"}});
            QX_PROPS_LLE& m = run.model();
            // A null pointer stands for the mole basis, where each weight is taken as 1.
            const double* w = std::string(basis) == "Mass" ? mw : std::string(basis) == "StdVol" ? vl : nullptr;
            double s1 = 0, s2 = 0;
            for (size_t i = 0; i < 3; ++i) {
                s1 += x1[i] * (w ? w[i] : 1.0);
                s2 += x2[i] * (w ? w[i] : 1.0);
            }
            Put(*m.T, 25.0);
            Put(*m.P, 2.0);
            Put(*m.LF1, lf1);
            Put(*m.LF2, lf2);
            Put(*m.L1FACTOR, 0.0);
            Put(*m.L2FACTOR, 0.0);
            // Equilibrium5 ties ZFACTOR to 1; it is sent only with the procedure form, and the
            // value has no effect on the smooth one.
            Put(*m.ZFACTOR, 1.0);
            Put(*m.LOCK1, 0.0);
            Put(*m.LOCK2, 0.0);
            for (size_t i = 0; i < 3; ++i) {
                const char* c = kComponents[i].c_str();
                Put((*m.X1)(c), x1[i]);
                Put((*m.X2)(c), x2[i]);
                // Comp_constraint fixes the overall composition from the two liquids, for A: 0.3 *
                // 0.5 + 0.7 * 0.2 = 0.29.
                Put((*m.Z)(c), lf1 * x1[i] + lf2 * x2[i]);
                Put((*m.MWC)(c), mw[i]);
                Put((*m.VLSTDC)(c), vl[i]);
                // For A the mole basis gives 0.2 / 0.5 = 0.4. On the mass basis the sums are 34.8
                // and 43.2, so the ratio becomes 0.4 * 34.8 / 43.2, about 0.322. The component's
                // own weight drops out, but the sums do not.
                const double k = (x2[i] / s2) / (x1[i] / s1);  // weights cancel per component
                Put((*m.K)(c), k);
                Put((*m.KLL_A)(c), std::log(k));
                for (auto* coefficient : {&*m.KLL_B, &*m.KLL_C, &*m.KLL_D}) Put((*coefficient)(c), 0.0);
            }
            // This must come before the next three assignments: they use the molar densities,
            // molar weights and enthalpies that the procedures deliver here.
            SolveProcedures(run);
            // The inverse of Rig_mole_dens_liq1: mass density is molar density times the mixture's
            // molar weight, in the units those variables carry.
            Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
            Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWL2));
            Put(*m.H, lf1 * Get(*m.HL1) + lf2 * Get(*m.HL2));
            ExpectAllResidualsVanish(run, label);
            // The molar weights are the mixtures' of the stand-in's components.
            EXPECT_GT(Get(*m.MWL1), 0.0) << label;
            qxrec::Report r = run.session.Finish();
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        }
}

TEST(LleResiduals, ProcedureEquationsVanishAtTheLibraryValues) {
    // Rigorous with the stability parameters, polymer, and local with each source of ratios; the
    // reference model through its holder.
    const std::vector<Values> variants = {{},
                                          {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}},
                                          {{"PROPMODE", "Local"}},
                                          {{"PROPMODE", "Local"}, {"KLLSPEC", "Property method, rigorous"}}};
    // The procedures are evaluated with named substances here instead of the abstract A, B and C
    // used for structure.
    const std::vector<std::string> water = {"WATER", "METHANE", "ETHANE"};
    for (const Values& v : variants) {
        const std::string label = Label(v);
        ModelRun<QX_PROPS_LLE> own(water, v);
        Put(*own.model().T, 25.0);
        Put(*own.model().P, 5.0);
        // The parameter fits read what the evaluations deliver: a few rounds reach the fixed point.
        for (int round = 0; round < 3; ++round) SolveProcedures(own);
        ExpectProceduresVanish(own, label);
        Holder holder(water);
        ModelRun<QX_PROPS_LLE_EXT> ext(water, v, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });
        // T and P of the reference model are only references, so the conditions are set on the
        // holder and reach the procedures from there.
        Put(holder.t, 25.0);
        Put(holder.p, 5.0);
        for (int round = 0; round < 3; ++round) SolveProcedures(ext);
        ExpectProceduresVanish(ext, label);
        // The first phase's enthalpy procedure writes the holder's variable.
        for (QX_ProcedureEquationType* e : ext.Procedures()) {
            // The enthalpy of the first liquid goes by a different name in each property set:
            // rigorous, polymer or local. Comparing addresses shows that the output is the
            // holder's own variable and not a copy of it.
            const std::string name = e->Name();
            if (name == "Rig_enth_mol_liq1[1]" || name == "QX_Eqn27[1]" || name == "Loc_enth_mol_liq1[1]") {
                EXPECT_EQ(e->OutputVar(), &holder.hl1) << label;
            }
        }
    }
}

// ---- The reference model without its references ----

TEST(LleExtModel, UnboundOrIncompleteReferencesLeaveOutTheirStatements) {
    // Nothing bound: only what reads no reference.
    ModelRun<QX_PROPS_LLE_EXT> unbound(kComponents, {});
    qxrec::Report u = unbound.session.Finish();
    // These three read only the model's own members: ZFACTOR, and the densities and molar weights
    // of each liquid.
    EXPECT_EQ(Sent(u), (std::vector<std::pair<int32_t, std::string>>{
                           {6, "Equilibrium5"}, {7, "Rig_mole_dens_liq1"}, {7, "Rig_mole_dens_liq2"}}));
    EXPECT_TRUE(u.twin) << u.twinDetail;
    EXPECT_EQ(u.missingElements, 0);

    // The holder's second composition lacks a component: the statements that read it go, those
    // of the first phase stay.
    Holder holder(kComponents);
    Compositions partial;
    QX_STRINGSET names;
    names.Reset(QX_StrSetValue("A\"B\""));
    partial.SetDim(names);
    ModelRun<QX_PROPS_LLE_EXT> incomplete(kComponents, {{"LLSTABILITYCHECK", "Off"}}, [&](QX_PROPS_LLE_EXT& m) {
        holder.Bind(m);
        // Binding again replaces the holder's x2 set a line earlier, while the other seven
        // references stay with the holder.
        m.X2.ExternalBind(&partial);
    });
    std::vector<std::string> statements;
    for (auto& s : incomplete.Statements()) statements.push_back(s.name);
    // Equilibrium3 and Equilibrium4 remain because they read no composition. Gone are the
    // properties of the second liquid and the ratios, which need X2 for the model's full component
    // list; one missing element takes out the whole statement, not just its own term.
    EXPECT_EQ(statements, (std::vector<std::string>{"Equilibrium3[1]", "Equilibrium4[1]", "Rig_molweight1[1]",
                                                    "Rig_enth_mol_liq1[1]", "Rig_dens_mol_liq1[1]"}));
    qxrec::Report r = incomplete.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    for (auto& e : r.equations) {
        EXPECT_NE(e.name, "Comp_constraint");
        EXPECT_NE(e.name, "Equilibrium2");
    }
}

// With one reference unbound at a time, the statements that read it are not sent and every other
// statement is sent as bound; both passes agree.
TEST(LleExtModel, AStatementIsSentWhenEveryReferenceItReadsIsBound) {
    // The holder's members under names of their own, which the equations' texts show.
    auto named = [](Holder& h) {
        const std::vector<std::pair<QX_Containable*, const char*>> names = {
            {&h.t, "HOLDER_T"},     {&h.p, "HOLDER_P"},     {&h.x1, "HOLDER_X1"},   {&h.x2, "HOLDER_X2"},
            {&h.lf1, "HOLDER_LF1"}, {&h.lf2, "HOLDER_LF2"}, {&h.hl1, "HOLDER_HL1"}, {&h.hl2, "HOLDER_HL2"}};
        // The holder's objects get a name but no parent. The distinct prefix keeps a search for
        // the reference T from hitting a member of the model that has the same short name.
        for (auto& [object, name] : names) object->Place(nullptr, name);
    };
    using Unbind = void (*)(QX_PROPS_LLE_EXT&);
    // None of the lambdas captures anything, so each converts to a plain function pointer. Binding
    // to null takes the reference away again.
    const std::vector<std::pair<std::string, Unbind>> references = {
        {"T", [](QX_PROPS_LLE_EXT& m) { m.T.ExternalBind(nullptr); }},
        {"P", [](QX_PROPS_LLE_EXT& m) { m.P.ExternalBind(nullptr); }},
        {"X1", [](QX_PROPS_LLE_EXT& m) { m.X1.ExternalBind(nullptr); }},
        {"X2", [](QX_PROPS_LLE_EXT& m) { m.X2.ExternalBind(nullptr); }},
        {"LF1", [](QX_PROPS_LLE_EXT& m) { m.LF1.ExternalBind(nullptr); }},
        {"LF2", [](QX_PROPS_LLE_EXT& m) { m.LF2.ExternalBind(nullptr); }},
        {"HL1", [](QX_PROPS_LLE_EXT& m) { m.HL1.ExternalBind(nullptr); }},
        {"HL2", [](QX_PROPS_LLE_EXT& m) { m.HL2.ExternalBind(nullptr); }},
    };
    for (const StructureCase& c : kStructureCases) {
        const std::string label = Label(c.options);
        Holder holder(kComponents);
        named(holder);
        ModelRun<QX_PROPS_LLE_EXT> bound(kComponents, c.options, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });
        // The fully bound run is the yardstick for this case: the expected lists below are
        // filtered from it, so no second table of equations is needed.
        const qxrec::Report all = bound.session.Finish();
        auto expect = [&](ModelRun<QX_PROPS_LLE_EXT>& run, const std::vector<std::string>& sent,
                          const std::string& what) {
            qxrec::Report r = run.session.Finish();
            EXPECT_EQ(props_test::EquationNames(r), sent) << label << what;
            EXPECT_TRUE(r.twin) << label << what << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label << what;
            // After Finish nothing allocated in the run may remain, including for statements that
            // were passed over because a reference was missing.
            EXPECT_EQ(r.allocationsLive, 0) << label << what;
        };
        for (auto& [reference, unbind] : references) {
            Holder h(kComponents);
            named(h);
            const Unbind leave = unbind;  // a lambda takes a copy, not the binding
            // All eight references are bound first and a single one is then released, so a
            // difference from the yardstick can be traced to that one. A fresh holder per run
            // keeps values from carrying over.
            ModelRun<QX_PROPS_LLE_EXT> run(kComponents, c.options, [&](QX_PROPS_LLE_EXT& m) {
                h.Bind(m);
                leave(m);
            });
            const std::string word = "HOLDER_" + reference;
            // Expected is each equation of the bound run whose text does not mention the missing
            // holder variable, in unchanged order. A statement that disappears without reading the
            // reference fails just as one that stays although it reads it.
            expect(run,
                   props_test::EquationsNotReading(
                       all, [&](const qxrec::EquationReport& e) { return props_test::ReadsWord(e, word); }),
                   " without " + reference);
        }
    }
}

TEST(LleSums, CurrentValuesOverTheComponents) {
    Holder holder({"A", "B"});
    ModelRun<QX_PROPS_LLE> own({"A", "B"}, {});
    ModelRun<QX_PROPS_LLE_EXT> ext({"A", "B"}, {}, [&](QX_PROPS_LLE_EXT& m) { holder.Bind(m); });
    QX_PROPS_LLE& m = own.model();
    QX_PROPS_LLE_EXT& x = ext.model();
    Put((*m.X1)("A"), 0.25);
    Put((*m.X1)("B"), 0.75);
    Put((*holder.x1)("A"), 0.25);
    Put((*holder.x1)("B"), 0.75);
    // The molar weights belong to each model itself, also in the reference model, whereas its X1
    // is the holder's; the weighted sum there combines both sources.
    for (auto* mwc : {&*m.MWC, &*x.MWC}) {
        Put((*mwc)("A"), 10.0);
        Put((*mwc)("B"), 20.0);
    }
    QX_StringSetIter unused{QX_SetValue(SU_STRSET)};
    // 0.25 * 10 + 0.75 * 20 = 17.5. The iterator is required by the signature, but the sum runs
    // over the component list, so an empty one serves.
    EXPECT_DOUBLE_EQ(m.Sigma114109360(unused), 17.5);
    EXPECT_DOUBLE_EQ(x.Sigma114117200(unused), 17.5);
    EXPECT_DOUBLE_EQ(m.Sigma114498960(), 1.0);
    EXPECT_DOUBLE_EQ(x.Sigma114519856(), 1.0);
    EXPECT_DOUBLE_EQ(m.Sigma114499184(), 1.0);  // the default halves
    ModelRun<QX_PROPS_LLE_EXT> unbound({"A"}, {});
    // Without a bound composition the sum comes out as 0 instead of reaching through the missing
    // reference.
    EXPECT_DOUBLE_EQ(unbound.model().Sigma114520080(), 0.0);
}

}  // namespace
