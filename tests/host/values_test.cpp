// Set text, set arithmetic, case rules, iterators and assignment values of the host.
#include <gtest/gtest.h>

#include <chrono>

#include "qxrec/recorder.h"
#include "zktexp/value.h"

namespace {

std::vector<std::string> Elements(const SUValue& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.SetSize(); ++i) out.push_back(v.String(i));
    return out;
}

using Texts = std::vector<std::string>;

TEST(SetText, TextSetsFollowTheQuoteRule) {
    struct Case {
        const char* text;
        Texts expected;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"Off\"On\"", {"Off", "On"}},
        {"\"Free-Radical\"Zeigler Natta\"", {"", "Free-Radical", "Zeigler Natta"}},
        {"<none>\"", {"<none>"}},
        {"0", {"0"}},  // trailing text without its quote is one last element
        {"Property method, rigorous\"x\"", {"Property method, rigorous", "x"}},
        {"A\"a\"B\"", {"A", "B"}},  // a set keeps the first spelling of an element
    };
    for (auto& c : cases) EXPECT_EQ(Elements(QX_StrSetValue(c.text)), c.expected) << (c.text ? c.text : "(null)");
}

TEST(SetText, IntegerSetsReadRanges) {
    EXPECT_EQ(Elements(QX_IntSetValue("1\"")), (Texts{"1"}));
    EXPECT_EQ(Elements(QX_IntSetValue("1\":4\"")), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(Elements(QX_IntSetValue("3\"1\"")), (Texts{"3", "1"}));
    EXPECT_EQ(QX_IntSetValue(nullptr).SetSize(), 0);
}

TEST(SetText, RangesFromCounts) {
    EXPECT_EQ(Elements(QX_IntSetValue(1, 3)), (Texts{"1", "2", "3"}));
    EXPECT_EQ(QX_IntSetValue(1, 0).SetSize(), 0);
    EXPECT_EQ(QX_IntSetValue(1, -7).SetSize(), 0);
    // A range too long to be meant is refused with a note, not built.
    qxrec::Recorder trace;
    EXPECT_EQ(QX_IntSetValue(1, INT32_MAX).SetSize(), 0);
    EXPECT_EQ(trace.Count(zkt::EventKind::Note), 1u);
    EXPECT_EQ(QX_IntSetValue(INT32_MAX, INT32_MAX).SetSize(), 1);
}

TEST(SetArithmetic, UnionAppendsIntersectionKeepsLeftOrderCaseIgnored) {
    QX_StrSetValue left("C\"a\"B\"");
    left += QX_StrSetValue("b\"D\"");
    EXPECT_EQ(Elements(left), (Texts{"C", "a", "B", "D"}));
    left *= QX_StrSetValue("d\"c\"x\"");
    EXPECT_EQ(Elements(left), (Texts{"C", "D"}));
    left -= "c";
    EXPECT_EQ(Elements(left), (Texts{"D"}));
    EXPECT_EQ(QX_StrSetValue("A\"B\""), QX_StrSetValue("b\"a\""));
    EXPECT_NE(QX_StrSetValue("A\""), QX_StrSetValue("A\"B\""));

    QX_StrSetValue withZero("0");
    withZero += QX_StrSetValue("K1\"K2\"");
    EXPECT_EQ(Elements(withZero), (Texts{"0", "K1", "K2"}));
}

TEST(SetArithmetic, MembershipAndCompareIgnoreAsciiCase) {
    QX_StrSetValue set("Vapor\"Liquid\"");
    EXPECT_NE(set >= "vApOr", 0);
    EXPECT_EQ(set >= "Solid", 0);
    EXPECT_EQ(SUValue::CompareCI("Yes", "yes"), 0);
    EXPECT_EQ(SUValue::CompareCI("solid-Only", "Solid-Only"), 0);
    EXPECT_NE(SUValue::CompareCI("Yes", "No"), 0);
    EXPECT_EQ(SUValue::CompareCI(nullptr, ""), 0);
    EXPECT_LT(SUValue::CompareCI("_", "a"), 0);  // letters fold to lower case
}

// Sets past a few elements find their elements through an index: the answers must stay those of
// the plain search while elements are added, removed and copied.
TEST(SetArithmetic, LargeSetsAnswerAsSmallOnesThroughAdditionsRemovalsAndCopies) {
    QX_StrSetValue names(nullptr);
    for (int i = 0; i < 100; ++i) names += ("E" + std::to_string(i)).c_str();
    names += "e7";  // already there in another spelling
    ASSERT_EQ(names.SetSize(), 100);
    EXPECT_STREQ(names.String(7), "E7");

    QX_StrSetValue copy(names);
    copy -= "e5";                                  // the copy changes, the original keeps its elements
    names += "Extra";                              // and the original grows on its own
    copy *= QX_StrSetValue("E99\"e1\"E5\"E40\"");  // keeps the copy's order
    EXPECT_EQ(Elements(copy), (Texts{"E1", "E40", "E99"}));
    EXPECT_NE(names >= "e5", 0);
    EXPECT_NE(names >= "EXTRA", 0);
    EXPECT_EQ(copy >= "Extra", 0);
    EXPECT_EQ(copy >= "E5", 0);
    copy += "e5";  // back, at the end
    EXPECT_EQ(Elements(copy), (Texts{"E1", "E40", "E99", "e5"}));

    QX_IntSetValue numbers(1, 50);
    numbers -= 10;
    numbers += 10;
    numbers += 3;  // already there
    EXPECT_EQ(numbers.SetSize(), 50);
    EXPECT_EQ(numbers.Integer(49), 10);
    EXPECT_TRUE(numbers.Contains(10));
    EXPECT_FALSE(numbers.Contains(51));
    EXPECT_EQ(numbers, QX_IntSetValue(1, 50));
    numbers.Clear();
    EXPECT_FALSE(numbers.Contains(1));
}

// Building a set of n elements, testing them against another set and comparing two sets take
// time in proportion to n. The fuzzer once waited 23 minutes on a range of a million elements.
// Each step is bounded on its own, so that a quadratic step fails in seconds; the bounds leave
// room for a loaded machine and a sanitizer build.
TEST(SetArithmetic, LargeSetsAreBuiltAndComparedInLinearTime) {
    auto within = [start = std::chrono::steady_clock::now()](int seconds) mutable {
        const auto now = std::chrono::steady_clock::now();
        const bool fast = now - start < std::chrono::seconds(seconds);
        start = now;
        return fast;
    };
    QX_IntSetValue range("0\":131071\"");
    EXPECT_EQ(range.SetSize(), 131072);
    ASSERT_TRUE(within(2)) << "a range of 131,072 elements";

    QX_StrSetValue components(nullptr);
    for (int i = 0; i < 50000; ++i) components += ("C" + std::to_string(i)).c_str();
    QX_StrSetValue same(components);
    same -= "C0";
    same += "c0";
    EXPECT_EQ(components, same);
    same *= components;
    EXPECT_EQ(same.SetSize(), 50000);
    ASSERT_TRUE(within(5)) << "sets of 50,000 names";

    QX_IntSetValue large("0\":999991\"");
    EXPECT_EQ(large.SetSize(), 999992);
    EXPECT_EQ(large.Integer(999991), 999991);
    EXPECT_TRUE(within(10)) << "the fuzzer's range of a million elements";
}

TEST(SetIterators, IterateACopyOfTheSet) {
    auto* temporary = new QX_IntSetValue(1, 3);
    QX_IntegerSetIter it(*temporary);
    delete temporary;  // the iterator no longer depends on it
    std::vector<int> seen;
    while (it.Next()) seen.push_back(it.v());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(it.Next());

    QX_StringSetIter empty(QX_StrSetValue(nullptr));
    EXPECT_FALSE(empty.Next());
}

TEST(AssignmentValues, CarryTheirNumbersInOrder) {
    QX_Value v(3600, 7u, 3u, 1);
    EXPECT_EQ(v.Kind(), QX_ValueKind::Integer);
    EXPECT_TRUE(v.HasNumbers());
    EXPECT_EQ(v.B(), 7u);
    EXPECT_EQ(v.A(), 3u);
    EXPECT_EQ(v.Ordinal(), 1);
    EXPECT_EQ(QX_Value(3600.0, 0u, 0u, 1).Kind(), QX_ValueKind::Real);
    EXPECT_EQ(QX_Value(static_cast<QX_SpecType>(4), 0u, 0u, 2).Kind(), QX_ValueKind::Spec);
    EXPECT_EQ(QX_Value(true, 0u, 0u, 2).Kind(), QX_ValueKind::Logical);
    EXPECT_EQ(QX_Value("Yes", 0u, 0u, 2).Kind(), QX_ValueKind::Text);
    EXPECT_EQ(QX_Value(QX_StrSetValue("A\""), 0u, 0u, 2).Kind(), QX_ValueKind::Set);
    EXPECT_EQ(QX_Value(static_cast<const SUValue&>(QX_StrSetValue("A\"")), 0u, 0u, 2).Kind(), QX_ValueKind::General);
    EXPECT_FALSE(QX_Value(10.0, 0u).HasNumbers());
}

// A real set in place is the real that assigning it makes, whatever the value held before: the
// solve writes each variable's number so at every evaluation of the rows.
TEST(AssignmentValues, ARealSetInPlaceIsTheAssignedRealWhateverWasHeld) {
    for (SUValue v : {SUValue(2.5), SUValue(int32_t{7}), SUValue(true), SUValue("text", SU_TEXT),
                      static_cast<SUValue>(QX_StrSetValue("a\"b\""))}) {
        v.SetReal(-1.25);
        EXPECT_EQ(v, SUValue(-1.25));
        EXPECT_FALSE(v.IsSet());
        EXPECT_EQ(v.SetSize(), 0);
        EXPECT_EQ(v.Describe(), "-1.25");
    }
}

TEST(Concat, JoinsTwoTexts) {
    QX_Concat joined("CI", "-ATTR");
    EXPECT_STREQ(joined, "CI-ATTR");
    QX_Concat three(joined, "S");
    EXPECT_STREQ(three, "CI-ATTRS");
}

}  // namespace
