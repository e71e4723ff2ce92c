// What the host offers the procedure libraries it loads: the component list of the call in
// progress (between the bracketing of a call with its component list).
#pragma once

#include <cstdint>

#include "zktexp/export.h"

extern "C" {
// The number of components of the bracketing component list; 0 outside a bracketed call.
ZKT_API int32_t zkt_component_count();
// The name of component i (from 0) of that list, or null when i is out of range.
ZKT_API const char* zkt_component_name(int32_t i);
}
