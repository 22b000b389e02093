// Whether this build runs under AddressSanitizer (GCC says so with __SANITIZE_ADDRESS__, Clang
// through __has_feature): code that maps or reserves memory in ways the sanitizer cannot follow
// takes its plain path then.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define DORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORV_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef DORV_ADDRESS_SANITIZER
#define DORV_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define DORV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DORV_THREAD_SANITIZER 1
#endif
#endif
#ifndef DORV_THREAD_SANITIZER
#define DORV_THREAD_SANITIZER 0
#endif

namespace dorv {
inline constexpr bool kAddressSanitizer = DORV_ADDRESS_SANITIZER != 0;
} // namespace dorv
