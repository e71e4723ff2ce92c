// The driver's loading of the model library and of the procedure libraries that its procedures
// call: all at the start, and so that a load that cannot get its memory ends the run as any run
// without the memory it needs ends.
#pragma once

#include <string>

namespace flowhost {

// Loads the model library at path and then the procedure libraries that its procedures name (those
// on the search path), so that none is first loaded in the middle of the run. Where the system can
// refuse the process memory, the loads run first in a copy of this process: the loader gives up
// inside a load that cannot allocate and ends the process itself, which no caller can catch, so a
// copy that does not come back from the same loads, or a load that fails for want of memory, ends
// the run through OutOfMemory. Null when the model library cannot be loaded for another reason,
// which why then gives.
void* LoadLibraries(const std::string& path, std::string& why);

}  // namespace flowhost
