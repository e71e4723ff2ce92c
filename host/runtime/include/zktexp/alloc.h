// Host allocator: every object the model library creates lives in memory from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zktexp/export.h"

ZKT_API void* MyAllocate(size_t size);
ZKT_API void MyFree(void* block);

namespace zkt {

struct AllocStats {
    uint64_t calls = 0;   // MyAllocate calls, failed ones included
    uint64_t failed = 0;  // calls that returned null
    uint64_t frees = 0;   // MyFree calls with a non-null block
    uint64_t live = 0;    // blocks handed out and not yet returned
    uint64_t denied = 0;  // memory denied to the run outside this allocator (note_denied)
};

ZKT_API AllocStats alloc_stats();

// Counts memory that the run was denied outside this allocator, where the runtime or a procedure
// library could not get what a call needed (a procedure library that could not be loaded for want
// of memory, a procedure that could not allocate): such a call fails as a call that this
// allocator refused fails, and the count tells it apart from a call that failed on its inputs.
ZKT_API void note_denied();

// Makes the k-th MyAllocate call from now return null (k counts from 1); 0 switches it off.
ZKT_API void alloc_fail_at(uint64_t k);

// Makes every MyAllocate call from now return null until switched off again.
ZKT_API void alloc_exhaust(bool on);

// Ends the program when the runtime cannot make an object that its caller is about to use (what
// names it): first through the new handler that the program installed (std::set_new_handler), as
// operator new would, so that a program that ends a run out of memory its own way does so here too;
// without one, or when it returns, with "zktexp: WHAT" on the error stream and an abort.
[[noreturn]] ZKT_API void cannot_make(const std::string& what);

// Sizes from this value on are refused (null), whatever the failure settings say.
inline constexpr uint64_t kAllocSizeLimit = 0xFFFFFFFFull;

}  // namespace zkt
