// General values, set values, assignment values, set iterators and text concatenation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zktexp/export.h"

// Type codes of SUValue. Bit 8 marks a set; a set whose code has bit 1 or 4 holds texts.
inline constexpr uint16_t SU_NONE = 0;
inline constexpr uint16_t SU_INTEGER = 2;
inline constexpr uint16_t SU_REAL = 3;
inline constexpr uint16_t SU_TEXT = 5;
inline constexpr uint16_t SU_LOGICAL = 6;
inline constexpr uint16_t SU_SET = 8;
inline constexpr uint16_t SU_INTSET = SU_SET | SU_INTEGER;
inline constexpr uint16_t SU_STRSET = SU_SET | SU_TEXT;

// SPEC code of a variable; the host gives the codes their meaning. In this host's
// steady state only `kSpecFixed` fixes a variable (it is then no solver variable); `kSpecFree`
// frees it; codes 2 and 8 are initial-condition codes of dynamic runs and count as free; a new
// variable holds 0 and is free.
enum QX_SpecType : int32_t {};

namespace zkt {
inline constexpr int32_t kSpecFree = 1;
inline constexpr int32_t kSpecFixed = 4;

// True when a variable with this code is fixed in a steady-state run.
inline constexpr bool IsFixedSpec(int32_t code) { return code == kSpecFixed; }
}  // namespace zkt

enum QX_AssignStatus : int32_t { QX_ASSIGN_OK = 0, QX_ASSIGN_KEPT = 1, QX_ASSIGN_REJECTED = 2 };

// A general value: a text, an integer, a real, a logical, or a set of texts or integers.
// Sets keep their elements in insertion order; membership and comparison ignore ASCII case,
// and a set keeps the first spelling of an element.
class ZKT_API SUValue {
public:
    SUValue() = default;
    SUValue(const char* text, uint16_t code);
    explicit SUValue(int32_t value);
    explicit SUValue(double value);
    explicit SUValue(bool value);

    // 0 when the two texts are equal without regard to ASCII case; otherwise the sign of the
    // first difference of the folded texts. A null text compares as "".
    static int CompareCI(const char* first, const char* second);

    uint16_t ValueType() const { return m_code; }
    bool IsSet() const { return (m_code & SU_SET) != 0; }
    bool IsTextSet() const { return IsSet() && (m_code & 5) != 0; }
    int SetSize() const;

    // The whole value as text: a text, or the name that a named text set carries; "" otherwise.
    const char* String() const;
    const char* String(int i) const;  // element i of a set as text
    int32_t Integer() const;
    int32_t Integer(int i) const;
    // Inline: a procedure wrapper reads the value of every input on every call of its procedure.
    // A real is by far the most frequent, so it is tested first and on the straight path.
    double Real() const {
        if (m_code == SU_REAL) [[likely]]
            return m_real;
        return m_code == SU_INTEGER || m_code == SU_LOGICAL ? m_int : 0.0;
    }
    bool Logical() const;

    // Element test: nonzero when the set holds the text (ASCII case ignored).
    int operator>=(const char* text) const;
    bool Contains(int32_t element) const;

    SUValue& operator+=(const SUValue& other);  // union: new elements appended in their order
    SUValue& operator+=(const char* text);
    SUValue& operator+=(int32_t element);
    SUValue& operator-=(const SUValue& other);
    SUValue& operator-=(const char* text);
    SUValue& operator-=(int32_t element);
    SUValue& operator*=(const SUValue& other);  // intersection, in this set's order
    bool operator==(const SUValue& other) const;
    bool operator!=(const SUValue& other) const { return !(*this == other); }

    void Clear();  // empties a set, keeping its element kind
    // Makes this the real value, as assigning SUValue(value) does; a real only changes its number.
    void SetReal(double value);

    // Readable form: a set as {a, b}, a text as is, numbers in shortest form.
    std::string Describe() const;

protected:
    void MakeSet(uint16_t code);
    int FindText(const char* text) const;
    int FindInteger(int32_t element) const;

    uint16_t m_code = SU_NONE;
    std::string m_text;
    int32_t m_int = 0;
    double m_real = 0.0;
    std::vector<std::string> m_texts;  // elements of a text set
    std::vector<int32_t> m_ints;       // elements of an integer set

private:
    // Where each element of a larger set is, so that building a set of n elements, testing n
    // elements against it or intersecting two such sets takes time in proportion to n, not n
    // squared. Made on the first lookup, kept up to date as elements are appended, dropped when
    // one is removed; copies share it until one of them changes.
    struct Index;
    const Index* Indexed() const;
    void Appended();
    void Reordered() { m_index.reset(); }
    mutable std::shared_ptr<Index> m_index;
};

// A set value.
class ZKT_API QX_SetValue : public SUValue {
public:
    explicit QX_SetValue(int code = SU_SET);
    QX_SetValue(const SUValue& value);
};

// A text set from set text: every element followed by a double quote; null is the empty set.
class ZKT_API QX_StrSetValue : public QX_SetValue {
public:
    explicit QX_StrSetValue(const char* setText);
    QX_StrSetValue(const SUValue& value);  // copy of a set value, as a text set
};

// A text set that carries a name besides its elements: what a component list answers, the
// components and the name of the list they come from (String()).
class ZKT_API QX_NamedStrSetValue : public QX_StrSetValue {
public:
    QX_NamedStrSetValue(const char* name, const SUValue& elements);
};

// An integer set from set text ("1\"2\"", ranges as "1\":4\"") or the range first to last.
class ZKT_API QX_IntSetValue : public QX_SetValue {
public:
    explicit QX_IntSetValue(const char* setText);
    QX_IntSetValue(int32_t first, int32_t last);
    QX_IntSetValue(const SUValue& value);
};

// Largest number of elements a range may produce; a longer range gives the empty set.
inline constexpr int64_t kMaxRangeElements = int64_t{1} << 20;

namespace zkt {

// The ranges that gave the empty set for being longer than kMaxRangeElements, since the program
// started, and the last one as its text says it ("1 to 1048577"): a run that compares the count
// before and after a type's calls knows whether the type was refused a set it asked for.
struct RefusedRanges {
    uint64_t count = 0;
    std::string last;
};

ZKT_API RefusedRanges refused_ranges();

}  // namespace zkt

// What an assignment value holds.
enum class QX_ValueKind : uint8_t { None, Real, Text, Spec, Set, Integer, General, Logical };

ZKT_API const char* ValueKindName(QX_ValueKind kind);

// One assigned value: the value and, in the four-part form, the second number, the first
// number and the statement's ordinal.
class ZKT_API QX_Value {
public:
    QX_Value(double value, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(const char* text, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(QX_SpecType code, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(const QX_SetValue& set, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(int32_t value, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(const SUValue& value, uint32_t b, uint32_t a, int32_t ordinal);
    QX_Value(bool value, uint32_t b, uint32_t a, int32_t ordinal);

    QX_Value(double value, uint32_t n);
    QX_Value(const char* text, uint32_t n);
    QX_Value(int32_t value, uint32_t n);
    QX_Value(bool value, uint32_t n);
    QX_Value(const QX_SetValue& set, uint32_t n);

    QX_ValueKind Kind() const { return m_kind; }
    bool HasNumbers() const { return m_hasNumbers; }
    uint32_t B() const { return m_b; }
    uint32_t A() const { return m_a; }
    int32_t Ordinal() const { return m_ordinal; }
    uint32_t Number() const { return m_b; }  // the two-part form's number

    double Real() const;       // real, integer or logical content as a real
    int32_t Integer() const;   // integer content; a real is truncated
    const char* Text() const;  // text content; null for a null text
    bool IsNullText() const { return m_nullText; }
    bool Logical() const;
    QX_SpecType Spec() const { return static_cast<QX_SpecType>(m_int); }
    const SUValue& Set() const { return m_set; }

    std::string Describe() const;  // the value without its numbers

private:
    void Numbers(uint32_t b, uint32_t a, int32_t ordinal);

    QX_ValueKind m_kind = QX_ValueKind::None;
    bool m_hasNumbers = false;
    bool m_nullText = false;
    bool m_logical = false;
    double m_real = 0.0;
    int32_t m_int = 0;
    std::string m_text;
    SUValue m_set;
    uint32_t m_b = 0;
    uint32_t m_a = 0;
    int32_t m_ordinal = 0;
};

// Iterators over a set value; each keeps its own copy of the set.
class ZKT_API QX_SetIter {
public:
    explicit QX_SetIter(const SUValue& set);
    virtual ~QX_SetIter();
    // Advances to the next element; false after the last.
    bool Next();
    int Position() const { return m_pos; }

protected:
    SUValue m_set;
    int m_pos = -1;
};

class ZKT_API QX_IntegerSetIter : public QX_SetIter {
public:
    explicit QX_IntegerSetIter(const SUValue& set) : QX_SetIter(set) {}
    int32_t v() const { return m_set.Integer(m_pos); }
};

class ZKT_API QX_StringSetIter : public QX_SetIter {
public:
    explicit QX_StringSetIter(const SUValue& set) : QX_SetIter(set) {}
    const char* v() const { return m_set.String(m_pos); }
};

// Two texts joined; the result lives as long as the object.
class ZKT_API QX_Concat {
public:
    QX_Concat(const char* first, const char* second);
    operator const char*() const { return m_text.c_str(); }

private:
    std::string m_text;
};
