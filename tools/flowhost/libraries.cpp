// The driver's loading of its libraries, tried first in a copy of the process.
#include "libraries.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "solve_command.h"
#include "zktexp/procedure.h"

namespace flowhost {

namespace {

// The procedure libraries that the model library's procedures name.
const char* const kProcedureLibraries[] = {"pkprops", "QXPropMod", "flowlib", "CTLXif"};

// The loads, in their order: the model library, then each procedure library that the search path
// holds. Null when the model library cannot be loaded (why says why) or a load failed for want of
// memory (noMemory); a procedure library that cannot be loaded for another reason is left to the
// procedures that call it, which report it.
void* LoadAll(const std::string& path, std::string& why, bool& noMemory) {
    void* library = zkt::OpenLibraryFile(path, why, noMemory);
    if (library == nullptr) return nullptr;
    for (const char* name : kProcedureLibraries) {
        zkt::LoadProcedureLibrary(name, &noMemory);
        if (noMemory) return nullptr;
    }
    return library;
}

// Whether the system can refuse this process memory that the loader asks for: under a cap on its
// address space or its data, or where the system commits memory strictly (overcommit mode 2).
// Elsewhere the loader's small allocations are not refused (a system short of memory ends a process
// in its own way, whatever it is doing), and the loads need no trial.
bool MemoryCanBeRefused() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    const int mode = open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
    if (mode < 0) return true;
    char first = 0;
    const bool strict = read(mode, &first, 1) != 1 || first == '2';
    close(mode);
    return strict;
}

// Whether the loads would end this process: a child, a copy of this process as it is now, makes
// them first, with its error stream silenced, and comes back with status 0 unless one ended it (the
// loader's own "out of memory" and its exit, or the program's new handler). The copy's loads go as
// this process's will, from the same state. A copy that cannot be made for want of memory is said
// as such; one that cannot be made for another reason (a limit on processes) leaves the loads to
// this process.
bool LoadsEndTheProcess(const std::string& path) {
    const pid_t child = fork();
    if (child < 0) return errno == ENOMEM;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || dup2(null, STDERR_FILENO) < 0) close(STDERR_FILENO);
        std::string why;
        bool noMemory = false;
        LoadAll(path, why, noMemory);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

}  // namespace

void* LoadLibraries(const std::string& path, std::string& why) {
    if (MemoryCanBeRefused() && LoadsEndTheProcess(path)) OutOfMemory();
    bool noMemory = false;
    void* library = LoadAll(path, why, noMemory);
    if (noMemory) OutOfMemory();  // as any run that cannot get its memory
    return library;
}

}  // namespace flowhost
