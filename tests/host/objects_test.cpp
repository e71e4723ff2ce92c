// Host objects: assignments and the user's values, options, allocation and reference counts.
#include <gtest/gtest.h>

#include "coretypes.h"
#include "qxrec/recorder.h"
#include "zktexp/wrappers.h"

namespace {

TEST(Assign, AppliesAtOnceAndRecordsNumbers) {
    qxrec::Recorder trace;
    QX_REALVARIABLE x;
    QX_Value first(5.0, 0u, 1u, 1);
    x.Assign(&first);
    EXPECT_EQ(x.v(), 5.0);  // a later statement of the same call reads the new value
    QX_Value second(x.v() * 2, 0u, 1u, 2);
    x.Assign(&second);
    EXPECT_EQ(x.v(), 10.0);
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 2u);
    EXPECT_EQ(assigns[1].ordinal, 2);
    EXPECT_EQ(assigns[1].a, 1u);
    EXPECT_EQ(assigns[1].valueText, "10");
}

TEST(Assign, TheUsersValueIsKeptAndTheLibrarysRecorded) {
    qxrec::Recorder trace;
    QX_REALVARIABLE x;
    ASSERT_TRUE(x.SetUser(SUValue(7.0)));
    QX_Value v(1.0, 0u, 1u, 1);
    EXPECT_EQ(x.Assign(&v), QX_ASSIGN_KEPT);
    EXPECT_EQ(x.v(), 7.0);
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 1u);
    EXPECT_EQ(assigns[0].note, "kept the user's value");
    EXPECT_EQ(assigns[0].valueText, "1");  // what the library assigned
    EXPECT_EQ(assigns[0].text, "7");       // what the target kept

    // The same holds for a sub-property: a user's specification survives the library's.
    x.Property(QX_Attr::SPEC).SetUser(SUValue(int32_t{1}));
    QX_Value spec(static_cast<QX_SpecType>(4), 0u, 1u, 2);
    x.SPEC().Assign(&spec);
    EXPECT_EQ(x.SPEC().v(), 1);
}

TEST(Assign, KindsThatDoNotFitAreRefusedWithANote) {
    qxrec::Recorder trace;
    QX_REALVARIABLE x;
    QX_Value text("abc", 0u, 1u, 1);
    EXPECT_EQ(x.Assign(&text), QX_ASSIGN_REJECTED);
    QX_Value integer(4, 0u, 1u, 2);
    EXPECT_EQ(x.SPEC().Assign(&integer), QX_ASSIGN_REJECTED);  // a specification needs a code
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 2u);
    EXPECT_FALSE(assigns[0].note.empty());
}

TEST(Options, TextsOutsideTheValidSetAreAcceptedAndNoted) {
    qxrec::Recorder trace;
    QX_STRINGPARAMETER option;
    QX_Value valid(QX_StrSetValue("Off\"On\""), 0u, 1u, 1);
    option.VALID().Assign(&valid);
    QX_Value on("on", 0u, 1u, 2);
    EXPECT_EQ(option.Assign(&on), QX_ASSIGN_OK);
    QX_Value other("Maybe", 0u, 1u, 3);
    EXPECT_EQ(option.Assign(&other), QX_ASSIGN_OK);
    EXPECT_STREQ(option.v(), "Maybe");
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 3u);
    EXPECT_EQ(assigns[1].note, "");
    EXPECT_EQ(assigns[2].note, "accepted outside the valid set");
}

TEST(Allocator, FailsTheKthCallAndCountsLiveBlocks) {
    const auto before = zkt::alloc_stats();
    zkt::alloc_fail_at(2);
    auto* a = new QX_REALVARIABLE;
    auto* b = new QX_REALVARIABLE;  // the second call fails: null, no constructor
    auto* c = new QX_REALVARIABLE;
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(zkt::alloc_stats().live, before.live + 2);
    delete a;
    delete c;
    EXPECT_EQ(zkt::alloc_stats().live, before.live);
    EXPECT_EQ(zkt::alloc_stats().failed, before.failed + 1);
    EXPECT_EQ(MyAllocate(zkt::kAllocSizeLimit), nullptr);
    zkt::alloc_exhaust(true);
    EXPECT_EQ(new QX_REALVARIABLE, nullptr);
    zkt::alloc_exhaust(false);
}

TEST(ReferenceCounts, StartAtZeroAndDestroyAtZero) {
    const auto live = zkt::alloc_stats().live;
    auto* x = new QX_REALVARIABLE;
    EXPECT_EQ(x->RefCount(), 0);
    EXPECT_EQ(x->AddRef(), 1u);
    EXPECT_EQ(x->AddRef(), 2u);
    EXPECT_EQ(x->Release(), 1u);
    EXPECT_EQ(x->Release(), 0u);
    EXPECT_EQ(zkt::alloc_stats().live, live);

    // A release without a reference is refused, not a second destruction.
    qxrec::Recorder trace;
    QX_REALVARIABLE local;
    EXPECT_EQ(local.Release(), 0u);
    EXPECT_EQ(trace.Count(zkt::EventKind::Note), 1u);
}

TEST(ComponentLists, UnknownOptionsAreEmptyNeverNull) {
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("A\"B\""));
    list.OPTIONS().Set("SUBSTREAM-NAMES", QX_StrSetValue("MIXED\"CISOLID\""));
    EXPECT_EQ((*list.OPTIONS())("substream-names").v().SetSize(), 2);
    EXPECT_EQ((*list.OPTIONS())("NO-SUCH-OPTION").v().SetSize(), 0);
    EXPECT_EQ(list.v().SetSize(), 2);
}

// A component list assigned a name holds the flowsheet's list of that name: its components, its
// options and the name as its text, also where the list is bound only through its owner. A name
// that no list has leaves it empty, and says so once however often it is assigned.
TEST(ComponentLists, ANameReadsTheFlowsheetsList) {
    qxrec::Recorder trace;
    zkt::Flowsheet flowsheet;
    flowsheet.DefineComponentList("NC1", QX_StrSetValue("COAL\""));
    // Defined again: the same list, with new components.
    flowsheet.DefineComponentList("nc1", QX_StrSetValue("COAL\"CHAR\""))
        .OPTIONS()
        .Set("SUBSTREAM-NAMES", QX_StrSetValue("NC\""));
    QX_GENERICMODEL owner(true);
    flowsheet.Bind(&owner);
    QX_COMPONENTLISTNAME list;  // made after the binding
    list.AddProperty(&owner, "NCSOLIDS", nullptr, static_cast<QX_Direction>(0), false);

    QX_Value name("Nc1", 0u, 1u, 1);
    EXPECT_EQ(list.Assign(&name), QX_ASSIGN_OK);
    EXPECT_EQ(list.v(), QX_StrSetValue("COAL\"CHAR\""));
    EXPECT_STREQ(list.ListName(), "NC1");
    EXPECT_STREQ(list.v().String(), "NC1");
    EXPECT_EQ((*list.OPTIONS())("SUBSTREAM-NAMES").v().SetSize(), 1);

    QX_Value unknown("NC9", 0u, 1u, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(list.Assign(&unknown), QX_ASSIGN_OK);
    EXPECT_EQ(list.v().SetSize(), 0);
    EXPECT_STREQ(list.ListName(), "NC9");
    EXPECT_EQ((*list.OPTIONS())("SUBSTREAM-NAMES").v().SetSize(), 0);
    auto notes = trace.Select(nullptr, {zkt::EventKind::Note});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "no component list of the flowsheet is named \"NC9\"; the list holds no component");
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 3u);
    EXPECT_EQ(assigns[0].note, "");
    EXPECT_EQ(assigns[2].note, "accepted, but no component list of the flowsheet is named \"NC9\"");

    // A set is still a set, and names no list.
    QX_StrSetValue set("A\"");
    QX_Value given(set, 0u, 1u, 3);
    EXPECT_EQ(list.Assign(&given), QX_ASSIGN_OK);
    EXPECT_EQ(list.v(), set);
    EXPECT_STREQ(list.ListName(), "");
}

TEST(Registration, RecordsOwnerNameDescriptionDirectionAndFlag) {
    qxrec::Recorder trace;
    QX_GENERICMODEL owner(true);
    QX_REALVARIABLE x;
    QX_REALVARIABLE y;
    x.AddProperty(&owner, "X", "An x", static_cast<QX_Direction>(0), false);
    y.AddProperty(&owner, "Y", nullptr, static_cast<QX_Direction>(0), false);
    auto regs = trace.Select(&owner, {zkt::EventKind::Register});
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].name, "X");
    EXPECT_EQ(regs[0].text, "An x");
    EXPECT_EQ(regs[1].note, "null");
    EXPECT_EQ(owner.FindProperty("y"), &y);
    EXPECT_EQ(qxrec::PathOf(&x.Property(QX_Attr::SPEC), &owner), "X.SPEC");
}

}  // namespace
