// The host allocator with its counters and failure injection.
#include "zktexp/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Counts only rise, apart from live, which goes up with each block handed out and down with each
// non-null free.
zkt::AllocStats g_stats;
uint64_t g_failAt = 0;  // call number (from g_stats.calls) that fails; 0 = none
bool g_exhausted = false;
}  // namespace

void* MyAllocate(size_t size) {
    ++g_stats.calls;
    // The call was counted first, so its number can match g_failAt.
    bool fail = g_exhausted || (g_failAt != 0 && g_stats.calls == g_failAt) ||
                static_cast<uint64_t>(size) >= zkt::kAllocSizeLimit;
    if (g_failAt != 0 && g_stats.calls >= g_failAt) g_failAt = 0;
    // malloc(0) may return null, which would count as a failure here, so an empty request takes
    // one byte.
    void* block = fail ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        ++g_stats.failed;
        return nullptr;
    }
    ++g_stats.live;
    return block;
}

void MyFree(void* block) {
    if (block == nullptr) return;
    ++g_stats.frees;
    --g_stats.live;
    std::free(block);
}

namespace zkt {

AllocStats alloc_stats() { return g_stats; }

void note_denied() { ++g_stats.denied; }

// Counted from now: after 5 calls, k = 1 stores 6, the next call; 0 disarms.
void alloc_fail_at(uint64_t k) { g_failAt = k == 0 ? 0 : g_stats.calls + k; }

void alloc_exhaust(bool on) { g_exhausted = on; }

void cannot_make(const std::string& what) {
    if (std::new_handler handler = std::get_new_handler()) handler();
    std::fprintf(stderr, "zktexp: %s\n", what.c_str());
    std::abort();
}

}  // namespace zkt
