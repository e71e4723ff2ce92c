// What the host offers the procedure libraries it loads: the component list of the call in
// progress (between the bracketing of a call with its component list), and a way to say that a
// call failed for want of memory.
#pragma once

#include <cstdint>

#include "zktexp/export.h"

extern "C" {
// The number of components of the bracketing component list; 0 outside a bracketed call.
ZKT_API int32_t zkt_component_count();
// The name of component i (from 0) of that list, or null when i is out of range.
ZKT_API const char* zkt_component_name(int32_t i);
// Says that the call in progress could not get the memory it needed; the entry then sets its
// failure cell as for any failure. The host counts it among the memory denied to the run
// (zkt::AllocStats::denied), so the failure is not taken for one on the call's inputs.
ZKT_API void zkt_out_of_memory();
}
