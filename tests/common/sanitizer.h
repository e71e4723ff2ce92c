// Whether the tests run under the address sanitizer, whose shadow memory takes address-space
// limits and much of the time: such a build samples its grids and skips the limit sweeps.
#pragma once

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

}  // namespace flowtest
