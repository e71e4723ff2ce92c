// What the entries of the stand-in host-tool procedure library share: the two argument lists, reading
// and writing the argument buffer in the Fortran convention, and the failure cell.
//
// Every entry takes its arguments by address. Offsets count from 1 (8-byte units of the buffer),
// integers sit in the first 4 bytes of their unit, texts are blank-padded 40-character fields.
// An entry that is given inputs outside its range sets the failure cell to 1 and leaves its outputs
// as they were; the host then reports the call as failed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>

#define FLOWLIB_EXPORT extern "C" __attribute__((visibility("default")))

// The argument list of interface versions 1 and 2.
#define FLOWLIB_ENTRY(NAME)                                                                                 \
    FLOWLIB_EXPORT void NAME([[maybe_unused]] double* in, [[maybe_unused]] int32_t* dimsIn,                 \
                             [[maybe_unused]] double* out, [[maybe_unused]] int32_t* dimsOut,               \
                             [[maybe_unused]] const int32_t* offIn, [[maybe_unused]] const int32_t* offOut, \
                             [[maybe_unused]] int32_t* ifail, [[maybe_unused]] int32_t* hostInt,            \
                             [[maybe_unused]] double* hostReals, [[maybe_unused]] int32_t* hostInt2,        \
                             [[maybe_unused]] double* derivatives, [[maybe_unused]] int32_t* outputCount,   \
                             [[maybe_unused]] int32_t* inputCount, [[maybe_unused]] int32_t* callType)

// The argument list of interface version 4.
#define FLOWLIB_ENTRY4(NAME)                                                                                           \
    FLOWLIB_EXPORT void NAME(                                                                                          \
        [[maybe_unused]] int32_t* callType, [[maybe_unused]] double* in, [[maybe_unused]] int32_t* dimsIn,             \
        [[maybe_unused]] double* out, [[maybe_unused]] int32_t* dimsOut, [[maybe_unused]] const int32_t* offIn,        \
        [[maybe_unused]] const int32_t* offOut, [[maybe_unused]] int32_t* hostInt, [[maybe_unused]] double* hostReals, \
        [[maybe_unused]] int32_t* hostInt2, [[maybe_unused]] int32_t* derivativeCount, [[maybe_unused]] int32_t* rows, \
        [[maybe_unused]] int32_t* columns, [[maybe_unused]] int32_t* scratch, [[maybe_unused]] double* derivatives,    \
        [[maybe_unused]] int32_t* ifail)

namespace flowlib {

inline constexpr int32_t kTextWidth = 40;
inline constexpr int32_t kValuesAndDerivatives = 4;

// The argument buffer as an entry sees it.
struct Buffer {
    double* cells;
    const int32_t* offsets;

    double* At(int32_t i) const { return cells + (offsets[i] - 1); }
    double Real(int32_t i) const { return *At(i); }
    int32_t Integer(int32_t i) const {
        int32_t value;
        std::memcpy(&value, At(i), sizeof value);
        return value;
    }
    // A text field without its trailing blanks, in upper case, so that entries compare texts
    // without regard to case.
    std::string Text(int32_t i) const {
        const char* field = reinterpret_cast<const char*>(At(i));
        std::string text(field, strnlen(field, kTextWidth));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    }
};

inline bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace flowlib
