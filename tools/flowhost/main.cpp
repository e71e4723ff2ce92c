// flowhost: uses the model library as the host would and prints what it hands over.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue.h"
#include "qxrec/session.h"

namespace {

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

const char* kUsage =
    "usage: flowhost TYPE [--components A,B,...] [--option NAME=VALUE]... [--set MEMBER=VALUE]...\n"
    "                [--assign A,B] [--json]\n"
    "       flowhost --list\n"
    "       flowhost --variable-type TYPE [--json]    what a variable or parameter type answers\n"
    "       flowhost --option-type TYPE [--json]      an option type's default text and valid set\n"
    "TYPE is an exported type without its QX_ prefix (WORKSTREAM). --set takes a member path such\n"
    "as W, W.SPEC, IN_WS.FLAG or X(\"A\"); sets are given as comma-separated elements.\n"
    "The library is FLOWHOST_LIBRARY, else libFlowlib270_1.so in ../lib beside this program.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "flowhost: %s\n", message.c_str());
    return 2;
}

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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }

    std::string path = LibraryPath();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return Fail("cannot load the library " + path + ": " + dlerror());

    if (args[0] == "--list") {
        for (const char* type : kTypes)
            if (dlsym(library, (std::string(type) + "Factory").c_str())) std::printf("%s\n", type);
        return 0;
    }
    if (int rc = flowhost::CatalogueCommand(library, args); rc >= 0) return rc;

    std::string type;
    bool json = false;
    qxrec::RunRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)flag;
            return &args[++i];
        };
        if (a == "--json") {
            json = true;
        } else if (a == "--components") {
            const std::string* v = value("--components");
            if (!v) return Fail("--components needs a list of component names");
            request.components = SplitList(*v);
        } else if (a == "--option" || a == "--set") {
            const std::string* v = value(a.c_str());
            std::pair<std::string, std::string> kv;
            if (!v || !SplitAssignment(*v, kv)) return Fail(a + " needs NAME=VALUE");
            (a == "--option" ? request.options : request.values).push_back(kv);
        } else if (a == "--assign") {
            const std::string* v = value("--assign");
            auto numbers = v ? SplitList(*v) : std::vector<std::string>{};
            if (numbers.size() != 2 || !ParseInt(numbers[0], request.a) || !ParseInt(numbers[1], request.b))
                return Fail("--assign needs the two numbers A,B");
        } else if (!a.empty() && a[0] == '-') {
            return Fail("unknown flag " + a);
        } else if (type.empty()) {
            type = a;
        } else {
            return Fail("more than one type given: " + type + " and " + a);
        }
    }
    if (type.empty()) return Fail("no type given");
    if (type.rfind("QX_", 0) == 0) type = type.substr(3);

    using Factory = QX_Container* (*)();
    auto factory = reinterpret_cast<Factory>(dlsym(library, (type + "Factory").c_str()));
    if (factory == nullptr) return Fail("unknown type " + type + " (flowhost --list shows the exported types)");

    qxrec::Report report;
    std::string error;
    if (!qxrec::RunType(factory, request, report, error)) return Fail(type + ": " + error);

    std::fputs(json ? (qxrec::ToJson(report) + "\n").c_str() : qxrec::ToText(report).c_str(), stdout);
    return report.twin && report.missingElements == 0 && report.allocationsLive == 0 ? 0 : 1;
}
