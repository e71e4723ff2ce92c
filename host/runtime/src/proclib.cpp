// The procedure-library loader: finds a library by name on the search path, loads it once, and
// resolves entry points for the procedure bases.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zktexp/alloc.h"
#include "zktexp/procedure.h"
#include "zktexp/trace.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN  // keeps the system's own object interfaces out of the way of the host's
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

void* Open(const std::string& path, std::string& why, bool& noMemory) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        const DWORD code = GetLastError();
        noMemory = code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY || code == ERROR_COMMITMENT_LIMIT;
        why = "error " + std::to_string(code);
    }
    return reinterpret_cast<void*>(module);
}
void* Symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr char kSeparator = ':';
constexpr const char* kSuffix = ".so";

bool Absolute(const std::string& folder) { return folder[0] == '/'; }

// The folder that the loader loaded the runtime from. The loader names the file as it opened it:
// found through a relative folder of the library path, that name is relative to the working folder
// of the moment the runtime was loaded, and the folder is made absolute against that.
std::string LoadedFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&zkt::FindProcedureLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string folder = path.substr(0, slash);
    if (folder.empty() || Absolute(folder)) return folder;
    char* resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return {};
    const std::string absolute = resolved;
    std::free(resolved);
    return absolute;
}

// Taken once, while the runtime loads (kLoadedFolder): the process may change its working folder
// later.
std::string RuntimeFolder() {
    static const std::string folder = LoadedFolder();
    return folder;
}
[[maybe_unused]] const std::string kLoadedFolder = RuntimeFolder();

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

// What loading the ELF library at path maps, in bytes: the span of its loadable segments, which the
// loader reserves as address space, and the pages of its writable segments (their zero-fill pages
// too), which it maps private and writable, as a data limit and the system's commit charge count
// them. Both 0 when the file cannot be read as a 64-bit ELF object.
struct LoadMappings {
    uint64_t span = 0;
    uint64_t writable = 0;
};

LoadMappings MappingsOf(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    Elf64_Ehdr header{};
    uint64_t low = UINT64_MAX, high = 0, writable = 0;
    if (std::fread(&header, sizeof header, 1, file) == 1 && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr) &&
        std::fseek(file, static_cast<long>(header.e_phoff), SEEK_SET) == 0) {
        for (uint16_t i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            if (std::fread(&segment, sizeof segment, 1, file) != 1) break;
            if (segment.p_type != PT_LOAD || segment.p_vaddr > UINT64_MAX - page ||
                segment.p_memsz > UINT64_MAX - page - segment.p_vaddr)
                continue;
            const uint64_t start = segment.p_vaddr / page * page;
            const uint64_t end = (segment.p_vaddr + segment.p_memsz + page - 1) / page * page;
            low = std::min(low, start);
            high = std::max(high, end);
            if ((segment.p_flags & PF_W) != 0) writable += end - start;
        }
    }
    std::fclose(file);
    if (high <= low) return {};
    return {high - low, std::min(writable, high - low)};
}

// Whether the system refuses this process a private anonymous mapping of size bytes with prot.
bool MappingRefused(uint64_t size, int prot, int flags) {
    if (size == 0) return false;
    void* mapped = mmap(nullptr, size, prot, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (mapped == MAP_FAILED) return errno == ENOMEM;
    munmap(mapped, size);
    return false;
}

// Whether the library that dlopen could not load (why: its message) failed for want of memory:
// the loader's words for an allocation that failed, or a segment or its zero-fill pages that it
// could not map where the system refuses this process the same mappings: the library's span of
// address space (a limit on the address space), or as many private writable pages as it maps (a
// limit on data, which counts no reserved address space, or strict commit).
bool LoadWantsMemory(const std::string& path, const std::string& why) {
    for (const char* words : {"Cannot allocate memory", "cannot allocate memory", "out of memory"})
        if (why.find(words) != std::string::npos) return true;
    if (why.find("failed to map segment") == std::string::npos &&
        why.find("cannot map zero-fill pages") == std::string::npos)
        return false;
    const LoadMappings mappings = MappingsOf(path);
    return MappingRefused(mappings.span, PROT_NONE, MAP_NORESERVE) ||
           MappingRefused(mappings.writable, PROT_READ | PROT_WRITE, 0);
}

void* Open(const std::string& path, std::string& why, bool& noMemory) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* message = dlerror();
        why = message != nullptr ? message : "the loader gives no reason";
        noMemory = LoadWantsMemory(path, why);
    }
    return handle;
}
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

// The procedure library of a plain name (its folded form: key) as the registry holds it, loaded
// when it is not yet; path is then the file loaded (or looked for), and noMemory says whether a
// load failed for want of memory, which counts as memory denied to the run. Null when there is
// no such library or it cannot be loaded.
void* Load(const char* name, const std::string& key, std::string& path, bool& noMemory) {
    Registry& registry = TheRegistry();
    if (auto lib = registry.libraries.find(key); lib != registry.libraries.end()) return lib->second;
    path = zkt::FindProcedureLibrary(name);
    if (path.empty()) return nullptr;
    std::string why;
    void* handle = Open(path, why, noMemory);
    if (handle == nullptr) {
        if (noMemory) zkt::note_denied();
        return nullptr;
    }
    registry.libraries.emplace(key, handle);
    return handle;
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

void* OpenLibraryFile(const std::string& path, std::string& why, bool& noMemory) {
    noMemory = false;
    return Open(path, why, noMemory);
}

void* LoadProcedureLibrary(const char* name, bool* noMemory) {
    bool denied = false;
    std::string path;
    void* handle = name != nullptr && PlainName(name) ? Load(name, Folded(name), path, denied) : nullptr;
    if (noMemory != nullptr) *noMemory = denied;
    return handle;
}

}  // namespace zkt

namespace {

// Loads library and resolves entry, once per pair for the whole process; the resolved entry goes
// to out. Negative when the library or the entry cannot be found, or the library cannot be loaded
// (for want of memory: kProcNoMemory).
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
    std::string path;
    bool noMemory = false;
    void* handle = Load(library, key, path, noMemory);
    if (handle == nullptr) {
        const int32_t result = noMemory ? zkt::kProcNoMemory : zkt::kProcNoLibrary;
        Report(library, entry, result, path);
        return result;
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
