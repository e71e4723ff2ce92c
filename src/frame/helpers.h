// Conversion helpers that generated assignments and equations call. They are the library's own
// tools, not exported: the tests that call them link the internal library (Flowlib270_1_internal).
#pragma once

#include <cstdint>

#include "frame/exports.h"
#include "zktexp/value.h"

namespace qx {

QX_INTERNAL int32_t ValueToInteger(const SUValue& value);
QX_INTERNAL double ValueToReal(const SUValue& value);
QX_INTERNAL const char* ValueToString(const SUValue& value);
// Prints into one shared buffer, valid until the next call.
QX_INTERNAL const char* IntegerToString(int32_t value);
// Truncation toward zero; values outside the 32-bit range saturate and a value that is not a
// number gives 0.
QX_INTERNAL int32_t RealToInteger(double value);
QX_INTERNAL double Square(double value);
// The first when it is greater than or equal to the second, else the second (also when the two
// do not compare).
QX_INTERNAL double MaxReal(double first, double second);
QX_INTERNAL int32_t ValueSetSize(const SUValue& value);
QX_INTERNAL int32_t ValueContains(const char* text, const SUValue& set);
// 1 when the low byte of the argument is 0, else 0.
QX_INTERNAL int32_t LogicalNot(int32_t value);

// The product of two integer parameters, computed without overflow.
QX_INTERNAL inline int64_t Product(int32_t a, int32_t b) { return int64_t{a} * b; }
// The integers 1 to last; empty for a last element below 1. A count beyond the 32-bit range is
// handed to the host as the largest one, which refuses a range that long.
QX_INTERNAL QX_IntSetValue RangeTo(int64_t last);

}  // namespace qx
