// Whether the tests run under the address sanitizer, whose shadow memory takes address-space
// limits and much of the time: such a build samples its grids and sweeps and skips the limit sweeps.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace flowtest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Every how many cases of a sweep or grid a test takes: all of them, but in a build with the
// address sanitizer (some 50 times slower) every stride-th, unless FLOW_FULL_GRID=1.
inline size_t SanitizerStride(size_t stride) {
    const char* full = std::getenv("FLOW_FULL_GRID");
    return !kAddressSanitizer || (full != nullptr && std::strcmp(full, "1") == 0) ? 1 : stride;
}

}  // namespace flowtest
