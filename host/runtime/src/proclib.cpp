// The procedure-library loader: finds a library by name on the search path, loads it once, and
// resolves entry points for the procedure bases.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zktexp/procedure.h"
#include "zktexp/trace.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN  // keeps the system's own object interfaces out of the way of the host's
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#endif

namespace {

std::string Folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A library name is a plain file name: no folder part, nothing that could leave the search path.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// ---- what differs between the platforms ----
#if defined(_WIN32)
constexpr char kSeparator = ';';
constexpr const char* kSuffix = ".dll";

bool Absolute(const std::string& folder) {
    return (folder.size() > 2 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) ||
           folder.rfind("\\\\", 0) == 0;
}

std::string RuntimeFolder() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&zkt::FindProcedureLibrary), &module))
        return {};
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string out(path, n);
    const size_t slash = out.find_last_of("\\/");
    return slash == std::string::npos ? std::string{} : out.substr(0, slash);
}

// Regular files of a folder.
std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.emplace_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return out;
}

void* Open(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void* Symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr char kSeparator = ':';
constexpr const char* kSuffix = ".so";

bool Absolute(const std::string& folder) { return folder[0] == '/'; }

std::string RuntimeFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&zkt::FindProcedureLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return out;
    while (dirent* entry = readdir(dir)) {
        struct stat st {};
        if (stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.emplace_back(entry->d_name);
    }
    closedir(dir);
    return out;
}

void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(void* library, const char* name) { return dlsym(library, name); }
#endif

// The absolute folders of the search path, in order; relative entries (the working folder among
// them) are never searched.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> out;
    const char* variable = std::getenv(zkt::kProcPathVariable);
    const std::string path = variable ? variable : RuntimeFolder();
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find(kSeparator, start);
        std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && Absolute(folder)) out.push_back(std::move(folder));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The library file of a name in one folder: lib<name> or <name> with the platform's suffix, the
// name compared without regard to case; the lib<name> spelling wins when a folder holds both.
std::string FindIn(const std::string& folder, const std::string& name) {
    const std::string plain = Folded(name) + kSuffix;
    const std::string prefixed = "lib" + plain;
    std::string found;
    for (const std::string& file : FilesOf(folder)) {
        const std::string folded = Folded(file);
        if (folded != plain && folded != prefixed) continue;
        if (found.empty() || folded == prefixed) found = folder + "/" + file;
    }
    return found;
}

// Loaded libraries by folded name, and resolved entries; both live as long as the process.
struct Registry {
    std::map<std::string, void*> libraries;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<DLLFunction>> entries;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void Report(const char* library, const char* entry, int32_t result, const std::string& path) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::ProcLoad;
    e.name = library ? library : "";
    e.text = entry ? entry : "";
    e.note = path;
    e.n0 = result;
    zkt::Emit(e);
}

}  // namespace

namespace zkt {

std::string FindProcedureLibrary(const char* name) {
    if (name == nullptr || !PlainName(name)) return {};
    for (const std::string& folder : SearchFolders()) {
        std::string path = FindIn(folder, name);
        if (!path.empty()) return path;
    }
    return {};
}

}  // namespace zkt

namespace {

// Loads library and resolves entry, once per pair for the whole process; the resolved entry goes
// to out. Negative when the library or the entry cannot be found.
int32_t Resolve(const char* library, const char* entry, DLLFunction*& out) {
    if (library == nullptr || entry == nullptr || !PlainName(library)) {
        Report(library, entry, zkt::kProcNoLibrary, {});
        return zkt::kProcNoLibrary;
    }
    Registry& registry = TheRegistry();
    const std::string key = Folded(library);
    auto it = registry.entries.find({key, entry});
    if (it != registry.entries.end()) {
        out = it->second.get();
        return 0;
    }
    void* handle = nullptr;
    std::string path;
    if (auto lib = registry.libraries.find(key); lib != registry.libraries.end()) {
        handle = lib->second;
    } else {
        path = zkt::FindProcedureLibrary(library);
        if (!path.empty()) handle = Open(path);
        if (handle == nullptr) {
            Report(library, entry, zkt::kProcNoLibrary, path);
            return zkt::kProcNoLibrary;
        }
        registry.libraries.emplace(key, handle);
    }
    void* address = Symbol(handle, entry);
    if (address == nullptr) {
        Report(library, entry, zkt::kProcNoEntry, path);
        return zkt::kProcNoEntry;
    }
    auto function = std::make_unique<DLLFunction>();
    function->library = library;
    function->entry = entry;
    function->address = address;
    out = function.get();
    registry.entries.emplace(std::make_pair(key, std::string(entry)), std::move(function));
    Report(library, entry, 0, path);
    return 0;
}

}  // namespace

int32_t QX_ProcedureType::ResolveEntry() { return Resolve(DLLName(), ProcedureName(), m_pEntry); }

// The trace's record of an entry handed out (n0: the argument list).
void QX_ProcedureType::ReportEntry(const DLLFunction& entry, int32_t list) {
    zkt::Event e;
    e.kind = zkt::EventKind::ProcEntry;
    e.name = entry.entry;
    e.n0 = list;
    zkt::Emit(e);
}
