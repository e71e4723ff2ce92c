// Conversion helpers of generated assignments.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/helpers.h"

namespace {

// Runs the conversion, number and set helpers on literal inputs, including null text, NaN and
// numbers beyond 32 bits. The value conversions go by the type code a value holds, so a real of
// 2.5 gives 0 as an integer instead of being truncated to 2. Integers become text in one shared
// buffer.
TEST(Helpers, ValueConversionsFollowTheTypeCode) {
    EXPECT_EQ(qx::ValueToInteger(QX_StrSetValue("12abc\"x\"")), 12);
    EXPECT_EQ(qx::ValueToInteger(QX_StrSetValue("abc\"")), 0);
    EXPECT_EQ(qx::ValueToInteger(QX_StrSetValue(nullptr)), 0);
    EXPECT_EQ(qx::ValueToInteger(SUValue(2.5)), 0);
    EXPECT_EQ(qx::ValueToInteger(SUValue("42", SU_TEXT)), 42);
    EXPECT_EQ(qx::ValueToInteger(SUValue(int32_t{7})), 7);
    // Numbers beyond the 32-bit range are held to it, not left undefined.
    EXPECT_EQ(qx::ValueToInteger(SUValue("99999999999", SU_TEXT)), INT32_MAX);
    EXPECT_EQ(qx::ValueToInteger(SUValue("-99999999999", SU_TEXT)), INT32_MIN);
    EXPECT_EQ(qx::ValueToReal(QX_IntSetValue("3\"9\"")), 3.0);
    EXPECT_EQ(qx::ValueToReal(SUValue("2.5", SU_TEXT)), 2.5);
    EXPECT_EQ(qx::ValueToReal(SUValue(1.5)), 0.0);
    EXPECT_STREQ(qx::ValueToString(QX_StrSetValue("CISOLID\"")), "CISOLID");
    EXPECT_STREQ(qx::ValueToString(SUValue(1.5)), "");
}

TEST(Helpers, IntegerTextSharesOneBuffer) {
    const char* text = qx::ValueToString(SUValue(int32_t{42}));
    EXPECT_STREQ(text, "42");
    // EXPECT_EQ compares addresses here: the second conversion overwrites the text of the first,
    // so a caller has to copy a result it wants to keep.
    EXPECT_EQ(qx::IntegerToString(-7), text);
    EXPECT_STREQ(text, "-7");
    EXPECT_STREQ(qx::IntegerToString(INT32_MIN), "-2147483648");
}

TEST(Helpers, NumbersAndLogicals) {
    EXPECT_EQ(qx::RealToInteger(2.9), 2);
    EXPECT_EQ(qx::RealToInteger(-2.9), -2);
    EXPECT_EQ(qx::RealToInteger(1e20), INT32_MAX);
    EXPECT_EQ(qx::RealToInteger(-1e20), INT32_MIN);
    EXPECT_EQ(qx::RealToInteger(NAN), 0);
    EXPECT_EQ(qx::Square(-3.0), 9.0);
    EXPECT_TRUE(std::signbit(qx::MaxReal(-0.0, 0.0)));  // equal: the first
    EXPECT_FALSE(std::signbit(qx::MaxReal(0.0, -0.0)));
    EXPECT_EQ(qx::MaxReal(1.0, 2.0), 2.0);
    // A comparison with NaN is false, and the second argument is then returned, whichever side the
    // NaN is on.
    EXPECT_EQ(qx::MaxReal(NAN, 2.0), 2.0);
    EXPECT_TRUE(std::isnan(qx::MaxReal(2.0, NAN)));
    EXPECT_EQ(qx::LogicalNot(0), 1);
    EXPECT_EQ(qx::LogicalNot(1), 0);
    // 256 is 0x100, whose low byte is zero, and it counts as false although the whole integer is
    // not.
    EXPECT_EQ(qx::LogicalNot(256), 1);
    EXPECT_EQ(qx::ValueSetSize(QX_StrSetValue("A\"B\"")), 2);
    EXPECT_NE(qx::ValueContains("b", QX_StrSetValue("A\"B\"")), 0);
    EXPECT_EQ(qx::ValueContains("C", QX_StrSetValue("A\"B\"")), 0);
}

}  // namespace
