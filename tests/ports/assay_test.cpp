// The assay and blend models end to end, their references bound to a parent stream's members as
// the host binds them: n or 2n equations by the parent's bases, and what the equations mean.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"

namespace {

// The members of the parent stream that an assay or blend refers to, over the parent's components.
struct Parent {
    explicit Parent(const std::vector<std::string>& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        mwc.SetDim(components);
        vlstdc.SetDim(components);
    }
    QX_STRINGSET components;
    QX_STRINGPARAMETER flowBasis;
    QX_STRINGPARAMETER compBasis;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> mwc;
    QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ> vlstdc;
};

template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

template <class T>
void Bind(T& model, Parent& parent) {
    model.FLOWBASIS.ExternalBind(&parent.flowBasis);
    model.COMPBASIS.ExternalBind(&parent.compBasis);
    model.MWC.ExternalBind(&parent.mwc);
    model.VLSTDC.ExternalBind(&parent.vlstdc);
}

struct Bases {
    const char* flow;
    const char* composition;
    bool standardVolume;
};

const Bases kBases[] = {
    {"StdVol", "Mole-Frac", true}, {"STDVOL", "Mass-Frac", true}, {"Mole", "StdVol-Frac", true},
    {"Mass", "stdvol-flow", true}, {"Mass", "Mass-Frac", false},
};

// One run of T with the parent's bases; the report after release.
template <class T>
qxrec::Report RunModel(const std::vector<std::string>& names, const Bases& bases) {
    Parent parent(names);
    (*parent.flowBasis).SetUser(SUValue(bases.flow, SU_TEXT));
    (*parent.compBasis).SetUser(SUValue(bases.composition, SU_TEXT));
    qxrec::Session session(Make<T>);
    Bind(static_cast<T&>(session.Container()), parent);
    session.SetComponents(names);
    session.Run(3, 9);
    return session.Finish();
}

template <class T>
void CheckCounts() {
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, {"WATER"}, {"WATER", "METHANE", "ETHANE"}}) {
        for (const Bases& bases : kBases) {
            const size_t n = names.size();
            const std::string label = std::to_string(n) + " components, " + bases.flow + "/" + bases.composition;
            qxrec::Report r = RunModel<T>(names, bases);
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label;
            EXPECT_EQ(r.allocationsLive, 0) << label;
            EXPECT_TRUE(r.notes.empty()) << label;
            ASSERT_EQ(r.equations.size(), bases.standardVolume ? 2 * n : n) << label;
            for (size_t e = 0; e < r.equations.size(); ++e) {
                EXPECT_EQ(r.equations[e].name, e < n ? "QX_Eqn1" : "QX_Eqn2") << label;
                EXPECT_EQ(r.equations[e].group, e < n ? 1 : 2) << label;
            }
            // ZN is 0 for every component, then specified, statement by statement.
            ASSERT_EQ(r.assignments.size(), 2 * n) << label;
            for (size_t a = 0; a < r.assignments.size(); ++a) {
                EXPECT_EQ(r.assignments[a].ordinal, a < n ? 1 : 2) << label;
                EXPECT_EQ(r.assignments[a].kind, a < n ? "real" : "spec") << label;
                EXPECT_EQ(r.assignments[a].value, a < n ? "0" : "4") << label;
                EXPECT_EQ(r.assignments[a].target, "ZN(\"" + names[a % n] + "\")" + (a < n ? "" : ".SPEC")) << label;
                EXPECT_EQ(r.assignments[a].a, 3u);
                EXPECT_EQ(r.assignments[a].b, 9u);
            }
        }
    }
}

TEST(AssayAndBlend, EquationsFollowTheComponentsAndTheParentsBases) {
    CheckCounts<QX_ASSAY>();
    CheckCounts<QX_BLEND>();
}

TEST(AssayAndBlend, TwinsSendTheSameCode) {
    const std::vector<std::string> names{"A", "B"};
    qxrec::Report assay = RunModel<QX_ASSAY>(names, kBases[0]);
    qxrec::Report blend = RunModel<QX_BLEND>(names, kBases[0]);
    EXPECT_EQ(assay.id, "Model ASSAY\tV8.0");
    EXPECT_EQ(blend.id, "Model BLEND\tV8.0");
    ASSERT_EQ(assay.equations.size(), 4u);
    ASSERT_EQ(blend.equations.size(), 4u);
    for (size_t e = 0; e < 4; ++e) {
        EXPECT_EQ(assay.equations[e].infix, blend.equations[e].infix);
        EXPECT_EQ(assay.equations[e].tokens.size(), blend.equations[e].tokens.size());
    }
    // The factor order inside the products: MWC before ZN in the first sum, ZN before VLSTDC in
    // the second.
    const auto& t = assay.equations[0].tokens;
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 4),
              (std::vector<std::string>{"op:20", "op:21", "var:ZMN(\"A\")", "op:44"}));
    EXPECT_EQ(t[4], "op:21");
    EXPECT_EQ(t[5].rfind("var:", 0), 0u);
    EXPECT_EQ(t[6], "var:ZN(\"A\")");
    EXPECT_EQ(std::vector<std::string>(t.begin() + 10, t.end() - 1),
              (std::vector<std::string>{"op:0", "op:21", "op:21", "op:44", "var:ZN(\"A\")", "var:ZN(\"B\")", "op:0",
                                        "var:ZN(\"A\")"}));
    const auto& u = assay.equations[2].tokens;
    EXPECT_EQ(u[5], "var:ZN(\"A\")");
    EXPECT_EQ(u[6].rfind("var:", 0), 0u);
    EXPECT_EQ(assay.nonzeros, 2 * 9 + 2 * 9);
}

// With mole fractions that do not add up to one, the mass and volume fractions add up to the
// same total: the residuals are zero at ZMN(i) = S * ZN(i) * MWC(i) / sum(MWC * ZN), S = sum(ZN).
TEST(AssayAndBlend, EquationsHoldAtTheFractionsTheyDefine) {
    const std::vector<std::string> names{"A", "B", "C"};
    const double zn[] = {0.2, 0.3, 0.7};
    const double mw[] = {10.0, 20.0, 30.0};
    const double vl[] = {0.05, 0.1, 0.02};
    Parent parent(names);
    (*parent.flowBasis).SetUser(SUValue("StdVol", SU_TEXT));
    qxrec::Session session(Make<QX_ASSAY>);
    auto& assay = static_cast<QX_ASSAY&>(session.Container());
    Bind(assay, parent);
    session.SetComponents(names);
    session.Run();

    double s = 0, massSum = 0, volumeSum = 0;
    for (int i = 0; i < 3; ++i) {
        const char* c = names[static_cast<size_t>(i)].c_str();
        (*assay.ZN)(c).SetUser(SUValue(zn[i]));
        parent.mwc(c).SetUser(SUValue(mw[i]));
        parent.vlstdc(c).SetUser(SUValue(vl[i]));
        s += zn[i];
        massSum += mw[i] * zn[i];
        volumeSum += zn[i] * vl[i];
    }
    for (int i = 0; i < 3; ++i) {
        const char* c = names[static_cast<size_t>(i)].c_str();
        (*assay.ZMN)(c).SetUser(SUValue(s * zn[i] * mw[i] / massSum));
        (*assay.ZVLSTDN)(c).SetUser(SUValue(s * zn[i] * vl[i] / volumeSum));
    }
    const auto& equations = assay.Expressions().equations;
    ASSERT_EQ(equations.size(), 6u);
    for (auto& e : equations) EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-12) << e.name << " " << e.index;
    (*assay.ZMN)("B").SetUser(SUValue(0.5));
    EXPECT_GT(std::abs(qxrec::Evaluate(equations[1].tokens)), 1e-3);

    // The value forms of the sums.
    QX_StringSetIter unused(QX_StrSetValue(nullptr));
    EXPECT_DOUBLE_EQ(assay.Sigma116179816(unused), massSum);
    EXPECT_DOUBLE_EQ(assay.Sigma116180256(unused), s);
    EXPECT_DOUBLE_EQ(assay.Sigma116180896(unused), volumeSum);
    EXPECT_DOUBLE_EQ(assay.Sigma116181336(unused), s);
    session.Finish();
}

// A standalone model whose references nothing binds: the statements that would read them are
// skipped, so it assigns its fractions and sends no equation.
TEST(AssayAndBlend, UnboundReferencesSendNoEquation) {
    qxrec::Report report;
    std::string error;
    qxrec::RunRequest request;
    request.components = {"A", "B", "C"};
    ASSERT_TRUE(qxrec::RunType(Make<QX_BLEND>, request, report, error)) << error;
    EXPECT_EQ(report.assignments.size(), 6u);
    EXPECT_TRUE(report.equations.empty());
    EXPECT_TRUE(report.twin);
    // The host reports each unbound reference the model asked for, and nothing else.
    EXPECT_FALSE(report.notes.empty());
    for (auto& note : report.notes) EXPECT_EQ(note.rfind("unbound", 0), 0u) << note;
    EXPECT_EQ(report.allocationsLive, 0);
}

}  // namespace
