// Column values of the catalogue tables: a type's own answer, or its base's (inherited).
#pragma once

#include <cstdint>

namespace qx {

template <class T>
struct Own {
    T value;
};
// The argument is taken by value, so a string literal decays and Own{"K"} holds a const char*, the
// form that TextOf takes.
template <class T>
Own(T) -> Own<T>;

struct OwnPos {
    int32_t row;
    int32_t col;
};

struct Inh {};

template <class C>
inline constexpr bool kOwn = true;
template <>
inline constexpr bool kOwn<Inh> = false;

template <class T>
constexpr double RealOf(Own<T> c) {
    return static_cast<double>(c.value);
}
// The Inh overloads are needed because the non-template accessors in variables.cpp still
// type-check the branch that if constexpr discards.
constexpr double RealOf(Inh) { return 0.0; }
template <class T>
constexpr int32_t IntOf(Own<T> c) {
    return static_cast<int32_t>(c.value);
}
constexpr int32_t IntOf(Inh) { return 0; }
constexpr const char* TextOf(Own<const char*> c) { return c.value; }
constexpr const char* TextOf(Inh) { return nullptr; }
constexpr int32_t RowOf(OwnPos c) { return c.row; }
constexpr int32_t RowOf(Inh) { return 0; }
constexpr int32_t ColOf(OwnPos c) { return c.col; }
constexpr int32_t ColOf(Inh) { return 0; }

}  // namespace qx

#define OWN(x) (::qx::Own{x})
// The outer parentheses keep the comma from splitting the position in two when the expanded column
// passes through another macro.
#define OWN_POS(r, c) (::qx::OwnPos{r, c})
#define INH (::qx::Inh{})
