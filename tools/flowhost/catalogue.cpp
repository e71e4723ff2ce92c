// flowhost's catalogue commands. The answers come from the library's query exports
// (QxCatalogueVariable, QxCatalogueOption), which read them from a live object of the type.
#include "catalogue.h"

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "qxrec/session.h"

namespace flowhost {

namespace {

// The library's query interface: see the exports' description in the library.
enum AnswerKind : int32_t { kNone = 0, kReal = 1, kInteger = 2, kText = 3 };
using AnswerFn = void (*)(void* context, const char* key, int32_t kind, double number, const char* text, int32_t own);
using QueryFn = int32_t (*)(const char* name, AnswerFn answer, void* context);
constexpr int32_t kAnswered = 0;
constexpr int32_t kUnknown = 1;

// One answer copied out of the callback, so it stays usable after the query returns. A variable
// type gives one per accessor, while an option type repeats the key "valid" for each valid value.
struct Answer {
    std::string key;
    int32_t kind = kNone;
    double number = 0.0;
    // Tells a null text from an empty one, since text is "" for both: the first prints as null or
    // none, the second as a quoted empty string.
    bool nullText = false;
    std::string text;
    bool own = false;
};

// The context must be the vector that Ask passes in. The order of the calls is kept, and
// OptionType lists the valid values in that order.
void Collect(void* context, const char* key, int32_t kind, double number, const char* text, int32_t own) {
    Answer a;
    a.key = key;
    a.kind = kind;
    a.number = number;
    a.nullText = text == nullptr;
    a.text = text ? text : "";
    a.own = own != 0;
    static_cast<std::vector<Answer>*>(context)->push_back(std::move(a));
}

// Asks the library about one type; accepts the name with or without its QX_ prefix.
int32_t Ask(QueryFn query, const std::string& name, std::vector<Answer>& out) {
    out.clear();
    int32_t rc = query(name.c_str(), Collect, &out);
    // TEMPERATURE, if unknown, is asked again as QX_TEMPERATURE; a name that already starts with
    // QX_ is asked just once. Any result other than kUnknown goes back to the caller without a
    // retry.
    if (rc == kUnknown && name.rfind("QX_", 0) != 0) rc = query(("QX_" + name).c_str(), Collect, &out);
    return rc;
}

// Gives the first answer with the key, or null. The pointer refers into the vector, so it is valid
// only until that vector is changed or moved from.
const Answer* Find(const std::vector<Answer>& answers, const std::string& key) {
    for (const Answer& a : answers)
        if (a.key == key) return &a;
    return nullptr;
}

std::string Quoted(const std::string& s) { return qxrec::JsonString(s); }

// An answer as JSON: a number, a string, or null where the type has no such accessor or
// answers a null text.
std::string JsonOf(const Answer& a) {
    switch (a.kind) {
        case kReal: return NumberText(a.number);
        // Integers arrive as a double as well; the cast lets them print as plain digits without
        // going through NumberText.
        case kInteger: return std::to_string(static_cast<int64_t>(a.number));
        case kText: return a.nullText ? "null" : Quoted(a.text);
        default: return "null";
    }
}

std::string TextOf(const Answer& a) {
    switch (a.kind) {
        case kReal: return NumberText(a.number);
        case kInteger: return std::to_string(static_cast<int64_t>(a.number));
        case kText: return a.nullText ? "none" : Quoted(a.text);
        default: return "-";
    }
}

// ---- variable and parameter types ----

const char* const kVariableKeys[] = {"value", "lower", "upper", "quantity",   "unit",
                                     "row",   "col",   "scale", "description"};

// Who answers one accessor for a type: the type itself, a catalogue type above it, or the host
// class at the root of its chain.
std::string Source(QueryFn query, const std::vector<Answer>& type, const std::string& key) {
    // Walks up the chain of bases, asking the library about each one, until a type answers the key
    // as its own.
    const Answer* a = Find(type, key);
    if (a == nullptr) return "";
    if (a->own) return "own";
    std::vector<Answer> level = type;
    // The limit ends the walk even if the bases never reach a type the library fails to answer
    // for; the result is then a plain "inherited".
    for (int depth = 0; depth < 64; ++depth) {
        // Needs a "base" answer from every type that is queried with success, as the pointer is
        // used unchecked.
        std::string base = Find(level, "base")->text;
        std::vector<Answer> next;
        // A base that can't be queried is taken as the host class at the root. A key of kind kNone
        // was found on no level, so it is reported as no accessor at all.
        if (Ask(query, base, next) != kAnswered) {
            return a->kind == kNone ? "not an accessor of " + base : "host (" + base + ")";
        }
        const Answer* b = Find(next, key);
        if (b != nullptr && b->own) return "inherited from " + base;
        level = std::move(next);
    }
    return "inherited";
}

// Returns 0 once the type is printed, or Fail's 2. The JSON form lists the type's own keys apart
// from the values, because the values include inherited ones.
int VariableType(void* library, const std::string& name, bool json) {
    auto query = reinterpret_cast<QueryFn>(dlsym(library, "QxCatalogueVariable"));
    if (query == nullptr) return Fail("the library has no variable catalogue query (QxCatalogueVariable)");
    std::vector<Answer> answers;
    int32_t rc = Ask(query, name, answers);
    if (rc == kUnknown) return Fail("unknown variable type " + name + ": no variable or parameter type of that name");
    if (rc != kAnswered) return Fail(name + ": the library could not create the type (no memory)");

    if (json) {
        std::string out = "{\"type\":" + JsonOf(*Find(answers, "type")) + ",\"base\":" + JsonOf(*Find(answers, "base"));
        out += ",\"own\":[";
        bool first = true;
        for (const char* key : kVariableKeys) {
            if (const Answer* a = Find(answers, key); a && a->own) {
                out += (first ? "" : ",") + Quoted(key);
                first = false;
            }
        }
        out += "]";
        for (const char* key : kVariableKeys) {
            const Answer* a = Find(answers, key);
            // A key without an answer is still written, as null, so the JSON object has the same
            // keys for every type; the text form leaves such a key out.
            out += ",\"" + std::string(key) + "\":" + (a ? JsonOf(*a) : "null");
        }
        std::printf("%s}\n", out.c_str());
        return 0;
    }

    std::printf("%s (base %s)\n", Find(answers, "type")->text.c_str(), Find(answers, "base")->text.c_str());
    for (const char* key : kVariableKeys) {
        const Answer* a = Find(answers, key);
        if (a == nullptr) continue;
        std::printf("  %-12s %-24s %s\n", key, TextOf(*a).c_str(), Source(query, answers, key).c_str());
    }
    return 0;
}

// ---- option types ----

int OptionType(void* library, const std::string& name, bool json) {
    auto query = reinterpret_cast<QueryFn>(dlsym(library, "QxCatalogueOption"));
    if (query == nullptr) return Fail("the library has no option catalogue query (QxCatalogueOption)");
    std::vector<Answer> answers;
    int32_t rc = Ask(query, name, answers);
    if (rc == kUnknown) return Fail("unknown option type " + name + ": no option type of that name");
    if (rc != kAnswered) return Fail(name + ": the library could not create the type (no memory)");

    // These references, and the pointers in valid, point into answers, which must stay unchanged
    // until printing is done.
    const Answer& type = *Find(answers, "type");
    const Answer& deflt = *Find(answers, "default");
    std::vector<const Answer*> valid;
    for (const Answer& a : answers)
        if (a.key == "valid") valid.push_back(&a);

    if (json) {
        // An inherited default becomes null here, while the text form shows it and marks it as the
        // host's.
        std::string out = "{\"type\":" + JsonOf(type) + ",\"default\":" + (deflt.own ? JsonOf(deflt) : "null");
        out += ",\"valid\":[";
        for (size_t i = 0; i < valid.size(); ++i) out += (i ? "," : "") + JsonOf(*valid[i]);
        std::printf("%s]}\n", out.c_str());
        return 0;
    }

    std::printf("%s\n", type.text.c_str());
    if (deflt.own)
        std::printf("  default  %s\n", TextOf(deflt).c_str());
    else
        std::printf("  default  none of its own (the host's: %s)\n", TextOf(deflt).c_str());
    std::string list;
    for (size_t i = 0; i < valid.size(); ++i) list += (i ? ", " : "") + TextOf(*valid[i]);
    if (valid.empty())
        std::printf("  valid    empty (its holder assigns the valid set)\n");
    else
        std::printf("  valid    %s (%zu)\n", list.c_str(), valid.size());
    return 0;
}

}  // namespace

// Infinity and NaN have no JSON form, so they become null, in the text output too.
std::string NumberText(double value) {
    if (!std::isfinite(value)) return "null";
    // Shortest round-trip digits and exponent, from the scientific form d[.ddd]e±x.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end comes from res.ptr.
    std::string sci(buf, res.ptr);
    size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    // 273.15 arrives as 2.7315e+02, which leaves the digits 27315 and the exponent 2.
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    // Exponents from -4 to 15 are written out in full; 1e16 and 1.5e-7 keep the short exponent
    // form.
    if (exponent < -4 || exponent >= 16) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        return out + "e" + std::to_string(exponent);
    }
    // For 0.00025 the digits are 25 and the exponent is -4, so three zeros go between the point
    // and the digits.
    if (exponent < 0) return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    // The number of digits before the point. 273.15 has 3, giving 273 and 15; 1500 has the digits
    // 15 and needs 4, so two zeros are added.
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Prints the message as a single line, with control characters escaped, and returns 2 so that
// callers can return the call itself.
int Fail(const std::string& message) {
    std::string line;
    for (const char c : message) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20;
        // as unsigned they are copied unchanged, which keeps UTF-8 text whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            static const char kDigits[] = "0123456789abcdef";
            line += "\\x";
            // The high half of the byte, then the low: 0x1b becomes \x1b.
            line += kDigits[byte >> 4];
            line += kDigits[byte & 15];
        } else {
            line += c;
        }
    }
    std::fprintf(stderr, "flowhost: %s\n", line.c_str());
    return 2;
}

// Returns -1 if the arguments hold no catalogue flag, 0 on success and 2 on failure. The library
// must be a handle that dlsym accepts.
int CatalogueCommand(void* library, const std::vector<std::string>& args) {
    std::string flag;
    std::string name;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--variable-type" || a == "--option-type") {
            if (!flag.empty()) return Fail("give one of --variable-type and --option-type, once");
            flag = a;
            // A word starting with a dash counts as a missing name, so "--option-type --json"
            // fails here.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-')
                return Fail(a + " needs a type name, such as " +
                            (a == "--variable-type" ? "QX_TEMPERATURE" : "QX_YESNO"));
            // Steps past the name, so the loop doesn't look at it again.
            name = args[++i];
        } else if (a == "--json") {
            json = true;
        }
    }
    if (flag.empty()) return -1;
    // Checked in a second pass, when the flag and name are known wherever they stood among the
    // arguments.
    for (const std::string& a : args)
        if (a != flag && a != name && a != "--json") return Fail(flag + " takes only a type name and --json, not " + a);
    return flag == "--variable-type" ? VariableType(library, name, json) : OptionType(library, name, json);
}

}  // namespace flowhost
