// flowhost: uses the model library as the host would and prints what it hands over.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue.h"
#include "libraries.h"
#include "qxrec/session.h"
#include "solve_command.h"
#include "zktexp/procedure.h"

namespace {

using flowhost::Fail;
using flowhost::OutOfMemory;

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

const char* kUsage =
    "usage: flowhost TYPE [--components A,B,...|@FILE] [--option NAME=VALUE]... [--set MEMBER=VALUE]...\n"
    "                [--component-list NAME=A,B,...|NAME=@FILE]... [--assign A,B] [--sub-models] [--bind]\n"
    "                [--structure TYPE:NAME]... [--solve] [--json]\n"
    "       flowhost --list\n"
    "       flowhost --variable-type TYPE [--json]    what a variable or parameter type answers\n"
    "       flowhost --option-type TYPE [--json]      an option type's default text and valid set\n"
    "TYPE is an exported type without its QX_ prefix (WORKSTREAM). Component names are taken\n"
    "without the white space around them and are distinct without regard to case; --components\n"
    "@FILE reads them from a file, one per line or separated by commas (blank lines are skipped).\n"
    "A name holds at most 40 bytes (the width of the text field in which the property procedures\n"
    "read it) and no NUL byte.\n"
    "--option takes a text of the option's valid set (case ignored). --set takes a member\n"
    "path such as W, W.SPEC, IN_WS.FLAG or X(\"A\"), or a global parameter by its member's name\n"
    "(GLOBALRFLOW), and a finite number, a SPEC code (1, 2, 4 or 8), a text, true or false,\n"
    "or a set as comma-separated elements (an integer set also takes ranges: 1\":4\" is 1 to 4).\n"
    "A set holds at most 1048576 elements; a count that sizes one past that (NPOINTS) is refused,\n"
    "and so is a component file of more names.\n"
    "An internal index set (QX_ARRAY_SETn, such as QX_T_SET1 or IN_F.QX_PSD_NC_SET2, generated for a\n"
    "dimension of the array ARRAY) is the library's own: its container's assignments give its value,\n"
    "and --set refuses one; give what it is computed from (a count such as NPOINTS) instead.\n"
    "--components and --assign are given at most once. The run's components are the flowsheet's\n"
    "component list Default; --component-list NAME=A,B,... defines another list, with names as in\n"
    "--components (NAME too is taken without the white space around it), which a component-list\n"
    "member that the type assigns NAME, or that --set gives NAME, reads (the material stream's\n"
    "solid substreams NC1 and CI1, the polymer list Polymer).\n"
    "A name that no list has leaves the member empty, with a note. --sub-models runs the\n"
    "sub-models that the type's arrays hold through the host sequence as well and reports each as\n"
    "the type.\n"
    "--bind gives the type a stand-in holder that owns a member of each name and type that its\n"
    "references name (arrays over the component list) and binds the references to them; --set\n"
    "reaches such a member by the reference's name (T) or as HOLDER.T. Without --structure, a\n"
    "structure reference that names nothing gets a default structure (CFG: one reaction A + B -> C\n"
    "of the type's rate-law class, one of each class R1 to R5 for the reaction and rate models;\n"
    "ELECTROLYTES: a salt and an ionic reaction), whose components join the run's.\n"
    "--structure TYPE:NAME makes a named structure of that exported type (QEVRXNCFG, CHEMISTRY) in the\n"
    "flowsheet; --set NAME.MEMBER=VALUE fills it, and the type reaches it by the name its structure\n"
    "reference holds (--set IRXNCFG=NAME).\n"
    "--solve then solves the sent equations for the free variables (SPEC code 4 fixes\n"
    "one: --set T.SPEC=4) and prints their values, the iterations and the residual norm.\n"
    "The library is FLOWHOST_LIBRARY, else libFlowlib270_1.so in ../lib beside this program.\n"
    "Exit status: 0 when the run's report is sound; 1 when it is faulty (array elements looked up\n"
    "that did not exist, equation passes that differ, allocations live after release: the report is\n"
    "still printed, and one line on the error stream says why) or --solve found no solution; 2 when\n"
    "the arguments are refused, the output cannot be written (then that is the one line, with its\n"
    "reason, whatever the run found) or the system to solve is not square;\n"
    "3 when the run cannot get the memory it needs, to load the library or a procedure library too\n"
    "(one line says so, and no report is printed).\n";

std::string LibraryPath() {
    if (const char* env = std::getenv("FLOWHOST_LIBRARY"); env && *env) return env;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "libFlowlib270_1.so";
    exe[n] = 0;
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../lib/libFlowlib270_1.so";
}

bool SplitAssignment(const std::string& text, std::pair<std::string, std::string>& out) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (!text.empty()) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool ParseInt(const std::string& text, int32_t& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The text without the white space at its two ends.
std::string Trimmed(const std::string& text) {
    const char* const kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The longest component name, in bytes: the platform hands a name to the property procedures in a
// text field of this width, which would cut a longer one short.
constexpr size_t kMaxComponentName = ConstProcValue::kTextWidth;

// The text without the end of a multi-byte UTF-8 character that it begins but does not hold whole:
// a name cut at the longest is quoted so, so that the quote splits no character. Bytes that begin
// no character are kept as they are.
std::string WholeCharacters(const std::string& text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its character begins further back
        size_t length = 1;  // of the character that the byte begins: 1 for ASCII and a byte that begins none
        if (byte >= 0xC2 && byte <= 0xDF) length = 2;
        if (byte >= 0xE0 && byte <= 0xEF) length = 3;
        if (byte >= 0xF0 && byte <= 0xF4) length = 4;
        return length > back ? text.substr(0, text.size() - back) : text;
    }
    return text;
}

// Reads component names as their text comes, a piece at a time: names separated by commas, each
// taken without the white space around it. The text of a file is lines (a line of white space
// only holds no name, and a line's number tells where a name is); an argument is one line, a
// newline in it white space. While it reads, it holds the names that it keeps, each with where it
// stands, in little more than their own bytes, and the name that it reads; a NUL byte, a name longer
// than kMaxComponentName, the name past the most that a set holds and an empty or blank name are
// refused as soon as the reading comes to them, and at the end a name given before (case aside, as
// the host's sets compare names).
class ComponentNameReader {
public:
    // source names the text in a refusal: a file's path, followed by the line's number, or the
    // flag that gave the argument.
    ComponentNameReader(std::string source, bool lines)
        : m_source(std::move(source)), m_lines(lines), m_markHeld(lines ? 0 : sizeof kByteOrderMark) {}

    // False, with error saying where and why, at the first byte that ends the reading.
    bool Read(const char* text, size_t size, std::string& error) {
        for (size_t i = 0; i < size; ++i) {
            // A file may begin with a byte-order mark, which some editors write to say that the
            // text is UTF-8: it is no part of the first name. Its bytes are held until they are
            // seen to be one, and taken as the text's own when they are not.
            if (m_markHeld < sizeof kByteOrderMark) {
                if (text[i] == kByteOrderMark[m_markHeld]) {
                    ++m_markHeld;
                    continue;
                }
                if (!NoMark(error)) return false;
            }
            if (!Take(text[i], error)) return false;
        }
        return true;
    }

    // The end of the text, which ends its last line: the names, or false with error saying where
    // and why.
    bool Finish(std::vector<std::string>& names, std::string& error) {
        if ((m_markHeld < sizeof kByteOrderMark && !NoMark(error)) || !EndLine(error)) return false;
        names.clear();
        names.reserve(static_cast<size_t>(m_count));
        std::unordered_map<std::string, size_t> seen;  // folded name -> where names holds it as first given
        int64_t line = 0;
        for (size_t at = 0; at < m_kept.size();) {
            const auto head = static_cast<unsigned char>(m_kept[at++]);
            if ((head & kOnItsLine) != 0) {
                int64_t step = 0;
                for (int shift = 0;; shift += 7) {
                    const auto byte = static_cast<unsigned char>(m_kept[at++]);
                    step |= static_cast<int64_t>(byte & 0x7f) << shift;
                    if ((byte & 0x80) == 0) break;
                }
                line += step;
            }
            std::string name = m_kept.substr(at, head & ~kOnItsLine);
            at += name.size();
            std::string folded = name;
            for (char& c : folded)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            auto [it, fresh] = seen.emplace(std::move(folded), names.size());
            if (!fresh) {
                error = Where(line) + ": the component \"" + name + "\" is given twice (\"" + names[it->second] +
                        "\" came first); names must be distinct without regard to case";
                return false;
            }
            names.push_back(std::move(name));
        }
        return true;
    }

private:
    // A kept name's first byte: its length, and whether a line's step from the last kept name's
    // line follows (seven bits a byte, the lowest first).
    static constexpr unsigned char kOnItsLine = 0x80;
    static_assert(kMaxComponentName < kOnItsLine);
    static constexpr char kByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};

    // The text does not begin with a byte-order mark: the bytes held as its start are the text's.
    bool NoMark(std::string& error) {
        const size_t held = m_markHeld;
        m_markHeld = sizeof kByteOrderMark;
        for (size_t i = 0; i < held; ++i)
            if (!Take(kByteOrderMark[i], error)) return false;
        return true;
    }

    std::string Where(int64_t line) const { return m_lines ? m_source + " line " + std::to_string(line) : m_source; }

    bool Take(char c, std::string& error) {
        if (c == '\n' && m_lines) return EndLine(error);
        if (c == ',') {
            m_lineHolds = true;
            return EndName(error);
        }
        if (c == '\0') {
            error = Where(m_line) + ": a component name holds a NUL byte (names are texts without one)";
            return false;
        }
        m_nameHolds = true;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n') {
            // White space inside a name is the name's, at its end it is not: past the longest name
            // it is only noted, and any more of the name then makes the name too long.
            if (m_name.empty()) return true;
            if (m_name.size() < kMaxComponentName) {
                m_name += c;
                ++m_trailing;
            } else {
                m_whiteBeyond = true;
            }
            return true;
        }
        m_lineHolds = true;
        if (m_name.empty() && m_count >= kMaxRangeElements) {
            error = Where(m_line) + ": more than " + std::to_string(kMaxRangeElements) +
                    " component names; a component list, as any set, holds at most " +
                    std::to_string(kMaxRangeElements);
            return false;
        }
        if (m_whiteBeyond || m_name.size() >= kMaxComponentName) {
            error = Where(m_line) + ": the component name \"" + WholeCharacters(m_name) + "...\" is longer than " +
                    std::to_string(kMaxComponentName) + " bytes, the most that a name holds (the property " +
                    "procedures read a name from a text field of " + std::to_string(kMaxComponentName) + " bytes)";
            return false;
        }
        m_name += c;
        m_trailing = 0;
        return true;
    }

    bool EndName(std::string& error) {
        if (!m_nameHolds) {
            error = Where(m_line) + ": an empty component name (names are separated by single commas)";
            return false;
        }
        const size_t length = m_name.size() - m_trailing;
        if (length == 0) {
            error = Where(m_line) + ": a blank component name (a name holds more than white space)";
            return false;
        }
        const bool onItsLine = m_line != m_keptLine;
        m_kept += static_cast<char>(length | (onItsLine ? kOnItsLine : 0));
        for (auto step = static_cast<uint64_t>(m_line - m_keptLine); onItsLine; step >>= 7) {
            m_kept += static_cast<char>((step & 0x7f) | (step > 0x7f ? 0x80 : 0));
            if (step <= 0x7f) break;
        }
        m_kept.append(m_name, 0, length);
        m_keptLine = m_line;
        ++m_count;
        StartName();
        return true;
    }

    // A line of white space only holds no name in a file; an argument of it holds a blank one.
    bool EndLine(std::string& error) {
        if ((m_lineHolds || (!m_lines && m_nameHolds)) && !EndName(error)) return false;
        StartName();
        m_lineHolds = false;
        ++m_line;
        return true;
    }

    void StartName() {
        m_name.clear();
        m_trailing = 0;
        m_whiteBeyond = false;
        m_nameHolds = false;
    }

    const std::string m_source;
    const bool m_lines;
    size_t m_markHeld;           // the bytes of a byte-order mark read so far as the text's start; all of
                                 // them once the start is past, and for an argument, which holds none
    std::string m_kept;          // the names kept, each after its first byte (and its line's step)
    int64_t m_count = 0;         // of the names kept
    int64_t m_keptLine = 0;      // the line of the last name kept
    std::string m_name;          // the name being read, from its first byte that is not white space
    size_t m_trailing = 0;       // the white space at the end of m_name
    bool m_whiteBeyond = false;  // white space past the longest name followed m_name
    bool m_nameHolds = false;    // whether the name being read has a byte, white space too
    bool m_lineHolds = false;    // whether the line holds a comma or more than white space
    int64_t m_line = 1;
};

// The component names of --components (or of a list of --component-list, the flag given as
// flag): a comma-separated list, or @FILE whose lines hold names separated by commas, read as
// ComponentNameReader reads them.
bool ComponentNames(const std::string& flag, const std::string& argument, std::vector<std::string>& names,
                    std::string& error) {
    if (argument.empty() || argument[0] != '@') {
        ComponentNameReader reader(flag, false);
        names.clear();
        return argument.empty() ||
               (reader.Read(argument.data(), argument.size(), error) && reader.Finish(names, error));
    }
    const std::string path = argument.substr(1);
    if (path.empty()) {
        error = flag + " @FILE needs a file name after @";
        return false;
    }
    auto unreadable = [&](int code) {
        error = "cannot read the component file " + path + ": " + std::strerror(code) + " (" + flag +
                " @FILE reads the names from a readable file)";
        return false;
    };
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return unreadable(errno);
    ComponentNameReader reader(path, true);
    // Each read takes what the file has at hand, up to a block: a pipe's bytes are judged as they
    // come, so that a byte that ends the reading is refused when it arrives, not once a block is
    // full or the writer stops; a regular file still comes a block at a time.
    char buffer[65536];
    bool going = true;
    int code = 0;
    while (going) {
        const ssize_t n = read(file, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) code = errno;
        if (n <= 0) break;
        going = reader.Read(buffer, static_cast<size_t>(n), error);
    }
    close(file);
    if (code != 0) return unreadable(code);
    return going && reader.Finish(names, error);
}

// Whether target is an internal index set, or one of its sub-properties: a set member that a
// container generates for a dimension of one of its arrays, named QX_, the array's name, _SET and
// the dimension's position (QX_PSD_NC_SET2 sizes the second dimension of PSD_NC), beside that
// array. Its value is the library's: the container's assignments compute it, and the arrays it
// sizes hold the elements that the container's statements address.
bool InternalIndexSet(QX_VarParamProp& target) {
    QX_Containable* object = &target;
    if (auto* sub = dynamic_cast<QX_SubProperty*>(&target)) object = &sub->Target();
    if (dynamic_cast<QX_Set*>(object) == nullptr || object->Name() == nullptr || object->Owner() == nullptr)
        return false;
    const std::string name = object->Name();
    const size_t suffix = name.rfind("_SET");
    if (name.rfind("QX_", 0) != 0 || suffix == std::string::npos || suffix <= 3 || suffix + 4 == name.size() ||
        name.find_first_not_of("0123456789", suffix + 4) != std::string::npos)
        return false;
    return object->Owner()->FindProperty(name.substr(3, suffix - 3).c_str()) != nullptr;
}

// What the driver refuses from a user though the host takes it from a type: an internal index
// set, which the library gives its value, an empty type name for a replaceable member, an option
// text outside the option's valid set (compared without regard to case, as the host compares), a
// number that is not finite, and a SPEC code other than 1, 2, 4 and 8.
bool CheckUserValue(QX_VarParamProp& target, const std::string& path, const std::string& text, std::string& error) {
    if (InternalIndexSet(target)) {
        error = path +
                ": an internal index set takes no value from the user: the type's assignments give it its "
                "value (give the members it is computed from, such as a count, instead)";
        return false;
    }
    // A replaceable member's text names the type of its object; an empty one names none.
    if (dynamic_cast<QX_VirtualBase*>(&target) != nullptr && text.empty()) {
        error = path +
                ": an empty type name; a replaceable member takes the name of an exported type that derives "
                "from its own (" +
                path + "=TYPE)";
        return false;
    }
    if (auto* option = dynamic_cast<QX_STRINGPARAMETER*>(&target)) {
        const SUValue& valid = option->Attribute(QX_Attr::VALID);
        if (valid.SetSize() == 0 || (valid >= text.c_str())) return true;  // no valid set: any text
        std::string list;
        for (int i = 0; i < valid.SetSize(); ++i) list += (i ? ", " : "") + std::string(valid.String(i));
        error = path + ": \"" + text + "\" is not a valid text; the option takes " + list + " (case is ignored)";
        return false;
    }
    if (auto* sub = dynamic_cast<QX_SubProperty*>(&target); sub && sub->Attr() == QX_Attr::SPEC) {
        int32_t code = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), code);
        const bool number = !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
        // The host's codes: 1 frees a variable, 4 fixes it, 2 and 8 are initial conditions.
        if (number && code != 1 && code != 2 && code != 4 && code != 8) {
            error = path + ": " + text + " is not a SPEC code; give 1, 2, 4 or 8";
            return false;
        }
        return true;
    }
    if (qxrec::UserValueKind(target) == SU_REAL) {
        double value = 0.0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size() && !std::isfinite(value)) {
            error = path + ": \"" + text + "\" is not a finite number; give a finite number";
            return false;
        }
    }
    return true;
}

// A run's arguments: the type and what the host gives it.
struct RunArguments {
    std::string type;
    bool json = false;
    bool solve = false;
    qxrec::RunRequest request;
};

bool ParseRun(const std::vector<std::string>& args, RunArguments& out, std::string& error) {
    bool haveComponents = false, haveAssign = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        auto once = [&](bool& given) {
            if (given) {
                error = a + " is given twice; give it once";
                return false;
            }
            given = true;
            return true;
        };
        if (a == "--json") {
            out.json = true;
        } else if (a == "--sub-models") {
            out.request.subModels = true;
        } else if (a == "--solve") {
            out.solve = true;
        } else if (a == "--bind") {
            out.request.bind = true;
        } else if (a == "--structure") {
            const size_t colon = value ? value->find(':') : std::string::npos;
            if (colon == std::string::npos || colon == 0 || colon + 1 == value->size()) {
                error = "--structure needs TYPE:NAME, such as QEVRXNCFG:CFG";
                return false;
            }
            std::string type = value->substr(0, colon), name = value->substr(colon + 1);
            if (type.rfind("QX_", 0) == 0) type = type.substr(3);
            for (auto& given : out.request.structures) {
                if (SUValue::CompareCI(given.second.c_str(), name.c_str()) == 0) {
                    error = "--structure: the name " + name + " is given twice; give each structure its own name";
                    return false;
                }
            }
            out.request.structures.emplace_back(type, name);
            ++i;
        } else if (a == "--components") {
            if (!once(haveComponents)) return false;
            if (!value) {
                error = "--components needs a list of component names or @FILE";
                return false;
            }
            if (!ComponentNames(a, *value, out.request.components, error)) return false;
            ++i;
        } else if (a == "--component-list") {
            // The list's name is taken without the white space around it, as component names are.
            std::pair<std::string, std::string> kv;
            if (!value || !SplitAssignment(*value, kv) || (kv.first = Trimmed(kv.first)).empty()) {
                error = "--component-list needs NAME=A,B,... or NAME=@FILE, such as NC1=COAL,ASH";
                return false;
            }
            if (SUValue::CompareCI(kv.first.c_str(), zkt::kRunComponentList) == 0) {
                error = std::string("--component-list: ") + zkt::kRunComponentList +
                        " is the run's own list; --components gives its names";
                return false;
            }
            for (auto& given : out.request.componentLists) {
                if (SUValue::CompareCI(given.first.c_str(), kv.first.c_str()) == 0) {
                    error = "--component-list: the list " + kv.first + " is given twice; give each list once";
                    return false;
                }
            }
            std::vector<std::string> names;
            if (!ComponentNames("--component-list " + kv.first, kv.second, names, error)) return false;
            out.request.componentLists.emplace_back(kv.first, std::move(names));
            ++i;
        } else if (a == "--option" || a == "--set") {
            std::pair<std::string, std::string> kv;
            if (!value || !SplitAssignment(*value, kv)) {
                error = a + " needs NAME=VALUE";
                return false;
            }
            (a == "--option" ? out.request.options : out.request.values).push_back(kv);
            ++i;
        } else if (a == "--assign") {
            if (!once(haveAssign)) return false;
            auto numbers = value ? SplitList(*value) : std::vector<std::string>{};
            if (numbers.size() != 2 || !ParseInt(numbers[0], out.request.a) || !ParseInt(numbers[1], out.request.b)) {
                error = "--assign needs the two numbers A,B";
                return false;
            }
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown flag " + a + " (flowhost --help shows the flags)";
            return false;
        } else if (out.type.empty()) {
            out.type = a;
        } else {
            error = "more than one type given: " + out.type + " and " + a;
            return false;
        }
    }
    if (out.type.empty()) {
        error = "no type given (flowhost --list shows the exported types)";
        return false;
    }
    if (out.type.rfind("QX_", 0) == 0) out.type = out.type.substr(3);
    out.request.check = CheckUserValue;
    return true;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    bool list = false;
    for (const std::string& a : args) list = list || a == "--list";
    if (list && args.size() > 1)
        return Fail("--list takes no other arguments, not " + (args[0] == "--list" ? args[1] : args[0]));

    const std::string path = LibraryPath();
    std::string why;
    void* library = flowhost::LoadLibraries(path, why);
    if (library == nullptr) return Fail("cannot load the library " + path + ": " + why);
    std::vector<const char*> exported;
    for (const char* type : kTypes)
        if (dlsym(library, (std::string(type) + "Factory").c_str())) exported.push_back(type);
    if (exported.empty())
        return Fail("the library " + path + " exports no model type; FLOWHOST_LIBRARY must name the model library " +
                    "(libFlowlib270_1.so)");

    if (list) {
        for (const char* type : exported) std::printf("%s\n", type);
        return 0;
    }
    if (int rc = flowhost::CatalogueCommand(library, args); rc >= 0) return rc;

    RunArguments run;
    std::string error;
    if (!ParseRun(args, run, error)) return Fail(error);

    using Factory = QX_Container* (*)();
    auto factory = reinterpret_cast<Factory>(dlsym(library, (run.type + "Factory").c_str()));
    if (factory == nullptr) return Fail("unknown type " + run.type + " (flowhost --list shows the exported types)");

    run.request.structureFactory = [library](const std::string& type) -> QX_Container* {
        auto make = reinterpret_cast<Factory>(dlsym(library, (type + "Factory").c_str()));
        return make ? make() : nullptr;
    };

    if (run.solve) return flowhost::SolveCommand(run.type, factory, run.request, run.json);

    qxrec::Report report;
    if (!flowhost::Run(factory, run.request, report, error)) return Fail(run.type + ": " + error);

    if (run.json)
        flowhost::WriteReport({qxrec::ToJson(report), "\n"});
    else
        flowhost::WriteReport({qxrec::ToText(report)});
    if (!flowhost::OutputWritten()) return 2;  // the one line then says so, not what the report found
    return flowhost::ReportStatus(run.type, report);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(OutOfMemory);
    // A reader that goes away (a pipe into head) is output that cannot be written, said as any
    // other write failure is, not a death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    int rc = 0;
    try {
        rc = Main(argc, argv);
    } catch (const std::bad_alloc&) {  // an array size past what any memory holds
        OutOfMemory();
    }
    // Output that did not reach its file in full (a full disk, a closed pipe) is no success,
    // whatever the run found.
    return flowhost::OutputWritten() ? rc : 2;
}
