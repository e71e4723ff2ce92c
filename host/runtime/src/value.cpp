// General values, set values with their text format, assignment values and iterators.
#include "zktexp/value.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "zktexp/trace.h"

namespace {

// Folds only ASCII A to Z, whatever the locale, so bytes above 127 compare exactly. Index keys and
// linear searches both use it, and must, to give the same answers.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualCI(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// Shortest text that reads back as the same double.
std::string RealText(double value) {
    char buf[64];
    // With no precision given, 0.1 becomes "0.1". The shortest form of a double fits easily in 64
    // bytes, so res.ec is not checked.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// Parses a whole decimal integer with a range check.
bool ParseInt(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    int64_t value = 0;
    // from_chars takes a minus sign but no leading space or plus sign, so "-5" passes while " 5",
    // "+5" and "5x" fail. Parsing into 64 bits lets 3000000000 get as far as the range check,
    // which refuses it.
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Splits set text: every element is followed by a double quote; trailing text without its
// quote is one last element.
std::vector<std::string> SplitSetText(const char* text) {
    std::vector<std::string> out;
    if (text == nullptr) return out;
    std::string current;
    const char* p = text;
    for (; *p; ++p) {
        if (*p == '"') {
            out.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    // The text A"B"C gives A, B and C, and A"B" gives A and B. An empty element counts only when
    // its quote is there: A"" gives A and an empty text.
    if (!current.empty()) out.push_back(current);
    return out;
}

void Note(const std::string& text) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::Note;
    e.text = text;
    zkt::Emit(e);
}

zkt::RefusedRanges g_refusedRanges;

// A range longer than a set holds: counted for the run, and noted.
void RefuseRange(const std::string& range, const std::string& note) {
    // The count and the last range are kept even when tracing is off and Note returns at once.
    ++g_refusedRanges.count;
    g_refusedRanges.last = range;
    Note(note);
}

}  // namespace

zkt::RefusedRanges zkt::refused_ranges() { return g_refusedRanges; }

// ---- SUValue ----

SUValue::SUValue(const char* text, uint16_t code) : m_code(code) {
    if (code & SU_SET) {
        // A set from set text; the code says whether its elements are texts.
        if ((code & 5) != 0) {
            for (auto& element : SplitSetText(text)) *this += element.c_str();
        } else {
            *this = QX_IntSetValue(text);
        }
        // Put back because either branch can change it: += may turn an empty set into SU_STRSET,
        // and the assignment brings in the code of the integer set.
        m_code = code;
    } else {
        m_text = text ? text : "";
    }
}

// Fills m_int and m_real together. Integer() reads m_int for this kind, so code that changes one
// number must change the other as well.
SUValue::SUValue(int32_t value) : m_code(SU_INTEGER), m_int(value), m_real(value) {}
SUValue::SUValue(double value) : m_code(SU_REAL), m_real(value) {}
SUValue::SUValue(bool value) : m_code(SU_LOGICAL), m_int(value ? 1 : 0), m_real(value ? 1.0 : 0.0) {}

// Null counts as empty text. Bytes compare as unsigned, so those above 127 sort after ASCII. "abc"
// against "ABD" gives -1 at the third letter, and "ab" against "abc" gives -1 because the
// terminator is the smallest byte.
int SUValue::CompareCI(const char* first, const char* second) {
    const char* a = first ? first : "";
    const char* b = second ? second : "";
    for (;; ++a, ++b) {
        char fa = Fold(*a), fb = Fold(*b);
        if (fa != fb) return static_cast<unsigned char>(fa) < static_cast<unsigned char>(fb) ? -1 : 1;
        if (fa == 0) return 0;
    }
}

// The code decides which vector holds the elements. Changing m_code between the text and integer
// kinds while elements are present would hide them, so the kind may change only while the set is
// empty.
int SUValue::SetSize() const {
    if (!IsSet()) return 0;
    return static_cast<int>(IsTextSet() ? m_texts.size() : m_ints.size());
}

// For a text set this is m_text, not the elements; QX_NamedStrSetValue keeps the name of the set
// there.
const char* SUValue::String() const { return m_code == SU_TEXT || IsTextSet() ? m_text.c_str() : ""; }

const char* SUValue::String(int i) const {
    if (!IsSet() || i < 0 || i >= SetSize()) return "";
    if (IsTextSet()) return m_texts[static_cast<size_t>(i)].c_str();
    // Integer elements as text: kept in a per-value buffer would change the value; use a ring.
    static thread_local char ring[8][16];
    static thread_local int next = 0;
    // A returned pointer holds its text until the eighth later call for an integer element on the
    // same thread reuses the slot. Sixteen bytes fit the longest number, -2147483648, with its
    // terminator.
    char* buf = ring[next++ & 7];
    std::snprintf(buf, 16, "%d", m_ints[static_cast<size_t>(i)]);
    return buf;
}

int32_t SUValue::Integer() const {
    switch (m_code) {
        case SU_INTEGER:
        case SU_LOGICAL: return m_int;
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        case SU_REAL: return static_cast<int32_t>(m_real);
        default: return 0;
    }
}

int32_t SUValue::Integer(int i) const {
    if (!IsSet() || i < 0 || i >= SetSize()) return 0;
    if (IsTextSet()) {
        int32_t out = 0;
        // An element such as "abc" gives 0, the same as an index out of range, so 0 alone does not
        // show that the element is a number.
        return ParseInt(m_texts[static_cast<size_t>(i)], out) ? out : 0;
    }
    return m_ints[static_cast<size_t>(i)];
}

bool SUValue::Logical() const { return Real() != 0.0; }

// Maps an element to its position in m_texts or m_ints. Copies of a value can share one index, so
// it may be changed in place only while a single value holds it.
struct SUValue::Index {
    std::unordered_map<std::string, int> texts;  // by the text folded to lower case
    std::unordered_map<int32_t, int> ints;
};

namespace {

// Below this many elements a set is searched from the start: most sets are small.
constexpr size_t kIndexFrom = 16;

std::string Folded(const char* text) {
    std::string out(text);
    for (char& c : out) c = Fold(c);
    return out;
}

}  // namespace

// Returns null for a set below kIndexFrom that has no index, which sends the caller to a linear
// search. Otherwise the index is built at the first lookup and kept, so even a const lookup can
// write m_index.
const SUValue::Index* SUValue::Indexed() const {
    if (m_index || m_texts.size() + m_ints.size() < kIndexFrom) return m_index.get();
    auto index = std::make_shared<Index>();
    index->texts.reserve(m_texts.size());
    // emplace keeps the first position if a key comes twice, which is also what the linear search
    // would return.
    for (size_t i = 0; i < m_texts.size(); ++i) index->texts.emplace(Folded(m_texts[i].c_str()), static_cast<int>(i));
    index->ints.reserve(m_ints.size());
    for (size_t i = 0; i < m_ints.size(); ++i) index->ints.emplace(m_ints[i], static_cast<int>(i));
    m_index = std::move(index);
    return m_index.get();
}

// One element was appended, found absent before: a shared index is left to the copies that
// still match it.
void SUValue::Appended() {
    if (!m_index) return;
    // Adding to a shared index would make the other copies find an element they do not hold. This
    // value lets go of it instead and builds its own at the next lookup.
    if (m_index.use_count() > 1) {
        m_index.reset();
    } else if (IsTextSet()) {
        m_index->texts.emplace(Folded(m_texts.back().c_str()), static_cast<int>(m_texts.size() - 1));
    } else {
        m_index->ints.emplace(m_ints.back(), static_cast<int>(m_ints.size() - 1));
    }
}

// Gives the position or -1. Both paths ignore case: the index by folded keys, the loop through
// EqualCI.
int SUValue::FindText(const char* text) const {
    if (const Index* index = Indexed()) {
        auto at = index->texts.find(Folded(text));
        return at == index->texts.end() ? -1 : at->second;
    }
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (EqualCI(m_texts[i], text)) return static_cast<int>(i);
    return -1;
}

int SUValue::FindInteger(int32_t element) const {
    if (const Index* index = Indexed()) {
        auto at = index->ints.find(element);
        return at == index->ints.end() ? -1 : at->second;
    }
    for (size_t i = 0; i < m_ints.size(); ++i)
        if (m_ints[i] == element) return static_cast<int>(i);
    return -1;
}

// A membership test, not an ordering: 1 if the set holds the element, 0 if not, and 0 for null or
// for a value that is not a set.
int SUValue::operator>=(const char* text) const {
    if (!IsSet() || text == nullptr) return 0;
    if (IsTextSet()) return FindText(text) >= 0 ? 1 : 0;
    int32_t value = 0;
    // An integer set compares numbers, so "07" finds 7. In a text set "07" and "7" are different
    // elements.
    return ParseInt(text, value) && FindInteger(value) >= 0 ? 1 : 0;
}

bool SUValue::Contains(int32_t element) const {
    if (!IsSet()) return false;
    if (IsTextSet()) {
        // In a text set the number is looked up by its plain decimal text: 7 finds "7" but not
        // "07".
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", element);
        return FindText(buf) >= 0;
    }
    return FindInteger(element) >= 0;
}

// Turns a single value into an empty set without taking that value in as an element: 5 += 7 gives
// {7}, not {5, 7}. The QX_SetValue constructor is the way to keep it. A value that is already a
// set keeps its code.
void SUValue::MakeSet(uint16_t code) {
    if (IsSet()) return;
    m_code = code;
    m_text.clear();
}

SUValue& SUValue::operator+=(const SUValue& other) {
    if (!other.IsSet()) {
        if (other.m_code == SU_TEXT) return *this += other.m_text.c_str();
        if (other.m_code == SU_INTEGER) return *this += other.m_int;
        // Reals and logicals are not set elements, so adding one changes nothing.
        return *this;
    }
    // An empty set of no particular kind takes the kind of what is added to it.
    if (!IsSet() || (SetSize() == 0 && !IsTextSet())) MakeSet(other.m_code), m_code = other.m_code;
    // Elements go through the text and integer overloads, which drop duplicates and convert to the
    // kind of this set: {"1"} += {1, 2} gives {"1", "2"}.
    for (int i = 0; i < other.SetSize(); ++i) {
        if (other.IsTextSet())
            *this += other.m_texts[static_cast<size_t>(i)].c_str();
        else
            *this += other.m_ints[static_cast<size_t>(i)];
    }
    return *this;
}

SUValue& SUValue::operator+=(const char* text) {
    if (text == nullptr) return *this;
    if (!IsSet()) MakeSet(SU_STRSET);
    // An empty set can still change its kind. Once it holds integers it stays an integer set, and
    // text must then parse as a number to get in.
    if (SetSize() == 0 && !IsTextSet()) m_code = SU_STRSET;
    if (IsTextSet()) {
        // Keeps elements unique ignoring case, and the first spelling stays. operator== relies on
        // this uniqueness when it compares sizes.
        if (FindText(text) < 0) {
            m_texts.emplace_back(text);
            Appended();
        }
        return *this;
    }
    int32_t value = 0;
    if (ParseInt(text, value)) return *this += value;
    Note(std::string("text \"") + text + "\" added to an integer set was ignored");
    return *this;
}

SUValue& SUValue::operator+=(int32_t element) {
    if (!IsSet()) MakeSet(SU_INTSET);
    if (IsTextSet()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", element);
        return *this += static_cast<const char*>(buf);
    }
    if (FindInteger(element) < 0) {
        m_ints.push_back(element);
        // Must follow each append, after the new element is last in its vector, because Appended
        // reads it from back().
        Appended();
    }
    return *this;
}

SUValue& SUValue::operator-=(const SUValue& other) {
    if (!IsSet()) return *this;
    // SetSize() is 0 for a single value, so the loop is skipped and one of the two tests after it
    // removes the text or the integer.
    for (int i = 0; i < other.SetSize(); ++i) {
        if (other.IsTextSet())
            *this -= other.m_texts[static_cast<size_t>(i)].c_str();
        else
            *this -= other.m_ints[static_cast<size_t>(i)];
    }
    if (other.m_code == SU_TEXT) *this -= other.m_text.c_str();
    if (other.m_code == SU_INTEGER) *this -= other.m_int;
    return *this;
}

SUValue& SUValue::operator-=(const char* text) {
    if (!IsSet() || text == nullptr) return *this;
    if (IsTextSet()) {
        int at = FindText(text);
        if (at >= 0) {
            m_texts.erase(m_texts.begin() + at);
            // The erase moved every later element down by one, so positions in an index built
            // before it no longer hold.
            Reordered();
        }
        return *this;
    }
    int32_t value = 0;
    if (ParseInt(text, value)) *this -= value;
    return *this;
}

SUValue& SUValue::operator-=(int32_t element) {
    if (!IsSet()) return *this;
    if (IsTextSet()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", element);
        return *this -= static_cast<const char*>(buf);
    }
    int at = FindInteger(element);
    if (at >= 0) {
        m_ints.erase(m_ints.begin() + at);
        Reordered();
    }
    return *this;
}

// Keeps the elements that other also holds, in their present order and kind. Both tests answer no
// when other is not a set, so {1, 2} *= 1 gives an empty set.
SUValue& SUValue::operator*=(const SUValue& other) {
    if (!IsSet()) return *this;
    if (IsTextSet()) {
        std::vector<std::string> kept;
        for (auto& t : m_texts)
            if ((other >= t.c_str()) != 0) kept.push_back(t);
        m_texts.swap(kept);
    } else {
        std::vector<int32_t> kept;
        for (int32_t v : m_ints)
            if (other.Contains(v)) kept.push_back(v);
        m_ints.swap(kept);
    }
    Reordered();
    return *this;
}

bool SUValue::operator==(const SUValue& other) const {
    if (IsSet() || other.IsSet()) {
        if (!IsSet() || !other.IsSet()) return false;
        if (SetSize() != other.SetSize()) return false;
        // Order does not matter and the kinds may differ: {1, 2} equals {"2", "1"}. With equal
        // sizes and unique elements, looking up one side in the other is enough.
        for (int i = 0; i < SetSize(); ++i) {
            if (IsTextSet()) {
                if ((other >= m_texts[static_cast<size_t>(i)].c_str()) == 0) return false;
            } else if (!other.Contains(m_ints[static_cast<size_t>(i)])) {
                return false;
            }
        }
        return true;
    }
    if (m_code == SU_TEXT || other.m_code == SU_TEXT)
        return m_code == other.m_code && CompareCI(m_text.c_str(), other.m_text.c_str()) == 0;
    // The codes must match as well, so integer 1 and real 1.0 are not equal.
    return m_code == other.m_code && Real() == other.Real();
}

void SUValue::SetReal(double value) {
    // A real only has its number replaced. A value of another kind is replaced whole, along with
    // its code, text and elements.
    if (m_code == SU_REAL)
        m_real = value;
    else
        *this = SUValue(value);
}

// Leaves m_code and m_text alone, so a cleared text set is still a text set and keeps its name.
void SUValue::Clear() {
    m_texts.clear();
    m_ints.clear();
    Reordered();
}

// Quotes texts only inside a set: {"A", "B"} but plain A for a single text. Integer elements read
// {1, 2}.
std::string SUValue::Describe() const {
    if (IsSet()) {
        std::string out = "{";
        for (int i = 0; i < SetSize(); ++i) {
            if (i) out += ", ";
            if (IsTextSet())
                out += "\"" + m_texts[static_cast<size_t>(i)] + "\"";
            else
                out += std::to_string(m_ints[static_cast<size_t>(i)]);
        }
        return out + "}";
    }
    switch (m_code) {
        case SU_TEXT: return m_text;
        case SU_INTEGER: return std::to_string(m_int);
        case SU_REAL: return RealText(m_real);
        case SU_LOGICAL: return m_int ? "true" : "false";
        default: return "";
    }
}

// ---- set values ----

QX_SetValue::QX_SetValue(int code) { m_code = static_cast<uint16_t>(code | SU_SET); }

QX_SetValue::QX_SetValue(const SUValue& value) : SUValue(value) {
    if (!IsSet()) {
        // The copy has to come first, because the next statement wipes the value being converted.
        SUValue element(value);
        *static_cast<SUValue*>(this) = SUValue();
        // With no particular kind set, the element decides: text A gives the text set {"A"} and
        // integer 5 gives {5}. A real or a logical adds nothing and leaves the set empty.
        m_code = SU_SET;
        *this += element;
    }
}

QX_StrSetValue::QX_StrSetValue(const char* setText) : QX_SetValue(SU_STRSET) {
    // += drops repeats ignoring case, so A"a"B" gives {"A", "B"}.
    for (auto& element : SplitSetText(setText)) *this += element.c_str();
}

QX_StrSetValue::QX_StrSetValue(const SUValue& value) : QX_SetValue(SU_STRSET) {
    *this += value;
    m_code = SU_STRSET;
}

QX_NamedStrSetValue::QX_NamedStrSetValue(const char* name, const SUValue& elements) : QX_StrSetValue(elements) {
    // The name goes into m_text, which a text set does not use for its elements; String() then
    // returns it.
    m_text = name ? name : "";
}

QX_IntSetValue::QX_IntSetValue(const char* setText) : QX_SetValue(SU_INTSET) {
    // Elements are integers; ":n" extends the range from the previous element to n.
    bool havePrevious = false;
    int32_t previous = 0;
    // The text 1":3"7" gives 1, 2, 3, 7: ":3" adds 2 and 3 after the previous element 1, and 3
    // becomes the new previous.
    for (auto& element : SplitSetText(setText)) {
        int32_t value = 0;
        if (!element.empty() && element[0] == ':' && havePrevious && ParseInt(element.substr(1), value)) {
            // Counts the elements after previous, which is in the set already. In 32 bits,
            // -2000000000 to 2000000000 would overflow.
            int64_t count = int64_t{value} - previous;
            if (count > kMaxRangeElements) {
                RefuseRange(std::to_string(previous) + " to " + std::to_string(value),
                            "integer set range in \"" + element + "\" is too long and was ignored");
                // previous stays as it was, so a following ":n" extends from the last element that
                // was accepted.
                continue;
            }
            // v has 64 bits so that the loop can end when value is INT32_MAX. If value is below
            // previous nothing is added, yet value still becomes the new previous.
            for (int64_t v = int64_t{previous} + 1; v <= value; ++v) *this += static_cast<int32_t>(v);
            previous = value;
            continue;
        }
        // A ":n" with no element before it also lands here, fails to parse because of the colon,
        // and is noted and skipped.
        if (!ParseInt(element, value)) {
            Note("integer set element \"" + element + "\" is not an integer and was ignored");
            continue;
        }
        *this += value;
        previous = value;
        havePrevious = true;
    }
}

QX_IntSetValue::QX_IntSetValue(int32_t first, int32_t last) : QX_SetValue(SU_INTSET) {
    // Both ends belong to the range: 3 to 5 counts 3. For 5 to 4 the count is 0 and the set stays
    // empty without a note.
    int64_t count = int64_t{last} - first + 1;
    if (count <= 0) return;
    if (count > kMaxRangeElements) {
        const std::string range = std::to_string(first) + " to " + std::to_string(last);
        RefuseRange(range, "integer range " + range + " is too long and gives the empty set");
        return;
    }
    m_ints.reserve(static_cast<size_t>(count));
    // Pushes straight into m_ints without the duplicate search of +=, since the set is empty and
    // rising numbers cannot repeat.
    for (int64_t v = first; v <= last; ++v) m_ints.push_back(static_cast<int32_t>(v));
}

QX_IntSetValue::QX_IntSetValue(const SUValue& value) : QX_SetValue(SU_INTSET) {
    *this += value;
    m_code = SU_INTSET;
}

// ---- QX_Value ----

const char* ValueKindName(QX_ValueKind kind) {
    switch (kind) {
        case QX_ValueKind::Real: return "real";
        case QX_ValueKind::Text: return "text";
        case QX_ValueKind::Spec: return "spec";
        case QX_ValueKind::Set: return "set";
        case QX_ValueKind::Integer: return "integer";
        case QX_ValueKind::General: return "general";
        case QX_ValueKind::Logical: return "logical";
        default: return "none";
    }
}

// Marks the value as made with b, a and ordinal. The constructors that take only n store it in m_b
// and do not set m_hasNumbers, so m_b alone does not tell the two forms apart.
void QX_Value::Numbers(uint32_t b, uint32_t a, int32_t ordinal) {
    m_hasNumbers = true;
    m_b = b;
    m_a = a;
    m_ordinal = ordinal;
}

QX_Value::QX_Value(double value, uint32_t b, uint32_t a, int32_t ordinal) : m_kind(QX_ValueKind::Real), m_real(value) {
    Numbers(b, a, ordinal);
}
// m_nullText keeps a null text distinct from an empty one: Text() returns null again and
// Describe() gives "(null)".
QX_Value::QX_Value(const char* text, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::Text), m_nullText(text == nullptr), m_text(text ? text : "") {
    Numbers(b, a, ordinal);
}
// The code is kept in m_int, so Real(), Integer() and Describe() treat it as a number.
QX_Value::QX_Value(QX_SpecType code, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::Spec), m_int(code) {
    Numbers(b, a, ordinal);
}
QX_Value::QX_Value(const QX_SetValue& set, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::Set), m_set(set) {
    Numbers(b, a, ordinal);
}
QX_Value::QX_Value(int32_t value, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::Integer), m_int(value) {
    Numbers(b, a, ordinal);
}
// General and Set values both live in m_set, but the number and text readers look there only for
// General. A Set reads as 0 and as null text.
QX_Value::QX_Value(const SUValue& value, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::General), m_set(value) {
    Numbers(b, a, ordinal);
}
QX_Value::QX_Value(bool value, uint32_t b, uint32_t a, int32_t ordinal)
    : m_kind(QX_ValueKind::Logical), m_logical(value) {
    Numbers(b, a, ordinal);
}

QX_Value::QX_Value(double value, uint32_t n) : m_kind(QX_ValueKind::Real), m_real(value), m_b(n) {}
QX_Value::QX_Value(const char* text, uint32_t n)
    : m_kind(QX_ValueKind::Text), m_nullText(text == nullptr), m_text(text ? text : ""), m_b(n) {}
QX_Value::QX_Value(int32_t value, uint32_t n) : m_kind(QX_ValueKind::Integer), m_int(value), m_b(n) {}
QX_Value::QX_Value(bool value, uint32_t n) : m_kind(QX_ValueKind::Logical), m_logical(value), m_b(n) {}
QX_Value::QX_Value(const QX_SetValue& set, uint32_t n) : m_kind(QX_ValueKind::Set), m_set(set), m_b(n) {}

double QX_Value::Real() const {
    switch (m_kind) {
        case QX_ValueKind::Real: return m_real;
        case QX_ValueKind::Integer:
        case QX_ValueKind::Spec: return m_int;
        case QX_ValueKind::Logical: return m_logical ? 1.0 : 0.0;
        case QX_ValueKind::General: return m_set.Real();
        default: return 0.0;
    }
}

int32_t QX_Value::Integer() const {
    switch (m_kind) {
        case QX_ValueKind::Real: return static_cast<int32_t>(m_real);
        case QX_ValueKind::Integer:
        case QX_ValueKind::Spec: return m_int;
        case QX_ValueKind::Logical: return m_logical ? 1 : 0;
        case QX_ValueKind::General: return m_set.Integer();
        default: return 0;
    }
}

// A General value that holds no text gives "" here, while numbers, sets and a null text give null.
// The pointer for a Text value points into this object.
const char* QX_Value::Text() const {
    if (m_kind == QX_ValueKind::Text) return m_nullText ? nullptr : m_text.c_str();
    if (m_kind == QX_ValueKind::General) return m_set.String();
    return nullptr;
}

// Goes through Real(), so a text or a set is false whatever it holds.
bool QX_Value::Logical() const { return Real() != 0.0; }

std::string QX_Value::Describe() const {
    switch (m_kind) {
        case QX_ValueKind::Real: return RealText(m_real);
        case QX_ValueKind::Text: return m_nullText ? "(null)" : m_text;
        case QX_ValueKind::Spec:
        case QX_ValueKind::Integer: return std::to_string(m_int);
        case QX_ValueKind::Set:
        case QX_ValueKind::General: return m_set.Describe();
        case QX_ValueKind::Logical: return m_logical ? "true" : "false";
        default: return "";
    }
}

// ---- iterators and concatenation ----

QX_SetIter::QX_SetIter(const SUValue& set) : m_set(set) {}
QX_SetIter::~QX_SetIter() = default;

bool QX_SetIter::Next() {
    // With three elements, a step from position 1 goes to 2 and returns true. The next call parks
    // m_pos at 3 and returns false, as do later calls while the size stays the same.
    if (m_pos + 1 >= m_set.SetSize()) {
        m_pos = m_set.SetSize();
        return false;
    }
    ++m_pos;
    return true;
}

// Null counts as empty text. The first part must become a std::string, because + cannot join two
// plain pointers.
QX_Concat::QX_Concat(const char* first, const char* second)
    : m_text(std::string(first ? first : "") + (second ? second : "")) {}
