// The electrolyte chemistry structure, the structure reference and the two electrolyte flashes:
// members, the chemistry's derived sets, the flashes' defaults and local reactions, their
// statements under each option (labels, groups, call identifiers), token trees, and residuals that
// vanish at a consistent state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

using Names = std::vector<std::string>;
using Options = std::vector<std::pair<std::string, std::string>>;

// Builds a T and counts one reference before handing it out as the container pointer that
// qxrec::Session's factory argument expects. The template name itself is passed, as in
// Make<QX_CHEMISTRY>, so a session can create its model without knowing the type, and tests get
// back to the type with a static_cast.
template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// Appends the names one at a time. Expected texts such as {"NA+", "CL-"} are compared as strings,
// so the order in which names are given here shows up in the comparisons and must be kept.
QX_StrSetValue TextSet(const Names& names) {
    QX_StrSetValue set(nullptr);
    for (auto& n : names) set += n.c_str();
    return set;
}

// The flash's components; the chemistry also knows two species of a reaction the flash cannot
// carry.
const Names kComponents = {"H2O", "NACLS", "NA+", "CL-", "HCL", "H+", "H3O+", "OH-"};
// The first eight names repeat kComponents in the same order. CO2 and HCO3- exist only here, which
// is what makes reaction 4 non-local: a flash over kComponents takes up reactions {1, 2, 3} and
// leaves 4 out.
const Names kChemistryComponents = {"H2O", "NACLS", "NA+", "CL-", "HCL", "H+", "H3O+", "OH-", "CO2", "HCO3-"};

// The coefficient is signed and goes into STOIC unchanged: negative for a reactant, positive for a
// product.
struct Species {
    const char* name;
    double coefficient;
};
// The number is the index under which the chemistry's arrays hold the reaction, and it must lie in
// the range 1 to 4 that Fill gives to NRXN.
struct Reaction {
    int32_t number;
    const char* type;
    std::vector<Species> reactants;
    std::vector<Species> products;
};

// 1: a salt dissolving (type written in lower case), 2: a dissociation, 3: water's equilibrium
// with a coefficient of 2, 4: a reaction with a coefficient of 1.5 among species the flash lacks.
const std::vector<Reaction> kReactions = {
    {1, "salt", {{"NACLS", -1}}, {{"NA+", 1}, {"CL-", 1}}},
    {2, "Dis", {{"HCL", -1}}, {{"H+", 1}, {"CL-", 1}}},
    {3, "Equil", {{"H2O", -2}}, {{"H3O+", 1}, {"OH-", 1}}},
    {4, "Equil", {{"CO2", -1.5}}, {{"HCO3-", 1}}},
};

// Gives a chemistry its components, reactions and species types as the user's values.
void Fill(QX_CHEMISTRY& c, const std::function<void(QX_CHEMISTRY&)>& change = {}) {
    // The component list and SetDims come before the other values because the statements below
    // address elements by species name, such as STOIC(1, "NACLS"), and those elements follow from
    // the list. A change that replaces the list has to call SetDims again, as the bystander test
    // does.
    c.Components().Reset(TextSet(kChemistryComponents));
    c.SetDims();
    // The two arguments are the ends of a range: reactions 1 to 4, and below it the single salt
    // reaction 1. Flash arrays over the salt reactions therefore have one entry, and EXT has four.
    c.NRXN.SetUser(QX_IntSetValue(1, 4));
    c.NSRXN.SetUser(QX_IntSetValue(1, 1));
    for (const Reaction& r : kReactions) {
        c.RXN_TYPE(r.number).SetUser(SUValue(r.type, SU_TEXT));
        Names reactants, products;
        for (const Species& s : r.reactants) {
            // The coefficient and the membership lists are separate inputs: STOIC carries the
            // number, REAC and PROD say on which side the species stands. The derived sets need
            // both, so a change to one list alone can produce a species without a coefficient.
            c.STOIC(r.number, s.name).SetUser(SUValue(s.coefficient));
            reactants.push_back(s.name);
        }
        for (const Species& s : r.products) {
            c.STOIC(r.number, s.name).SetUser(SUValue(s.coefficient));
            products.push_back(s.name);
        }
        c.REAC(r.number).SetUser(TextSet(reactants));
        c.PROD(r.number).SetUser(TextSet(products));
    }
    // H2O and CO2 get no type here and keep the element's default, so water stays a species that
    // may enter the vapour while the ions, the salt and the acid are kept out of it.
    for (const char* ion : {"NA+", "CL-", "H+", "H3O+", "OH-", "HCO3-"}) c.CTYPE(ion).SetUser(SUValue("Ion", SU_TEXT));
    c.CTYPE("NACLS").SetUser(SUValue("Salt", SU_TEXT));
    c.CTYPE("HCL").SetUser(SUValue("Dis", SU_TEXT));
    // The value is the number of the salt reaction that dissolves NACLS, so it has to agree with
    // reaction 1 in kReactions and with NSRXN.
    c.CSALT("NACLS").SetUser(SUValue(int32_t{1}));
    // The change runs after the standard values and before the assignments are executed, so it can
    // overwrite any value set above and the derived sets are computed from the altered chemistry.
    // Run later, it would leave those sets as they were.
    if (change) change(c);
    c.ExecuteAssignments(1, 0);
}

// Turns a value into its text so that sets of numbers and sets of names can be checked against one
// literal, for example {1, 2}. The order of the entries is part of that text.
std::string Describe(const SUValue& v) { return v.Describe(); }

// ---- the chemistry ----

TEST(Chemistry, MembersInOrderWithTheirDescriptions) {
    qxrec::Session session(Make<QX_CHEMISTRY>);
    session.Run();
    qxrec::Report r = session.Finish();
    EXPECT_EQ(r.id, "Structure CHEMISTRY\tV8.0");
    const Names names = {"NRXN",     "NSRXN",    "METHOD", "STATUS", "CTYPE",   "CSALT",    "RXN_STATUS",
                         "RXN_TYPE", "RXN_FORM", "STOIC",  "REAC",   "PROD",    "ESCALE",   "XTOL",
                         "XTOL2",    "STOL",     "ALOG",   "DLOG",   "R1ARRAY", "R2ARRAY",  "P1ARRAY",
                         "P2ARRAY",  "R1",       "R2",     "P1",     "P2",      "GENARRAY", "RXNSET"};
    ASSERT_EQ(r.members.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(r.members[i].name, names[i]);
        // Index 18 is R1ARRAY: the first eighteen members carry a description, and the ten from
        // there to RXNSET carry none.
        EXPECT_EQ(r.members[i].nullDescription, i >= 18) << names[i];
    }
    // Descriptions are compared letter for letter, spelling included, so tidying a description in
    // the library breaks these checks.
    EXPECT_EQ(r.members[9].description, "Reaction stoichiomerty");
    EXPECT_EQ(r.members[5].description, "Index of corresponding salt reaction number by component");
    EXPECT_EQ(r.members[17].description, "Inverse of Composition smoothing tolerance");
    EXPECT_EQ(r.equationCount, 0);
    EXPECT_TRUE(r.equations.empty());
}

TEST(Chemistry, DerivesReactantProductAndReactionSets) {
    // Created without a session, so the test owns the object itself: AddRef here pairs with the
    // Release before the pointer is reused. Fill executes the assignments, and the sets can be
    // read straight after it.
    auto* c = new QX_CHEMISTRY(true);
    c->AddRef();
    Fill(*c);
    // A salt reaction leaves its salt out; 1.5 is neither 1 nor 2; a coefficient of -2 counts as 2.
    const std::map<int32_t, std::vector<std::string>> sets = {
        {1, {"{}", "{}", "{\"NA+\", \"CL-\"}", "{}"}},
        {2, {"{\"HCL\"}", "{}", "{\"H+\", \"CL-\"}", "{}"}},
        {3, {"{}", "{\"H2O\"}", "{\"H3O+\", \"OH-\"}", "{}"}},
        {4, {"{}", "{}", "{\"HCO3-\"}", "{}"}},
    };
    // The four texts of a row stand for R1, R2, P1 and P2 in that order. For reaction 3 the
    // coefficient -2 of H2O puts it in the second column, while H3O+ and OH- with 1 go to the
    // third.
    for (auto& [i, expected] : sets) {
        EXPECT_EQ(Describe(c->R1(i).v()), expected[0]) << "R1(" << i << ")";
        EXPECT_EQ(Describe(c->R2(i).v()), expected[1]) << "R2(" << i << ")";
        EXPECT_EQ(Describe(c->P1(i).v()), expected[2]) << "P1(" << i << ")";
        EXPECT_EQ(Describe(c->P2(i).v()), expected[3]) << "P2(" << i << ")";
    }
    const std::map<std::string, std::string> reactions = {
        {"H2O", "{3}"}, {"NACLS", "{1}"}, {"NA+", "{1}"}, {"CL-", "{1, 2}"}, {"HCL", "{2}"},
        {"H+", "{2}"},  {"H3O+", "{3}"},  {"OH-", "{3}"}, {"CO2", "{4}"},    {"HCO3-", "{4}"},
    };
    // The set runs the other way, from a component to the reactions it takes part in. CL- is a
    // product of both 1 and 2 and so gives {1, 2}; a non-local reaction is listed here too, as {4}
    // for CO2, because the chemistry knows nothing of the flash's components.
    for (auto& [k, expected] : reactions) EXPECT_EQ(Describe(c->RXNSET(k.c_str()).v()), expected) << k;
    // CL- takes part in reaction 2 and reads 2, not its coefficient 1. HCL has no part in reaction
    // 1 and reads 0.
    EXPECT_EQ(c->GENARRAY(2, "CL-").v(), 2);
    EXPECT_EQ(c->GENARRAY(1, "HCL").v(), 0);
    // Both a reactant and a product: the reaction once.
    c->Release();
    // A fresh chemistry for each variation keeps the sets derived from the previous one out of the
    // checks.
    c = new QX_CHEMISTRY(true);
    c->AddRef();
    // HCL is now named in both REAC(2) and PROD(2), while its coefficient stays at -1.
    Fill(*c, [](QX_CHEMISTRY& x) { x.PROD(2).SetUser(TextSet({"H+", "CL-", "HCL"})); });
    EXPECT_EQ(Describe(c->RXNSET("HCL").v()), "{2}");
    c->Release();
    // A species outside the component list reads as coefficient 0: in none of the sets, and no
    // element is made for it.
    c = new QX_CHEMISTRY(true);
    c->AddRef();
    // N2 is added once as a reactant and once as a product, so both sides of the derivation meet a
    // name that has no elements.
    Fill(*c, [](QX_CHEMISTRY& x) {
        x.REAC(1).SetUser(TextSet({"NACLS", "N2"}));
        x.PROD(2).SetUser(TextSet({"H+", "CL-", "N2"}));
    });
    EXPECT_EQ(Describe(c->R1(1).v()), "{}");
    EXPECT_EQ(Describe(c->P1(2).v()), "{\"H+\", \"CL-\"}");
    // The expected sets alone would not show a lookup of an N2 element that does not exist, so the
    // counters of the arrays that the derivation reads and writes are checked as well.
    for (const QX_Matrix* a : std::initializer_list<const QX_Matrix*>{&c->STOIC, &c->CTYPE, &c->R1ARRAY, &c->R2ARRAY,
                                                                      &c->P1ARRAY, &c->P2ARRAY})
        EXPECT_EQ(a->MissingLookups(), 0);
    c->Release();
}

TEST(Chemistry, DefaultsAndTolerancesFromTheToleranceHeld) {
    struct Case {
        double xtol;  // 0: the default
        double squared, log, inverse;
    };
    // The first case leaves XTOL at its default. The expected numbers belong to 1e-30: its square
    // is 1e-60, its natural logarithm about -69.08 and its inverse 1e30. The second case does the
    // same for 1e-4, giving 1e-8 and 1e4.
    for (const Case& k : {Case{0, 1e-60, -69.07755278982137, 1e30}, Case{1e-4, 1e-8, std::log(1e-4), 1e4}}) {
        qxrec::Session session(Make<QX_CHEMISTRY>);
        auto& c = static_cast<QX_CHEMISTRY&>(session.Container());
        // Set before Run, because the three derived values are assigned during the run from
        // whatever XTOL holds then.
        if (k.xtol != 0) c.XTOL.SetUser(SUValue(k.xtol));
        session.Run();
        // Compared as a ratio because the sizes are extreme. An absolute tolerance of 1e-12 would
        // accept almost any tiny number in place of 1e-60, and for 1e30 it would reject the
        // smallest rounding difference.
        EXPECT_NEAR(c.XTOL2.v() / k.squared, 1.0, 1e-12);
        EXPECT_NEAR(c.ALOG.v(), k.log, 1e-9);
        EXPECT_NEAR(c.DLOG.v() / k.inverse, 1.0, 1e-12);
        EXPECT_STREQ(c.METHOD.v(), "NoLog");
        EXPECT_EQ(Describe(c.METHOD.Attribute(QX_Attr::VALID)), "{\"Log\", \"NoLog\"}");
        EXPECT_EQ(c.ESCALE.v(), 1.0);
        EXPECT_EQ(c.STOL.v(), 0.001);
        // An empty chemistry: every statement of the reaction loops is skipped.
        qxrec::Report r = session.Finish();
        std::vector<int32_t> ordinals;
        for (auto& a : r.assignments) ordinals.push_back(a.ordinal);
        // Ordinals 5 to 8 are absent: they belong to statements inside the reaction loops, and
        // with no reactions those loops have no pass. The numbering itself does not close up, so
        // an ordinal names the same statement whether or not others ran.
        EXPECT_EQ(ordinals, (std::vector<int32_t>{1, 2, 3, 4, 9, 10, 11, 12, 13, 14}));
    }
}

// ---- the structure reference ----

TEST(StructureReference, ResolvesNamesChecksTypesAndNamesThroughTheInstance) {
    zkt::Flowsheet flowsheet;
    auto* named = new QX_CHEMISTRY(true);
    // Registered in mixed case on purpose; further down the reference asks for it in capitals and
    // must still find it.
    flowsheet.AddStructure("Electrolytes", named);
    QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY> reference;
    flowsheet.Bind(&reference);

    QX_GENERICSTRUCTURE other(true);
    // Compatibility goes by the structure's type. Another structure type is refused even though it
    // is a structure too.
    EXPECT_TRUE(reference.CheckCompatibleStructureType(named));
    EXPECT_FALSE(reference.CheckCompatibleStructureType(&other));

    QX_ModelType* dummy = reference.CreateDummyInstance();
    ASSERT_NE(dummy, nullptr);
    // The dummy arrives with no reference counted, so nobody else holds it and the test ends its
    // life with a plain delete instead of Release.
    EXPECT_EQ(dummy->RefCount(), 0);
    EXPECT_NE(dummy->FindProperty("RXNSET"), nullptr);
    delete dummy;

    // No name, or a name the flowsheet does not know: the member's own dummy, the same each time.
    QX_CHEMISTRY* unnamed = &*reference;
    // Dereferencing is the step that resolves the name. Without one it yields a substitute object
    // instead of failing, and the address is compared again below to show that a second access,
    // and an unknown name, do not create another.
    EXPECT_NE(unnamed, named);
    EXPECT_EQ(&*reference, unnamed);
    reference.SetUser(SUValue("nothing", SU_TEXT));
    EXPECT_EQ(&*reference, unnamed);
    // The name can be changed after earlier accesses: the reference has already served its dummy
    // twice, and must still move to the registered structure.
    reference.SetUser(SUValue("ELECTROLYTES", SU_TEXT));
    EXPECT_EQ(&*reference, named);
    // Read and assign the name on the instance reached: both act on the reference.
    EXPECT_STREQ(static_cast<QX_StructureType&>(*reference).v(), "ELECTROLYTES");
}

// ---- the flashes ----

// The holder's members that the reference flash is bound to.
struct Holder {
    // The arrays are dimensioned over the same names as the flash that will use them, since the
    // flash addresses their elements by component. gen has a different element type, so it cannot
    // join the loop over the other two.
    explicit Holder(const Names& names = kComponents) {
        components.Reset(TextSet(names));
        for (auto* a : {&y, &xs}) a->SetDim(components);
        gen.SetDim(components);
    }
    // Connects the flash's twelve external references to this object's members by address. From
    // then on what the flash assigns through a reference lands here, so tests read results from
    // the holder, and the holder has to stay in place while the flash is used.
    void Bind(QX_PROPS_EFLASH_EXT& m) {
        m.EFFTYPE.ExternalBind(&efftype);
        m.GEN.ExternalBind(&gen);
        m.HLS.ExternalBind(&hls);
        m.HV.ExternalBind(&hv);
        m.LSF.ExternalBind(&lsf);
        m.MWV.ExternalBind(&mwv);
        m.P.ExternalBind(&p);
        m.RHOV.ExternalBind(&rhov);
        m.T.ExternalBind(&t);
        m.VF.ExternalBind(&vf);
        m.XS.ExternalBind(&xs);
        m.Y.ExternalBind(&y);
    }
    QX_STRINGSET components;
    QX_EFFICTYPE efftype;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> gen;
    QX_ENTH_MOL hls;
    QX_ENTH_MOL_VAP hv;
    QX_LIQFRACTION lsf;
    QX_MOLWEIGHT mwv;
    QX_PRESSURE p;
    QX_DENS_MOL_VAP rhov;
    QX_TEMPERATURE t;
    QX_VAPFRACTION vf;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> xs;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> y;
};

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Naming the member through Held satisfies the access rule for a protected member, while the
    // resulting pointer has the type of a QX_ModelType member. It can therefore be applied to any
    // model, and no object has to be cast to Held.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// A flash of type T over the chemistry named "ELECTROLYTES" through the host sequence, with user
// values given as NAME=VALUE (a flash member path, or CHEM.path for the chemistry).
template <class T>
struct FlashRun {
    explicit FlashRun(const Options& values, const std::function<void(QX_CHEMISTRY&)>& change = {},
                      bool nameChemistry = true, const Names& components = kComponents)
        : holder(components), session(Make<T>) {
        // The session's globals take the chemistry under its name, and this pointer is kept only
        // so that tests can reach it. It is filled before the flash refers to it, because the
        // flash's arrays and local reactions are derived from the chemistry's sets.
        chemistry = new QX_CHEMISTRY(true);
        session.Globals().AddStructure("ELECTROLYTES", chemistry);
        Fill(*chemistry, change);
        // Has to be decided at compile time: Bind takes the reference variant, so the call would
        // not compile for the plain flash. Binding comes before the dimensions and user values,
        // which may already go through the references.
        if constexpr (std::is_same_v<T, QX_PROPS_EFLASH_EXT>) holder.Bind(model());
        session.SetComponents(components);
        if (nameChemistry) model().CHEM.SetUser(SUValue("ELECTROLYTES", SU_TEXT));
        // Needs the component list and the chemistry name from the lines above. It gives the
        // arrays their elements, so that a path such as GEN("NA+") can be found in the loop below.
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            // The reference variant's efficiency type is its holder's option.
            QX_VarParamProp* target = std::is_same_v<T, QX_PROPS_EFLASH_EXT> && path == "EFFTYPE"
                                          ? &holder.efftype
                                          : qxrec::FindTarget(&model(), path, error);
            // A GoogleTest ASSERT cannot be used in a constructor because it returns from the
            // function. EXPECT records a mistyped path, and the check that follows keeps the null
            // pointer from being used.
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        session.Run();
    }
    // The cast is valid because the session was built with Make<T>, so its container is a T.
    T& model() { return static_cast<T&>(session.Container()); }
    // Procedure statements in emission order as label#callid (hexadecimal is not needed: decimal).
    std::vector<std::string> Calls() {
        // Goes through the host's equation objects and keeps those that are procedure statements.
        // Plain equations fail the cast and drop out, so two neighbours in this list may have
        // plain equations between them in Statements.
        std::vector<std::string> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e))
                out.push_back(std::string(p->Name()) + "#" + std::to_string(p->CallId()));
        return out;
    }
    // Equation names in order, a name repeated in a row shown once with its count.
    std::vector<std::string> Statements() {
        // Shortens runs, not totals: a name that returns after another one starts a new entry. For
        // eight components with the salt in second place this gives True_comp, True_comp_salt,
        // True_comp x6, which keeps the position of the salt visible.
        std::vector<std::string> out;
        std::string last;
        int count = 0;
        // Writes out the run collected so far. The count of 0 before the first equation makes the
        // first call do nothing, and an empty equation list gives an empty result.
        auto flush = [&] {
            if (count) out.push_back(count > 1 ? last + " x" + std::to_string(count) : last);
        };
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            if (e.name == last) {
                ++count;
                continue;
            }
            flush();
            last = e.name;
            count = 1;
        }
        // The last run has no following name to end it, so it is written here.
        flush();
        return out;
    }
    // Declared before the session because members are destroyed in reverse order: the session, and
    // the flash bound to these members, goes first while they still exist. Swapping the two would
    // leave the flash's references pointing at destroyed objects.
    Holder holder;
    QX_CHEMISTRY* chemistry = nullptr;
    qxrec::Session session;
};

TEST(Eflash, MembersInOrderAndTheReferenceVariantsKinds) {
    FlashRun<QX_PROPS_EFLASH> plain({});
    FlashRun<QX_PROPS_EFLASH_EXT> ext({});
    qxrec::Report p = plain.session.Finish();
    qxrec::Report e = ext.session.Finish();
    EXPECT_EQ(p.id, "Model PROPS_EFLASH\tV8.0");
    EXPECT_EQ(e.id, "Model PROPS_EFLASH_EXT\tV8.0");
    const Names plainNames = {"GLOBALFLASHBASIS",
                              "GLOBALFLASHSMOOTHTOL",
                              "P_MAX",
                              "P_MIN",
                              "T_MAX",
                              "T_MIN",
                              "CHEMISTRYNAME",
                              "CHEM",
                              "NRXN",
                              "NSRXN",
                              "VALIDPHASES",
                              "FLASHSMOOTHTOL",
                              "EFFTYPE",
                              "FLASHBASIS",
                              "METHOD",
                              "T_25",
                              "P_1",
                              "APPROXSOLIDDEN",
                              "ENTROPYCALCULATION",
                              "MATERIALBALANCE",
                              "ENERGYBALANCE",
                              "TCRXNS",
                              "FF",
                              "ZF",
                              "HF",
                              "LSF",
                              "XS",
                              "HLS",
                              "SLS",
                              "RHOLS",
                              "RHOMLS",
                              "MWLS",
                              "LF",
                              "X",
                              "XT",
                              "XLOG",
                              "HL",
                              "SL",
                              "RHOL",
                              "RHOML",
                              "MWL",
                              "VF",
                              "VFR",
                              "Y",
                              "HV",
                              "SV",
                              "RHOV",
                              "MWV",
                              "TF",
                              "ZT",
                              "HT",
                              "ST",
                              "W",
                              "HS",
                              "SS",
                              "RHOS",
                              "RHOMS",
                              "MWS",
                              "SF",
                              "SFACTOR",
                              "SFACTORLOG",
                              "VF1",
                              "LF1",
                              "VFACTOR",
                              "LFACTOR",
                              "ZFACTOR",
                              "GEN",
                              "KVLE",
                              "EFF",
                              "YIN",
                              "RESID",
                              "KTOL",
                              "EQRESID",
                              "EXT",
                              "T",
                              "P",
                              "PT",
                              "XSALT",
                              "XIONPROD"};
    ASSERT_EQ(p.members.size(), 79u);
    // The size check above keeps the index in range; plainNames has the same 79 entries.
    for (size_t i = 0; i < plainNames.size(); ++i) EXPECT_EQ(p.members[i].name, plainNames[i]) << i;
    EXPECT_EQ(p.members[0].description, "Global flash calculation method");
    EXPECT_EQ(p.members[21].description, "'NO' to disable electrolyte reactions");
    EXPECT_EQ(p.members[72].description, "Phase equilibrium residuals");
    // Positions in the list above, from CHEMISTRYNAME at 6 to XIONPROD at 78. A member inserted
    // earlier moves these numbers, and the indices of the description checks, along with it.
    for (size_t i : {6u, 7u, 10u, 15u, 16u, 34u, 42u, 65u, 69u, 76u, 77u, 78u})
        EXPECT_TRUE(p.members[i].nullDescription) << p.members[i].name;

    // The reference variant: globals, twelve references without descriptions, then its own 65.
    ASSERT_EQ(e.members.size(), 83u);
    const Names references = {"EFFTYPE", "GEN", "HLS", "HV", "LSF", "MWV", "P", "RHOV", "T", "VF", "XS", "Y"};
    for (size_t i = 0; i < references.size(); ++i) {
        // The offset 6 skips the global members, which come first in both variants. Twelve
        // references then fill places 6 to 17, so the variant's own members begin at 18 with
        // CHEMISTRYNAME: 6 + 12 + 65 gives 83.
        EXPECT_EQ(e.members[6 + i].name, references[i]);
        EXPECT_TRUE(e.members[6 + i].nullDescription) << references[i];
        EXPECT_NE(e.members[6 + i].type.find("QX_External"), std::string::npos) << references[i];
    }
    EXPECT_EQ(e.members[18].name, "CHEMISTRYNAME");
    EXPECT_EQ(e.members[49].name, "ACTC");
    EXPECT_EQ(e.members[49].description, "Activity coeficients");
    EXPECT_EQ(e.members[78].name, "KCHELOG");
    EXPECT_EQ(e.members[78].description, "Log of the equlibrium constants");
    EXPECT_EQ(e.members[82].name, "XIONPROD");
}

TEST(Eflash, ArraysFollowTheChemistrysSets) {
    FlashRun<QX_PROPS_EFLASH> run({});
    QX_PROPS_EFLASH& m = run.model();
    // One salt reaction times eight components gives eight elements; the arrays over salt
    // reactions alone have one.
    EXPECT_EQ(m.W.ElementCount(), kComponents.size());  // one salt reaction
    EXPECT_EQ(m.SF.ElementCount(), 1u);
    EXPECT_EQ(m.XIONPROD.ElementCount(), 1u);
    EXPECT_EQ(m.EXT.ElementCount(), 4u);  // every reaction of the chemistry, local or not
    EXPECT_EQ(m.EQRESID.ElementCount(), 4u);
    FlashRun<QX_PROPS_EFLASH_EXT> ext({});
    // Reactions times components, 4 by 8, so 32 elements. Reaction 4 counts although the flash has
    // none of its species.
    EXPECT_EQ(ext.model().TERMP.ElementCount(), 4 * kComponents.size());
    EXPECT_EQ(ext.model().KCHELOG.ElementCount(), 4u);
}

// The assignment records of a report with one ordinal.
std::vector<qxrec::AssignmentReport> WithOrdinal(const qxrec::Report& r, int32_t ordinal) {
    // One ordinal can give several records, since a statement in a loop is recorded for each pass
    // that assigns. The records keep the order of the report, so a test can follow the passes, and
    // an empty result means that the statement assigned nothing.
    std::vector<qxrec::AssignmentReport> out;
    for (auto& a : r.assignments)
        if (a.ordinal == ordinal) out.push_back(a);
    return out;
}

TEST(Eflash, LocalReactionsSaltStartsAndExtents) {
    // NA+ is produced by reaction 1 only, so its generation gives that extent its start.
    FlashRun<QX_PROPS_EFLASH> run(Options{{"GEN(\"NA+\")", "0.1"}, {"GEN(\"NACLS\")", "-0.1"}});
    QX_PROPS_EFLASH& m = run.model();
    EXPECT_EQ(Describe(m.NRXN.v()), "{1, 2, 3}");
    EXPECT_EQ(Describe(m.NSRXN.v()), "{1}");
    EXPECT_EQ(m.X("NACLS").v(), 0.0);
    EXPECT_EQ(m.X("HCL").v(), 0.0);
    // The start spreads 1 evenly over the eight components. The salt and the acid are then set to
    // 0, without the others being scaled up to make good for them.
    EXPECT_EQ(m.X("NA+").v(), 1.0 / 8);
    EXPECT_EQ(m.W(1, "NACLS").v(), 1.0);
    EXPECT_EQ(m.W(1, "CL-").v(), 0.0);
    EXPECT_EQ(m.XSALT(1).v(), 1.0 / 8);
    EXPECT_DOUBLE_EQ(m.XIONPROD(1).v(), 1.0 / 64);  // X(NA+) X(CL-)
    qxrec::Report r = run.session.Finish();

    auto targets = [&](int32_t ordinal) {
        std::vector<std::string> out;
        for (auto& a : WithOrdinal(r, ordinal)) out.push_back(a.target + "=" + a.value + "/" + a.kind);
        return out;
    };
    EXPECT_EQ(targets(8), (Names{"CHEM=/text"}));
    EXPECT_EQ(targets(15), (Names{"METHOD=NoLog/text"}));
    EXPECT_EQ(targets(16), (Names{"T_25=25/integer"}));
    // One record per reaction accepted: the set grows by one number each time. Reaction 4 leaves
    // no record, since CO2 and HCO3- are not among the flash's components.
    EXPECT_EQ(targets(71), (Names{"NRXN={1}/set", "NRXN={1, 2}/set", "NRXN={1, 2, 3}/set"}));
    EXPECT_EQ(targets(72), (Names{"NRXN={1, 2, 3}/set"}));
    EXPECT_EQ(targets(73), (Names{"NSRXN={1}/set"}));
    EXPECT_EQ(targets(76), (Names{"X(\"NACLS\")=0/real", "X(\"HCL\")=0/real"}));
    EXPECT_EQ(targets(77).size(), 7u);  // every species but water stays out of the vapour
    EXPECT_EQ(targets(80), (Names{"SFACTOR(1)=0/integer"}));
    // A start is the component's generation divided by its coefficient, in component order. H2O
    // gives 0 / -2 = -0 for reaction 3, NACLS gives -0.1 / -1 = 0.1 and NA+ 0.1 / 1 = 0.1 for
    // reaction 1, then HCL, H+, H3O+ and OH- follow. CL- gives none: it takes part in two
    // reactions, so its generation does not fix either extent.
    EXPECT_EQ(targets(84), (Names{"EXT(3)=-0/real", "EXT(1)=0.1/real", "EXT(1)=0.1/real", "EXT(2)=-0/real",
                                  "EXT(2)=0/real", "EXT(3)=0/real", "EXT(3)=0/real"}));
    // Kind and value are joined to check both at once: kind "spec" with value "4".
    for (int32_t ordinal : {53, 55, 58, 61})
        for (auto& a : WithOrdinal(r, ordinal)) EXPECT_EQ(a.kind + a.value, "spec4") << a.target;
    EXPECT_EQ(WithOrdinal(r, 61).size(), 4u);  // every reaction's residual, local or not
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
}

TEST(Eflash, SaltSlackStartFollowsTheSaltAndIonProduct) {
    struct Case {
        const char* xs;    // XS of the salt
        const char* ions;  // X of NA+ and CL- (user values)
        int32_t ordinal;
        const char* value;
    };
    // 1e-5 is not above the threshold; an ion product of exactly 1e-10 is not below it.
    for (const Case& k :
         {Case{"0.5", "0.1", 80, "0"}, Case{"1e-5", "1e-6", 81, "1"}, Case{"1e-5", "1e-5", 82, "0.1"}}) {
        // The three cases take the three branches in turn. XS of 0.5 means salt is present and
        // gives slack 0. Without it, ions of 1e-6 each give the product 1e-12, below 1e-10, and
        // slack 1. Ions of 1e-5 give 1e-10, which falls through to the last branch and 0.1.
        FlashRun<QX_PROPS_EFLASH> run(Options{{"XS(\"NACLS\")", k.xs}, {"X(\"NA+\")", k.ions}, {"X(\"CL-\")", k.ions}});
        qxrec::Report r = run.session.Finish();
        auto slack = WithOrdinal(r, k.ordinal);
        // There is one salt reaction, so one record. ASSERT stops here if the expected branch was
        // not the one taken, since slack[0] would not exist.
        ASSERT_EQ(slack.size(), 1u) << k.xs << " " << k.ions;
        EXPECT_EQ(slack[0].value, k.value);
    }
}

TEST(Eflash, ExtentStartsOnlyWhereTheyMeanSomething) {
    // Vapour only, reactions off, or a zero coefficient: no extent start from that component.
    EXPECT_TRUE(
        WithOrdinal(FlashRun<QX_PROPS_EFLASH>(Options{{"VALIDPHASES", "Vapor-Only"}}).session.Finish(), 84).empty());
    EXPECT_TRUE(WithOrdinal(FlashRun<QX_PROPS_EFLASH>(Options{{"TCRXNS", "no"}}).session.Finish(), 84).empty());
    // The start divides by the coefficient, so a 0 must be passed over. OH- then contributes
    // nothing, and the seven starts of the standard chemistry become six.
    FlashRun<QX_PROPS_EFLASH> zero({}, [](QX_CHEMISTRY& c) { c.STOIC(3, "OH-").SetUser(SUValue(0.0)); });
    qxrec::Report r = zero.session.Finish();
    auto extents = WithOrdinal(r, 84);
    EXPECT_EQ(extents.size(), 6u);
    for (auto& a : extents) EXPECT_TRUE(std::isfinite(std::stod(a.value))) << a.target;
}

TEST(Eflash, ReferenceVariantAssignsThroughItsReferences) {
    FlashRun<QX_PROPS_EFLASH_EXT> run(Options{{"VALIDPHASES", "Vapor-Liquid"}});
    QX_PROPS_EFLASH_EXT& m = run.model();
    Holder& h = run.holder;
    // These values were assigned by the flash but are read from the holder, which shows that the
    // assignments went through the references to the bound members. Bounds travel the same way, as
    // the two attribute checks show.
    EXPECT_STREQ(h.efftype.v(), "Vaporization");
    EXPECT_EQ(h.lsf.v(), 1.0);
    EXPECT_EQ(h.vf.v(), 1.0);
    EXPECT_EQ(h.xs("H2O").v(), 1.0 / 8);
    EXPECT_EQ(h.y("NA+").v(), 0.0);
    EXPECT_EQ(h.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_EQ(h.p.Attribute(QX_Attr::UPPER).Real(), 500.0);
    // The activity coefficients belong to the reference variant itself and are read from the
    // flash, not the holder.
    for (const std::string& k : kComponents) {
        EXPECT_EQ(m.ACTC(k.c_str()).v(), 1.0);
        EXPECT_EQ(m.ACTC(k.c_str()).Attribute(QX_Attr::UPPER).Real(), 1e30);
    }
    qxrec::Report r = run.session.Finish();
    int32_t highest = 0;
    for (auto& a : r.assignments) highest = std::max(highest, a.ordinal);
    EXPECT_EQ(highest, 85);
    EXPECT_EQ(WithOrdinal(r, 29).size(), kComponents.size());
    EXPECT_EQ(WithOrdinal(r, 31).size(), 1u);  // the holder's vapour fraction
    EXPECT_EQ(WithOrdinal(r, 86).size(), 0u);
    EXPECT_EQ(WithOrdinal(r, 73).size(), 3u);  // the local reactions, 71 of the plain flash
    // This variant's numbering runs two ahead of the plain flash here: its 73 and 75 correspond to
    // 71 and 73 there, as 79 corresponds to 77 in the bystander test.
    EXPECT_EQ(WithOrdinal(r, 75).size(), 1u);
    EXPECT_TRUE(r.twin) << r.twinDetail;
}

TEST(Eflash, NamesItsChemistryFromItsOwnText) {
    // Unnamed, the flash works on a dummy chemistry; its text names the structure the next time.
    FlashRun<QX_PROPS_EFLASH> run(Options{{"CHEMISTRYNAME", "ELECTROLYTES"}}, {}, false);
    EXPECT_EQ(&*run.model().CHEM, run.chemistry);
    EXPECT_STREQ(run.model().CHEM.v(), "ELECTROLYTES");
    qxrec::Report r = run.session.Finish();
    auto named = WithOrdinal(r, 8);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].target, "CHEM");
    EXPECT_EQ(named[0].value, "ELECTROLYTES");
}

// The fifteen sums of a flash, from current values, in the order of the equations they stand in;
// nothing in the library calls them. The salt phase: fraction 0.2, enthalpy 3, entropy 4,
// density 2; extents 0.5 and 0.25 of the reactions of CL-.
template <class T>
void ExpectSums(T& m, QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>& gen, QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>& y,
                const std::vector<double (T::*)()>& sums, double (T::*salt)(QX_StringSetIter&),
                double (T::*extent)(QX_StringSetIter&)) {
    // The numbers go in as user values after the run, so the sums must read the elements as they
    // are when called and not what the run left in them.
    auto set = [](QX_VarParamProp& v, double value) { v.SetUser(SUValue(value)); };
    set(m.SF(1), 0.2);
    set(m.HS(1), 3.0);
    set(m.SS(1), 4.0);
    set(m.RHOS(1), 2.0);
    set(m.EXT(1), 0.5);
    set(m.EXT(2), 0.25);
    set(gen("NA+"), 0.1);
    set(gen("CL-"), 0.3);
    set(y("H2O"), 0.9);
    // 0.4 is 0.1 + 0.3 from the two gen values. The repeated 0.2, 0.6 and 0.8 are 0.2 alone, 0.2 *
    // 3 and 0.2 * 4. 0.1 is 0.2 / 2, 0.9 is the H2O entry of y with the others at 0, and 0.75 is
    // 0.5 + 0.25.
    const double expected[] = {0.4, 0.2, 0.6, 0.8, 0.2, 0.6, 0.8, 0.2, 0.6, 0.8, 0.1, 0.9, 0.75};
    // Thirteen sums take no argument; the other two depend on a component and are checked apart.
    // The size is asserted first because the loop below indexes the expected array with it.
    ASSERT_EQ(sums.size(), 13u);
    for (size_t k = 0; k < sums.size(); ++k) EXPECT_DOUBLE_EQ((m.*sums[k])(), expected[k]) << k;
    QX_StrSetValue components(m.Components().v());
    std::map<std::string, std::pair<double, double>> byComponent;
    // These two sums take their component from an iterator, so they are called while it stands on
    // each component in turn and the results are kept by name.
    for (QX_StringSetIter i(components); i.Next();) byComponent[i.v()] = {(m.*salt)(i), (m.*extent)(i)};
    EXPECT_DOUBLE_EQ(byComponent["NACLS"].first, 0.2);  // the salt phase holds the salt alone
    EXPECT_DOUBLE_EQ(byComponent["CL-"].first, 0.0);
    // CL- has coefficient 1 in both reactions: 0.5 + 0.25. NACLS below has -1 in reaction 1 alone,
    // which gives -0.5.
    EXPECT_DOUBLE_EQ(byComponent["CL-"].second, 0.75);  // one of each reaction
    EXPECT_DOUBLE_EQ(byComponent["NACLS"].second, -0.5);
    EXPECT_DOUBLE_EQ(byComponent["H2O"].second, 0.0);  // reaction 3's extent is 0
}

TEST(Eflash, SumsOfTheEquationsFromCurrentValues) {
    FlashRun<QX_PROPS_EFLASH> plain({});
    using P = QX_PROPS_EFLASH;
    // The functions must be listed in the order of the expected values in ExpectSums, since they
    // are matched by position. Several have equal expected values, so exchanging two of those
    // would go unnoticed.
    ExpectSums(plain.model(), plain.model().GEN, plain.model().Y,
               {&P::Sigma115029272, &P::Sigma115030328, &P::Sigma114142320, &P::Sigma114143160, &P::Sigma115032344,
                &P::Sigma114144360, &P::Sigma114145040, &P::Sigma115035480, &P::Sigma114146080, &P::Sigma114146760,
                &P::Sigma115142808, &P::Sigma115046552, &P::Sigma115046776},
               &P::Sigma115144008, &P::Sigma115146208);
    FlashRun<QX_PROPS_EFLASH_EXT> ext({});
    using E = QX_PROPS_EFLASH_EXT;
    ExpectSums(ext.model(), ext.holder.gen, ext.holder.y,
               {&E::Sigma114817536, &E::Sigma114818592, &E::Sigma114130240, &E::Sigma114131080, &E::Sigma114820608,
                &E::Sigma114132280, &E::Sigma114132960, &E::Sigma114823328, &E::Sigma114134000, &E::Sigma114134680,
                &E::Sigma114135360, &E::Sigma114834400, &E::Sigma114834624},
               &E::Sigma114136560, &E::Sigma114138760);
    // Unbound, the reference flash's sums over the holder's arrays are 0.
    qxrec::Session unbound(Make<QX_PROPS_EFLASH_EXT>);
    unbound.SetComponents(kComponents);
    auto& m = static_cast<QX_PROPS_EFLASH_EXT&>(unbound.Container());
    // The two functions are the first and the twelfth of the list above, the ones that read the
    // holder's gen and y arrays.
    EXPECT_EQ(m.Sigma114817536(), 0.0);
    EXPECT_EQ(m.Sigma114834400(), 0.0);
}

// A component that the chemistry does not list (a bystander such as nitrogen) reads as the
// chemistry's element defaults: a vapour-liquid species without a coefficient or a salt, in no
// reaction. The flash then does exactly what it does over a chemistry that lists the component
// with those defaults, and no element is made for it.
template <class T>
void ExpectBystanderAsListedWithDefaults(int32_t vapourOrdinal) {
    SCOPED_TRACE(vapourOrdinal);
    Names components = kComponents;
    components.push_back("N2");
    // Passed to Fill as its change, so it runs after the standard values are in place. N2 joins
    // the list and the second SetDims gives it elements, but it receives no user value, which
    // leaves it at the defaults that the comparison needs.
    const auto listed = [](QX_CHEMISTRY& c) {
        Names names = kChemistryComponents;
        names.push_back("N2");
        c.Components().Reset(TextSet(names));
        c.SetDims();
    };
    FlashRun<T> bystander({}, {}, true, components);
    FlashRun<T> reference({}, listed, true, components);
    // Checks that the two runs really differ: one chemistry lacks the N2 element and the other has
    // it. If both had it, the comparisons below would hold without testing anything.
    ASSERT_EQ(bystander.chemistry->CTYPE.FindElement({zkt::Index::Text("N2")}), nullptr);
    ASSERT_NE(reference.chemistry->CTYPE.FindElement({zkt::Index::Text("N2")}), nullptr);

    const Names statements = bystander.Statements();
    EXPECT_EQ(statements, reference.Statements());
    // Two equal lists could both lack the reaction statements, so their presence is checked
    // separately.
    for (const char* reaction : {"SaltEquilibrium[1]", "Equilibrium[1]", "Dis_Rxn"})
        EXPECT_NE(std::find(statements.begin(), statements.end(), reaction), statements.end()) << reaction;

    // Both reaction procedures read "VLE" and 0 for the bystander: every argument buffer is the
    // reference's, byte for byte, once packed.
    std::vector<QX_ProcedureEquationType*> calls, expected;
    // One pass over both runs, sorting the procedure statements into two lists by run. Entries
    // with the same index belong together, which the size check below relies on.
    for (auto* run : {&bystander, &reference})
        for (QX_EquationType* e : Held::Objects(run->model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e))
                (run == &bystander ? calls : expected).push_back(p);
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t k = 0; k < calls.size(); ++k) {
        QX_ProcedureType* mine = calls[k]->ProcedureEquation();
        QX_ProcedureType* theirs = expected[k]->ProcedureEquation();
        // The residuals are not looked at. The call is made because it packs the arguments into
        // the buffer compared below; count is set back to 0 so that the second call starts like
        // the first.
        std::vector<double> r(64);
        int32_t count = 0;
        mine->Residuals(r.data(), count);
        count = 0;
        theirs->Residuals(r.data(), count);
        // Equal lengths are asserted first, as memcmp reads this many doubles from both buffers.
        // Comparing bytes is stricter than comparing numbers: it also tells -0 from 0.
        ASSERT_EQ(mine->ArgumentUnits(), theirs->ArgumentUnits()) << calls[k]->Name();
        EXPECT_EQ(std::memcmp(mine->ArgumentBuffer(), theirs->ArgumentBuffer(),
                              sizeof(double) * static_cast<size_t>(mine->ArgumentUnits())),
                  0)
            << calls[k]->Name();
        EXPECT_EQ(mine->InputElements(), theirs->InputElements()) << calls[k]->Name();
        // The bystander's type and coefficient are constants, where the reference has elements.
        const std::string name = calls[k]->Name();
        // rfind with position 0 tests for a prefix. The bracket in each prefix keeps out
        // Equilibrium_off, which is not a procedure call of this kind.
        const bool reaction = name.rfind("Equilibrium[", 0) == 0 || name.rfind("SaltEquilibrium[", 0) == 0;
        // The difference of 2 is one type and one coefficient for the single bystander; a second
        // bystander would change it. The total number of inputs is equal, since a constant still
        // takes up an input place.
        EXPECT_EQ(theirs->InputVariableElements() - mine->InputVariableElements(), reaction ? 2 : 0) << name;
        EXPECT_EQ(mine->FreeInputElements(), theirs->FreeInputElements()) << calls[k]->Name();
    }

    qxrec::Report r = bystander.session.Finish();
    qxrec::Report e = reference.session.Finish();
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.equationCount, e.equationCount);
    EXPECT_EQ(r.nonzeros, e.nonzeros);
    // Puts ordinal, target, value and kind into one text, so that the two runs are compared
    // statement by statement and in order.
    auto assignments = [](const qxrec::Report& report) {
        Names out;
        for (auto& a : report.assignments)
            out.push_back(std::to_string(a.ordinal) + " " + a.target + "=" + a.value + "/" + a.kind);
        return out;
    };
    EXPECT_EQ(assignments(r), assignments(e));
    for (auto& a : WithOrdinal(r, vapourOrdinal)) EXPECT_NE(a.target, "Y(\"N2\")");
    // Eight components less water gives seven, the same number as without N2: by its default type
    // the bystander may enter the vapour, so it is not set to zero there.
    EXPECT_EQ(WithOrdinal(r, vapourOrdinal).size(), 7u);  // the ions, the salt and the acid
}

TEST(Eflash, ABystanderReadsAsTheChemistrysDefaults) {
    // The ordinal is that of the statement which keeps species out of the vapour. It differs
    // between the variants because their numbering is shifted by two.
    ExpectBystanderAsListedWithDefaults<QX_PROPS_EFLASH>(77);
    ExpectBystanderAsListedWithDefaults<QX_PROPS_EFLASH_EXT>(79);
}

// With a bystander the reaction procedures hold constant elements as well: every allocation of
// the host sequence may fail, and a failure in JacPattern is reported, never a shortened pass.
TEST(Eflash, EveryFailedAllocationWithABystanderIsSurvivedAndReported) {
    Names components = kComponents;
    components.push_back("N2");
    int failed = 0;
    uint64_t k = 1;
    for (; k <= 5000; ++k) {
        // Taken outside the inner block, so that the comparison after it covers the session's
        // destruction as well. Within the block Finish reports its own count of live allocations.
        const auto before = zkt::alloc_stats();
        {
            qxrec::Session session(Make<QX_PROPS_EFLASH>);
            ASSERT_TRUE(session.Created());
            auto* chemistry = new QX_CHEMISTRY(true);
            session.Globals().AddStructure("ELECTROLYTES", chemistry);
            Fill(*chemistry);
            session.SetComponents(components);
            auto& m = static_cast<QX_PROPS_EFLASH&>(session.Container());
            m.CHEM.SetUser(SUValue("ELECTROLYTES", SU_TEXT));
            // Armed just before Run and disarmed just after it. The set-up above has to succeed
            // for the test to mean anything, and Finish must be able to build its report.
            zkt::alloc_fail_at(k);
            session.Run();
            zkt::alloc_fail_at(0);
            qxrec::Report r = session.Finish();
            EXPECT_EQ(r.allocationsLive, 0) << "k = " << k;
            // A negative count is how the run reports that it failed. Any other count must equal
            // the number of equations, so a pass that stopped early without saying so is caught
            // here.
            if (r.emitted < 0) {
                ++failed;
            } else {
                EXPECT_EQ(r.emitted, r.equationCount) << "k = " << k;
            }
        }
        EXPECT_EQ(zkt::alloc_stats().live, before.live) << "k = " << k;
        // If no allocation failed in this round, k has gone past the last one in the sequence and
        // every earlier one has been tried. Without the break the loop ends with k at 5001, which
        // the check below turns into a failure.
        if (zkt::alloc_stats().failed == before.failed) break;
    }
    EXPECT_LE(k, 5000u);
    // Guards against a test that passes because nothing was reported: more than twenty rounds must
    // have ended in a reported failure.
    EXPECT_GT(failed, 20);
}

// The plain flash's statements by options; the reference variant has the same but for its
// generated labels and, with vapour only, no entropy call.
struct StatementCase {
    // The statements are written with the plain flash's labels and in the shortened form of
    // FlashRun::Statements; ForReferenceVariant derives the other variant's list from them.
    Options options;
    std::function<void(QX_CHEMISTRY&)> chemistry;
    Names statements;
};

// Takes the list by value because labels are rewritten in place while the result is built.
Names ForReferenceVariant(Names names) {
    Names out;
    for (auto& n : names) {
        // The entropy call is dropped only for vapour alone, recognised by Rig_molweight[1], a
        // label that occurs in no other case. With liquid present the reference variant keeps the
        // call, so the label by itself is not enough.
        if (n == "Rig_entr_mol_vap[1]" && out.size() && out.back() == "Rig_enth_mol_vap[1]" &&
            std::find(names.begin(), names.end(), "Rig_molweight[1]") != names.end())
            continue;
        // The generated labels are one lower in this variant. The first two comparisons are on the
        // whole name, so the bracketed label that becomes QX_Eqn35[1] is not taken for QX_Eqn35
        // and lowered again.
        if (n == "QX_Eqn35") n = "QX_Eqn34";
        if (n == "QX_Eqn36[1]") n = "QX_Eqn35[1]";
        // QX_Eqn63 has eight characters, so substr(8) carries over what follows it: QX_Eqn63 x8
        // becomes QX_Eqn62 x8.
        if (n.rfind("QX_Eqn63", 0) == 0) n = "QX_Eqn62" + n.substr(8);
        out.push_back(n);
    }
    return out;
}

// The order follows kComponents, where the salt is second: one equation for H2O, one for NACLS
// under its own label, then six. The lists of salt composition below have the same 1, 1, 6
// pattern.
const Names kTrueVapourLiquid = {"True_mole", "True_enth", "True_comp", "True_comp_salt", "True_comp x6"};
const Names kLiquidAndSalt = {
    "Mole_liq_salt",    "Rig_enth_mol_liq_salt", "Rig_dens_mol_liq_salt", "Rig_dens_mas_liq_salt", "Rig_MW_liq_salt[1]",
    "Liq_salt_comp x8", "Rig_enth_mol_liq[1]",   "Rig_dens_mol_liq[1]",   "Rig_dens_mas_liq",      "Rig_MW_liq[1]"};
const Names kSaltComposition = {"Salt_comp_zero", "Salt_comp_one", "Salt_comp_zero x6"};
const Names kSaltProperties = {"Rig_enth_mol_salt[1]", "Rig_dens_mol_salt[1]", "Rig_dens_mas_salt", "Rig_MW_sol[1]"};
// The second number is the component's position in kComponents, counted from 1, so adding a
// component to that list lengthens this one.
const Names kVle = {"VLE[1_1]", "VLE[1_2]", "VLE[1_3]", "VLE[1_4]", "VLE[1_5]", "VLE[1_6]", "VLE[1_7]", "VLE[1_8]"};

Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Turns reaction 1 into an ordinary equilibrium. The list of salt reactions, the reaction's type
// and the type of NACLS are changed together, because the flash derives its salt phase and its
// choice of reaction statement from them.
void NoSalt(QX_CHEMISTRY& c) {
    c.NSRXN.SetUser(QX_SetValue(8));
    c.RXN_TYPE(1).SetUser(SUValue("Equil", SU_TEXT));
    c.CTYPE("NACLS").SetUser(SUValue("VLE", SU_TEXT));
}

// Leaves the reactions in place but switches them off: the two equilibrium procedures are replaced
// by Equilibrium_off, while Dis_Rxn and the Extent equations stay.
void ChemistryOff(QX_CHEMISTRY& c) { c.STATUS.SetUser(SUValue("Off", SU_TEXT)); }

TEST(Eflash, StatementsByOptionsInBothVariants) {
    // The lists are in emission order, so moving a statement fails here even if the set is
    // unchanged. Compare the ends of the lists: with TCRXNS off, QX_Eqn63 x8 stands where Extent
    // x8 stands otherwise, and the three reaction statements before it are gone.
    const StatementCase cases[] = {
        // The options as the flash's own assignments leave them.
        {{},
         {},
         Join({{"True_Fix"},
               kTrueVapourLiquid,
               kLiquidAndSalt,
               {"Rig_enth_mol_vap[1]", "Rig_dens_mol_vap[1]", "Rig_MW_vap[1]", "QX_Eqn35", "QX_Eqn36[1]"},
               kSaltComposition,
               kSaltProperties,
               {"Required_VF", "Vapor_Fraction", "Liquid_Fraction", "LFactorEq[1]", "VFactorEq[1]", "Flash"},
               kVle,
               {"Salt_comp", "SaltEquilibrium[1]", "Dis_Rxn", "Equilibrium[1]", "Extent x8"}})},
        // Vapour only: the balances the options ask for, then the vapour's properties, nothing more.
        {{{"VALIDPHASES", "Vapor-Only"}, {"ENTROPYCALCULATION", "Yes"}, {"MATERIALBALANCE", "YES"}},
         {},
         {"Material_Bal", "Component_Bal x8", "True_Fix", "Rig_enth_mol_vap[1]", "Rig_entr_mol_vap[1]",
          "Rig_dens_mol_vap[1]", "Rig_molweight[1]"}},
        // Liquid only, smoothed slacks, salt density at standard conditions, reactions off.
        {{{"VALIDPHASES", "Liquid-Only"},
          {"FLASHBASIS", "SmoothEquation"},
          {"APPROXSOLIDDEN", "Yes"},
          {"TCRXNS", "No"}},
         {},
         Join({{"True_Fix", "True_mole", "True_enth", "True_comp", "True_comp_salt", "True_comp x6"},
               kLiquidAndSalt,
               {"Salt_Factor"},
               kSaltComposition,
               kSaltProperties,
               {"Salt_comp", "QX_Eqn63 x8"}})},
        // Everything switched on, a procedure basis, Murphree efficiency, the chemistry off.
        {{{"ENTROPYCALCULATION", "Yes"},
          {"ENERGYBALANCE", "Yes"},
          {"FLASHBASIS", "ProcedurePH"},
          {"EFFTYPE", "Murphree"}},
         ChemistryOff,
         Join({{"Energy_Bal",
                "True_Fix",
                "True_mole",
                "True_enth",
                "True_entr",
                "True_comp",
                "True_comp_salt",
                "True_comp x6",
                "Mole_liq_salt",
                "Rig_enth_mol_liq_salt",
                "Rig_entr_mol_liq_salt",
                "Rig_dens_mol_liq_salt",
                "Rig_dens_mas_liq_salt",
                "Rig_MW_liq_salt[1]",
                "Liq_salt_comp x8",
                "Rig_enth_mol_liq[1]",
                "Rig_entr_mol_liq[1]",
                "Rig_dens_mol_liq[1]",
                "Rig_dens_mas_liq",
                "Rig_MW_liq[1]",
                "Rig_enth_mol_vap[1]",
                "Rig_entr_mol_vap[1]",
                "Rig_dens_mol_vap[1]",
                "Rig_MW_vap[1]",
                "Salt_Factor"},
               kSaltComposition,
               {"Rig_enth_mol_salt[1]",
                "Rig_entr_mol_salt[1]",
                "Rig_dens_mol_salt[1]",
                "Rig_dens_mas_salt",
                "Rig_MW_sol[1]",
                "Required_VF",
                "Vapor_Fraction",
                "Liquid_Fraction",
                "Vapor_Factor",
                "Liquid_Factor",
                "Flash",
                "VLE_Murphree[1_1]",
                "VLE_Murphree[1_2]",
                "VLE_Murphree[1_3]",
                "VLE_Murphree[1_4]",
                "VLE_Murphree[1_5]",
                "VLE_Murphree[1_6]",
                "VLE_Murphree[1_7]",
                "VLE_Murphree[1_8]",
                "Salt_comp",
                "Equilibrium_off",
                "Dis_Rxn",
                "Equilibrium_off",
                "Extent x8"}})},
        // Solids only and no salt reaction: no salt phase, no vapour statement.
        {{{"VALIDPHASES", "Solid-Only"}},
         NoSalt,
         Join(
             {{"True_Fix"}, kLiquidAndSalt, {"QX_Eqn35", "Equilibrium[1]", "Dis_Rxn", "Equilibrium[1]", "Extent x8"}})},
    };
    for (const StatementCase& c : cases) {
        // Holds the options as text, so that a failure message tells which case it comes from.
        std::string label;
        for (auto& [name, value] : c.options) label += name + "=" + value + " ";
        FlashRun<QX_PROPS_EFLASH> plain(c.options, c.chemistry);
        // Both variants get the same options; FlashRun directs EFFTYPE to the holder for this one.
        FlashRun<QX_PROPS_EFLASH_EXT> ext(c.options, c.chemistry);
        EXPECT_EQ(plain.Statements(), c.statements) << label;
        EXPECT_EQ(ext.Statements(), ForReferenceVariant(c.statements)) << label;
        for (qxrec::Report r : {plain.session.Finish(), ext.session.Finish()}) {
            EXPECT_TRUE(r.twin) << label << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label;
            EXPECT_EQ(r.equationCount, static_cast<int32_t>(r.equations.size())) << label;
            for (auto& e : r.equations) {
                // The order of the tests matters: True_Fix also begins with True_ and would be
                // given group 4 if the prefix were tested first. What matches none of the names
                // falls into group 5.
                const int32_t group = e.name == "Material_Bal" || e.name == "Component_Bal" ? 1
                                      : e.name == "Energy_Bal"                              ? 2
                                      : e.name == "True_Fix"                                ? 3
                                      : e.name.rfind("True_", 0) == 0                       ? 4
                                                                                            : 5;
                EXPECT_EQ(e.group, group) << label << e.name;
            }
        }
    }
}

TEST(Eflash, CallIdentifiersOfBothVariants) {
    // Entropy is off by default, so it is switched on to bring the entropy calls and their
    // identifiers into the lists.
    const Options everything = {{"ENTROPYCALCULATION", "Yes"}};
    FlashRun<QX_PROPS_EFLASH> plain(everything);
    FlashRun<QX_PROPS_EFLASH_EXT> ext(everything);
    const Names plainCalls = {
        "Rig_MW_liq_salt[1]#114648736",   "Rig_enth_mol_liq[1]#114648928",  "Rig_entr_mol_liq[1]#114649120",
        "Rig_dens_mol_liq[1]#114649248",  "Rig_MW_liq[1]#114649440",        "Rig_enth_mol_vap[1]#114649632",
        "Rig_entr_mol_vap[1]#114649824",  "Rig_dens_mol_vap[1]#114649952",  "Rig_MW_vap[1]#114650080",
        "QX_Eqn36[1]#114650336",          "Rig_enth_mol_salt[1]#114650720", "Rig_entr_mol_salt[1]#114650912",
        "Rig_dens_mol_salt[1]#114651104", "Rig_MW_sol[1]#114651424",        "LFactorEq[1]#114651872",
        "VFactorEq[1]#114652000"};
    const Names extCalls = {
        "Rig_MW_liq_salt[1]#114630688",   "Rig_enth_mol_liq[1]#114630880",  "Rig_entr_mol_liq[1]#114631072",
        "Rig_dens_mol_liq[1]#114631200",  "Rig_MW_liq[1]#114631392",        "Rig_enth_mol_vap[1]#114631584",
        "Rig_entr_mol_vap[1]#114631776",  "Rig_dens_mol_vap[1]#114631904",  "Rig_MW_vap[1]#114632032",
        "QX_Eqn35[1]#114632288",          "Rig_enth_mol_salt[1]#114632672", "Rig_entr_mol_salt[1]#114632864",
        "Rig_dens_mol_salt[1]#114633056", "Rig_MW_sol[1]#114633376",        "LFactorEq[1]#114633824",
        "VFactorEq[1]#114633952"};
    Names p = plain.Calls(), e = ext.Calls();
    // Sixteen calls are compared by name below; at least ten more must follow, eight VLE calls and
    // two reaction procedures. The check also keeps the fixed indices in range.
    ASSERT_GE(p.size(), plainCalls.size() + 10);
    EXPECT_EQ(Names(p.begin(), p.begin() + 16), plainCalls);
    EXPECT_EQ(Names(e.begin(), e.begin() + 16), extCalls);
    EXPECT_EQ(p[16], "VLE[1_1]#114652384");
    EXPECT_EQ(e[16], "VLE[1_1]#114634336");
    EXPECT_EQ(p.back(), "Equilibrium[1]#114652960");
    EXPECT_EQ(e.back(), "Equilibrium[1]#114634912");
    // Next to last, although Dis_Rxn stands between the two reaction procedures in the statement
    // list: it is a plain equation and does not appear in Calls.
    EXPECT_EQ(p[p.size() - 2], "SaltEquilibrium[1]#114653472");
    EXPECT_EQ(e[e.size() - 2], "SaltEquilibrium[1]#114635424");

    // The remaining identifiers: vapour only, standard salt density and Murphree efficiency.
    const Options vapour = {{"VALIDPHASES", "Vapor-Only"}, {"ENTROPYCALCULATION", "Yes"}};
    EXPECT_EQ(FlashRun<QX_PROPS_EFLASH>(vapour).Calls(),
              (Names{"Rig_enth_mol_vap[1]#114647776", "Rig_entr_mol_vap[1]#114647968", "Rig_dens_mol_vap[1]#114648096",
                     "Rig_molweight[1]#114648224"}));
    EXPECT_EQ(FlashRun<QX_PROPS_EFLASH_EXT>(vapour).Calls(),
              (Names{"Rig_enth_mol_vap[1]#114629920", "Rig_dens_mol_vap[1]#114630048", "Rig_molweight[1]#114630176"}));
    const Options other = {{"APPROXSOLIDDEN", "yes"}, {"EFFTYPE", "Murphree"}};
    auto has = [](const Names& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    const Names po = FlashRun<QX_PROPS_EFLASH>(other).Calls(), eo = FlashRun<QX_PROPS_EFLASH_EXT>(other).Calls();
    EXPECT_TRUE(has(po, "Rig_dens_mol_salt[1]#114651232"));
    EXPECT_TRUE(has(po, "VLE_Murphree[1_8]#114652512"));
    EXPECT_TRUE(has(eo, "Rig_dens_mol_salt[1]#114633184"));
    EXPECT_TRUE(has(eo, "VLE_Murphree[1_8]#114634464"));
}

// The tokens of the first equation of a name.
Names TokensOf(const qxrec::Report& r, const std::string& name, size_t nth = 0) {
    // The counter is touched only when the name matches, so nth counts equations of that name from
    // 0. If there are too few, the result is empty, which a caller can also use to check that a
    // name is absent.
    for (auto& e : r.equations)
        if (e.name == name && nth-- == 0) return e.tokens;
    return {};
}

TEST(Eflash, TokenTreesAsDocumented) {
    FlashRun<QX_PROPS_EFLASH> run(Options{{"MATERIALBALANCE", "Yes"}, {"FLASHBASIS", "SmoothEquation"}});
    qxrec::Report r = run.session.Finish();
    Names material = {"op:19", "var:FF", "op:20", "op:44"};
    // The generation terms stand between op:44 and op:0, one for each component in list order, so
    // the expected tokens are built from kComponents.
    for (auto& k : kComponents) material.push_back("var:GEN(\"" + k + "\")");
    material.insert(material.end(), {"op:0", "var:TF"});
    EXPECT_EQ(TokensOf(r, "Material_Bal"), material);
    EXPECT_EQ(TokensOf(r, "True_comp_salt"),
              (Names{"op:20", "op:21", "var:TF", "var:ZT(\"NACLS\")", "op:19", "op:19", "op:21", "var:VF",
                     "var:Y(\"NACLS\")", "op:21", "var:LF", "var:X(\"NACLS\")", "var:SF(1)"}));
    EXPECT_EQ(TokensOf(r, "Rig_dens_mas_liq_salt"), (Names{"op:20", "op:22", "op:21", "real:0.05", "var:RHOMLS",
                                                           "var:MWLS", "op:21", "real:0.05", "var:RHOLS"}));
    // Index 1 picks the second of the eight equations with this label, the one for NACLS.
    EXPECT_EQ(TokensOf(r, "Liq_salt_comp", 1),
              (Names{"op:15", "op:21", "var:ESCALE", "op:20", "op:20", "op:21", "var:LSF", "var:XS(\"NACLS\")", "op:21",
                     "var:LF", "var:X(\"NACLS\")", "op:44", "op:21", "var:SF(1)", "var:W(1,\"NACLS\")", "op:0"}));
    EXPECT_EQ(TokensOf(r, "Salt_Factor"),
              (Names{"op:20", "var:SFACTOR(1)", "op:21", "real:0.5", "op:19", "op:20", "var:SFACTOR(1)", "var:SF(1)",
                     "op:35", "op:19", "op:40", "op:20", "var:SFACTOR(1)", "var:SF(1)", "op:40", "var:STOL"}));
    // Built like the salt's equation above, but smoothed with the flash's own FLASHSMOOTHTOL,
    // where the salt takes STOL from the chemistry.
    EXPECT_EQ(TokensOf(r, "Vapor_Factor"),
              (Names{"op:20", "var:VFACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:VFACTOR", "var:VF1", "op:35",
                     "op:19", "op:40", "op:20", "var:VFACTOR", "var:VF1", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(TokensOf(r, "Liquid_Fraction"), (Names{"op:19", "var:LF1", "op:19", "real:-1", "var:VF1"}));
    EXPECT_EQ(TokensOf(r, "Salt_comp_zero"), (Names{"op:1", "var:W(1,\"H2O\")"}));
    // A component of two reactions sums over both, the non-local one included when listed.
    EXPECT_EQ(TokensOf(r, "Extent", 3), (Names{"op:20", "var:GEN(\"CL-\")", "op:44", "op:21", "var:STOIC(1,\"CL-\")",
                                               "var:EXT(1)", "op:21", "var:STOIC(2,\"CL-\")", "var:EXT(2)", "op:0"}));
}

TEST(Eflash, ReferenceVariantNamesTheHoldersMembers) {
    FlashRun<QX_PROPS_EFLASH_EXT> run(Options{{"MATERIALBALANCE", "Yes"}});
    // The holder's members are not below the flash: their paths are their own names.
    run.holder.vf.Place(nullptr, "HOLDER_VF");
    run.holder.gen.Place(nullptr, "HOLDER_GEN");
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(TokensOf(r, "True_mole")[4], "var:HOLDER_VF");
    EXPECT_EQ(TokensOf(r, "Material_Bal")[4], "var:HOLDER_GEN(\"H2O\")");
    // Reactions are on here, so the label that belongs to a flash without reactions has no
    // equation and the token list is empty.
    EXPECT_EQ(TokensOf(r, "QX_Eqn62").size(), 0u);
}

TEST(Eflash, UnboundReferencesPassTheirStatementsOver) {
    qxrec::Session session(Make<QX_PROPS_EFLASH_EXT>);
    session.SetComponents(kComponents);
    session.Run();
    qxrec::Report r = session.Finish();
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.allocationsLive, 0);
    // The names are tested as prefixes, so Rig_enth_mol_liq covers both Rig_enth_mol_liq[1] and
    // Rig_enth_mol_liq_salt. A statement that needs a reference must be left out whole, not
    // emitted with a gap.
    for (auto& e : r.equations)
        for (const char* reference : {"True_mole", "Mole_liq_salt", "Flash", "Extent", "Rig_enth_mol_liq"})
            EXPECT_NE(e.name.rfind(reference, 0), 0u) << e.name;
}

// At a consistent state every plain equation of the flash vanishes: a feed of unit fraction whose
// salt partly dissolves and whose acid dissociates, split into vapour, liquid and one salt phase.
TEST(Eflash, ResidualsVanishAtAConsistentState) {
    FlashRun<QX_PROPS_EFLASH> run(Options{{"MATERIALBALANCE", "Yes"}, {"ENERGYBALANCE", "Yes"}});
    QX_PROPS_EFLASH& m = run.model();
    QX_CHEMISTRY& c = *run.chemistry;
    // The state is kept beside the model, keyed by the address of each variable, and is never
    // written into the flash. It works only if the equations refer to the same element objects
    // that the accessors return here.
    std::map<const QX_Containable*, double> v;
    // The three fractions add up to 1, as do the x values below, so TF of 1.0 fits them. The x
    // values are also balanced in charge: 0.1 + 0.02 + 0.03 for the cations and 0.12 + 0.03 for
    // the anions.
    const double vf = 0.3, lf = 0.6, sf = 0.1;
    const std::map<std::string, double> x = {{"H2O", 0.7}, {"NACLS", 0}, {"NA+", 0.1},   {"CL-", 0.12},
                                             {"HCL", 0},   {"H+", 0.02}, {"H3O+", 0.03}, {"OH-", 0.03}};
    const std::map<std::string, double> y = {{"H2O", 1.0}};
    const std::map<int32_t, double> extent = {{1, 0.05}, {2, 0.02}, {3, 0.01}, {4, 0.0}};
    for (auto& [k, e] : extent) v[&m.EXT(k)] = e;
    v[&m.VF] = vf;
    v[&m.LF] = lf;
    v[&m.SF(1)] = sf;
    v[&m.TF] = 1.0;
    v[&m.HV] = 0.06;
    v[&m.HL] = 0.025;
    v[&m.HS(1)] = 0.02;
    // 0.3 * 0.06 + 0.6 * 0.025 + 0.1 * 0.02 gives 0.035. HLS below takes the last two terms and
    // divides by their fractions: 0.017 / 0.7.
    v[&m.HT] = vf * 0.06 + lf * 0.025 + sf * 0.02;
    v[&m.HLS] = (lf * 0.025 + sf * 0.02) / (lf + sf);
    double generation = 0;
    for (const std::string& k : kComponents) {
        const char* i = k.c_str();
        const double xi = x.at(k), yi = y.count(k) ? y.at(k) : 0.0, wi = k == "NACLS" ? 1.0 : 0.0;
        double gen = 0;
        // Sums coefficient times extent over the reactions that have an element for this
        // component; FindElement tests that before the access. CL- gets 0.05 + 0.02 = 0.07 and
        // NACLS gets -0.05.
        for (auto& [rx, e] : extent)
            if (c.STOIC.FindElement({zkt::Index::Int(rx), zkt::Index::Text(i)})) gen += c.STOIC(rx, i).v() * e;
        generation += gen;
        v[&m.X(i)] = xi;
        v[&m.Y(i)] = yi;
        v[&m.W(1, i)] = wi;
        v[&m.GEN(i)] = gen;
        v[&m.ZT(i)] = vf * yi + lf * xi + sf * wi;
        v[&m.XS(i)] = (lf * xi + sf * wi) / (lf + sf);
    }
    // Dissolving the salt and dissociating the acid each add one mole net, water's equilibrium
    // none, so generation is 0.05 + 0.02 = 0.07 and ff is 0.93.
    const double ff = 1.0 - generation;
    v[&m.FF] = ff;
    v[&m.HF] = v[&m.HT] / ff;
    // Needs the finished sum of the loop above, so it is a second loop. For H2O: (0.3 * 1.0 + 0.6
    // * 0.7 + 0.02) / 0.93. ZT and GEN have entries for each component by now; operator[] would
    // quietly insert 0 for one that had none.
    for (const std::string& k : kComponents) v[&m.ZF(k.c_str())] = (v[&m.ZT(k.c_str())] - v[&m.GEN(k.c_str())]) / ff;
    v[&m.LSF] = lf + sf;
    // Both slack factors are 0 because vapour and liquid are both present, with VF1 at 1/3 and LF1
    // at 2/3, which add up to 1.
    v[&m.VFACTOR] = 0.0;
    v[&m.LFACTOR] = 0.0;
    v[&m.VFR] = vf;
    v[&m.VF1] = vf / (vf + lf);
    v[&m.LF1] = lf / (vf + lf);
    v[&m.ZFACTOR] = 1.0;
    // Each mass density is the molar density times the molar weight: 20 * 100, then 20 * 50 and 20
    // * 45 for the two groups below.
    v[&m.RHOMS(1)] = 2000;
    v[&m.RHOS(1)] = 20;
    v[&m.MWS(1)] = 100;
    v[&m.RHOMLS] = 1000;
    v[&m.MWLS] = 50;
    v[&m.RHOLS] = 20;
    v[&m.RHOML] = 900;
    v[&m.MWL] = 45;
    v[&m.RHOL] = 20;
    // Returns the tabled value for a known object and nothing for others, so variables and
    // constants that are not in the table are left to Evaluate.
    auto lookup = [&](const QX_Containable* o) -> std::optional<qxrec::EvalValue> {
        auto it = v.find(o);
        if (it == v.end()) return std::nullopt;
        return qxrec::EvalValue{false, it->second, {}};
    };
    int checked = 0;
    for (const zkt::EquationRecord& e : run.model().Expressions().equations) {
        // Procedure statements have no token tree to evaluate this way, so only plain equations
        // are checked.
        if (e.procedure || e.name == "Rig_dens_mol_liq_salt") continue;  // densities: no mixing rule here
        EXPECT_NEAR(qxrec::Evaluate(e.tokens, lookup), 0.0, 1e-12) << e.name;
        ++checked;
    }
    // Makes sure that the loop evaluated a substantial number of equations; if the list were empty
    // or mostly skipped, the test would otherwise pass.
    EXPECT_GT(checked, 50);
}

}  // namespace
