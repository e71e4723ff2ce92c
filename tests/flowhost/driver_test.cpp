// The driver as a user runs it: what it refuses, what it accepts and what it prints; and the
// user's-input readers and the JSON text it relies on.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../common/sanitizer.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

extern char** environ;

namespace {

using flowtest::kAddressSanitizer;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own for the files a test writes, removed with the object.
struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/flowhost_test_XXXXXX";
        dir = mkdtemp(name) ? name : "";
    }
    ~Scratch() { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    }
};

// The output of Flowhost that is a pipe whose reader has gone.
const std::string kClosedPipe = "|closed pipe|";

// The limits that a run of the driver is under; 0 is none.
struct Limits {
    rlim_t addressSpace = 0;  // bytes
    rlim_t data = 0;          // bytes: the heap and every private writable mapping
    bool oneProcess = false;  // no process beside its own; run as root, it runs as a user of its own,
                              // since a limit on processes binds no root
};

// In the child that runs the driver: puts it under limits. False when they cannot be set.
bool Limit(const Limits& limits) {
    const rlimit space{limits.addressSpace, limits.addressSpace}, data{limits.data, limits.data}, one{1, 1};
    if ((limits.addressSpace != 0 && setrlimit(RLIMIT_AS, &space) != 0) ||
        (limits.data != 0 && setrlimit(RLIMIT_DATA, &data) != 0))
        return false;
    if (!limits.oneProcess) return true;
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return false;
    if (geteuid() != 0) return true;
    const id_t user = 2000000000 + static_cast<id_t>(getpid());  // a user whom no other process is
    return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
}

// Where the driver starts: its working folder (empty: the test's own) and the variables of its
// environment that differ from the test's, each NAME=value, or NAME alone for one that is unset.
struct Start {
    std::string folder;
    std::vector<std::string> environment;
};

// Runs the built driver with the arguments; library, when given, is its FLOWHOST_LIBRARY, and
// output, when given, the file its standard output goes to (or kClosedPipe; out is then left
// empty).
Outcome Flowhost(const std::vector<std::string>& args, const std::string& library = "", const std::string& output = "",
                 const Limits& limits = {}, const Start& start = {}) {
    Scratch scratch;
    const std::string outPath = output.empty() ? scratch.dir + "/out" : output, errPath = scratch.dir + "/err";
    std::vector<char*> argv{const_cast<char*>(FLOWHOST_PATH)};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> changes = start.environment;
    if (!library.empty()) changes.push_back("FLOWHOST_LIBRARY=" + library);
    auto changed = [&changes](const std::string& variable) {
        const std::string name = variable.substr(0, variable.find('='));
        return name == "FLOWHOST_LIBRARY" || std::any_of(changes.begin(), changes.end(), [&](const std::string& c) {
                   return c.substr(0, c.find('=')) == name;
               });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!changed(*e)) env.push_back(*e);
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Outcome o;
    int out = -1;
    if (output == kClosedPipe) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            close(ends[0]);
            out = ends[1];
        }
    } else {
        out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = out < 0 || err < 0 ? -1 : fork();
    if (pid == 0) {
        if (dup2(out, 1) < 0 || dup2(err, 2) < 0 || !Limit(limits) ||
            (!start.folder.empty() && chdir(start.folder.c_str()) != 0))
            _exit(127);
        execve(FLOWHOST_PATH, argv.data(), envp.data());
        _exit(127);
    }
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (pid < 0) return o;
    int status = 0;
    waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (output.empty()) o.out = Slurp(outPath);
    o.err = Slurp(errPath);
    return o;
}

struct Refusal {
    const char* label;
    std::vector<std::string> args;
    std::string message;  // a part of the one line the driver writes
    std::string library = "";
};

TEST(Driver, RefusesWhatAUserShouldNotGiveWithOneLine) {
    Scratch scratch;
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    const std::string e = "\xC3\xA9";  // é, two bytes
    const std::vector<Refusal> cases = {
        {"option outside its valid set",
         {"PROPS_FLASH2", "--option", "FLASHBASIS=Nonsense"},
         "FLASHBASIS: \"Nonsense\" is not a valid text; the option takes Equation, Procedure"},
        {"option whose valid set the assignments give",
         {"TIMEDATA", "--option", "MODE=Nonsense"},
         "the option takes Ramp, Step"},
        {"option text through --set", {"PROPS_FLASH2", "--set", "FLASHBASIS=Smooth"}, "is not a valid text"},
        // An option waits for the values that make its element, and is refused when they do not.
        {"option of an element that no value makes",
         {"CHEMISTRY", "--option", "RXN_TYPE(3)=Salt", "--set", "NRXN=1\":2\""},
         "\"RXN_TYPE(3)\" is not an element of \"RXN_TYPE\""},
        {"option of an element outside its valid set",
         {"CHEMISTRY", "--option", "RXN_TYPE(3)=Nope", "--set", "NRXN=1\":3\""},
         "RXN_TYPE(3): \"Nope\" is not a valid text; the option takes Dis, Equil, Salt"},
        {"not a number", {"WORKSTREAM", "--set", "W=nan"}, "W: \"nan\" is not a finite number"},
        {"infinite bound", {"WORKSTREAM", "--set", "W.LOWER=-inf"}, "W.LOWER: \"-inf\" is not a finite number"},
        {"SPEC code 3", {"WORKSTREAM", "--set", "W.SPEC=3"}, "W.SPEC: 3 is not a SPEC code; give 1, 2, 4 or 8"},
        {"SPEC code 0", {"WORKSTREAM", "--set", "W.SPEC=0"}, "give 1, 2, 4 or 8"},
        // A text that does not fit its target names the target.
        {"text for a number", {"WORKSTREAM", "--set", "W=abc"}, "W: \"abc\" is not a number"},
        {"number beyond a double", {"WORKSTREAM", "--set", "W.UPPER=1e309"}, "W.UPPER: \"1e309\" is out of the range"},
        {"number below a double", {"WORKSTREAM", "--set", "W=1e-400"}, "W: \"1e-400\" is out of the range"},
        {"text for a logical", {"WORKSTREAM", "--set", "IN_WS.FLAG=maybe"}, "IN_WS.FLAG: \"maybe\" is not a logical"},
        {"text for an integer", {"TIMEDATA", "--set", "NPTS=2.5"}, "NPTS: \"2.5\" is not a 32-bit integer"},
        // The user's text is shown on the one line, its control characters escaped.
        {"line break in a value", {"WORKSTREAM", "--set", "W=1\n2"}, "W: \"1\\n2\" is not a number"},
        {"line break in a name", {"WORKSTREAM", "--set", "W\r\tX=1"}, "no member \"W\\r\\tX\""},
        {"control character in a type", {"WORK\x1bSTREAM"}, "unknown type WORK\\x1bSTREAM"},
        {"trailing empty component", {"PROPS_FLASH2", "--components", "A,B,"}, "--components: an empty component name"},
        {"empty component between", {"PROPS_FLASH2", "--components", "A,,B"}, "an empty component name"},
        {"repeated component",
         {"PROPS_FLASH2", "--components", "Water,B,WATER"},
         "the component \"WATER\" is given twice (\"Water\" came first)"},
        {"repeated component in a file",
         {"PROPS_FLASH2", "--components", "@" + scratch.Write("twice", "A\nB,C\r\n\na\n")},
         "twice line 4: the component \"a\" is given twice"},
        // A byte-order mark that begins a file is no part of its first name.
        {"repeated component after a byte-order mark",
         {"PROPS_FLASH2", "--components",
          "@" + scratch.Write("marked", std::string("\xEF\xBB\xBF") + "WATER\nwater\n")},
         "marked line 2: the component \"water\" is given twice (\"WATER\" came first)"},
        {"empty component in a file",
         {"PROPS_FLASH2", "--components", "@" + scratch.Write("empty", "A,\nB\n")},
         "empty line 1: an empty component name"},
        {"blank components", {"PROPS_FLASH2", "--components", " "}, "--components: a blank component name"},
        {"blank component between", {"PROPS_FLASH2", "--components", "A,\t,B"}, "a blank component name"},
        {"blank component in a file",
         {"PROPS_FLASH2", "--components", "@" + scratch.Write("blank", "A\n  \nB, ,C\n")},
         "blank line 3: a blank component name"},
        {"blank component of a list",
         {"MATERIALSTREAM", "--component-list", "NC1=COAL, "},
         "--component-list NC1: a blank component name"},
        {"component repeated but for white space",
         {"PROPS_FLASH2", "--components", "A, a"},
         "the component \"a\" is given twice (\"A\" came first)"},
        {"missing component file",
         {"PROPS_FLASH2", "--components", "@" + scratch.dir + "/none"},
         "cannot read the component file " + scratch.dir + "/none: No such file or directory"},
        {"component file that is a folder",
         {"PROPS_FLASH2", "--components", "@" + scratch.dir},
         "cannot read the component file"},
        {"component file without a name", {"PROPS_FLASH2", "--components", "@"}, "needs a file name after @"},
        // A name holds 40 bytes at most, white space inside it too, and no NUL byte.
        {"component name past the longest",
         {"PROPS_FLASH2", "--components", "A," + std::string(41, 'N')},
         "--components: the component name \"" + std::string(40, 'N') + "...\" is longer than 40 bytes"},
        {"component name past the longest in a file",
         {"PROPS_FLASH2", "--components", "@" + scratch.Write("long", "A\nB," + std::string(40, 'N') + " \t N\n")},
         "long line 2: the component name \"" + std::string(40, 'N') + "...\" is longer than 40 bytes"},
        // The quote of a name that passes the longest inside a character ends before that character.
        {"component name past the longest inside a character",
         {"PROPS_FLASH2", "--components", "A" + times(e, 20)},
         "--components: the component name \"A" + times(e, 19) + "...\" is longer than 40 bytes"},
        {"NUL byte in a file",
         {"PROPS_FLASH2", "--components", "@" + scratch.Write("nul", std::string("A\nB\0C\n", 6))},
         "nul line 2: a component name holds a NUL byte"},
        {"library without model types", {"WORKSTREAM"}, "exports no model type", "libc.so.6"},
        {"list from a library without model types", {"--list"}, "exports no model type", "libc.so.6"},
        {"words after --list", {"--list", "WORKSTREAM"}, "--list takes no other arguments, not WORKSTREAM"},
        {"--list after a type", {"WORKSTREAM", "--list"}, "--list takes no other arguments"},
        {"--components twice",
         {"PROPS_FLASH2", "--components", "A", "--components", "B"},
         "--components is given twice; give it once"},
        {"--assign twice", {"WORKSTREAM", "--assign", "1,0", "--assign", "2,0"}, "--assign is given twice"},
        {"integer set element", {"TIMEDATA", "--set", "TIMESET=1,x"}, "TIMESET: \"x\" in \"1,x\" is not an integer"},
        {"range without a first element", {"TIMEDATA", "--set", "TIMESET=:4"}, "has no first element"},
        {"range too long", {"TIMEDATA", "--set", "TIMESET=0\":2000000\""}, "is too long"},
        // One element past what a set holds, however the text gives it.
        {"set of one element too many",
         {"TIMEDATA", "--set", "TIMESET=1\":1048577\""},
         "TIMESET: \"1\":1048577\"\" is too long: it gives more than 1048576 elements"},
        {"set from 0 of one element too many", {"TIMEDATA", "--set", "TIMESET=0\":1048576\""}, "is too long"},
        // A count that sizes a set past what a set holds, never an empty model.
        {"points past a set",
         {"QEVPLUGRXNRATE", "--components", "A,B", "--set", "NPOINTS=1048577"},
         "QEVPLUGRXNRATE: a set of the integers 1 to 1048577 was asked for; a set holds at most 1048576 elements"},
        {"points past a set, solved",
         {"QEVPLUGRXNRATE", "--components", "A,B", "--set", "NPOINTS=1048577", "--solve"},
         "1 to 1048577 was asked for"},
        {"classes of a named configuration past a set",
         {"QEVRXNCFGMODEL", "--structure", "QEVRXNCFG:CFG", "--set", "CFG.NCLS=2000000", "--set", "IRXNCFG=CFG"},
         "QEVRXNCFGMODEL: a set of the integers 1 to 2000000 was asked for"},
        {"classes of a bound configuration past a set",
         {"QEVRXNMODEL", "--components", "A,B", "--bind", "--structure", "QEVRXNCFG:CFG", "--set",
          "CFG.NCLS=2147483647", "--set", "IRXNCFG=CFG"},
         "QEVRXNMODEL: a set of the integers 1 to 2147483647 was asked for"},
        // Values for elements that the type's assignments make are held until the run made them.
        {"element that the run never makes",
         {"MATERIALSTREAM", "--components", "WATER,METHANE", "--set", "ZR(\"NOPE\")=0.5"},
         "ZR(\"NOPE\")=0.5 was not given: \"ZR(\"NOPE\")\" is not an element of \"ZR\" after the run"},
        {"held value that does not fit its element",
         {"MATERIALSTREAM", "--components", "WATER,METHANE", "--set", "ZR(\"WATER\")=half"},
         "ZR(\"WATER\"): \"half\" is not a number"},
        {"component list without a name",
         {"MATERIALSTREAM", "--component-list", "=COAL"},
         "--component-list needs NAME=A,B,... or NAME=@FILE"},
        {"component list without its names", {"MATERIALSTREAM", "--component-list"}, "--component-list needs NAME="},
        {"the run's own list", {"MATERIALSTREAM", "--component-list", "default=A"}, "Default is the run's own list"},
        {"component list twice",
         {"MATERIALSTREAM", "--component-list", "NC1=A", "--component-list", "nc1=B"},
         "the list nc1 is given twice"},
        {"component list twice but for white space",
         {"MATERIALSTREAM", "--component-list", "NC1=A", "--component-list", " NC1 =B"},
         "the list NC1 is given twice"},
        {"component list with a blank name",
         {"MATERIALSTREAM", "--component-list", " \t=COAL"},
         "--component-list needs NAME=A,B,... or NAME=@FILE"},
        {"repeated component of a list",
         {"MATERIALSTREAM", "--component-list", "NC1=COAL,coal"},
         "--component-list NC1: the component \"coal\" is given twice"},
        // An internal index set is the library's: its container's assignments give its value, at any
        // depth, through any of its sub-properties, and in an element that the run makes.
        {"internal index set", {"QEVPLUGRXNRATE", "--set", "QX_T_SET1=1\":5\""}, "QX_T_SET1: an internal index set"},
        {"internal index set of texts", {"PROPS_FLASH3", "--set", "QX_KEYCOMPSA_SET1=A"}, "an internal index set"},
        {"internal index set named after an array ending in _",
         {"LOGICGATE", "--set", "QX_INPUT__SET1=1"},
         "QX_INPUT__SET1: an internal index set takes no value from the user"},
        {"internal index set of a port",
         {"MATERIALSTREAM", "--components", "W", "--option", "SOLIDSPRESENT=Yes", "--option", "STREAMCLASS=MCINCPSD",
          "--component-list", "NC1=COAL", "--set", "IN_F.QX_PSD_NC_SET2=1\":4\"", "--sub-models", "--json"},
         "IN_F.QX_PSD_NC_SET2: an internal index set"},
        {"internal index set through its value",
         {"QEVPLUGRXNRATE", "--set", "QX_T_SET1.VALUE=1"},
         "an internal index set"},
        {"internal index set of an element that the run makes",
         {"MATERIALSTREAM", "--option", "VALIDPHASES=Vapor-Liquid-Liquid", "--sub-models", "--set",
          "PFLASH3(1).QX_KEYCOMPSA_SET1=A"},
         "PFLASH3(1).QX_KEYCOMPSA_SET1: an internal index set"},
        {"held value checked after the run",
         {"MATERIALSTREAM", "--components", "WATER,METHANE", "--set", "ZR(\"WATER\")=inf"},
         "ZR(\"WATER\"): \"inf\" is not a finite number"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome o = Flowhost(c.args, c.library);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("flowhost: ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST(Driver, AcceptsWhatTheHostWouldTake) {
    Scratch scratch;
    const std::string names = scratch.Write("names", "A, B\r\n\n \t\r\n C \n");
    const std::vector<std::vector<std::string>> cases = {
        {"PROPS_FLASH2", "--option", "FLASHBASIS=smoothequation"},  // case is ignored
        {"TIMEDATA", "--option", "MODE=ramp"},
        {"CHEMISTRY", "--option", "RXN_TYPE(3)=Salt", "--set", "NRXN=1\":3\""},  // the element a value makes
        {"QEVRXNCFGMODEL", "--structure", "QEVRXNCFG:CFG", "--option", "CFG.RXNPARAM(\"R1\").REVERSIBLE=Yes", "--set",
         "CFG.RXNSET=R1", "--set", "IRXNCFG=CFG"},
        {"WORKSTREAM", "--set", "W.SPEC=8", "--set", "W=1e300"},
        {"WORKSTREAM", "--json", "--json"},
        {"PROPS_FLASH2", "--components", ""},  // no components
        {"PROPS_FLASH2", "--components", "@" + names},
        // The longest names, with white space around them (and inside).
        {"PROPS_FLASH2", "--components", " " + std::string(40, 'N') + "\t,B"},
        {"PROPS_FLASH2", "--components",
         "@" + scratch.Write("longest",
                             std::string(40, 'N') + std::string(100, ' ') + "\nB" + std::string(38, ' ') + "C\n")},
        // A value below a replaceable member reaches the object of the type that it names.
        {"QEVPLUGRXNRATECUSTOM", "--set", "IRXNMODEL(1).T=400", "--set", "IRXNMODEL(1).T.SPEC=4", "--set",
         "IRXNMODEL=QEVRXNMODEL", "--set", "IRXNCFGMODEL=QEVRXNCFGMODEL"},
    };
    for (auto& args : cases) {
        const Outcome o = Flowhost(args);
        EXPECT_EQ(o.exitCode, 0) << args[0] << " " << args[1] << " " << args[2] << ": " << o.err;
        EXPECT_EQ(o.err, "");
    }
    // Names are taken without the white space around them, from a file as from the flag.
    for (const std::string& components : {"@" + names, std::string("A , B,\tC ")}) {
        const Outcome o = Flowhost({"PROPS_FLASH2", "--components", components, "--set", "Z(\"B\")=.5", "--json"});
        ASSERT_EQ(o.exitCode, 0) << components << ": " << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        std::vector<std::string> elements;
        for (auto& a : report["assignments"]) {
            const std::string target = a["target"];
            if (target.rfind("X(", 0) == 0 && target.find('.') == std::string::npos) elements.push_back(target);
        }
        EXPECT_EQ(elements, (std::vector<std::string>{"X(\"A\")", "X(\"B\")", "X(\"C\")"})) << components;
    }
}

// The solid substreams read the lists that the stream names from those the user defines, from a
// file too; the ports take them by name. A list that the flowsheet does not have is a note.
TEST(Driver, TheSolidSubstreamsReadTheNamedLists) {
    Scratch scratch;
    const std::vector<std::string> solids = {
        "MATERIALSTREAM", "--components",      "WATER", "--option", "STREAMCLASS=MCINCPSD",
        "--option",       "SOLIDSPRESENT=Yes", "--json"};
    const std::string ci = "@" + scratch.Write("ci", "ASH\n");
    // The lists' names are taken without the white space around them, as component names are.
    for (const std::vector<std::string>& lists :
         {std::vector<std::string>{"NC1=COAL,CHAR", "CI1=" + ci}, {" NC1 =COAL,CHAR", "\tCI1\t=" + ci}}) {
        SCOPED_TRACE(lists.front());
        std::vector<std::string> args = solids;
        for (const std::string& list : lists) args.insert(args.end(), {"--component-list", list});
        const Outcome o = Flowhost(args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        EXPECT_TRUE(report["notes"].empty()) << report["notes"];
        std::vector<std::string> named, compositions;
        for (auto& a : report["assignments"]) {
            const std::string target = a["target"];
            if (target.ends_with("SOLIDS")) named.push_back(target + "=" + a["value"].get<std::string>());
            if (target.rfind("IN_F.ZM_NC(", 0) == 0 || target.rfind("IN_F.Z_CI(", 0) == 0)
                compositions.push_back(target);
        }
        EXPECT_EQ(named, (std::vector<std::string>{"NCSOLIDS=NC1", "CISOLIDS=CI1", "IN_F.NCSOLIDS=NC1",
                                                   "OUT_P.NCSOLIDS=NC1", "IN_F.CISOLIDS=CI1", "OUT_P.CISOLIDS=CI1"}));
        EXPECT_EQ(compositions, (std::vector<std::string>{"IN_F.ZM_NC(1,\"COAL\").SPEC", "IN_F.ZM_NC(1,\"CHAR\").SPEC",
                                                          "IN_F.Z_CI(1,\"ASH\").SPEC"}));
    }

    const Outcome none = Flowhost(solids);
    ASSERT_EQ(none.exitCode, 0) << none.err;
    const nlohmann::json noted = nlohmann::json::parse(none.out);
    ASSERT_EQ(noted["notes"].size(), 2u) << noted["notes"];
    for (const char* list : {"NC1", "CI1"}) {
        const std::string said = "no component list of the flowsheet is named \"" + std::string(list) + "\"";
        EXPECT_EQ(std::count_if(
                      noted["notes"].begin(), noted["notes"].end(),
                      [&](const nlohmann::json& n) { return n.get<std::string>().find(said) != std::string::npos; }),
                  1)
            << noted["notes"];
    }
}

// A list name that the user gives a component-list member acts as the library's assignment of it:
// the member holds the list (its name in any case) and the stream hands it on to its ports, so
// the stream solves as with the library's own name; a name that no list has leaves the member
// empty with one note.
TEST(Driver, AListNameTheUserGivesActsAsTheLibrarys) {
    const std::vector<std::string> stream = {"MATERIALSTREAM",
                                             "--components",
                                             "WATER,METHANE",
                                             "--option",
                                             "STREAMCLASS=MCINCPSD",
                                             "--option",
                                             "SOLIDSPRESENT=Yes",
                                             "--component-list",
                                             "NC1=COAL,ASH",
                                             "--component-list",
                                             "CI1=CHAR",
                                             "--sub-models",
                                             "--set",
                                             "T=40",
                                             "--set",
                                             "P=5",
                                             "--set",
                                             "FR=12",
                                             "--json"};
    const std::vector<std::string> handedOn = {"NCSOLIDS=NC1",       "CISOLIDS=CI1",      "IN_F.NCSOLIDS=NC1",
                                               "OUT_P.NCSOLIDS=NC1", "IN_F.CISOLIDS=CI1", "OUT_P.CISOLIDS=CI1"};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // the component-list members' values, NAME=VALUE
        std::string note;                // the one note, or "" for none
    };
    const std::vector<Case> cases = {
        {{"--set", "NCSOLIDS=nc1"}, handedOn, ""},
        {{"--set", "IN_F.NCSOLIDS=NC1"}, handedOn, ""},
        {{"--set", "NCSOLIDS=NOSUCH"},
         {"NCSOLIDS=NOSUCH", "CISOLIDS=CI1", "IN_F.CISOLIDS=CI1", "OUT_P.CISOLIDS=CI1"},
         "NCSOLIDS no component list of the flowsheet is named \"NOSUCH\"; the list holds no component"},
    };
    std::vector<std::string> solveOwn = stream;
    solveOwn.push_back("--solve");
    const Outcome ownSolved = Flowhost(solveOwn);
    ASSERT_EQ(ownSolved.exitCode, 0) << ownSolved.err;
    const nlohmann::json own = nlohmann::json::parse(ownSolved.out)["solve"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = stream;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Flowhost(args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        std::vector<std::string> named;
        bool solidRows = false;
        for (auto& a : report["assignments"]) {
            const std::string target = a["target"];
            if (target.ends_with("SOLIDS")) named.push_back(target + "=" + a["value"].get<std::string>());
            solidRows = solidRows || target.rfind("IN_F.ZM_NC(1,\"COAL\")", 0) == 0;
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(solidRows, c.note.empty());
        EXPECT_EQ(report["notes"], c.note.empty() ? nlohmann::json::array() : nlohmann::json::array({c.note}));
        if (!c.note.empty()) continue;
        args.push_back("--solve");
        const Outcome solved = Flowhost(args);
        ASSERT_EQ(solved.exitCode, 0) << solved.err;
        const nlohmann::json solve = nlohmann::json::parse(solved.out)["solve"];
        EXPECT_TRUE(solve["converged"].get<bool>());
        EXPECT_EQ(solve["equations"], own["equations"]);
    }
    const Outcome polymer = Flowhost({"PROPS_FLASH4", "--set", "POLYNRTL=Nope"});
    EXPECT_EQ(polymer.exitCode, 0) << polymer.err;
    EXPECT_NE(polymer.out.find("note: POLYNRTL no component list of the flowsheet is named \"Nope\""),
              std::string::npos)
        << polymer.out;
}

// A stream with reverse flow (a global parameter set by its member's name) runs its forward and
// reverse two-phase flashes inside it.
TEST(Driver, RunsTheSubModelsInsideTheirHolder) {
    const Outcome o = Flowhost({"MATERIALSTREAM", "--components", "A,B", "--sub-models", "--set", "GLOBALRFLOW=true",
                                "--set", "PDRIVEN=true"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("  sub-model PFLASH2(1): "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  sub-model PFLASH2_REV(1): "), std::string::npos) << o.out;
    EXPECT_EQ(Flowhost({"MATERIALSTREAM"}).out.find("sub-model"), std::string::npos);
}

// Each sub-model that --sub-models drives has its whole report: in the JSON an object of the same
// fields, each of the same kind, as the type's own (which adds the run's own fields), in the text
// a part of the same form; the equations of the type and its sub-models are the solve's system,
// with the paths that the solve's values have. Without --sub-models the list is empty.
TEST(Driver, EachSubModelHasItsWholeReport) {
    std::vector<std::string> args = {"MATERIALSTREAM",       "--components", "WATER,METHANE,ETHANE",
                                     "--sub-models",         "--solve",      "--option",
                                     "FLASHBASIS=Procedure", "--option",     "COMPBASIS=Mole-Frac"};
    for (const char* value :
         {"T=40", "P=5", "FR=12", "ZR(\"WATER\")=0.5", "ZR(\"METHANE\")=0.25", "ZR(\"ETHANE\")=0.25"})
        args.insert(args.end(), {"--set", value});
    const Outcome text = Flowhost(args);
    args.push_back("--json");
    const Outcome json = Flowhost(args);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const auto report = nlohmann::json::parse(json.out);
    const std::set<std::string> runFields = {"elements", "sub_models",       "missing_elements",
                                             "notes",    "allocations_live", "solve"};
    const auto& subModels = report["sub_models"];
    ASSERT_EQ(subModels.size(), report["elements"].size());
    int sent = report["equation_count"].get<int>();
    for (size_t k = 0; k < subModels.size(); ++k) {
        const auto& sub = subModels[k];
        const std::string path = sub["path"].get<std::string>();
        SCOPED_TRACE(path);
        EXPECT_EQ(path, report["elements"][k]["path"]);
        for (auto& [field, value] : report.items()) {
            if (runFields.count(field)) continue;
            ASSERT_TRUE(sub.contains(field)) << field;
            EXPECT_EQ(sub[field].type(), value.type()) << field;
        }
        for (auto& [field, value] : sub.items())
            EXPECT_TRUE(report.contains(field) && !runFields.count(field)) << field;
        EXPECT_FALSE(sub["members"].empty());
        EXPECT_FALSE(sub["assignments"].empty());
        ASSERT_EQ(sub["equations"].size(), sub["equation_count"].get<size_t>());
        sent += sub["equation_count"].get<int>();
        // The text holds the same part, its equations after its heading.
        const size_t part = text.out.find("\nsub-model " + path + "  " + sub["id"].get<std::string>().substr(0, 5));
        ASSERT_NE(part, std::string::npos) << text.out;
        for (auto& e : sub["equations"]) {
            const std::string line = "] " + e["name"].get<std::string>() + ":  " + e["infix"].get<std::string>();
            EXPECT_NE(text.out.find(line, part), std::string::npos) << line;
        }
    }
    // The flash's variables are all unknowns of the solve, under the same paths.
    ASSERT_EQ(subModels.back()["path"], "PFLASH2(1)");
    for (auto& e : subModels.back()["equations"])
        for (auto& token : e["tokens"])
            if (const std::string t = token.get<std::string>(); t.rfind("var:", 0) == 0) {
                EXPECT_TRUE(report["solve"]["values"].contains(t.substr(4))) << t;
            }
    EXPECT_GT(subModels.back()["equation_count"].get<int>(), 0);
    EXPECT_EQ(sent, report["solve"]["equations"].get<int>());
    EXPECT_EQ(nlohmann::json::parse(Flowhost({"MATERIALSTREAM", "--json"}).out)["sub_models"], nlohmann::json::array());
}

// The assays and blends that a stream holds are bound to the stream's members of their references
// names before they are asked for anything, driven as sub-models: each sends its mass fraction
// statement for every component, and nothing is left unbound.
TEST(Driver, TheStreamsAssaysAndBlendsAreBound) {
    for (const char* type : {"MATERIALSTREAM", "POLYMERSTREAM"}) {
        SCOPED_TRACE(type);
        const Outcome o =
            Flowhost({type, "--components", "A,B,C", "--sub-models", "--set", "ASSAYBLEND=true", "--set",
                      "ASSAYNAMES=AS1", "--set", "BLENDNAMES=BL1", "--set", "FEEDCOMPS=A,AS1,BL1", "--json"});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        std::map<std::string, int> sent;
        for (auto& e : report["elements"]) sent[e["path"].get<std::string>()] = e["equation_count"].get<int>();
        EXPECT_EQ(sent["ASSAYS(\"AS1\")"], 3);
        EXPECT_EQ(sent["BLENDS(\"BL1\")"], 3);
        for (auto& note : report["notes"]) EXPECT_NE(note.get<std::string>().rfind("unbound:", 0), 0u) << note;
    }
}

// A faulty report is still printed in full; exit status 1 and one line on the error stream say
// why, with or without --solve. The help says what exit status 1 means.
TEST(Driver, AFaultyRunSaysWhyOnTheErrorStream) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"WORKSTREAM"}, {"WORKSTREAM", "--json"}, {"WORKSTREAM", "--solve"}}) {
        SCOPED_TRACE(args.back());
        const Outcome o = Flowhost(args, FAULTY_LIBRARY);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err,
                  "flowhost: WORKSTREAM: the run is faulty: 1 array element was looked up that did not exist, the "
                  "two equation passes differ (the report says more)\n");
        EXPECT_NE(o.out.find(args.back() == "--json" ? "\"missing_elements\":1" : "the two equation passes differ"),
                  std::string::npos)
            << o.out;
    }
    const Outcome help = Flowhost({"--help"});
    EXPECT_NE(help.out.find("1 when it is faulty"), std::string::npos) << help.out;
}

TEST(Driver, HelpAfterATypeShowsTheHelp) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome o = Flowhost({"WORKSTREAM", flag});
        EXPECT_EQ(o.exitCode, 0);
        EXPECT_EQ(o.out.rfind("usage: flowhost TYPE", 0), 0u) << o.out;
        EXPECT_EQ(o.err, "");
    }
}

// Output that cannot be written in full (a full disk, a pipe whose reader has gone) is a failure,
// said in one line with the reason, never a death by signal; a report larger than a pipe or a
// buffer holds fails in the midst. That line is all: a run whose report is faulty, or whose system
// to solve is not square, says nothing more of it, since its report did not reach the reader.
TEST(Driver, OutputThatCannotBeWrittenIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    struct Case {
        std::vector<std::string> args;
        std::string library = "";
    };
    const std::vector<Case> cases = {
        {{"WORKSTREAM"}},
        {{"WORKSTREAM", "--json"}},
        {{"--list"}},
        {{"--help"}},
        {{"--variable-type", "QX_TEMPERATURE"}},
        {{"--option-type", "QX_YESNO", "--json"}},
        {{"PROPS_FLASH4", "--components", "A,B"}},
        {{"PROPS_FLASH2", "--components", "A,B", "--solve"}},  // not square
        {{"WORKSTREAM"}, FAULTY_LIBRARY},
        {{"WORKSTREAM", "--solve"}, FAULTY_LIBRARY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + (c.library.empty() ? "" : " of the faulty library"));
        const Outcome o = Flowhost(c.args, c.library, "/dev/full");
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.err, "flowhost: cannot write the output: No space left on device\n");
        const Outcome closed = Flowhost(c.args, c.library, kClosedPipe);
        EXPECT_EQ(closed.exitCode, 2);
        EXPECT_EQ(closed.err, "flowhost: cannot write the output: Broken pipe\n");
    }
    const Outcome large =
        Flowhost({"MATERIALSTREAM", "--components", "A,B,C", "--sub-models", "--json"}, "", kClosedPipe);
    EXPECT_EQ(large.exitCode, 2);
    EXPECT_EQ(large.err.rfind("flowhost: cannot write the output", 0), 0u) << large.err;
    EXPECT_EQ(std::count(large.err.begin(), large.err.end(), '\n'), 1) << large.err;
}

// A run that cannot get its memory ends with one line and exit status 3, never an abort, and
// prints no report: a plug-flow rate model of 100,000 points (a reaction model at each), solved
// or not, a stream over 10,000 components and one of as many points as a set holds, under a cap
// that a small run fits in; and a report too
// large for the memory that its run fitted in.
TEST(Driver, ARunOutOfMemoryEndsWithOneLine) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    const rlim_t cap = rlim_t{96} << 20;
    Scratch scratch;
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "C" + std::to_string(i) + "\n";
    const std::vector<std::vector<std::string>> cases = {
        {"QEVPLUGRXNRATE", "--components", "A,B", "--set", "NPOINTS=100000"},
        {"QEVPLUGRXNRATE", "--components", "A,B", "--set", "NPOINTS=100000", "--solve"},
        {"MATERIALSTREAM", "--components", "@" + scratch.Write("many", many), "--json"},
        {"QEVPLUGRXNRATE", "--components", "A,B", "--set", "NPOINTS=1048576"},  // as many points as a set holds
    };
    for (auto& args : cases) {
        SCOPED_TRACE(args.back());
        const Outcome o = Flowhost(args, "", "", {cap});
        EXPECT_EQ(o.exitCode, 3);
        EXPECT_EQ(o.err, "flowhost: out of memory: the run cannot get the memory it needs\n");
        EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(Flowhost({"MATERIALSTREAM", "--components", "WATER,METHANE"}, "", "", {cap}).exitCode, 0);
    EXPECT_NE(Flowhost({"--help"}).out.find("3 when the run cannot get the memory it needs"), std::string::npos);

    // A run that fits under the cap and its report, made whole before it is written, does not
    // (the wide type of the faulty library, whose long id a report holds twice, the JSON escaped):
    // nothing goes out, with or without --solve.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"HEATSTREAM", "--json"}, {"HEATSTREAM", "--solve"}}) {
        SCOPED_TRACE(args.back());
        const Outcome o = Flowhost(args, FAULTY_LIBRARY, "", {rlim_t{120} << 20});
        EXPECT_EQ(o.exitCode, 3);
        EXPECT_EQ(o.err, "flowhost: out of memory: the run cannot get the memory it needs\n");
        EXPECT_EQ(o.out, "");
    }
}

// Too little address space to load the model library is a run without the memory it needs: one
// line and exit status 3, as any such run ends, for a run and for the list alike. The cap lets the
// driver itself start (its help, which loads no library, is checked to show under it) but not map
// the library's segments.
TEST(Driver, TooLittleMemoryToLoadTheLibraryEndsWithOneLine) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    const rlim_t cap = rlim_t{16} << 20;
    const Outcome help = Flowhost({"--help"}, "", "", {cap});
    if (help.exitCode != 0) GTEST_SKIP() << "the driver itself needs more than 16 MiB of address space here";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"WORKSTREAM"}, {"--list"}}) {
        SCOPED_TRACE(args.front());
        const Outcome o = Flowhost(args, "", "", {cap});
        EXPECT_EQ(o.exitCode, 3);
        EXPECT_EQ(o.err, "flowhost: out of memory: the run cannot get the memory it needs\n");
        EXPECT_EQ(o.out, "");
    }
    // A library that cannot be loaded for another reason is still refused as such.
    Scratch scratch;
    const std::string text = scratch.Write("text.so", "no library\n");
    const Outcome other = Flowhost({"WORKSTREAM"}, text, "", {cap});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("cannot load the library " + text), std::string::npos) << other.err;
}

// The limit that a sweep steps through.
enum class Swept { kAddressSpace, kData };

// Under any cap on the address space or on data that the driver starts under, the run of args ends
// with its whole output and exit status 0, or with the one out-of-memory line, exit status 3 and
// nothing on standard output: never with the loader's own line (it ends the process itself where
// it cannot allocate inside a load), nor with a library that lacks memory to load taken for a
// broken one, nor with a procedure taken for failed because its library could not be loaded; with
// oneProcess, with no process beside the driver's own too. The caps run from the least (16 MiB of
// address space, 1 MiB of data) to past the least cap that the run succeeds under in coarse steps,
// and in fine steps over the MiB below that cap, where the libraries are loaded.
void EndsWithItsOutputOrTheOneLineUnderAnyCap(const std::vector<std::string>& args, Swept swept = Swept::kAddressSpace,
                                              bool oneProcess = false) {
    constexpr rlim_t kKiB = 1024, kMiB = 1024 * kKiB, kFine = 16 * kKiB, kCoarse = 512 * kKiB;
    const rlim_t least = swept == Swept::kAddressSpace ? 16 * kMiB : kMiB;
    auto limits = [&](rlim_t cap) {
        return swept == Swept::kAddressSpace ? Limits{cap, 0, oneProcess} : Limits{0, cap, oneProcess};
    };
    if (Flowhost({"--help"}, "", "", limits(least)).exitCode != 0)
        GTEST_SKIP() << "the driver cannot start under " << least / kMiB << " MiB"
                     << (oneProcess ? " as a user of its own with one process" : "") << " here";
    const std::string kLine = "flowhost: out of memory: the run cannot get the memory it needs\n";
    const Outcome whole = Flowhost(args);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    std::map<rlim_t, bool> done;  // by cap: whether the run ended with its whole output
    auto run = [&](rlim_t cap) {
        if (auto known = done.find(cap); known != done.end()) return known->second;
        const Outcome o = Flowhost(args, "", "", limits(cap));
        const bool output = o.exitCode == 0 && o.out == whole.out && o.err.empty();
        EXPECT_TRUE(output || (o.exitCode == 3 && o.out.empty() && o.err == kLine))
            << "under " << cap / kKiB << " KiB: exit status " << o.exitCode << ", " << o.out.size()
            << " bytes of output, error stream: " << o.err;
        return done[cap] = output;
    };
    // The least cap, in fine steps, that the run succeeds under.
    rlim_t low = least, high = 256 * kMiB;
    ASSERT_FALSE(run(low));
    ASSERT_TRUE(run(high));
    while (high - low > kFine) {
        const rlim_t middle = low + (high - low) / 2 / kFine * kFine;
        (run(middle) ? high : low) = middle;
    }
    for (rlim_t cap = least; cap <= high + 2 * kMiB; cap += kCoarse) run(cap);
    for (rlim_t cap = high - kMiB; cap < high; cap += kFine) run(cap);
    const auto succeeded = std::count_if(done.begin(), done.end(), [](const auto& d) { return d.second; });
    EXPECT_GT(succeeded, 0);
    EXPECT_LT(succeeded, static_cast<std::ptrdiff_t>(done.size()));
}

// A solve whose procedures call the property library.
const std::vector<std::string> kFlashSolve = {"PROPS_FLASH2",
                                              "--components",
                                              "WATER,METHANE",
                                              "--option",
                                              "FLASHBASIS=Procedure",
                                              "--set",
                                              "T=25",
                                              "--set",
                                              "T.SPEC=4",
                                              "--set",
                                              "P=1",
                                              "--set",
                                              "P.SPEC=4",
                                              "--set",
                                              "Z(\"WATER\")=0.5",
                                              "--set",
                                              "Z(\"WATER\").SPEC=4",
                                              "--set",
                                              "Z(\"METHANE\")=0.5",
                                              "--set",
                                              "Z(\"METHANE\").SPEC=4",
                                              "--solve",
                                              "--json"};

TEST(Driver, APlainRunEndsWithItsOutputOrTheOneLineUnderAnyAddressSpaceCap) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    EndsWithItsOutputOrTheOneLineUnderAnyCap({"WORKSTREAM"});
}

TEST(Driver, ASolveEndsWithItsOutputOrTheOneLineUnderAnyAddressSpaceCap) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    EndsWithItsOutputOrTheOneLineUnderAnyCap(kFlashSolve);
}

// A data limit counts no reserved address space, but the writable pages of the libraries that
// the loads map: a load that it denies lacks memory, as a load that an address-space cap denies.
TEST(Driver, APlainRunEndsWithItsOutputOrTheOneLineUnderAnyDataLimit) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's allocator does not fit under a data limit";
    EndsWithItsOutputOrTheOneLineUnderAnyCap({"WORKSTREAM"}, Swept::kData);
}

// Where no process can be made beside the driver's own, the loads end as they end elsewhere.
TEST(Driver, ASolveEndsWithItsOutputOrTheOneLineUnderAnyAddressSpaceCapWithOneProcess) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    EndsWithItsOutputOrTheOneLineUnderAnyCap(kFlashSolve, Swept::kAddressSpace, true);
}

// A component file of more names than a set holds is refused as it is read: one line and exit
// status 2, at once and in little memory (under a cap that the libraries and the file's text fit
// in, though not the names made from it), wherever the name past the most lies on its line, for
// the run's components and for a named list; as many names as a set holds are taken.
TEST(Driver, AComponentFileOfMoreNamesThanASetHoldsIsRefusedAsItIsRead) {
    Scratch scratch;
    std::string names;
    for (int i = 0; i < (1 << 20); ++i) names += "C" + std::to_string(i) + "\n";
    const std::string full = scratch.Write("full", names);
    const std::string past = scratch.Write("past", names + "\n  \nEXTRA\n");  // blank lines hold none
    names.back() = ',';
    const std::string pastOnALine = scratch.Write("line", names + "EXTRA\n");
    const rlim_t cap = kAddressSanitizer ? 0 : rlim_t{64} << 20;
    const std::string most =
        ": more than 1048576 component names; a component list, as any set, holds at most 1048576\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"PROPS_FLASH2", "--components", "@" + past}, "flowhost: " + past + " line 1048579" + most},
        {{"PROPS_FLASH2", "--components", "@" + pastOnALine}, "flowhost: " + pastOnALine + " line 1048576" + most},
        {{"WORKSTREAM", "--component-list", "NC1=@" + past}, "flowhost: " + past + " line 1048579" + most},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(args.back());
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = Flowhost(args, "", "", {cap});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.err, line);
        EXPECT_EQ(o.out, "");
        EXPECT_LT(seconds, 10.0);  // well under a second; the run went on for minutes
    }
    // Taken: under the same cap the names themselves need more memory than the run gets.
    if (!kAddressSanitizer) {
        EXPECT_EQ(Flowhost({"PROPS_FLASH2", "--components", "@" + full}, "", "", {cap}).exitCode, 3);
    }
}

// A component file whose line never ends is refused as soon as its reading comes to a NUL byte or
// passes the longest name: one line and exit status 2, at once and in little memory, for endless
// NUL bytes and for an endless name, which a writer keeps giving through a pipe, and for a pipe
// whose writer gives a name one byte past the longest, or a NUL byte, and then falls silent
// without closing it (for longer than the refusal may take).
TEST(Driver, AComponentFileWhoseLineNeverEndsIsRefusedAsItIsRead) {
    Scratch scratch;
    struct Writers {
        std::vector<pid_t> pids;
        ~Writers() {
            for (const pid_t pid : pids) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } writers;
    // A pipe whose writer gives text, again and again or once and then nothing more.
    auto fifo = [&](const std::string& name, const std::string& text, bool again) {
        const std::string path = scratch.dir + "/" + name;
        if (mkfifo(path.c_str(), 0600) != 0) return std::string();
        const pid_t writer = fork();
        if (writer == 0) {
            const int fd = open(path.c_str(), O_WRONLY);
            while (fd >= 0 && write(fd, text.data(), text.size()) > 0 && again) {
            }
            if (!again) sleep(30);
            _exit(0);
        }
        if (writer < 0) return std::string();
        writers.pids.push_back(writer);
        return path;
    };
    const std::string endless = fifo("endless", std::string(65536, 'N'), true);
    const std::string silentLong = fifo("silent_long", std::string(41, 'N'), false);
    const std::string silentNul = fifo("silent_nul", std::string("A\0", 2), false);
    ASSERT_FALSE(endless.empty() || silentLong.empty() || silentNul.empty());
    const std::string nul = " line 1: a component name holds a NUL byte (names are texts without one)";
    const std::string tooLong = " line 1: the component name \"" + std::string(40, 'N') +
                                "...\" is longer than 40 bytes, the most that a name holds (the property procedures "
                                "read a name from a text field of 40 bytes)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "/dev/zero" + nul},
        {endless, endless + tooLong},
        {silentLong, silentLong + tooLong},
        {silentNul, silentNul + nul},
    };
    const rlim_t cap = kAddressSanitizer ? 0 : rlim_t{64} << 20;
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(file);
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = Flowhost({"WORKSTREAM", "--components", "@" + file}, "", "", {cap});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.err, "flowhost: " + line + "\n");
        EXPECT_EQ(o.out, "");
        EXPECT_LT(seconds, 10.0);  // well under a second
    }
}

// Time data whose times the user gives so that a time its statements read holds no data point
// (none at 0, at the last time, or a step after a point): the statements that need one are
// skipped, and no element is looked up that the data points do not hold.
TEST(Driver, TimeDataReadsOnlyTheDataPointsItHolds) {
    const std::vector<std::vector<std::string>> cases = {
        {"--set", "TIMESET=1\":4\""},
        {"--set", "NPTS=0"},
        {"--set", "TIMESET2=5"},
        {"--set", "NPTS=3", "--set", "TIMESET=0,36"},
        {"--set", "MODE=Step", "--set", "TIMESET=1"},
        {"--set", "ACTIVE=Off", "--set", "TIMESET=1"},
    };
    for (auto args : cases) {
        args.insert(args.begin(), "TIMEDATA");
        args.push_back("--json");
        const Outcome o = Flowhost(args);
        EXPECT_EQ(o.exitCode, 0) << args[2] << ": " << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        EXPECT_EQ(report["missing_elements"], 0) << args[2];
        for (auto& note : report["notes"]) EXPECT_NE(note.get<std::string>().rfind("missing:", 0), 0u) << note;
    }
    // Consistent times still send the output's equation.
    const Outcome o = Flowhost({"TIMEDATA", "--set", "NPTS=3", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(nlohmann::json::parse(o.out)["equation_count"], 4);
}

// An integer set given by the user is an integer set: its arrays' integer elements exist.
TEST(Driver, IntegerSetsTakeIntegers) {
    const Outcome time = Flowhost({"TIMEDATA", "--set", "TIMESET=0"});
    EXPECT_EQ(time.exitCode, 0) << time.out;
    EXPECT_EQ(time.out.find("did not exist"), std::string::npos) << time.out;
    const Outcome chemistry = Flowhost({"CHEMISTRY", "--components", "A,B", "--set", "NRXN=1\":2\""});
    EXPECT_EQ(chemistry.exitCode, 0) << chemistry.out;
    EXPECT_NE(chemistry.out.find("NRXN := {1, 2}  [set]"), std::string::npos) << chemistry.out;
    EXPECT_NE(chemistry.out.find("STOIC(2,\"B\") := 0"), std::string::npos) << chemistry.out;
}

TEST(Driver, AValueTheUserSetShowsAsTheUsers) {
    const Outcome text = Flowhost({"PROPS_FLASH2", "--option", "FLASHBASIS=SmoothEquation"});
    EXPECT_NE(text.out.find("  11  FLASHBASIS := SmoothEquation  [text]  1 0  (kept the user's value (the library's: "
                            "Equation))\n"),
              std::string::npos)
        << text.out;
    const Outcome json = Flowhost({"WORKSTREAM", "--set", "SPEED=100", "--json"});
    EXPECT_NE(
        json.out.find("{\"ordinal\":1,\"target\":\"SPEED\",\"kind\":\"integer\",\"value\":\"100\",\"a\":1,\"b\":0,"
                      "\"note\":\"kept the user's value (the library's: 3600)\"}"),
        std::string::npos)
        << json.out;
}

// The material stream makes its specified fractions' elements in its assignments, emptying and
// filling their index set on every run: a value given for one (its key in any case) is held until
// the element is made, and kept as the user's through the remaking.
TEST(Driver, SetReachesAnElementThatTheAssignmentsMake) {
    const Outcome o = Flowhost({"MATERIALSTREAM", "--components", "WATER,METHANE", "--set", "ZR(\"water\")=0.7",
                                "--set", "ZR(\"WATER\").SPEC=4"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("ZR(\"WATER\") := 0.7  [real]  1 0  (kept the user's value (the library's: 0.5))\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("ZR(\"METHANE\") := 0.5  [real]  1 0\n"), std::string::npos) << o.out;
}

TEST(Driver, JsonStaysValidForTextThatIsNotUtf8) {
    const Outcome o = Flowhost({"PROPS_FLASH2", "--components", "A\xff,\xc3\xa9", "--json"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);  // throws on JSON that is not valid
    std::vector<std::string> targets;
    for (auto& a : report["assignments"]) targets.push_back(a["target"]);
    // The byte that is not UTF-8 reads as the character of its number (U+00FF); valid UTF-8 stays.
    EXPECT_NE(std::find(targets.begin(), targets.end(), "X(\"A\xc3\xbf\")"), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "X(\"\xc3\xa9\")"), targets.end());
    EXPECT_EQ(o.out.find('\xff'), std::string::npos);
}

// A structure that cannot be made, or a value that names nothing in it, is one line and exit 2.
TEST(Driver, RefusesAStructureOfAnUnknownTypeOrNameWithOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--structure", "NOPE:CFG"},
        {"--structure", "WORKSTREAM:CFG"},  // not a structure type
        {"--structure", "QEVRXNCFG"},
        {"--structure", "QEVRXNCFG:"},
        {"--structure", "QEVRXNCFG:CFG", "--structure", "CHEMISTRY:cfg"},
        {"--structure", "QEVRXNCFG:CFG", "--set", "CFG.NOPE=1"},
        {"--structure", "QEVRXNCFG:CFG", "--set", "OTHER.NCLS=1"},
        // Names that NAME.MEMBER would not reach: a dot, a member of the type, the bound holder.
        {"--structure", "QEVRXNCFG:A.B"},
        {"--structure", "QEVRXNCFG:t"},
        {"--bind", "--structure", "QEVRXNCFG:Holder"},
    };
    for (auto args : cases) {
        args.insert(args.begin(), "QEVRXNCFGMODEL");
        const Outcome o = Flowhost(args);
        std::string line;
        for (auto& a : args) line += a + " ";
        EXPECT_EQ(o.exitCode, 2) << line;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << line << o.err;
        EXPECT_TRUE(o.out.empty()) << line;
    }
}

// A structure reference that the user gives a name that names no structure of its type reads a
// dummy, as the host does; the report says so in one note, whether or not the type read it.
TEST(Driver, AStructureNameThatNamesNothingIsNoted) {
    const std::string none =
        "unbound: IRXNCFG NOPE (no structure of the flowsheet has that name; the type reads a dummy)";
    const std::string other =
        "unbound: IRXNCFG C (the structure of that name is not of the reference's type; the type reads a dummy)";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"POWERLAWRXNRATE", "--set", "IRXNCFG=NOPE"}, none},  // a type that does not read it
        {{"QEVRXNCFGMODEL", "--set", "IRXNCFG=NOPE"}, none},
        {{"QEVRXNDISTUNION", "--bind", "--set", "IRXNCFG=NOPE"}, none},
        {{"CALCDHRXN", "--structure", "QEVRXNCFG:CFG", "--set", "IRXNCFG=NOPE"}, none},
        {{"CALCDHRXN", "--structure", "CHEMISTRY:C", "--set", "IRXNCFG=C"}, other},
        {{"CALCDHRXN", "--structure", "QEVRXNCFG:CFG", "--set", "IRXNCFG=cfg"}, ""},  // case is ignored
        {{"CALCDHRXN", "--set", "IRXNCFG="}, ""},                                     // no name given
    };
    for (auto [args, note] : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        args.push_back("--json");
        const Outcome o = Flowhost(args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        std::vector<std::string> dummies;
        for (auto& n : report["notes"])
            if (n.get<std::string>().find("reads a dummy") != std::string::npos) dummies.push_back(n);
        EXPECT_EQ(dummies, note.empty() ? std::vector<std::string>{} : std::vector<std::string>{note});
    }
}

// Each note once, however many rounds and reads give it, and a plain note with one "note: ".
TEST(Driver, EachNoteOnce) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"PROPS_EFLASH", "--components", "A,B", "--set", "CHEMISTRYNAME=NOPE"}, "note: unbound: CHEM NOPE\n"},
        {{"MATERIALSTREAM", "--components", "A,B", "--sub-models", "--set", "chemistryname=NOPE"},
         "note: unbound: chemistryname NOPE (no structure of the flowsheet has that name; the type reads a dummy)\n"},
    };
    for (auto& [args, note] : cases) {
        SCOPED_TRACE(args[0]);
        const Outcome o = Flowhost(args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.out.find(note), std::string::npos) << o.out;
        std::set<std::string> seen;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("note: ", 0) != 0) continue;
            EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
            EXPECT_NE(line.rfind("note: note:", 0), 0u) << line;
            // The reference's own read says no more than the note above.
            EXPECT_NE(line, "note: unbound: CHEMISTRYNAME NOPE");
            EXPECT_NE(line, "note: unbound: chemistryname NOPE");
        }
    }
}

// Bound, a model on its holder's variables sends its statements, and --set reaches the holder's
// members by the reference's name and as HOLDER.NAME.
TEST(Driver, BindGivesTheReferencesAHolderThatSetReaches) {
    const Outcome unbound = Flowhost({"PROPS_FLASH2_EXT", "--components", "A,B", "--json"});
    const Outcome bound = Flowhost({"PROPS_FLASH2_EXT", "--components", "A,B", "--bind", "--set", "T.LOWER=5", "--set",
                                    "HOLDER.P.UPPER=7", "--json"});
    ASSERT_EQ(bound.exitCode, 0) << bound.err;
    const nlohmann::json off = nlohmann::json::parse(unbound.out), on = nlohmann::json::parse(bound.out);
    EXPECT_LT(off["equations"].size(), on["equations"].size());  // unbound, only what reads no reference
    EXPECT_TRUE(on["notes"].empty()) << on["notes"];
    std::vector<std::string> kept;
    for (auto& a : on["assignments"])
        if (a.contains("note")) kept.push_back(a["target"].get<std::string>() + "=" + a["value"].get<std::string>());
    EXPECT_EQ(kept, (std::vector<std::string>{"T.LOWER=5", "P.UPPER=7"}));
}

// Bound, the stream sensor with every property asked for, its phase properties and a polymer
// stream sends the statements of every group, those on its holder's flows and fractions too.
TEST(Driver, TheStreamSensorBoundShowsAllItsGroups) {
    const std::vector<std::string> args = {
        "STRMSENSOR",
        "--components",
        "A,B",
        "--set",
        "PROPERTYLIST=ASTM D1160 Temperature,ASTM D86 Temperature,Cetane Number,Cumulative flows,Low Heating "
        "Values,pH,Reid Vapor Pressure,Specific Gravity (60/60 F),True Composition,Watson UOP K-factor",
        "--set",
        "CALCPHASEPROPS=Yes",
        "--set",
        "POLYMER_IN_STREAM=Yes",
        "--json"};
    auto groups = [](const Outcome& o) {
        std::set<int> out;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        for (auto& e : report["equations"]) out.insert(e["group"].get<int>());
        return out;
    };
    std::vector<std::string> bound = args;
    bound.push_back("--bind");
    const Outcome on = Flowhost(bound);
    ASSERT_EQ(on.exitCode, 0) << on.err;
    std::set<int> all = {1, 2};
    for (int g = 29; g <= 42; ++g) all.insert(g);
    for (int g = 81; g <= 92; ++g) all.insert(g);
    EXPECT_EQ(groups(on), all);
    const std::set<int> unbound = groups(Flowhost(args));
    EXPECT_EQ(unbound.count(2) + unbound.count(90), 0u);  // the statements on the stream's flows
}

// Bound without a structure of the user's, the electrolyte flash reads a default chemistry.
TEST(Driver, BindGivesAStructureReferenceADefaultStructure) {
    const Outcome unbound = Flowhost({"PROPS_EFLASH", "--json"});
    const Outcome bound = Flowhost({"PROPS_EFLASH", "--bind", "--json"});
    ASSERT_EQ(bound.exitCode, 0) << bound.err;
    const nlohmann::json off = nlohmann::json::parse(unbound.out), on = nlohmann::json::parse(bound.out);
    EXPECT_GT(on["equations"].size(), off["equations"].size());
    EXPECT_TRUE(on["notes"].empty()) << on["notes"];
}

// The electrolyte flash's local reactions of the user's that the chemistry does not hold have no
// elements in the flash's reaction-indexed arrays: they add no statement and no term.
TEST(Driver, TheElectrolyteFlashPassesOverReactionsOutsideItsChemistry) {
    for (const char* type : {"PROPS_EFLASH", "PROPS_EFLASH_EXT"})
        for (const char* set : {"NRXN=0\":5\"", "NSRXN=0\":5\"", "NSRXN=-3\":-1\""}) {
            const Outcome o = Flowhost({type, "--components", "A", "--bind", "--set", set, "--json"});
            ASSERT_EQ(o.exitCode, 0) << type << " " << set << ": " << o.err;
            const nlohmann::json report = nlohmann::json::parse(o.out);
            EXPECT_EQ(report["missing_elements"], 0) << type << " " << set;
            EXPECT_TRUE(report["twin"].get<bool>()) << type << " " << set;
        }
}

// Bound, the reaction types read a default configuration of one reaction of their rate-law class
// (one of each class above the rate laws) and send the statements that need it; the holder's
// indices name its first reaction.
TEST(Driver, BindGivesTheReactionTypesADefaultConfiguration) {
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"POWERLAWRXNRATE", 10}, {"LHHWRXNRATE", 15},    {"GLHHWRXNRATE", 10},     {"EQUILRXNRATE", 6},
        {"CUSTOMRXNRATE", 2},    {"CALCKEQ", 1},         {"CALCDHRXN", 14},        {"QEVRXNMODEL", 6},
        {"QEVRXNRATE", 23},      {"QEVPLUGRXNRATE", 23}, {"QEVRXNRATECUSTOM", 23}, {"QEVPLUGRXNRATECUSTOM", 23},
    };
    for (auto& [type, equations] : cases) {
        const Outcome o = Flowhost({type, "--bind", "--json"});
        ASSERT_EQ(o.exitCode, 0) << type << ": " << o.err;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        EXPECT_EQ(report["equation_count"], equations) << type;
        EXPECT_TRUE(report["twin"].get<bool>()) << type;
        EXPECT_EQ(report["missing_elements"], 0) << type;
    }
    // The reaction model distributes the five reactions to a law of each class, each of which sends
    // equations, and the generalised class's adsorption terms to its class-level union.
    const Outcome o = Flowhost({"QEVRXNMODEL", "--bind", "--sub-models", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);
    std::map<std::string, int> sent;
    for (auto& e : report["elements"]) sent[e["path"].get<std::string>()] = e["equation_count"].get<int>();
    for (const char* law : {"RXNDIST(\"R1\").POWERLAW(1)", "RXNDIST(\"R2\").LHHW(1)", "RXNDIST(\"R3\").GLHHW(1)",
                            "RXNDIST(\"R4\").EQUIL(1)", "RXNDIST(\"R5\").CUSTOM(1)", "CLSDIST(3).GLHHW(1)"})
        EXPECT_GT(sent[law], 0) << law;
}

// A rate model with replaceable sub-models sends the equations of its fixed twin, at any number of
// components: the elements of its configuration-model and reaction-model arrays, which stand behind
// replaceable members, hold the model's component list, so that the links over the components
// (molar weights, mole fractions, rates) are sent. Only the order of two statements differs.
TEST(Driver, TheCustomRateModelsSendWhatTheirFixedTwinsSend) {
    auto equations = [](const std::string& type, const std::string& components) {
        const Outcome o = Flowhost({type, "--components", components, "--bind", "--json"});
        EXPECT_EQ(o.exitCode, 0) << type << ": " << o.err;
        std::vector<std::string> infix;
        if (o.exitCode != 0) return infix;
        const nlohmann::json report = nlohmann::json::parse(o.out);
        for (auto& e : report["equations"]) infix.push_back(e["infix"].get<std::string>());
        std::sort(infix.begin(), infix.end());
        return infix;
    };
    for (const char* components : {"A,B,C", "A,B,C,D,E"})
        for (auto [custom, fixed] :
             {std::pair{"QEVRXNRATECUSTOM", "QEVRXNRATE"}, std::pair{"QEVPLUGRXNRATECUSTOM", "QEVPLUGRXNRATE"}}) {
            SCOPED_TRACE(std::string(custom) + " at " + components);
            const std::vector<std::string> own = equations(custom, components);
            EXPECT_EQ(own, equations(fixed, components));
            EXPECT_NE(std::find(own.begin(), own.end(), "(IRXNCFGMODEL(1).MWS(\"C\") - MWS(\"C\"))"), own.end())
                << ::testing::PrintToString(own);
        }
}

// Bound, alone and with its sub-models, no reaction type looks up an element that its array does
// not hold at any point of the sequence, while the tree settles too: a statement that needs one is
// skipped until the host has sized the array. Nor does it read through a reference left unbound:
// a sub-model is bound before its first call, however deep it is made.
TEST(Driver, TheReactionTypesBoundLookUpNoMissingElementNorUnboundReference) {
    const std::vector<std::string> types = {
        "QEVRXNATTRDEF",    "RXNCLSDEFSTRUCT",     "CSTOICHPARAM",    "QEVRXNBASECFG",    "POWERLAWRXNPARAM",
        "GLHHWRXNPARAM",    "GLHHWCLSPARAM",       "ADSPARAM",        "LHHWRXNPARAM",     "EQUILRXNPARAM",
        "EQUILCLSPARAM",    "CUSTOMVARSTRUCT",     "CUSTOMRXNPARAM",  "QEVRXNPARAMUNION", "QEVCLSPARAMUNION",
        "QEVRXNCFG",        "QEVRXNBASECFGMODEL",  "CALCDHRXN",       "QEVRXNCFGMODEL",   "MF2CONC",
        "POWERLAWRXNRATE",  "LHHWRXNRATE",         "CALCKEQ",         "EQUILRXNRATE",     "GLHHWCLSDIST",
        "QEVCLSDISTUNION",  "GLHHWRXNRATE",        "CUSTOMRXNRATE",   "QEVRXNBASEMODEL",  "QEVRXNMODEL",
        "CALCCONC",         "QEVRXNCONTAINER",     "QEVRXNDISTUNION", "QEVRXNRATE",       "QEVPLUGRXNRATE",
        "QEVRXNRATECUSTOM", "QEVPLUGRXNRATECUSTOM"};
    // Under the address sanitizer every third run, each type in turn with and without its sub-models.
    const size_t stride = flowtest::SanitizerStride(3);
    size_t count = 0;
    for (const std::string& type : types)
        for (const bool subModels : {false, true}) {
            if (count++ % stride != 0) continue;
            std::vector<std::string> args = {type, "--bind", "--json"};
            if (subModels) args.push_back("--sub-models");
            const Outcome o = Flowhost(args);
            ASSERT_EQ(o.exitCode, 0) << type << ": " << o.err;
            const nlohmann::json report = nlohmann::json::parse(o.out);
            std::vector<std::string> flagged;
            for (auto& note : report["notes"])
                for (const char* kind : {"missing:", "unbound:"})
                    if (note.get<std::string>().rfind(kind, 0) == 0) flagged.push_back(note.get<std::string>());
            EXPECT_TRUE(flagged.empty()) << type << (subModels ? " with its sub-models" : "") << ": "
                                         << ::testing::PrintToString(flagged);
            EXPECT_EQ(report["missing_elements"], 0) << type;
        }
    // Active components of the user's that leave out a species of the reaction (A + B -> C): its
    // concentration in the user's units does not exist, and its factor is passed over.
    for (const char* type : {"POWERLAWRXNRATE", "LHHWRXNRATE", "GLHHWRXNRATE"})
        for (const char* active : {"ACTIVECOMPS=A", "ACTIVECOMPS="}) {
            const Outcome o = Flowhost({type, "--bind", "--set", active, "--json"});
            EXPECT_EQ(o.exitCode, 0) << type << " " << active << ": " << o.err;
            EXPECT_EQ(nlohmann::json::parse(o.out)["missing_elements"], 0) << type << " " << active;
        }
    // The plug-flow rate model's points given by the user (more than its default of one): the
    // rate laws below it are sized before their reaction is reached, and send no factor or driving
    // force over a component whose factor they do not hold yet.
    {
        const Outcome o = Flowhost({"QEVPLUGRXNRATE", "--bind", "--sub-models", "--set", "NPOINTS=2", "--json"});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(nlohmann::json::parse(o.out)["missing_elements"], 0);
    }
    // A configuration of the user's whose stoichiometry is not given and whose second reaction
    // names a species outside the component list: the heat-of-reaction statements that need such
    // a coefficient or fraction are skipped, the others sent.
    const Outcome o = Flowhost({"CALCDHRXN", "--components", "A,B,C", "--bind", "--structure", "QEVRXNCFG:U", "--set",
                                "IRXNCFG=U", "--set", "U.RXNSET=R1,R2", "--set", "U.RXNPARAM(\"R1\").REACTANTS=A,B",
                                "--set", "U.RXNPARAM(\"R1\").PRODUCTS=C", "--set", "U.RXNPARAM(\"R2\").REACTANTS=A,E",
                                "--set", "U.RXNPARAM(\"R2\").PRODUCTS=C", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);
    EXPECT_EQ(report["missing_elements"], 0);
    EXPECT_GT(report["equation_count"], 0);
    for (auto& note : report["notes"]) EXPECT_NE(note.get<std::string>().rfind("missing:", 0), 0u) << note;
}

// The configuration's heat choice, on and off, for every reaction type bound, alone and with its
// sub-models: off, the configuration model's own assignments release its heat-of-reaction model,
// which the host then never reaches again (the sanitizer build runs this too).
TEST(Driver, TheReactionTypesRunTheHeatChoiceBothWays) {
    const std::vector<std::string> types = {
        "CALCDHRXN",       "QEVRXNCFGMODEL", "POWERLAWRXNRATE",  "LHHWRXNRATE",
        "GLHHWRXNRATE",    "EQUILRXNRATE",   "CUSTOMRXNRATE",    "CALCKEQ",
        "QEVCLSDISTUNION", "CALCCONC",       "QEVRXNDISTUNION",  "QEVRXNMODEL",
        "QEVRXNRATE",      "QEVPLUGRXNRATE", "QEVRXNRATECUSTOM", "QEVPLUGRXNRATECUSTOM"};
    // Under the address sanitizer every third run (three is prime to the four runs of a type).
    const size_t stride = flowtest::SanitizerStride(3);
    size_t count = 0;
    for (const std::string& type : types)
        for (const char* heat : {"Yes", "No"})
            for (const bool subModels : {false, true}) {
                if (count++ % stride != 0) continue;
                SCOPED_TRACE(type + " " + heat + (subModels ? " with its sub-models" : ""));
                std::vector<std::string> args = {
                    type,          "--components",  "A,B",   "--bind",
                    "--structure", "QEVRXNCFG:CFG", "--set", std::string("CFG.CALCHEATOFREACTION=") + heat,
                    "--set",       "IRXNCFG=CFG",   "--json"};
                if (subModels) args.push_back("--sub-models");
                const Outcome o = Flowhost(args);
                ASSERT_EQ(o.exitCode, 0) << o.err;
                const nlohmann::json report = nlohmann::json::parse(o.out);
                EXPECT_TRUE(report["twin"].get<bool>());
                EXPECT_EQ(report["allocations_live"], 0);
            }
}

// The concentration calculation bound sends its three statements for each concentration type: the
// holder's per-phase arrays are shaped as the reaction model's.
TEST(Driver, TheConcentrationCalculationBoundSendsEveryStatement) {
    const Outcome o = Flowhost({"CALCCONC", "--components", "A,B", "--bind", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);
    std::vector<std::string> names;
    for (auto& e : report["equations"]) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"QX_Eqn1", "QX_Eqn2", "QX_Eqn2", "QX_Eqn2", "QX_Eqn3"}));
    EXPECT_TRUE(report["notes"].empty()) << report["notes"];
    // A concentration type of a phase that the reaction model does not hold: its statements read an
    // element made on demand, and the report says so.
    const Outcome other =
        Flowhost({"CALCCONC", "--components", "A,B", "--bind", "--set", "CFG.ACTIVECONCTYPE(1,1)=Liquid", "--json"});
    EXPECT_EQ(other.exitCode, 1);
    const nlohmann::json faulty = nlohmann::json::parse(other.out);
    bool noted = false;
    for (auto& n : faulty["notes"]) noted = noted || n.get<std::string>().rfind("missing: MW", 0) == 0;
    EXPECT_TRUE(noted) << faulty["notes"];
}

// A structure reference below the container that the user names after a second structure reads
// that structure, with no note that it reads a dummy.
TEST(Driver, AStructureNamedBelowTheContainerIsNotNotedUnbound) {
    const Outcome o =
        Flowhost({"QEVRXNRATE", "--components", "A,B", "--bind", "--structure", "QEVRXNCFG:CFG", "--structure",
                  "QEVRXNCFG:CFG2", "--set", "IRXNCFG=CFG", "--set", "IRXNCFGMODEL(1).IRXNCFG=CFG2", "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);
    for (auto& n : report["notes"]) EXPECT_EQ(n.get<std::string>().find("reads a dummy"), std::string::npos) << n;
}

// A rate law bound to a holder that lacks an element its statements read (a configuration model,
// class or concentration type that the holder does not hold) skips those statements and says so
// once; bound as it comes, it skips nothing.
TEST(Driver, AStatementSkippedForAMissingElementOfTheHolderIsNoted) {
    const std::vector<std::vector<std::string>> cases = {
        {"POWERLAWRXNRATE", "ICFG=2", "IRXNCFGMODEL(2)"},
        {"LHHWRXNRATE", "ICFG=2", "IRXNCFGMODEL(2)"},
        {"GLHHWRXNRATE", "ICLS=2", "CLSDIST(2)"},
        {"POWERLAWRXNRATE", "IRXNCONCTYPE=3", "DRVFORCE(3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        auto skipped = [](const nlohmann::json& report) {
            std::vector<std::string> out;
            for (auto& n : report["notes"])
                if (n.get<std::string>().rfind("skipped: ", 0) == 0) out.push_back(n);
            return out;
        };
        const Outcome plain = Flowhost({c[0], "--components", "A,B", "--bind", "--json"});
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_TRUE(skipped(nlohmann::json::parse(plain.out)).empty());
        const Outcome o = Flowhost({c[0], "--components", "A,B", "--bind", "--set", c[1], "--json"});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(
            skipped(nlohmann::json::parse(o.out)),
            std::vector<std::string>{"skipped: " + c[2] + " is not held; the statements that read it are not sent"});
    }
}

// The one-point and the plug-flow rate models with their conditions fixed, over one first-order
// reaction A -> B with K = 2, heats of reaction off and on, solve square to the power law's rate:
// 2 x 0.3 per second, in kmol per hour. The plug-flow model's conditions are arrays over its
// points, one point here. Their reaction models (a plain member, an array element) are driven with
// the rest of their sub-models. The custom models, their replaceable sub-models given the fixed
// models' types by name, solve to the same rate: their reaction model reads the replaceable array
// of configuration models through its own reference, an array of another class.
TEST(Driver, TheRateModelsSolveToThePowerLawsRate) {
    struct Case {
        const char* type;
        const char* point;  // the model's own index of its one point: "" or ",1"
        const char* model;  // its reaction model
        bool custom;        // its sub-models' types named by the user
    };
    for (const Case& c :
         {Case{"QEVRXNRATE", "", "IRXNMODEL", false}, Case{"QEVPLUGRXNRATE", ",1", "IRXNMODEL(1)", false},
          Case{"QEVRXNRATECUSTOM", "", "IRXNMODEL", true}, Case{"QEVPLUGRXNRATECUSTOM", ",1", "IRXNMODEL(1)", true}})
        for (const char* heats : {"No", "Yes"}) {
            SCOPED_TRACE(std::string(c.type) + " heats of reaction " + heats);
            std::vector<std::string> args = {c.type,         "--components", "A,B",          "--bind",
                                             "--sub-models", "--structure",  "QEVRXNCFG:CFG"};
            const std::string r = "CFG.RXNPARAM(\"R1\").";
            const std::string point = c.point;
            const std::string scalar = point.empty() ? "" : "(" + point.substr(1) + ")";
            for (const std::string& value : std::vector<std::string>{"CFG.RXNSET=R1",
                                                                     "CFG.NCLS=1",
                                                                     "CFG.ACTIVECLS(1)=PowerLaw",
                                                                     "CFG.RXNLIST(1)=R1",
                                                                     "CFG.RXNCLS(\"R1\",1)=1",
                                                                     "CFG.RXNCLS(\"R1\",2)=1",
                                                                     r + "PHASE=Vapor",
                                                                     r + "REACTANTS=A",
                                                                     r + "PRODUCTS=B",
                                                                     r + "ACTIVECOMPS=A",
                                                                     r + "EXPONENT(\"A\")=1",
                                                                     r + "KMETHOD=Standard",
                                                                     r + "PRE_EXP=2",
                                                                     r + "ACT_ENERGY=0",
                                                                     "CFG.CSTOICH(\"Vapor\",\"A\").ACTIVERXN=R1",
                                                                     "CFG.CSTOICH(\"Vapor\",\"B\").ACTIVERXN=R1",
                                                                     "CFG.CSTOICH(\"Vapor\",\"A\").COEF(\"R1\")=-1",
                                                                     "CFG.CSTOICH(\"Vapor\",\"B\").COEF(\"R1\")=1",
                                                                     "CFG.NCONCTYPE=1",
                                                                     "CFG.ACTIVECONCTYPE(1,1)=Vapor",
                                                                     "CFG.ACTIVECONCTYPE(1,2)=Mole fraction",
                                                                     "CFG.CLSCONCTYPE(1)=1",
                                                                     "CFG.RXNCONCTYPE(\"R1\")=1",
                                                                     std::string("CFG.CALCHEATOFREACTION=") + heats,
                                                                     "IRXNCFG=CFG",
                                                                     "T" + scalar + ".SPEC=4",
                                                                     "P" + scalar + ".SPEC=4",
                                                                     "Z(\"A\"" + point + ")=0.3",
                                                                     "Z(\"A\"" + point + ").SPEC=4",
                                                                     "Z(\"B\"" + point + ")=0.7",
                                                                     "Z(\"B\"" + point + ").SPEC=4"})
                args.insert(args.end(), {"--set", value});
            if (c.custom)
                args.insert(args.end(), {"--set", "IRXNMODEL=QEVRXNMODEL", "--set", "IRXNCFGMODEL=QEVRXNCFGMODEL"});
            args.push_back("--solve");
            const Outcome o = Flowhost(args);
            ASSERT_EQ(o.exitCode, 0) << o.err;
            EXPECT_NE(o.out.find("converged"), std::string::npos);
            auto value = [&](const std::string& name) {
                const size_t at = o.out.find("\n  " + name + " = ");
                return at == std::string::npos ? -1.0 : std::stod(o.out.substr(at + name.size() + 6));
            };
            const std::string model = c.model;
            EXPECT_NEAR(value(model + ".RATE(\"R1\")"), 2 * 0.3 * 3600, 1e-6);
            EXPECT_NEAR(value(model + ".COMPRATE(\"Vapor\",\"A\")"), -2 * 0.3 * 3600, 1e-6);
            EXPECT_NEAR(value("RATE(\"B\"" + point + ")"), 2 * 0.3 * 3600, 1e-6);
            // With heats on, the heat-of-reaction model's enthalpies of the stoichiometric
            // mixtures take part (A and B alike: no heat of reaction).
            const bool heatsSent = o.out.find("CALCDHRXN(1).HREAC(\"R1\") = ") != std::string::npos;
            EXPECT_EQ(heatsSent, std::string(heats) == "Yes");
        }
}

// A replaceable member's text names the type of its object (of its elements, for an array). What
// cannot be used is refused with one line and no report: a name no type has, a type that does not
// derive from the member's, and a reaction model chosen while the configuration models stay of the
// base type, which that model's reference would read as the derived type.
TEST(Driver, AReplaceableMembersTypeIsUsedOnlyWhereItIsReadSoundly) {
    struct Case {
        const char* type;
        const char* set;
        std::string line;
    };
    const std::string base = "does not derive from the member's type Model ";
    for (const Case& c : std::vector<Case>{
             {"QEVRXNRATECUSTOM", "IRXNMODEL=NOSUCH", "IRXNMODEL: NOSUCH is not an exported type"},
             {"QEVRXNRATECUSTOM", "IRXNMODEL=MATERIALSTREAM", "IRXNMODEL: MATERIALSTREAM " + base + "QEVRXNBASEMODEL"},
             {"QEVPLUGRXNRATECUSTOM", "IRXNCFGMODEL=QEVRXNMODEL",
              "IRXNCFGMODEL: QEVRXNMODEL " + base + "QEVRXNBASECFGMODEL"},
             {"QEVRXNRATECUSTOM", "IRXNMODEL=QEVRXNMODEL",
              "IRXNMODEL.IRXNCFGMODEL: not bound: its elements are Model QEVRXNBASECFGMODEL V8.0 where Model "
              "QEVRXNCFGMODEL V8.0 are read"},
             {"QEVPLUGRXNRATECUSTOM", "IRXNMODEL=QEVRXNMODEL",
              "IRXNMODEL(1).IRXNCFGMODEL: not bound: its elements are Model QEVRXNBASECFGMODEL V8.0"},
             // An empty name names no type; an element of a replaceable array, or a subscript of a
             // replaceable member that holds no array, is told what the member takes.
             {"QEVRXNRATECUSTOM", "IRXNMODEL=", "IRXNMODEL: an empty type name"},
             {"QEVPLUGRXNRATECUSTOM", "IRXNCFGMODEL=", "IRXNCFGMODEL: an empty type name"},
             {"QEVPLUGRXNRATECUSTOM", "IRXNMODEL(2)=QEVRXNMODEL",
              "\"IRXNMODEL(2)\" takes no value: the replaceable array IRXNMODEL names the type of all its elements at "
              "once (IRXNMODEL=TYPE), and IRXNMODEL(2).MEMBER reaches a member of one element"},
             {"QEVPLUGRXNRATECUSTOM", "IRXNMODEL(1)=QEVRXNMODEL", "\"IRXNMODEL(1)\" takes no value"},
             {"QEVRXNRATECUSTOM", "IRXNMODEL(1).T=400",
              "\"IRXNMODEL\" is a replaceable member whose object is no array: IRXNMODEL=TYPE names the object's "
              "type, and IRXNMODEL.MEMBER reaches a member of the object"},
         }) {
        SCOPED_TRACE(std::string(c.type) + " " + c.set);
        const Outcome o = Flowhost({c.type, "--components", "A,B", "--bind", "--sub-models", "--set", c.set});
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(std::string(c.type) + ": " + c.line), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

// A configuration of many reactions given value by value: its run time grows with the number of
// values, not with their square (the structures once settled after every value).
TEST(Driver, AConfigurationGivenValueByValueRunsInTime) {
    const int reactions = 200;
    std::string set;
    std::vector<std::string> args = {"QEVRXNCFGMODEL", "--components", "A,B,C", "--structure", "QEVRXNCFG:CFG"};
    for (int r = 1; r <= reactions; ++r) set += (r > 1 ? ",R" : "R") + std::to_string(r);
    args.insert(args.end(), {"--set", "CFG.RXNSET=" + set});
    for (int r = 1; r <= reactions; ++r) {
        const std::string element = "CFG.RXNPARAM(\"R" + std::to_string(r) + "\").";
        args.insert(args.end(), {"--set", element + "REACTANTS=A,B", "--set", element + "PRODUCTS=C"});
    }
    args.insert(args.end(), {"--set", "IRXNCFG=CFG", "--json"});
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Flowhost(args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(nlohmann::json::parse(o.out)["missing_elements"], 0);
    EXPECT_LT(seconds, 20.0);  // a fraction of a second; it took most of a minute
}

TEST(JsonString, QuotesAndReadsBytesThatAreNotUtf8AsTheirCharacter) {
    EXPECT_EQ(qxrec::JsonString("plain \"q\" \\ \n\t\x01"), "\"plain \\\"q\\\" \\\\ \\n\\t\\u0001\"");
    // Each text and what a JSON reader takes from its quoted form.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},  // 2, 3 and 4 bytes
        {"\xff", "\xc3\xbf"},
        {"a\xc3", "a\xc3\x83"},                                    // cut short at the end
        {"\xc3(", "\xc3\x83("},                                    // a lead byte without its continuation
        {"\x80", "\xc2\x80"},                                      // a continuation without its lead
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                          // overlong
        {"\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf"},              // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},              // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // above U+10FFFF
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},                  // U+10FFFF itself
    };
    for (auto& [text, read] : cases)
        EXPECT_EQ(nlohmann::json::parse(qxrec::JsonString(text)).get<std::string>(), read) << qxrec::JsonString(text);
}

TEST(SetUserValue, AnIntegerSetTakesIntegersAndRanges) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0", "{0}"},
        {"3,1", "{3, 1}"},
        {"1\":4\"", "{1, 2, 3, 4}"},
        {"1\":3\"7\"", "{1, 2, 3, 7}"},
        {"1,2\":4\"", "{1, 2, 3, 4}"},
        {"-2\":0\"", "{-2, -1, 0}"},
        {"", "{}"},
    };
    for (auto& [text, described] : cases) {
        QX_INTEGERSET set;
        std::string error;
        ASSERT_TRUE(qxrec::SetUserValue(set, text, error)) << text << ": " << error;
        EXPECT_EQ(set.v().ValueType(), SU_INTSET) << text;
        EXPECT_EQ(set.v().Describe(), described) << text;
    }
    // At most 1,048,576 elements, each counted once, however the text gives them (one more is refused
    // below).
    {
        QX_INTEGERSET set;
        std::string error;
        ASSERT_TRUE(qxrec::SetUserValue(set, "1\":4\"1\":1048576\"", error)) << error;
        EXPECT_EQ(set.v().SetSize(), 1048576);
    }
    for (const char* text : {"a", "1,,2", "1.5", ":3", "1\":x\"", "1\":1048577\"", "0\":1048576\"", "1\":1048576\"0",
                             "1\":600000\"700000\":1300000\"", "1\":2147483647\""}) {
        QX_INTEGERSET set;
        std::string error;
        EXPECT_FALSE(qxrec::SetUserValue(set, text, error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
    QX_STRINGSET texts;  // a text set keeps taking texts
    std::string error;
    ASSERT_TRUE(qxrec::SetUserValue(texts, "1,B", error)) << error;
    EXPECT_EQ(texts.v().Describe(), "{\"1\", \"B\"}");
}

// A given input that no flash takes ends the solve on both flash bases in one line that names the
// member and its value (exit status 1), alone and in the stream, and the report before it.
TEST(Driver, AGivenInputThatNoFlashTakesIsNamedInOneLine) {
    auto fixed = [](const std::string& type, const std::string& components, std::vector<std::string> more) {
        std::vector<std::string> args = {type,       "--components", components, "--set", "T=25",    "--set",
                                         "T.SPEC=4", "--set",        "P=1",      "--set", "P.SPEC=4"};
        size_t i = 0;
        for (const char* z : {"0.3", "0.3", "0.4"}) {
            const size_t comma = components.find(',', i);
            const std::string c = components.substr(i, comma - i);
            i = comma + 1;
            args.insert(args.end(), {"--set", "Z(\"" + c + "\")=" + z, "--set", "Z(\"" + c + "\").SPEC=4"});
        }
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::string three = "WATER,N-HEXANE,METHANE";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {fixed("PROPS_FLASH2W", three, {"--set", "WATERID=N-HEXANE"}),
         "PROPS_FLASH2W: no solution: WATERID = \"N-HEXANE\" names a component that is not water: the free water is "
         "the list's water, WATER"},
        {fixed("PROPS_FLASH2W", "H2O,WATER,N-HEXANE", {}),
         "PROPS_FLASH2W: no solution: WATERID = \"H2O\": the component list holds more than one water (H2O, WATER), "
         "where the free water is one component"},
        {fixed("PROPS_FLASH3", three, {"--option", "LIQIDMETHOD=Key components"}),
         "PROPS_FLASH3: no solution: KEYCOMPS = {} names no key component, where LIQIDMETHOD \"Key components\" "
         "numbers the liquids by their keys"},
        {fixed("PROPS_FLASH3", three, {"--set", "T=-300"}),
         "PROPS_FLASH3: no solution: T = -300 lies below the lower bound of its type, -246: no flash takes it"},
        {fixed("PROPS_FLASH2W", three, {"--set", "Z(\"WATER\")=5e-324"}),
         "PROPS_FLASH2W: no solution: Z(\"WATER\") = 5e-324 lies below the smallest normal number, "
         "2.2250738585072014e-308, where no balance keeps it to its own size: give 0 or at least that"},
        // A composition is summed over the elements of the components' own names, a backslash or a
        // tab in them too.
        {fixed("PROPS_FLASH2", "WATER,A\\B,METHANE", {"--set", "Z(\"METHANE\")=0.5"}),
         "PROPS_FLASH2: no solution: Z sums to 1.1, where a feed's fractions sum to 1 (within 1e-09): no flash "
         "takes it"},
        {{"MATERIALSTREAM", "--components", "A\tB", "--sub-models", "--option", "COMPBASIS=Mole-Frac", "--set", "T=25",
          "--set", "P=1", "--set", "FR=10", "--set", "ZR(\"A\tB\")=0"},
         "MATERIALSTREAM: no solution: ZR sums to 0: the feed holds no component"},
        {{"MATERIALSTREAM",
          "--components",
          three,
          "--sub-models",
          "--option",
          "COMPBASIS=Mole-Frac",
          "--option",
          "VALIDPHASES=Vapor-Liquid-Liquid",
          "--set",
          "PFLASH3(1).LIQIDMETHOD=Key components",
          "--set",
          "PFLASH3(1).KEYCOMPS=NOSUCH",
          "--set",
          "T=25",
          "--set",
          "P=1",
          "--set",
          "FR=10",
          "--set",
          "ZR(\"WATER\")=0.3",
          "--set",
          "ZR(\"N-HEXANE\")=0.3",
          "--set",
          "ZR(\"METHANE\")=0.4"},
         "MATERIALSTREAM: no solution: PFLASH3(1).KEYCOMPS = {\"NOSUCH\"}: \"NOSUCH\" is no component of the list "
         "(WATER, N-HEXANE, METHANE), where LIQIDMETHOD \"Key components\" numbers the liquids by their keys"},
    };
    for (const Case& c : cases)
        for (const char* basis : {"Procedure", "Equation"}) {
            SCOPED_TRACE(c.line + ", " + basis);
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--option", std::string("FLASHBASIS=") + basis, "--solve"});
            const Outcome o = Flowhost(args);
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_EQ(o.err, "flowhost: " + c.line + "\n");
            EXPECT_NE(o.out.find("\nsolve\n  no solution: "), std::string::npos) << o.out;
        }
}

// The runtime searches its own folder for the procedure libraries: the folder it was loaded from,
// however the loader found it, through a relative folder of the library path too. Where there is
// no procedure library, the free water's input check claims nothing that only the property
// library's component table knows, and the solve names the first procedure that failed, with
// the code's meaning beside it.
TEST(Driver, TheRuntimeFindsTheProcedureLibrariesInItsOwnFolderAndNamesTheirAbsence) {
    const std::string runtime = RUNTIME_FOLDER;
    const size_t slash = runtime.rfind('/');
    ASSERT_NE(slash, std::string::npos);
    const char* paths = std::getenv("LD_LIBRARY_PATH");
    const Start relative{runtime.substr(0, slash),
                         {"LD_LIBRARY_PATH=" + runtime.substr(slash + 1) + (paths ? std::string(":") + paths : ""),
                          zkt::kProcPathVariable}};
    Scratch empty;
    const Start none{"", {std::string(zkt::kProcPathVariable) + "=" + empty.dir}};
    for (const char* phases : {"Vapor-Liquid", "Vapor-Liquid-FreeWater"}) {
        SCOPED_TRACE(phases);
        const std::vector<std::string> args = {"MATERIALSTREAM", "--components",
                                               "BENZENE,WATER",  "--sub-models",
                                               "--option",       std::string("VALIDPHASES=") + phases,
                                               "--set",          "FR=10",
                                               "--set",          "ZR(\"BENZENE\")=0.5",
                                               "--set",          "ZR(\"WATER\")=0.5",
                                               "--set",          "T=25",
                                               "--set",          "T.SPEC=4",
                                               "--set",          "P=1",
                                               "--set",          "P.SPEC=4",
                                               "--solve"};
        const Outcome found = Flowhost(args, "", "", {}, relative);
        EXPECT_EQ(found.exitCode, 0) << found.err;
        EXPECT_EQ(found.err, "");
        const Outcome missing = Flowhost(args, "", "", {}, none);
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_NE(missing.err.find(" failed (-11: no procedure library of that name on the search path)"),
                  std::string::npos)
            << missing.err;
    }
}

}  // namespace
