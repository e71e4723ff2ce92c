// Containers on the host: both equation passes and the twin check, arrays that follow their
// sets, missing elements, internal index sets, and residuals evaluated from tokens.
#include <gtest/gtest.h>

#include "frame/container.h"
#include "qxrec/recorder.h"

namespace {

using qx::It;
using qx::V;

// An array of real variables over one text set.
class RealArrayS : public QX_BASE_S {
public:
    QX_Type* NewElement() override { return new QX_REALVARIABLE(true); }
    QX_REALVARIABLE& operator()(const char* s) { return static_cast<QX_REALVARIABLE&>(*Find(s)); }
};

// A hand-made model with a list, a run-time conditional, an array equation over an integer set
// with its element as a number, and a choice that the library decides.
class QX_TESTMODEL : public qx::Container<QX_TESTMODEL, QX_GENERICMODEL> {
    QX_CONTAINER(QX_TESTMODEL, "Model TESTMODEL\tV8.0")

    void Register() {
        qx::Register(this, X, "X", nullptr);
        qx::Register(this, Y, "Y", nullptr);
        qx::Register(this, S, "S", nullptr);
        qx::Register(this, Z, "Z", nullptr);
        qx::Register(this, N, "N", nullptr);
        qx::Register(this, MODE, "MODE", nullptr);
    }
    void Dims() { Z.SetDim(S); }

    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", V(X), qx::Sum(S.v(), [&](QX_StringSetIter& i) { return V(Z(i.v())); }));
        eq.If(
            2, 3, V(X) > V(Y), [&] { eq.Equation(2, "QX_Eqn2", V(Y), qx::I(1)); },
            [&] { eq.Equation(2, "QX_Eqn3", V(Y), qx::I(0)); });
        QX_IntegerSetIter i(N.v());
        while (i.Next()) eq.Equation(3, "QX_Eqn4", V(X), It(i) * V(Y));
        if (SUValue::CompareCI("On", MODE.v()) == 0) eq.Equation(4, "QX_Eqn5", V(X), V(X));
    }

    QX_REALVARIABLE X;
    QX_REALVARIABLE Y;
    QX_STRINGSET S;
    RealArrayS Z;
    QX_INTEGERSET N;
    QX_STRINGPARAMETER MODE;
};

struct Passes {
    qxrec::RecordList structure, emit;
    int32_t count = 0, emitted = 0;
};

Passes RunPasses(QX_TESTMODEL& m, qxrec::Recorder& trace) {
    Passes out;
    QX_ModelType::m_stLastGroup = 0;
    size_t mark = trace.Mark();
    out.count = m.SetUpEquations();
    out.structure = trace.Since(mark, &m);
    std::vector<int32_t> pb(64), qb(64);
    int32_t* p = pb.data();
    int32_t* q = qb.data();
    mark = trace.Mark();
    out.emitted = m.JacPattern(p, q, nullptr);
    out.emit = trace.Since(mark, &m);
    EXPECT_EQ(m.nzCount, p - pb.data());
    return out;
}

TEST(EquationPasses, AgreeOnGroupsCountsAndNonzeros) {
    qxrec::Recorder trace;
    QX_TESTMODEL m;
    m.SetDims();
    m.S.Reset(QX_StrSetValue("A\"B\""));
    m.N.Reset(QX_IntSetValue(1, 3));
    auto passes = RunPasses(m, trace);
    EXPECT_EQ(qxrec::TwinCheck(passes.structure, passes.emit), "");
    // One list equation, one conditional counted once, three array elements.
    EXPECT_EQ(passes.count, 5);
    EXPECT_EQ(passes.emitted, 5);
    EXPECT_EQ(m.eqnCount, 5);
    EXPECT_EQ(trace.Select(&m, {zkt::EventKind::Conditional}).size(), 4u);  // two per pass

    auto& exprs = m.Expressions();
    ASSERT_EQ(exprs.equations.size(), 6u);
    EXPECT_EQ(exprs.equations[1].index, exprs.equations[2].index);  // both branches share an index
    EXPECT_EQ(exprs.equations[1].group, exprs.equations[2].group);
    ASSERT_EQ(exprs.conditions.size(), 1u);
    EXPECT_EQ(exprs.conditions[0].label, "QX_If3");
    EXPECT_EQ(exprs.conditions[0].level, 1);
    EXPECT_EQ(qxrec::TokenTexts(exprs.equations[0].tokens, &m),
              (std::vector<std::string>{"op:20", "var:X", "op:44", "var:Z(\"A\")", "var:Z(\"B\")", "op:0"}));
    EXPECT_EQ(qxrec::TokenTexts(exprs.equations[3].tokens, &m),
              (std::vector<std::string>{"op:20", "var:X", "op:21", "iter:1", "var:Y"}));

    // The choice adds its statement's group only when taken.
    m.MODE.SetUser(SUValue("on", SU_TEXT));
    passes = RunPasses(m, trace);
    EXPECT_EQ(passes.count, 6);
    EXPECT_EQ(qxrec::TwinCheck(passes.structure, passes.emit), "");
}

TEST(EquationPasses, EmptyBranchesMakeNoConditional) {
    qxrec::Recorder trace;
    QX_TESTMODEL m;
    m.SetDims();
    auto passes = RunPasses(m, trace);
    EXPECT_EQ(qxrec::TwinCheck(passes.structure, passes.emit), "");
    // A list over an empty set is its opcode directly followed by the end.
    EXPECT_EQ(qxrec::TokenTexts(m.Expressions().equations[0].tokens, &m),
              (std::vector<std::string>{"op:20", "var:X", "op:44", "op:0"}));
}

TEST(TwinCheck, NamesTheEquationThatDiffers) {
    auto rec = [](zkt::EventKind k, int32_t n0 = 0, int32_t n1 = 0, std::string path = {}) {
        qxrec::Record r;
        r.kind = k;
        r.n0 = n0;
        r.n1 = n1;
        r.objectPath = std::move(path);
        r.name = "QX_Eqn1";
        return r;
    };
    std::vector<qxrec::Record> structure{rec(zkt::EventKind::GroupLimits, 1), rec(zkt::EventKind::NonZero, 0, 0, "W")};
    std::vector<qxrec::Record> emit{rec(zkt::EventKind::Equation, 0, 1), rec(zkt::EventKind::TermVar, 0, 0, "SPEED")};
    std::string detail = qxrec::TwinCheck(structure, emit);
    EXPECT_NE(detail.find("QX_Eqn1"), std::string::npos);
    EXPECT_NE(detail.find("SPEED"), std::string::npos);
    emit[0].n1 = 2;
    EXPECT_NE(qxrec::TwinCheck(structure, emit).find("group"), std::string::npos);
}

TEST(Arrays, FollowTheirSetsAtOnce) {
    const auto live = zkt::alloc_stats().live;
    {
        QX_STRINGSET s;
        RealArrayS z;
        z.SetDim(s);
        EXPECT_EQ(z.ElementCount(), 0u);
        s.Reset(QX_StrSetValue("A\"B\"C\""));
        ASSERT_EQ(z.ElementCount(), 3u);
        QX_Type* b = z.Find("b");  // lookup ignores case
        s.Reset(QX_StrSetValue("B\"D\""));
        ASSERT_EQ(z.ElementCount(), 2u);
        EXPECT_EQ(z.ElementAt(0), b);  // kept elements stay the same objects
        EXPECT_EQ(zkt::alloc_stats().live, live + 2);
        EXPECT_EQ(qxrec::PathOf(z.ElementAt(1), &z), "(\"D\")");
    }
    EXPECT_EQ(zkt::alloc_stats().live, live);
}

TEST(Arrays, AMissingElementIsMadeOnDemandAndRecorded) {
    qxrec::Recorder trace;
    QX_STRINGSET s;
    RealArrayS z;
    z.SetDim(s);
    QX_REALVARIABLE& missing = z("X");
    missing.SetUser(SUValue(2.0));
    EXPECT_EQ(&z("x"), &missing);  // made once, found afterwards
    EXPECT_EQ(z.MissingLookups(), 1);
    auto events = trace.Select(nullptr, {zkt::EventKind::MissingElement});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "(\"X\")");
}

TEST(Arrays, LookupByKeyFindsWithoutMakingAndKeepsElementsMadeOnDemand) {
    QX_STRINGSET s;
    RealArrayS z;
    z.SetDim(s);
    s.Reset(QX_StrSetValue("A\"B\"ab\""));
    EXPECT_EQ(z.FindElement({zkt::Index::Text("b")}), z.ElementAt(1));
    EXPECT_EQ(z.FindElement({zkt::Index::Text("AB")}), z.ElementAt(2));
    EXPECT_EQ(z.FindElement({zkt::Index::Text("Q")}), nullptr);  // never made
    EXPECT_EQ(z.FindElement({zkt::Index::Int(1)}), nullptr);     // an integer is not a text
    EXPECT_EQ(z.FindElement({zkt::Index::Text("A"), zkt::Index::Text("B")}), nullptr);
    EXPECT_EQ(z.MissingLookups(), 0);

    QX_REALVARIABLE& x = z("X");  // outside the set: made on demand
    EXPECT_EQ(z.FindElement({zkt::Index::Text("x")}), nullptr);
    s.Reset(QX_StrSetValue("x\"B\""));  // the set takes it in: the same object, found as a member
    ASSERT_EQ(z.ElementCount(), 2u);
    EXPECT_EQ(z.ElementAt(0), &x);
    EXPECT_EQ(z.FindElement({zkt::Index::Text("X")}), &x);
    EXPECT_EQ(&z("b"), z.ElementAt(1));
    EXPECT_EQ(z.MissingLookups(), 1);
}

TEST(Arrays, ASetDestroyedBeforeItsArrayIsForgotten) {
    RealArrayS z;
    {
        QX_STRINGSET s;
        z.SetDim(s);
        s.Reset(QX_StrSetValue("A\""));
    }
    EXPECT_EQ(z.ElementCount(), 1u);  // the array keeps its elements and no longer follows a set
}

// What the user set on an element belongs to its key: an element destroyed because its key left
// the set gives it, with the user's flags, to the element made when the key returns (case ignored),
// and to no element of another key.
TEST(Arrays, TheUsersValuesFollowTheKeyThroughItsElementsRemaking) {
    qxrec::Recorder trace;
    QX_STRINGSET s;
    RealArrayS z;
    z.SetDim(s);
    s.Reset(QX_StrSetValue("A\"B\""));
    ASSERT_TRUE(z("A").SetUser(SUValue(2.0)));
    ASSERT_TRUE(z("A").Property(QX_Attr::SPEC).SetUser(SUValue(int32_t{4})));
    QX_Value library(9.0, 0u, 1u, 1);
    z("B").Assign(&library);  // the library's, not the user's

    s.Reset(QX_StrSetValue(""));  // emptied and filled again, as a type's assignments do
    s.Reset(QX_StrSetValue("b\"C\""));
    EXPECT_FALSE(z("b").UserHeld());
    EXPECT_EQ(z("b").v(), QX_REALVARIABLE(true).v());  // the library's value went with its element
    EXPECT_FALSE(z("C").UserHeld());                   // a new key takes nothing of a key that left
    EXPECT_EQ(z("C").v(), QX_REALVARIABLE(true).v());

    s.Reset(QX_StrSetValue("a\"b\"C\""));  // the key returns, in another case
    QX_REALVARIABLE& a = z("A");
    EXPECT_EQ(a.v(), 2.0);
    EXPECT_TRUE(a.UserHeld());
    EXPECT_TRUE(a.AttributeIsUser(QX_Attr::SPEC));
    EXPECT_EQ(a.SPEC().v(), 4);
    EXPECT_EQ(a.Assign(&library), QX_ASSIGN_KEPT);  // still the user's against the assignments
    EXPECT_EQ(a.v(), 2.0);
    EXPECT_EQ(z.MissingLookups(), 0);

    s.Reset(QX_StrSetValue("C\""));
    // A value held for a key that has no element yet is given, as the user's, to the element made
    // for it, after what an earlier element of the key left.
    z.HoldForKey({zkt::Index::Text("d")},
                 [](QX_Type& element) { static_cast<QX_REALVARIABLE&>(element).SetUser(SUValue(5.0)); });
    z.HoldForKey({zkt::Index::Text("a")},
                 [](QX_Type& element) { static_cast<QX_REALVARIABLE&>(element).SetUser(SUValue(3.0)); });
    s.Reset(QX_StrSetValue("D\"A\""));
    EXPECT_EQ(z("D").v(), 5.0);
    EXPECT_TRUE(z("D").UserHeld());
    EXPECT_EQ(z("A").v(), 3.0);
    EXPECT_EQ(z("A").SPEC().v(), 4);
    EXPECT_EQ(z.MissingLookups(), 0);
}

// An array of another class over the same elements, as a reader's reference reads the array
// behind a replaceable member: the array makes, holds and destroys them, and keeps its views.
class RealArrayView : public RealArrayS {
public:
    QX_Type* NewElement() override { return new QX_REALVARIABLE(true); }
};

TEST(Arrays, AViewShowsItsArraysElementsAndHoldsNoneOfItsOwn) {
    const auto live = zkt::alloc_stats().live;
    {
        qxrec::Recorder trace;
        QX_STRINGSET s, other;
        RealArrayS z;
        z.SetDim(s);
        s.Reset(QX_StrSetValue("A\"B\""));
        auto* view = static_cast<RealArrayView*>(z.ViewAs(new RealArrayView));
        EXPECT_EQ(view->ViewOf(), &z);
        EXPECT_EQ(z.ViewAs(new RealArrayView), view);  // one view per class
        ASSERT_EQ(view->ElementCount(), 2u);
        EXPECT_EQ(&(*view)("b"), &z("B"));
        s.Reset(QX_StrSetValue("B\"C\""));  // the view follows its array's set
        ASSERT_EQ(view->ElementCount(), 2u);
        EXPECT_EQ(view->ElementAt(1), z.ElementAt(1));
        EXPECT_EQ(view->KeyAt(1)[0].s, "C");
        QX_REALVARIABLE& x = (*view)("X");  // made on demand in the array
        EXPECT_EQ(&z("x"), &x);
        EXPECT_EQ(z.MissingLookups(), 1);
        EXPECT_EQ(view->MissingLookups(), 1);
        view->SetDim(other);  // sizing a view makes nothing
        other.Reset(QX_StrSetValue("Q\""));
        EXPECT_EQ(view->FindElement({zkt::Index::Text("Q")}), nullptr);
        EXPECT_EQ(view->ElementCount(), 2u);
    }
    EXPECT_EQ(zkt::alloc_stats().live, live);  // the views went with their array
}

TEST(IndexSets, TheHostGivesTheSetItsValueWithThePass) {
    qxrec::Recorder trace;
    QX_GENERICMODEL owner(true);
    QX_INTEGERSET set;
    QX_Value v(QX_IntSetValue("1\""), 0u, 1u, 5);
    owner.InitialiseInternalIndexSet(set, &v, 1);
    EXPECT_EQ(set.v().SetSize(), 1);
    auto events = trace.Select(&owner, {zkt::EventKind::IndexSet});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].n0, 1);
    EXPECT_EQ(events[0].ordinal, 5);
}

// Residuals of documented token streams, evaluated at chosen values.
TEST(Evaluator, ReproducesDocumentedResiduals) {
    QX_REALVARIABLE out, in1, in2, sig, selsig;
    auto op = [](int32_t o) {
        zkt::Token t;
        t.kind = zkt::TokenKind::Op;
        t.number = o;
        return t;
    };
    auto var = [](QX_REALVARIABLE& v) {
        zkt::Token t;
        t.kind = zkt::TokenKind::Var;
        t.object = &v;
        return t;
    };
    auto real = [](double r) {
        zkt::Token t;
        t.kind = zkt::TokenKind::Real;
        t.real = r;
        return t;
    };
    auto iter = [](int32_t n) {
        zkt::Token t;
        t.kind = zkt::TokenKind::Iter;
        t.number = n;
        return t;
    };
    out.SetUser(SUValue(1.0));
    in1.SetUser(SUValue(5.0));
    in2.SetUser(SUValue(3.0));
    // OUTPUT_ = 1 under INPUT1 > INPUT2.
    EXPECT_EQ(qxrec::Evaluate({op(19), real(-1.0), var(out)}), 0.0);
    EXPECT_EQ(qxrec::Evaluate({op(9), var(in1), var(in2)}), 1.0);
    // OUTPUT_ = 0 on the else branch: unary plus.
    EXPECT_EQ(qxrec::Evaluate({op(1), var(out)}), 1.0);
    // The selector's condition |i - SELSIG| < 0.4 for i = 2, SELSIG = 2.2.
    selsig.SetUser(SUValue(2.2));
    EXPECT_EQ(qxrec::Evaluate({op(10), op(39), op(20), iter(2), var(selsig), real(0.4)}), 1.0);
    // A list: min of 3, 5.
    EXPECT_EQ(qxrec::Evaluate({op(20), var(in2), op(47), var(in2), var(in1), op(0)}), 0.0);
    // Opcode 18 is the floor, 17 the identity, 57 the first operand's current value.
    EXPECT_EQ(qxrec::Evaluate({op(18), real(-2.5)}), -3.0);
    EXPECT_EQ(qxrec::Evaluate({op(17), real(4.0)}), 4.0);
    EXPECT_EQ(qxrec::Evaluate({op(57), var(in1), real(10.0)}), 5.0);
    EXPECT_THROW(qxrec::Evaluate({op(20), var(in1)}), std::runtime_error);
    (void)sig;
}

}  // namespace
