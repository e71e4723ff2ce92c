// The three-phase flash on its holder's variables: members, defaults through the references, its
// statements for every flash basis, property mode, stability, damping and efficiency setting
// (labels, groups, call identifiers, counts), the token trees and incidences on the holder's
// variables, and residuals that vanish at a state the stand-in property libraries make consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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
using Compositions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The factory that ExtRun hands to its session. The model comes back with one reference already
// taken, unlike the bare model at the end of the members test, which takes none and is deleted
// directly.
QX_Container* MakeFlash3Ext() {
    auto* model = new QX_PROPS_FLASH3_EXT(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // A pointer to member named through the derived struct is how C++ lets code reach a protected
    // member of a base. It can then be applied to a plain QX_ModelType, so no cast of the model to
    // Held is needed. The result is a reference to the host's own vector, not a copy, so it
    // follows later changes and must not outlive the model.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// Get and Put take the common base by reference, so one pair serves both the holder's plain
// variables and the flash's own members, which the tests pass dereferenced, as in Put(*m.VFR,
// ...).
double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// The enclosing model's members that the flash's references are bound to, sized by its own list.
struct Holder {
    // The list given here is the holder's alone and need not match the flash's. The members test
    // gives the holder four components against the flash's three, and the unbound-reference test
    // uses a holder with one component too few.
    explicit Holder(const std::vector<std::string>& list) : names(list) {
        QX_StrSetValue set(nullptr);
        for (auto& n : list) set += n.c_str();
        // The set has to be filled before the three SetDim calls below, since they size the arrays
        // from it.
        components.Reset(set);
        x1.SetDim(components);
        x2.SetDim(components);
        y.SetDim(components);
    }
    // Hands the flash the addresses of the holder's fourteen members, so a Holder must outlive
    // every run bound to it. The tests declare the holder before the ExtRun, which makes C++
    // destroy them in the safe order. A reference added to the flash needs a line here and a row
    // in the members test.
    void Bind(QX_PROPS_FLASH3_EXT& m) {
        m.EFFTYPE.ExternalBind(&efftype);
        m.HL1.ExternalBind(&hl1);
        m.HL2.ExternalBind(&hl2);
        m.HV.ExternalBind(&hv);
        m.LF1.ExternalBind(&lf1);
        m.LF2.ExternalBind(&lf2);
        m.MWV.ExternalBind(&mwv);
        m.P.ExternalBind(&p);
        m.RHOV.ExternalBind(&rhov);
        m.T.ExternalBind(&t);
        m.VF.ExternalBind(&vf);
        m.X1.ExternalBind(&x1);
        m.X2.ExternalBind(&x2);
        m.Y.ExternalBind(&y);
    }
    // The holder's objects by the name the reference has on the flash.
    std::map<const QX_Containable*, std::string> Names() {
        // The keys are object addresses, so a token counts as the holder's only when it points at
        // this very object, whatever its name. With two components the map holds 16 entries: ten
        // scalars and three arrays of two elements. The option efftype is left out, so it would
        // not be renamed in a token list.
        std::map<const QX_Containable*, std::string> out = {
            {&t, "T"},     {&p, "P"},     {&lf1, "LF1"}, {&lf2, "LF2"},   {&vf, "VF"},
            {&hl1, "HL1"}, {&hl2, "HL2"}, {&hv, "HV"},   {&rhov, "RHOV"}, {&mwv, "MWV"}};
        for (auto& n : names) {
            const std::string index = "(\"" + n + "\")";
            // Elements are found by component name and are entered one by one, because the
            // equations' tokens refer to elements and not to whole arrays.
            out[&x1(n.c_str())] = "X1" + index;
            out[&x2(n.c_str())] = "X2" + index;
            out[&y(n.c_str())] = "Y" + index;
        }
        return out;
    }
    // A copy of the constructor's list, kept so that Names can walk the components again later.
    std::vector<std::string> names;
    QX_STRINGSET components;
    QX_TEMPERATURE t;
    QX_PRESSURE p;
    Compositions x1;
    Compositions x2;
    Compositions y;
    QX_LIQFRACTION lf1;
    QX_LIQFRACTION lf2;
    QX_VAPFRACTION vf;
    QX_ENTH_MOL_LIQ hl1;
    QX_ENTH_MOL_LIQ hl2;
    QX_ENTH_MOL_VAP hv;
    QX_DENS_MOL_VAP rhov;
    QX_MOLWEIGHT mwv;
    // The one bound member that is an option and not a variable. Tests set it through the path
    // "EFFTYPE" of ExtRun; left alone it reads "Vaporization", which the defaults test checks.
    QX_EFFICTYPE efftype;
};

// A flash through the host sequence, bound to the holder when one is given (then rebound as the
// test wishes); "EFFTYPE" sets the holder's option, other names a flowsheet global or a member of
// the flash.
struct ExtRun {
    // The steps run in a fixed order: bind, rebind, set the components, size the arrays, set the
    // user values, run. A null holder leaves every reference unbound. By the time the constructor
    // returns the host sequence has run, so a test that calls Put afterwards changes current
    // values only and not the choice of statements.
    ExtRun(Holder* holder, const std::vector<std::string>& components, const Values& values,
           const std::function<void(QX_PROPS_FLASH3_EXT&)>& rebind = {})
        : session(MakeFlash3Ext) {
        if (holder) holder->Bind(model());
        // This comes after Bind so that a test can undo or redirect a single reference and keep
        // the other thirteen, and before SetDims and Run so that the whole sequence sees the
        // changed binding.
        if (rebind) rebind(model());
        session.SetComponents(components);
        // Sizing comes ahead of the values because a path may name an array element, such as
        // Z("WATER"), that depends on the component list.
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            QX_VarParamProp* target = nullptr;
            // The target is looked up in three places and the first hit wins: the holder's option,
            // then a flowsheet global, then a member of the flash. So "GLOBALPROPMODE" reaches the
            // global and "PROPMODE" the flash's own member. A path found nowhere fails the test
            // with the error text, is passed over, and the run still goes on.
            if (path == "EFFTYPE" && holder) target = &holder->efftype;
            if (target == nullptr) target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (target == nullptr) target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        session.Run();
    }
    // The cast is unchecked and relies on the session having been built with MakeFlash3Ext.
    QX_PROPS_FLASH3_EXT& model() { return static_cast<QX_PROPS_FLASH3_EXT&>(session.Container()); }
    // Keeps only the procedure equations, in the host's order. Statements depends on that order to
    // pair them with the recorded equations, and SolveProcedures to evaluate them one after
    // another.
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    // The statements in emission order: a plain equation by its name, a procedure statement by its
    // label, call identifier and, when set, its equation flag; consecutive equations of one
    // statement appear once.
    std::vector<std::string> Statements() {
        std::vector<std::string> out;
        auto procedures = Procedures();
        size_t next = 0;
        // Records and equation objects are walked together: the n-th procedure record belongs to
        // the n-th procedure object, and plain equations do not advance the counter. For example,
        // the record "Rig_MW_vap[1]" with call identifier 113915480 becomes
        // "Rig_MW_vap#113915480". A name without a bracket is taken whole, because substr accepts
        // the npos that find returns.
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            std::string s = e.name.substr(0, e.name.find('['));
            if (e.procedure && next < procedures.size()) {
                const QX_ProcedureEquationType* p = procedures[next++];
                s += "#" + std::to_string(p->CallId());
                // A flag of zero adds nothing, so only statements such as
                // "Loc_flash3_par#113913112/1" carry the suffix.
                if (p->TearFlag() != 0) s += "/" + std::to_string(p->TearFlag());
            }
            // Only neighbours are merged. Three equations of "Comp_constraint" in a row give one
            // entry, whereas the local relations, which alternate between two labels for each
            // component, keep all six entries for three components.
            if (out.empty() || out.back() != s) out.push_back(s);
        }
        return out;
    }
    // The tokens of the first equation of that name; the holder's objects as "holder:NAME".
    Tokens TokensOf(Holder& holder, const std::string& name) {
        // The lookup needs the full recorded name, so a procedure equation is asked for with its
        // element, as in "Rig_MW_vap[1]". For a plain statement repeated per component the first
        // record answers, which is the one of the first component.
        const auto names = holder.Names();
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            if (e.name != name) continue;
            Tokens out = qxrec::TokenTexts(e.tokens, &model());
            for (size_t k = 0; k < e.tokens.size(); ++k) {
                auto it = names.find(e.tokens[k].object);
                // The texts and the tokens run in step, so index k addresses the same token in
                // both. A variable that is not one of the holder's keeps its "var:" text, which is
                // how the token test tells the flash's own VFR from the holder's VF.
                if (e.tokens[k].kind == zkt::TokenKind::Var && it != names.end()) out[k] = "holder:" + it->second;
            }
            return out;
        }
        // An equation that was not sent fails the test here, and the empty list returned also
        // makes the caller's comparison fail.
        ADD_FAILURE() << name << " not sent";
        return {};
    }
    qxrec::Session session;
};

// Joins the lists in the order given and keeps repeats, since the expected statements are compared
// entry by entry with what Statements returns.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Makes the text that tells failures of different option cases apart, for example
// "FLASHBASIS=Bogus ". Each pair ends in a space, so the caller can append more text directly.
std::string Label(const Values& options) {
    std::string s;
    for (auto& [k, v] : options) s += k + "=" + v + " ";
    return s.empty() ? "defaults" : s;
}

const std::vector<std::string> kComponents = {"WATER", "METHANE", "N-HEXANE"};

// ---- Members ----

TEST(Flash3ExtMembers, TableOrderKindsDescriptionsAndSizing) {
    // The holder has one component more than the flash, so an array sized from the wrong list
    // shows up as 4 against 3.
    Holder holder({"A", "B", "C", "D"});
    ExtRun run(&holder, {"A", "B", "C"}, {{"KEYCOMPS", "B"}});
    QX_PROPS_FLASH3_EXT& m = run.model();
    for (QX_Matrix* a :
         std::initializer_list<QX_Matrix*>{&*m.Z, &*m.EFF1, &*m.EFF2, &*m.YIN, &*m.RESID, &*m.K1, &*m.K2})
        EXPECT_EQ(a->ElementCount(), 3u);
    // The key component array is indexed by "0" and the key components, so the single key "B"
    // gives two elements.
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 2u);
    // The referenced compositions keep the holder's own sizing.
    EXPECT_EQ(holder.x1.ElementCount(), 4u);
    EXPECT_EQ(holder.y.ElementCount(), 4u);
    // The type text is compared without regard to case but with its version part. This flash has a
    // type of its own and does not count as the plain three-phase flash.
    EXPECT_TRUE(m.ContainerDerivesFrom("model props_flash3_ext\tv8.0"));
    EXPECT_FALSE(m.ContainerDerivesFrom("Model PROPS_FLASH3\tV8.0"));
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model PROPS_FLASH3_EXT\tV8.0");

    const std::string fractions = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    const std::string refFractions = "QX_External<" + fractions + " >";
    // Each row is a name, a type text and, where there is one, a description. A row of two entries
    // means that the member is registered with a null description, which the loop below reads from
    // the row's size. The rows stand in registration order, so a new member must be entered at its
    // exact place.
    const std::vector<std::vector<std::string>> expected = {
        {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "QX_Global<QX_FLASHSMOOTHTOL>", "Global tolerance for SmoothEquation flash"},
        {"GLOBALLLSTABILITYCHECK", "QX_Global<QX_ONOFF>",
         "Check for liquid-liquid stability - requires tearing = Update"},
        {"GLOBALPROPDAMPING", "QX_Global<QX_ONOFF>", "Flag for damping local property coefficients"},
        {"GLOBALPROPMODE", "QX_Global<QX_PROPERTYMODE>", "Global property mode"},
        {"P_MAX", "QX_Global<QX_REALPARAMETER>", "Pressure upper limit (bar)"},
        {"P_MIN", "QX_Global<QX_REALPARAMETER>", "Pressure lower limit (bar)"},
        {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)"},
        {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)"},
        {"EFFTYPE", "QX_External<QX_EFFICTYPE>"},
        {"HL1", "QX_External<QX_ENTH_MOL_LIQ>"},
        {"HL2", "QX_External<QX_ENTH_MOL_LIQ>"},
        {"HV", "QX_External<QX_ENTH_MOL_VAP>"},
        {"LF1", "QX_External<QX_LIQFRACTION>"},
        {"LF2", "QX_External<QX_LIQFRACTION>"},
        {"MWV", "QX_External<QX_MOLWEIGHT>"},
        {"P", "QX_External<QX_PRESSURE>"},
        {"RHOV", "QX_External<QX_DENS_MOL_VAP>"},
        {"T", "QX_External<QX_TEMPERATURE>"},
        {"VF", "QX_External<QX_VAPFRACTION>"},
        {"X1", refFractions},
        {"X2", refFractions},
        {"Y", refFractions},
        {"PROPMODE", "QX_PROPERTYMODE", "Property calculation method"},
        {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash"},
        {"RIGOR", "QX_STRINGPARAMETER"},
        {"PROPDAMPING", "QX_ONOFF", "Local property damping flag"},
        {"FLASHSMOOTHTOL", "QX_FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"LLSTABILITYCHECK", "QX_ONOFF", "Check for liquid-liquid stability"},
        {"KEYCOMPS", "QX_STRINGSET", "Key components"},
        {"QX_KEYCOMPSA_SET1", "QX_STRINGSET"},
        {"KEYCOMPSA", "QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER>"},
        {"LIQIDMETHOD", "QX_LIQIDMETHODPARAM", "Liquid phase identification method"},
        {"VALIDPHASES", "QX_STRINGPARAMETER"},
        {"Z", fractions},
        {"VFR", "QX_VAPFRACTION_WIDE"},
        {"H", "QX_ENTH_MOL"},
        {"RHOL1", "QX_DENS_MOL_LIQ"},
        {"RHOL2", "QX_DENS_MOL_LIQ"},
        {"MWL1", "QX_MOLWEIGHT"},
        {"MWL2", "QX_MOLWEIGHT"},
        {"EFF1", "QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>", "Liquid 1 component efficiency"},
        {"EFF2", "QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>", "Liquid 2 component efficiency"},
        {"YIN", fractions},
        {"RESID", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>"},
        {"K1", "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>"},
        {"K2", "QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>"},
        {"RHOML1", "QX_DENS_MASS_LIQ"},
        {"RHOML2", "QX_DENS_MASS_LIQ"},
        {"LOCK1", "QX_NOTYPE"},
        {"LOCK2", "QX_NOTYPE"},
        {"VFACTOR", "QX_PHASEFACTOR"},
        {"L1FACTOR", "QX_PHASEFACTOR"},
        {"L2FACTOR", "QX_PHASEFACTOR"},
        {"ZFACTOR", "QX_NOTYPE"},
        {"DSID", "QX_NOTYPE"},
    };
    // Nine globals, fourteen references, then 33 own members, each through its own host base.
    std::vector<int32_t> kinds;
    // The n2 field of a registration event tells the member's kind: 1 for a global, 2 for a
    // reference and 0 for an own member. The three blocks add up to 9 + 14 + 33 = 56, the number
    // of rows in the table above.
    for (auto& rec : run.session.Trace().Select(&m, {zkt::EventKind::Register})) kinds.push_back(rec.n2);
    std::vector<int32_t> expectedKinds(9, 1);
    expectedKinds.insert(expectedKinds.end(), 14, 2);
    expectedKinds.insert(expectedKinds.end(), 33, 0);
    EXPECT_EQ(kinds, expectedKinds);

    qxrec::Report r = run.session.Finish();
    // This has to be an ASSERT: the loop below indexes the reported members by the length of the
    // expected table and would read past the end of a shorter report.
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

    // Built without the flag, the model registers nothing. No reference is taken on it, so a plain
    // delete ends it.
    auto* bare = new QX_PROPS_FLASH3_EXT(false);
    EXPECT_TRUE(bare->Members().empty());
    delete bare;
}

// ---- Assignments ----

std::vector<std::string> Assignments(const qxrec::Report& r) {
    // Renders one assignment as ordinal, target, value and kind, for example "24 VFR.LOWER := -1
    // [integer]". An assignment that runs over the components gives one line per element, all
    // under the same ordinal.
    std::vector<std::string> out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value + " [" + a.kind + "]");
    return out;
}

TEST(Flash3ExtDefaults, StatementsInOrderThroughTheReferences) {
    Holder holder({"A", "B"});
    ExtRun run(&holder, {"A", "B"}, {});
    const std::vector<std::string> got = Assignments(run.session.Finish());
    // With no key components there is no ordinal 18, as that statement assigns one array element
    // per key. Ordinal 10 appears a second time at the end, because the index set is assigned
    // again after the defaults. Ordinals 20 to 23 are the bounds sent through the references, and
    // their targets show no variable name. With two components the list has 37 lines: 25 that are
    // not per component, counting the repeat of 10, and six ordinals with two lines each.
    const std::vector<std::string> expected = {"1 GLOBALFLASHBASIS := Equation [text]",
                                               "2 GLOBALFLASHSMOOTHTOL := 1e-06 [real]",
                                               "3 GLOBALLLSTABILITYCHECK := On [text]",
                                               "4 GLOBALPROPDAMPING := Off [text]",
                                               "5 GLOBALPROPMODE := Rigorous [text]",
                                               "6 P_MAX := 500 [real]",
                                               "7 P_MIN := 1e-05 [real]",
                                               "8 T_MAX := 9726.85 [real]",
                                               "9 T_MIN := -253.15 [real]",
                                               "10 QX_KEYCOMPSA_SET1 := {\"0\"} [general]",
                                               "11 PROPMODE := Rigorous [text]",
                                               "12 FLASHBASIS := Equation [text]",
                                               "13 RIGOR := FULL [text]",
                                               "14 PROPDAMPING := Off [text]",
                                               "15 FLASHSMOOTHTOL := 1e-06 [real]",
                                               "16 LLSTABILITYCHECK := On [text]",
                                               "17 KEYCOMPS := {} [set]",
                                               "19 VALIDPHASES := Vapor-Liquid-Liquid [text]",
                                               "20 LOWER := -253.15 [real]",
                                               "21 UPPER := 9726.85 [real]",
                                               "22 LOWER := 1e-05 [real]",
                                               "23 UPPER := 500 [real]",
                                               "24 VFR.LOWER := -1 [integer]",
                                               "25 VFR.UPPER := 1001 [integer]",
                                               "26 EFF1(\"A\").SPEC := 4 [spec]",
                                               "26 EFF1(\"B\").SPEC := 4 [spec]",
                                               "27 EFF1(\"A\") := 1 [real]",
                                               "27 EFF1(\"B\") := 1 [real]",
                                               "28 EFF2(\"A\").SPEC := 4 [spec]",
                                               "28 EFF2(\"B\").SPEC := 4 [spec]",
                                               "29 EFF2(\"A\") := 1 [real]",
                                               "29 EFF2(\"B\") := 1 [real]",
                                               "30 RESID(\"A\").SPEC := 4 [spec]",
                                               "30 RESID(\"B\").SPEC := 4 [spec]",
                                               "31 RESID(\"A\") := 0 [real]",
                                               "31 RESID(\"B\") := 0 [real]",
                                               "10 QX_KEYCOMPSA_SET1 := {\"0\"} [general]"};
    EXPECT_EQ(got, expected);
    // The bounds land on the holder's variables; its compositions and option keep their values.
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::LOWER).Real(), 1e-05);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::UPPER).Real(), 500);
    // The expected value comes from a freshly built fraction and not from a literal, so the check
    // is that the flash left the holder's composition at its type's own default.
    EXPECT_DOUBLE_EQ(holder.x1("A").v(), QX_MOLEFRACTION(true).v());
    EXPECT_STREQ(holder.efftype.v(), "Vaporization");
}

TEST(Flash3ExtDefaults, KeyComponentsUnboundReferencesAndSums) {
    // Two user values are set ahead of the run. The global reaches the flash through the default
    // of PROPMODE, which then reads "Local", and the keys extend the index set to "0", "C" and "A"
    // in the order they were given.
    Holder holder({"A", "B", "C"});
    ExtRun keyed(&holder, {"A", "B", "C"}, {{"KEYCOMPS", "C,A"}, {"GLOBALPROPMODE", "Local"}});
    QX_PROPS_FLASH3_EXT& m = keyed.model();
    EXPECT_STREQ((*m.PROPMODE).v(), "Local");
    EXPECT_STREQ((*m.KEYCOMPSA)("C").v(), "C");
    EXPECT_EQ((*m.KEYCOMPSA).ElementCount(), 3u);
    // The sums read the holder's current fractions over the flash's component list.
    Put(holder.y("A"), 0.5);
    Put(holder.y("B"), 0.25);
    Put(holder.y("C"), 0.125);
    Put(holder.x1("A"), 1.0);
    Put(holder.x2("C"), 2.0);
    // Two sums read y and give 0.5 + 0.25 + 0.125 = 0.875 each. The other two read x1 and x2,
    // where one element was set and two keep their default, so the expected value is the set
    // number plus twice an untouched element.
    EXPECT_DOUBLE_EQ(m.Sigma113778096(), 0.875);
    EXPECT_DOUBLE_EQ(m.Sigma113778544(), 0.875);
    EXPECT_DOUBLE_EQ(m.Sigma113778320(), 1.0 + 2 * holder.x1("B").v());
    EXPECT_DOUBLE_EQ(m.Sigma113778768(), 2.0 + 2 * holder.x2("A").v());
    const std::vector<std::string> a = Assignments(keyed.session.Finish());
    EXPECT_NE(std::find(a.begin(), a.end(), "18 KEYCOMPSA(\"A\") := A [text]"), a.end());
    // The count of two covers both passes over ordinal 10: the index set is assigned with the
    // user's keys each time.
    EXPECT_EQ(std::count(a.begin(), a.end(), "10 QX_KEYCOMPSA_SET1 := {\"0\", \"C\", \"A\"} [general]"), 2);

    // Nothing bound: the bounds are passed over, only what reads no reference is sent, the sums are 0.
    ExtRun unbound(nullptr, {"A", "B"}, {});
    // Without a holder the sum helper has no array to read and returns 0.
    EXPECT_DOUBLE_EQ(unbound.model().Sigma113778096(), 0.0);
    qxrec::Report u = unbound.session.Finish();
    std::vector<int32_t> ordinals;
    for (auto& x : u.assignments) ordinals.push_back(x.ordinal);
    EXPECT_EQ(std::count_if(ordinals.begin(), ordinals.end(), [](int32_t o) { return o >= 20 && o <= 23; }), 0);
    // The bound run with two components sends 37 assignments, and without the four bounds 33
    // remain.
    EXPECT_EQ(ordinals.size(), 33u);
    // These three equations read nothing but the flash's own members, so they alone are still
    // sent.
    EXPECT_EQ(props_test::EquationNames(u), (Tokens{"Equilibrium8", "Rig_mole_dens_liq1", "Rig_mole_dens_liq2"}));
    EXPECT_TRUE(u.twin) << u.twinDetail;
    EXPECT_EQ(u.missingElements, 0);
}

// ---- Equation structure ----

struct StructureCase {
    // One option combination with the two things expected of it. The statements are written as
    // Statements renders them, with repeats merged, while the count takes in every single
    // equation, so the two numbers differ as soon as a statement runs over components.
    Values options;
    std::vector<std::string> statements;
    int32_t equations;
};

// These two statements open each case and stand alone in the first and second equation group;
// everything after them belongs to the third.
const std::vector<std::string> kCommon = {"Phase_fractions", "Required_VF"};
// In the Equation basis Equilibrium5 to Equilibrium7 are procedure statements, hence the call
// identifiers, and Equilibrium8 follows. Together with the two common statements this is n + 9
// equations, as only "Comp_constraint" repeats per component.
const std::vector<std::string> kEquationHead = {
    "Enth_constraint",        "Comp_constraint",        "Equilibrium3",           "Equilibrium4",
    "Equilibrium5#113912280", "Equilibrium6#113912408", "Equilibrium7#113912536", "Equilibrium8"};
// In the smoothed basis Equilibrium5 to Equilibrium7 are plain equations without identifiers and
// there is no Equilibrium8, which makes the count n + 8.
const std::vector<std::string> kSmoothHead = {"Enth_constraint", "Comp_constraint", "Equilibrium3", "Equilibrium4",
                                              "Equilibrium5",    "Equilibrium6",    "Equilibrium7"};
// Sent when the stability check does not read as "On". They are two equations where the stability
// procedure has three, and so the rigorous block counts 13 + 4n with them and 14 + 4n without.
const std::vector<std::string> kLocks = {"QX_Eqn16", "QX_Eqn17"};
// Each rigorous relation runs through all components before the next one starts, so it merges into
// a single entry. The local relations alternate instead and need LocalRelations below.
const std::vector<std::string> kVaporization = {"Rig_Equilibrium1a#113913560", "Rig_Equilibrium2a#113913688"};
const std::vector<std::string> kMurphree = {"Rig_Equilibrium1b#113913816", "Rig_Equilibrium2b#113913944"};
// Eleven of these are single equations and the two K-value statements give n each. The 2n
// equations of the two relations and the stability procedure's three or the locks' two complete
// the rigorous block: for n = 3 that is 11 + 6 + 6 + 3 = 26.
const std::vector<std::string> kRigorousProperties = {
    "Rig_enth_mol_vap#113914072",  "Rig_dens_mol_vap#113914200", "Rig_enth_mol_liq1#113914328",
    "Rig_dens_mol_liq1#113914456", "Rig_mole_dens_liq1",         "Rig_enth_mol_liq2#113914648",
    "Rig_dens_mol_liq2#113914776", "Rig_mole_dens_liq2",         "Rig_kvalues1#113914968",
    "Rig_kvalues2#113915096",      "Rig_MW_liq1#113915224",      "Rig_MW_liq2#113915352",
    "Rig_MW_vap#113915480"};
const std::vector<std::string> kLocalTail = {
    "Loc_enth_mol_vap#113916504",   "Loc_dens_mol_vap#113916632",   "Loc_enth_mol_liq1#113916760",
    "Loc_dens_mass_liq1#113916888", "Loc_MW_liq1#113917016",        "Loc_mole_dens_liq1",
    "Loc_enth_mol_liq2#113917208",  "Loc_dens_mass_liq2#113917336", "Loc_MW_liq2#113917464",
    "Loc_mole_dens_liq2",           "Loc_MW_vap#113917656",         "Loc_kvalues1#113917784",
    "Loc_kvalues2#113917912"};
// The labels repeat those of the Equation basis but the call identifiers differ, so a comparison
// by label alone would not notice a statement sent from the wrong branch.
const std::vector<std::string> kProcedureHead = {"Equilibrium5#113918040", "Equilibrium6#113918168",
                                                 "Equilibrium7#113918296", "Equilibrium8"};
// Eight single equations and two K-value statements of n each. With the two common statements and
// the four of the head this gives 2n + 14, the whole of what an unknown basis sends.
const std::vector<std::string> kProcedureProperties = {"Proc_dens_mol_vap#113919448", "Proc_dens_mol_liq1#113919576",
                                                       "Proc_mole_dens_liq1",         "Proc_dens_mol_liq2#113919768",
                                                       "Proc_mole_dens_liq2",         "Proc_MW_liq1#113919960",
                                                       "Proc_MW_liq2#113920088",      "Proc_MW_vap#113920216",
                                                       "Proc_kvalues1#113920344",     "Proc_kvalues2#113920472"};

// Written out for exactly three components. If the component list changes, the number of pairs has
// to change with it.
std::vector<std::string> LocalRelations(const std::string& first, const std::string& second) {
    return {first, second, first, second, first, second};
}

// n = 3 components throughout; EFFTYPE is the holder's option.
const std::vector<StructureCase>& StructureCases() {
    // The counts below are formulas in n, but the statement lists are fixed for three components,
    // so n must stay equal to the size of kComponents. The table is static and is built on the
    // first call only. For the procedure bases 5n + 20 is 35: 20 from the part an unknown basis
    // also sends, one balance and 14 from the flash. ProcedurePH has no balance and its flash
    // gives 15.
    const int32_t n = 3;
    static const std::vector<StructureCase> cases = {
        // The defaults: Equation, Rigorous, stability check on, damping off, vaporization; the
        // relations stand ahead of the phase properties.
        {{},
         Join({kCommon, kEquationHead, {"Loc_flash3_par#113913112/1"}, kVaporization, kRigorousProperties}),
         (n + 9) + (14 + 4 * n)},
        {{{"FLASHBASIS", "smoothequation"},
          {"PROPMODE", "RIGOROUS"},
          {"LLSTABILITYCHECK", "Off"},
          {"EFFTYPE", "Murphree"}},
         Join({kCommon, kSmoothHead, kLocks, kMurphree, kRigorousProperties}),
         (n + 8) + (13 + 4 * n)},
        // The stability check in any case, damped; any other text fixes the locks.
        {{{"LLSTABILITYCHECK", "oN"}, {"PROPDAMPING", "On"}},
         Join({kCommon, kEquationHead, {"Loc_flash3_par#113913240/1"}, kVaporization, kRigorousProperties}),
         (n + 9) + (14 + 4 * n)},
        {{{"LLSTABILITYCHECK", "maybe"}, {"EFFTYPE", "anything"}},
         Join({kCommon, kEquationHead, kLocks, kMurphree, kRigorousProperties}),
         (n + 9) + (13 + 4 * n)},
        // Local properties: LLSTABILITYCHECK is not consulted.
        {{{"PROPMODE", "Local"}, {"LLSTABILITYCHECK", "Off"}},
         Join({kCommon,
               kEquationHead,
               {"Loc_flash3_par#113915672/1"},
               LocalRelations("Loc_Equilibrium1a#113915992", "Loc_Equilibrium2a#113916120"),
               kLocalTail}),
         (n + 9) + (14 + 4 * n)},
        {{{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", ""}, {"EFFTYPE", "Murphree"}, {"PROPDAMPING", "maybe"}},
         Join({kCommon,
               kSmoothHead,
               {"Loc_flash3_par#113915800/1"},
               LocalRelations("Loc_Equilibrium1b#113916248", "Loc_Equilibrium2b#113916376"),
               kLocalTail}),
         (n + 8) + (14 + 4 * n)},
        // Procedure bases: no property-mode block whatever PROPMODE says.
        {{{"FLASHBASIS", "ProcedurePH"}, {"PROPMODE", "Local"}},
         Join({kCommon, kProcedureHead, {"QX_Eqn58#113918552"}, kProcedureProperties}),
         5 * n + 20},
        {{{"FLASHBASIS", "procedurepv"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashPV#113918808"}, kProcedureProperties}),
         5 * n + 20},
        {{{"FLASHBASIS", "ProcedureTV"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "Proc_flashTV#113919064"}, kProcedureProperties}),
         5 * n + 20},
        {{{"FLASHBASIS", "PROCEDURE"}},
         Join({kCommon, kProcedureHead, {"Enth_constraint", "QX_Eqn64#113919320"}, kProcedureProperties}),
         5 * n + 20},
        // A basis outside the valid texts: the procedure branch without balance and flash.
        {{{"FLASHBASIS", "Bogus"}}, Join({kCommon, kProcedureHead, kProcedureProperties}), 2 * n + 14},
    };
    return cases;
}

TEST(Flash3ExtEquations, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        Holder holder(kComponents);
        ExtRun run(&holder, kComponents, c.options);
        // The statements are read before Finish, straight from the live model, and the report is
        // then checked against the same case. Comparing both equationCount and emitted with the
        // expected number catches a declared count that drifts from what was sent.
        EXPECT_EQ(run.Statements(), c.statements) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        EXPECT_EQ(r.equationCount, c.equations) << label;
        EXPECT_EQ(r.emitted, c.equations) << label;
        ASSERT_EQ(static_cast<int32_t>(r.equations.size()), c.equations) << label;
        // The first equation belongs to group 1, the second to group 2 and all later ones to group
        // 3.
        for (size_t k = 0; k < r.equations.size(); ++k)
            EXPECT_EQ(r.equations[k].group, k < 2 ? static_cast<int32_t>(k) + 1 : 3) << label << r.equations[k].name;
    }
}

TEST(Flash3ExtEquations, KeyComponentFlashLabels) {
    // The TP flash under its generated label, over {"0"} and the key components.
    Holder holder(kComponents);
    // A real key component is given here, whereas the structure cases leave KEYCOMPS empty.
    ExtRun keys(&holder, kComponents, {{"FLASHBASIS", "Procedure"}, {"KEYCOMPS", "WATER"}});
    qxrec::Report k = keys.session.Finish();
    EXPECT_TRUE(k.twin) << k.twinDetail;
    EXPECT_EQ(k.missingElements, 0);
    int flashEquations = 0;
    for (auto& e : k.equations)
        if (e.name.rfind("QX_Eqn64[", 0) == 0) ++flashEquations;
    // Three outputs per component and five more make 14 for three components. A key component
    // leaves this number unchanged, as the structure case without one also has 14 flash equations.
    EXPECT_EQ(flashEquations, 3 * 3 + 5);
}

// With one reference unbound at a time, the statements that read it are not sent and every other
// statement is sent as bound; the efficiency type is read by the choice of the relations, so
// neither relation is sent without it. With a holder's composition lacking a component of the
// list, only the statements that name its elements are not sent. Both passes agree throughout.
TEST(Flash3ExtEquations, AStatementIsSentWhenEveryReferenceItReadsIsBound) {
    // The holder's members under names of their own, which the equations' texts show.
    auto named = [](Holder& h) {
        // The prefix keeps the holder's variables apart from the flash's own members in the
        // equations' texts, which the filters below search.
        const std::vector<std::pair<QX_Containable*, const char*>> names = {
            {&h.t, "HOLDER_T"},     {&h.p, "HOLDER_P"},
            {&h.x1, "HOLDER_X1"},   {&h.x2, "HOLDER_X2"},
            {&h.y, "HOLDER_Y"},     {&h.lf1, "HOLDER_LF1"},
            {&h.lf2, "HOLDER_LF2"}, {&h.vf, "HOLDER_VF"},
            {&h.hl1, "HOLDER_HL1"}, {&h.hl2, "HOLDER_HL2"},
            {&h.hv, "HOLDER_HV"},   {&h.rhov, "HOLDER_RHOV"},
            {&h.mwv, "HOLDER_MWV"}, {&h.efftype, "HOLDER_EFFTYPE"}};
        for (auto& [object, name] : names) object->Place(nullptr, name);
    };
    // Each reference with the way to leave it unbound.
    using Unbind = void (*)(QX_PROPS_FLASH3_EXT&);
    // Lambdas without captures convert to the plain function pointer type above. Each one is
    // passed as the rebind step, so it runs after Bind and removes exactly one of the fourteen
    // references.
    const std::vector<std::pair<std::string, Unbind>> references = {
        {"T", [](QX_PROPS_FLASH3_EXT& m) { m.T.ExternalBind(nullptr); }},
        {"P", [](QX_PROPS_FLASH3_EXT& m) { m.P.ExternalBind(nullptr); }},
        {"X1", [](QX_PROPS_FLASH3_EXT& m) { m.X1.ExternalBind(nullptr); }},
        {"X2", [](QX_PROPS_FLASH3_EXT& m) { m.X2.ExternalBind(nullptr); }},
        {"Y", [](QX_PROPS_FLASH3_EXT& m) { m.Y.ExternalBind(nullptr); }},
        {"LF1", [](QX_PROPS_FLASH3_EXT& m) { m.LF1.ExternalBind(nullptr); }},
        {"LF2", [](QX_PROPS_FLASH3_EXT& m) { m.LF2.ExternalBind(nullptr); }},
        {"VF", [](QX_PROPS_FLASH3_EXT& m) { m.VF.ExternalBind(nullptr); }},
        {"HL1", [](QX_PROPS_FLASH3_EXT& m) { m.HL1.ExternalBind(nullptr); }},
        {"HL2", [](QX_PROPS_FLASH3_EXT& m) { m.HL2.ExternalBind(nullptr); }},
        {"HV", [](QX_PROPS_FLASH3_EXT& m) { m.HV.ExternalBind(nullptr); }},
        {"RHOV", [](QX_PROPS_FLASH3_EXT& m) { m.RHOV.ExternalBind(nullptr); }},
        {"MWV", [](QX_PROPS_FLASH3_EXT& m) { m.MWV.ExternalBind(nullptr); }},
        {"EFFTYPE", [](QX_PROPS_FLASH3_EXT& m) { m.EFFTYPE.ExternalBind(nullptr); }},
    };
    const std::vector<std::string> lacking = {"WATER", "METHANE"};
    // Each case takes 18 runs: one fully bound, fourteen with a reference missing and three with a
    // short composition.
    for (const StructureCase& c : StructureCases()) {
        const std::string label = Label(c.options);
        Holder holder(kComponents);
        named(holder);
        ExtRun bound(&holder, kComponents, c.options);
        // The fully bound run is the yardstick. What the other runs should send is never listed by
        // hand but is derived from this report by leaving out the equations that read what is
        // missing.
        const qxrec::Report all = bound.session.Finish();
        auto expect = [&](ExtRun& run, const Tokens& sent, const std::string& what) {
            qxrec::Report r = run.session.Finish();
            EXPECT_EQ(props_test::EquationNames(r), sent) << label << what;
            EXPECT_TRUE(r.twin) << label << what << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label << what;
            EXPECT_EQ(r.allocationsLive, 0) << label << what;
        };
        for (auto& [reference, unbind] : references) {
            Holder h(kComponents);
            named(h);
            ExtRun run(&h, kComponents, c.options, unbind);
            // A named copy is needed because C++17 does not let a lambda capture a structured
            // binding, and the filter below uses the name.
            const std::string name = reference;
            expect(run,
                   props_test::EquationsNotReading(all,
                                                   [&](const qxrec::EquationReport& e) {
                                                       // The efficiency type never shows in an equation's
                                                       // text, as it only decides which relation is sent.
                                                       // It is therefore matched by label, which covers the
                                                       // rigorous and the local relations in both variants.
                                                       // The procedure bases have no such labels, so there
                                                       // nothing is dropped.
                                                       return name == "EFFTYPE"
                                                                  ? e.name.find("Equilibrium1") != std::string::npos ||
                                                                        e.name.find("Equilibrium2") != std::string::npos
                                                                  : props_test::ReadsWord(e, "HOLDER_" + name);
                                                   }),
                   " without " + reference);
        }
        for (const char* array : {"X1", "X2", "Y"}) {
            // The short holder is declared ahead of the run because one of its arrays stays bound
            // for the run's whole life.
            Holder h(kComponents), partial(lacking);
            named(h);
            const std::string which = array;
            // Only the chosen array is redirected to the short holder; the other thirteen
            // references stay on the full one, so any further loss of equations would come from
            // that array.
            ExtRun run(&h, kComponents, c.options, [&](QX_PROPS_FLASH3_EXT& m) {
                if (which == "X1") m.X1.ExternalBind(&partial.x1);
                if (which == "X2") m.X2.ExternalBind(&partial.x2);
                if (which == "Y") m.Y.ExternalBind(&partial.y);
            });
            // The bound run's elements of the missing component, by the holder's names.
            expect(run,
                   props_test::EquationsNotReading(all,
                                                   [&](const qxrec::EquationReport& e) {
                                                       // The search is for the exact element, so equations
                                                       // that read only the other two components of the
                                                       // array must still be sent.
                                                       return e.infix.find("HOLDER_" + which + "(\"N-HEXANE\")") !=
                                                              std::string::npos;
                                                   }),
                   " with " + which + " lacking N-HEXANE");
        }
    }
}

// ---- Token trees and incidences on the holder's variables ----

TEST(Flash3ExtEquations, TokenTreesAndIncidencesNameTheHoldersVariables) {
    using T = Tokens;
    // Two components are enough to show the lists inside the sums, and the smoothed basis with the
    // check off sends the longest plain equation and both locks. The token lists are in prefix
    // order, each operator ahead of its operands, so a changed nesting shows as well as a changed
    // variable.
    Holder holder({"A", "B"});
    ExtRun run(&holder, {"A", "B"}, {{"FLASHBASIS", "SmoothEquation"}, {"LLSTABILITYCHECK", "Off"}});
    EXPECT_EQ(run.TokensOf(holder, "Phase_fractions"),
              (T{"op:20", "real:1", "op:19", "op:19", "holder:VF", "holder:LF1", "holder:LF2"}));
    EXPECT_EQ(run.TokensOf(holder, "Required_VF"), (T{"op:20", "var:VFR", "op:19", "op:20", "holder:VF", "var:VFACTOR",
                                                      "op:21", "int:1000", "op:21", "var:L1FACTOR", "var:L2FACTOR"}));
    EXPECT_EQ(run.TokensOf(holder, "Enth_constraint"),
              (T{"op:20", "var:H", "op:19", "op:19", "op:21", "holder:VF", "holder:HV", "op:21", "holder:LF1",
                 "holder:HL1", "op:21", "holder:LF2", "holder:HL2"}));
    EXPECT_EQ(run.TokensOf(holder, "Comp_constraint"),
              (T{"op:20", "var:Z(\"A\")", "op:19", "op:19", "op:21", "holder:VF", "holder:Y(\"A\")", "op:21",
                 "holder:LF1", "holder:X1(\"A\")", "op:21", "holder:LF2", "holder:X2(\"A\")"}));
    EXPECT_EQ(run.TokensOf(holder, "Equilibrium4"),
              (T{"op:20", "op:19", "var:VFACTOR", "op:44", "holder:Y(\"A\")", "holder:Y(\"B\")", "op:0", "op:19",
                 "var:L2FACTOR", "op:44", "holder:X2(\"A\")", "holder:X2(\"B\")", "op:0"}));
    EXPECT_EQ(run.TokensOf(holder, "Equilibrium7"),
              (T{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "holder:VF", "op:35",
                 "op:19", "op:40", "op:20", "var:VFACTOR", "holder:VF", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(run.TokensOf(holder, "QX_Eqn16"), (T{"op:1", "var:LOCK1"}));
    EXPECT_EQ(run.TokensOf(holder, "QX_Eqn17"), (T{"op:1", "var:LOCK2"}));
    EXPECT_EQ(run.TokensOf(holder, "Rig_mole_dens_liq1"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML1", "var:MWL1", "op:21", "real:0.05", "var:RHOL1"}));
    // The procedures read and write the holder's variables.
    EXPECT_EQ(run.TokensOf(holder, "Rig_enth_mol_liq2[1]"),
              (T{"holder:HL2", "holder:T", "holder:P", "holder:X2(\"A\")", "holder:X2(\"B\")"}));
    EXPECT_EQ(run.TokensOf(holder, "Rig_MW_vap[1]"), (T{"holder:MWV", "holder:Y(\"A\")", "holder:Y(\"B\")"}));

    // SetUpEquations declares the holder's variables too, one nonzero per occurrence: VF in
    // "Phase_fractions", "Required_VF", "Enth_constraint", twice "Comp_constraint" and twice in
    // the smoothed "Equilibrium7"; LF1 likewise but once in "Required_VF" less.
    int32_t vf = 0, lf1 = 0;
    // The declarations are matched by the address of the variable. One made on some other object,
    // even one of the same name, would be missing from the totals.
    for (auto& rec : run.session.Trace().Select(&run.model(), {zkt::EventKind::NonZero})) {
        vf += rec.object == &holder.vf;
        lf1 += rec.object == &holder.lf1;
    }
    // The sum for VF is 1 + 1 + 1 + 2 + 2 = 7. "Comp_constraint" counts twice because it is sent
    // once for each of the two components.
    EXPECT_EQ(vf, 7);
    EXPECT_EQ(lf1, 6);
    qxrec::Report r = run.session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
}

// ---- Residuals ----

template <class Run>
void SolveProcedures(Run& run) {
    // Brings every procedure output to the value its procedure gives. The residual is the output
    // less the computed value, so an output of 5 with a residual of 2 becomes 3. The procedures
    // run once in the host's order, and one that reads an output set later in the list still sees
    // the old value, which is why the residual tests call this again after CloseState.
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // Zeros mean that an element the procedure does not fill leaves its variable as it was.
        // ExpectAllResidualsVanish starts from ones instead, so there an unfilled element fails.
        std::vector<double> r(64, 0.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << e->Name();
        // Element counts from 1 and the vector from 0. A procedure with many outputs, such as the
        // flash, is evaluated once for each of its equations, and each time a single output is
        // written.
        Put(*out, Get(*out) - r[static_cast<size_t>(e->Element() - 1)]);
    }
}

// Every equation's residual at the current values; procedures whose label starts with skip are
// passed over.
void ExpectAllResidualsVanish(ExtRun& run, const std::string& label, const std::string& skip = "-") {
    // Plain equations are all checked, to an absolute 1e-9; skip has no effect on them.
    for (const zkt::EquationRecord& e : run.model().Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << label << " " << e.name;
        }
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        // This tests for a leading match. The default "-" begins none of the labels used here, so
        // nothing is passed over, while an empty text would match every name and leave all
        // procedures unchecked.
        if (std::string(e->Name()).rfind(skip, 0) == 0) continue;
        // The tolerance below grows with the size of the output, so large enthalpies are not held
        // to the same absolute error as fractions.
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

// The equations that close a flash state around the procedures: liquid 1 by the phase fractions,
// the factors at 0, the required fraction, the mixture enthalpy and the liquid mass densities.
void CloseState(QX_PROPS_FLASH3_EXT& m, Holder& h) {
    // This comes first because the mixture enthalpy below reads it. With 0.2 and 0.4 for the other
    // two fractions, for example, it becomes 0.4. The phase enthalpies, liquid molar densities and
    // molecular weights must already hold their values, so SolveProcedures has to run before this
    // function.
    Put(h.lf1, 1.0 - Get(h.vf) - Get(h.lf2));
    // Factors of 0 fit a state in which all three phases are present, and this is why the test
    // asserts that each fraction is positive. With them at 0 the required fraction equals the
    // vapour fraction.
    Put(*m.VFACTOR, 0.0);
    Put(*m.L1FACTOR, 0.0);
    Put(*m.L2FACTOR, 0.0);
    Put(*m.VFR, Get(h.vf));
    Put(*m.H, Get(h.vf) * Get(h.hv) + Get(h.lf1) * Get(h.hl1) + Get(h.lf2) * Get(h.hl2));
    Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
    Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWL2));
}

TEST(Flash3ExtResiduals, VanishAtTheProcedureFlashAndTheEquationFlashAgrees) {
    // Water, methane and hexane at 40 C and 5 bar, held by the enclosing model.
    const Values z = {{"Z(\"WATER\")", "0.4"}, {"Z(\"METHANE\")", "0.2"}, {"Z(\"N-HEXANE\")", "0.4"}};
    Holder a(kComponents);
    // These two belong to the holder and are set on it directly, before the run. The feed is the
    // flash's own member and goes in through the user values.
    Put(a.t, 40.0);
    Put(a.p, 5.0);
    Values procedureOptions = z;
    procedureOptions.push_back({"FLASHBASIS", "Procedure"});
    ExtRun flash(&a, kComponents, procedureOptions);
    // The first pass gives the flash split and the phase properties, CloseState fills in what only
    // plain equations determine, and the second pass brings procedures that read those values up
    // to date.
    SolveProcedures(flash);
    CloseState(flash.model(), a);
    SolveProcedures(flash);
    // Without all three phases the zero factors set by CloseState would not describe the state and
    // the comparison below would mean nothing, so the test stops here.
    ASSERT_GT(Get(a.vf), 0.0);
    ASSERT_GT(Get(a.lf1), 0.0);
    ASSERT_GT(Get(a.lf2), 0.0);
    ExpectAllResidualsVanish(flash, "Procedure");

    // The equation flash with rigorous properties at the procedure flash's split: balances,
    // summations, phase factors and phase properties hold; the stand-in's vapour-liquid relation
    // ignores the liquids' activity, so the relations are left out.
    Holder b(kComponents);
    Put(b.t, 40.0);
    Put(b.p, 5.0);
    Values options = z;
    // With the check off the locks are fixed by plain equations, and the stability procedure is
    // not part of this run.
    options.push_back({"LLSTABILITYCHECK", "Off"});
    ExtRun eq(&b, kComponents, options);
    // The split is copied after the run, as current values only. The fraction lf1 is not copied,
    // because CloseState derives it from the other two.
    Put(b.vf, Get(a.vf));
    Put(b.lf2, Get(a.lf2));
    for (const std::string& c : kComponents) {
        Put(b.x1(c.c_str()), Get(a.x1(c.c_str())));
        Put(b.x2(c.c_str()), Get(a.x2(c.c_str())));
        Put(b.y(c.c_str()), Get(a.y(c.c_str())));
    }
    // SolveProcedures does not touch plain equations, so the values that QX_Eqn16 and QX_Eqn17 ask
    // for are set by hand.
    Put(*eq.model().LOCK1, 0.0);
    Put(*eq.model().LOCK2, 0.0);
    SolveProcedures(eq);
    CloseState(eq.model(), b);
    SolveProcedures(eq);
    // The prefix leaves out the two relations only. Equilibrium5 to Equilibrium7 do not start with
    // it and are still checked.
    ExpectAllResidualsVanish(eq, "Equation", "Rig_Equilibrium");
    for (QX_ProcedureEquationType* e : eq.Procedures())
        if (std::string(e->Name()) == "Rig_enth_mol_vap[1]") {
            // The address shows that the procedure writes straight into this run's holder, not
            // into a copy inside the flash or into the first holder.
            EXPECT_EQ(e->OutputVar(), &b.hv);
        }
}

}  // namespace
