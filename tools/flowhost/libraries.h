// The driver's loading of the model library and of the procedure libraries that its procedures
// call: all at the start, and so that a load that cannot get its memory ends the run as any run
// without the memory it needs ends.
#pragma once

#include <string>

namespace flowhost {

// Loads the model library at path and then the procedure libraries that its procedures name (those
// on the search path), so that none is first loaded in the middle of the run. A load that fails for
// want of memory, whichever limit denies it, ends the run through OutOfMemory; the libraries carry
// no unique-binding symbols, the one thing for which the system loader, when it cannot allocate,
// ends the process itself instead of failing the load. A procedure library that cannot be loaded for
// another reason is left to the procedures that call it, which report it. Null when the model
// library cannot be loaded for another reason, which why then gives.
void* LoadLibraries(const std::string& path, std::string& why);

}  // namespace flowhost
