// Conversion helpers of generated code.
#include "frame/helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qx {

namespace {
// A set whose elements are texts (either of the bit values 1 and 4 with the set bit).
bool NonEmptySet(const SUValue& v) { return (v.ValueType() & 8) != 0 && v.SetSize() > 0; }
bool TextElements(const SUValue& v) { return (v.ValueType() & 5) != 0; }

char g_integerText[40];

// The leading integer of a text, as the standard text conversion reads it, but in 64 bits and
// held to the 32-bit range: a text whose number is out of range gives the nearest end.
int32_t LeadingInteger(const char* text) {
    const long long v = std::strtoll(text ? text : "", nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The leading real of a text; out of range it is the largest real of its sign (or 0 below).
double LeadingReal(const char* text) { return std::strtod(text ? text : "", nullptr); }
}  // namespace

int32_t ValueToInteger(const SUValue& value) {
    if (NonEmptySet(value)) return TextElements(value) ? LeadingInteger(value.String(0)) : value.Integer(0);
    if (value.ValueType() == 5) return LeadingInteger(value.String());
    if (value.ValueType() == 2) return value.Integer();
    return 0;
}

double ValueToReal(const SUValue& value) {
    if (NonEmptySet(value)) return TextElements(value) ? LeadingReal(value.String(0)) : value.Integer(0);
    if (value.ValueType() == 5) return LeadingReal(value.String());
    if (value.ValueType() == 2) return value.Integer();
    return 0.0;
}

const char* ValueToString(const SUValue& value) {
    if (NonEmptySet(value)) return TextElements(value) ? value.String(0) : IntegerToString(value.Integer(0));
    if (value.ValueType() == 5) return value.String();
    if (value.ValueType() == 2) return IntegerToString(value.Integer());
    return "";
}

const char* IntegerToString(int32_t value) {
    std::snprintf(g_integerText, sizeof g_integerText, "%d", value);
    return g_integerText;
}

int32_t RealToInteger(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double Square(double value) { return value * value; }

double MaxReal(double first, double second) { return first >= second ? first : second; }

int32_t ValueSetSize(const SUValue& value) { return value.SetSize(); }

int32_t ValueContains(const char* text, const SUValue& set) { return set >= text; }

int32_t LogicalNot(int32_t value) { return (value & 0xFF) == 0 ? 1 : 0; }

QX_IntSetValue RangeTo(int64_t last) {
    if (last < 1) return QX_IntSetValue(1, 0);
    return QX_IntSetValue(1, last > INT32_MAX ? INT32_MAX : static_cast<int32_t>(last));
}

}  // namespace qx
