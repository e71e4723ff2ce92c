// The parts of the rate model tree on their own: the per-reaction union's choice of rate law and
// its zero rate, the reaction container, and the variants of the rate models with user
// sub-models.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ratelaw_fixtures.h"

namespace {

using namespace rxntest;

// R1: A -> B in the vapour, power law.
QX_QEVRXNCFG* OneReaction(const std::function<void(QX_QEVRXNCFG&)>& extra = {}) {
    ConfigSpec spec;
    spec.components = {"A", "B"};
    spec.classes = {"PowerLaw"};
    spec.reactions = {{"R1", 1, 1, "Vapor", {{"A", -1}, {"B", 1}}, {{"A", 1}}, {}, false, {}}};
    spec.extra = extra;
    return BuildConfig(spec);
}

// ---- per-reaction union ----

// A union over a configuration named "CFG", its references bound to a holder whose RXNSTATUS
// starts "On"; irxn and status are the reaction's name and its configuration status.
struct UnionRun {
    UnionRun(const char* irxn, const char* status, const Names& components, const char* cls = nullptr)
        : cfg(OneReaction([&](QX_QEVRXNCFG& c) {
              if (status) c.RXNPARAM("R1").STATUS.SetUser(Text(status));
              if (cls) c.RXNPARAM("R1").RXNCLASS.SetUser(Text(cls));
          })),
          holder(*cfg, components),
          session(Make<QX_QEVRXNDISTUNION>) {
        statuses.SetDim(cfg->RXNSET);
        holder.models(1).IRXNCFG.SetUser(Text("CFG"));
        holder.Bind(u());
        u().RXNSTATUS.ExternalBind(&statuses);
        session.Globals().AddStructure("CFG", cfg);
        session.Globals().Bind(&holder.models(1));
        u().IRXNCFG.SetUser(Text("CFG"));
        if (irxn) u().IRXN.SetUser(Text(irxn));
        session.Globals().Bind(&u());
        session.SetComponents(components);
        holder.models(1).Components().Reset(TextSet(components));
        Settle(&holder.models(1), 2);
    }
    QX_QEVRXNDISTUNION& u() { return static_cast<QX_QEVRXNDISTUNION&>(session.Container()); }
    QX_QEVRXNCFG* cfg;
    Holder holder;
    QX_ARRAY_S<QX_QEVRXNSTATUS, QX_QEVRXNSTATUS> statuses;
    qxrec::Session session;
};

// The rate law is made by the host between two calls: the call that gives its set the element
// names it in the next call, never through an element that does not exist yet.
TEST(ReactionUnion, NamesItsRateLawOnceTheHostHasMadeIt) {
    UnionRun run("R1", nullptr, {"A", "B"});
    QX_QEVRXNDISTUNION& u = run.u();
    auto named = [&] {
        const char* n = static_cast<QX_StructureType&>(*u.POWERLAW(1).IRXNCFG).v();
        return std::string(n ? n : "");
    };
    u.SetDims();
    u.ExecuteAssignments(1, 0);
    EXPECT_STREQ(u.RXNCLASS.v(), "PowerLaw");
    EXPECT_STREQ(run.statuses("R1").v(), "On");
    // The second head made the element after the body had passed it by.
    ASSERT_EQ(u.POWERLAW.ElementCount(), 1u);
    EXPECT_NE(named(), "CFG");
    size_t missing = 0;
    for (auto& r : run.session.Trace().Records())
        if (r.kind == zkt::EventKind::MissingElement) ++missing;
    EXPECT_EQ(missing, 0u);
    u.SetDims();
    u.ExecuteAssignments(1, 0);
    EXPECT_EQ(named(), "CFG");
}

// irxn, configuration status, components, class | class, status, rate laws, equations.
struct UnionCase {
    const char* irxn;
    const char* status;
    Names components;
    const char* cls;
    const char* wantClass;
    const char* wantStatus;
    size_t laws;
    size_t equations;
};

TEST(ReactionUnion, ChoosesTheRateLawOrHoldsTheRateAtZero) {
    const UnionCase cases[] = {
        {"R1", nullptr, {"A", "B"}, nullptr, "PowerLaw", "On", 1, 0},
        {"r1", nullptr, {"A", "B"}, nullptr, "PowerLaw", "On", 1, 0},     // names ignore case
        {"R1", nullptr, {"A"}, nullptr, "PowerLaw", "Off", 0, 1},         // B is missing
        {"R1", "Off", {"A", "B"}, nullptr, "PowerLaw", "On", 0, 1},       // off in the configuration
        {"R1", nullptr, {"A", "B"}, "powerlaw", "powerlaw", "On", 1, 0},  // a tag's case is ignored
        {"R1", nullptr, {"A", "B"}, "Custom", "Custom", "On", 0, 0},      // another law's set
        {"", nullptr, {"A", "B"}, nullptr, "", "On", 0, 0},               // a reaction the list does not name
    };
    for (const UnionCase& c : cases) {
        const std::string label = std::string(c.irxn) + "/" + (c.status ? c.status : "-") + "/" +
                                  std::to_string(c.components.size()) + "/" + (c.cls ? c.cls : "-");
        UnionRun run(c.irxn, c.status, c.components, c.cls);
        run.session.Run();
        QX_QEVRXNDISTUNION& u = run.u();
        EXPECT_STREQ(u.RXNCLASS.v(), c.wantClass) << label;
        EXPECT_STREQ(run.statuses("R1").v(), c.wantStatus) << label;
        EXPECT_EQ(u.POWERLAW.ElementCount(), c.laws) << label;
        EXPECT_EQ(u.CUSTOM.ElementCount(), std::string(c.wantClass) == "Custom" ? 1u : 0u) << label;
        qxrec::Report r = run.session.Finish();
        EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
        EXPECT_EQ(r.missingElements, 0) << label;
        ASSERT_EQ(r.equations.size(), c.equations) << label;
        if (c.equations) {
            EXPECT_EQ(r.equations[0].name, "QX_Eqn1");
            EXPECT_EQ(Shape(r, "QX_Eqn1"), (Names{"op:1", "(\"R1\")"})) << label;
        }
        // An unnamed reaction gets only statement 7 of the body and touches no status.
        if (*c.irxn == '\0') {
            for (auto& a : r.assignments) EXPECT_TRUE(a.ordinal <= 5 || a.ordinal == 7) << a.ordinal;
        }
    }
}

// ---- reaction container ----

TEST(ReactionContainer, SizesItsConfigurationModelsFromTheCount) {
    qxrec::Session session(Make<QX_QEVRXNCONTAINER>);
    auto& c = static_cast<QX_QEVRXNCONTAINER&>(session.Container());
    c.IMAXCFGS.SetUser(SUValue(int32_t{3}));
    session.Run();
    EXPECT_EQ((*c.IRXNCFGMODEL).ElementCount(), 3u);
    qxrec::Report r = session.Finish();
    EXPECT_EQ(MemberNames(r), (Names{"QX_IRXNCFGMODEL_SET1", "IRXNCFGMODEL", "IRXNMODEL", "IMAXCFGS"}));
    ASSERT_GE(r.assignments.size(), 2u);
    for (size_t i = r.assignments.size() - 2; i < r.assignments.size(); ++i) {
        EXPECT_EQ(r.assignments[i].ordinal, 1);
        EXPECT_EQ(r.assignments[i].pass, static_cast<int32_t>(i + 2 - r.assignments.size()));
    }
    EXPECT_EQ(r.equationCount, 0);
    EXPECT_EQ(r.nonzeros, 0);
}

// ---- rate models with user sub-models ----

template <class M>
struct CustomRun {
    explicit CustomRun(const std::function<void(M&)>& user = {}) : session(Make<M>) {
        session.Globals().AddStructure("CFG", OneReaction());
        m().IRXNCFG.SetUser(Text("CFG"));
        if (user) user(m());
        for (int round = 0; round < 3; ++round) {
            session.SetComponents({"A", "B"});
            session.Run();
            // The host drives the chosen sub-models as containers of their own.
            for (QX_Containable* chosen :
                 {static_cast<QX_Containable*>(&*m().IRXNMODEL), static_cast<QX_Containable*>(&*m().IRXNCFGMODEL)}) {
                session.Globals().Bind(chosen);
                SizeAll(chosen);
                auto give = [](QX_Containable* object) {
                    if (auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(object->ComponentList()))
                        list->Reset(TextSet({"A", "B"}));
                };
                give(chosen);
                if (auto* array = dynamic_cast<QX_Matrix*>(chosen))
                    for (size_t i = 0; i < array->ElementCount(); ++i) give(array->ElementAt(i));
                SizeAll(chosen);
                AssignAll(chosen);
                SizeAll(chosen);
            }
        }
    }
    M& m() { return static_cast<M&>(session.Container()); }
    qxrec::Session session;
};

TEST(OnePointRateModelWithUserSubModels, DefaultsAndTheDutyBeforeTheReferenceHeats) {
    CustomRun<QX_QEVRXNRATECUSTOM> run;
    QX_QEVRXNRATECUSTOM& m = run.m();
    EXPECT_EQ((*m.IRXNCFGMODEL).ElementCount(), 1u);
    EXPECT_STREQ(m.SOLIDCATALYSTPRESENT.v(), "No");
    EXPECT_EQ(m.QRXNCORR.v(), 0.0);
    EXPECT_STREQ(static_cast<QX_StructureType&>(*(*m.IRXNMODEL).IRXNCFG).v(), "CFG");
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(MemberNames(r),
              (Names{"QX_IRXNCFGMODEL_SET1", "IRXNCFGMODEL", "IRXNMODEL", "IRXNCFG", "PHASE", "T", "P", "Z", "MWS",
                     "RHO", "SOLIDCATALYSTPRESENT", "BEDVOIDAGE", "CATDENSITY", "RATE", "DHRXNREF", "QRXNCORR"}));
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    // 2 molar weights and links, T, P, one holdup, the vapour density, 2 compositions, RHO,
    // 2 rates, the duty (group 11) and the reference heat (group 12).
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1[1_1]", "QX_Eqn1[1_2]", "QX_Eqn2 x2", "QX_Eqn5", "QX_Eqn6", "QX_Eqn7",
                                    "QX_Eqn9[1]", "QX_Eqn10 x2", "QX_Eqn11", "QX_Eqn12 x2", "QX_Eqn13", "QX_Eqn14"}));
    EXPECT_EQ(Named(r, "QX_Eqn13")->group - Named(r, "QX_Eqn5")->group, 7);
    EXPECT_EQ(Named(r, "QX_Eqn14")->group - Named(r, "QX_Eqn5")->group, 8);
}

// The catalyst data are registered and the presence is assigned, but no equation reads them.
TEST(PlugFlowRateModelWithUserSubModels, RegistersTheCatalystAndLinksNone) {
    CustomRun<QX_QEVPLUGRXNRATECUSTOM> run([](QX_QEVPLUGRXNRATECUSTOM& m) {
        m.NPOINTS.SetUser(SUValue(int32_t{2}));
        m.SOLIDCATALYSTPRESENT.SetUser(Text("Yes"));
    });
    QX_QEVPLUGRXNRATECUSTOM& m = run.m();
    EXPECT_EQ((*m.IRXNMODEL).ElementCount(), 2u);
    EXPECT_EQ(m.QRXNCORR(1).v(), 0.0);
    EXPECT_EQ(m.QRXNCORR(2).v(), 0.0);
    qxrec::Report r = run.session.Finish();
    EXPECT_EQ(MemberNames(r), (Names{"QX_IRXNCFGMODEL_SET1",
                                     "IRXNCFGMODEL",
                                     "QX_IRXNMODEL_SET1",
                                     "IRXNMODEL",
                                     "IRXNCFG",
                                     "NPOINTS",
                                     "PHASE",
                                     "QX_T_SET1",
                                     "T",
                                     "QX_P_SET1",
                                     "P",
                                     "QX_Z_SET2",
                                     "Z",
                                     "MWS",
                                     "QX_RHO_SET1",
                                     "RHO",
                                     "SOLIDCATALYSTPRESENT",
                                     "BEDVOIDAGE",
                                     "CATDENSITY",
                                     "QX_RATE_SET2",
                                     "RATE",
                                     "DHRXNREF",
                                     "QX_QRXNCORR_SET1",
                                     "QRXNCORR"}));
    EXPECT_TRUE(r.twin) << r.twinDetail;
    EXPECT_EQ(r.missingElements, 0);
    for (auto& e : r.equations) EXPECT_EQ(e.name.find("CATDENSITY"), std::string::npos);
    // Per point: density, T, P, 2 compositions, RHO, one holdup, in one group; then the rates, the
    // reference heat and the duties.
    EXPECT_EQ(Statements(r), (Names{"QX_Eqn1[1_1]", "QX_Eqn1[1_2]", "QX_Eqn2 x2", "QX_Eqn4[1]", "QX_Eqn5", "QX_Eqn6",
                                    "QX_Eqn7 x2", "QX_Eqn8", "QX_Eqn9", "QX_Eqn4[1]", "QX_Eqn5", "QX_Eqn6",
                                    "QX_Eqn7 x2", "QX_Eqn8", "QX_Eqn9", "QX_Eqn10 x4", "QX_Eqn11", "QX_Eqn12 x2"}));
}

}  // namespace
