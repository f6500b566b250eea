// Whether this build runs under the address sanitizer, which reserves terabytes of address
// space: no address-space limit can hold a process of such a build.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif

// The thread sanitizer, too, maps its shadow over terabytes and brings its own allocator.
#if defined(ORVANE_ADDRESS_SANITIZER) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_SANITIZER 1
#endif
#endif

#ifdef ORVANE_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
