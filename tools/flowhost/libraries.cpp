// The driver's loading of its libraries.
#include "libraries.h"

#include "solve_command.h"
#include "zktexp/procedure.h"

namespace flowhost {

namespace {

// The procedure libraries that the model library's procedures name.
const char* const kProcedureLibraries[] = {"pkprops", "QXPropMod", "flowlib", "CTLXif"};

}  // namespace

void* LoadLibraries(const std::string& path, std::string& why) {
    bool noMemory = false;
    void* library = zkt::OpenLibraryFile(path, why, noMemory);
    for (const char* name : kProcedureLibraries) {
        if (library == nullptr || noMemory) break;
        zkt::LoadProcedureLibrary(name, &noMemory);
    }
    if (noMemory) OutOfMemory();  // as any run that cannot get its memory
    return library;
}

}  // namespace flowhost
