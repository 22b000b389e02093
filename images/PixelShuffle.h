// Byte-order conversions of pixel runs, with 16-byte shuffles where the processor has them.
#pragma once

#include <cstddef>

namespace Dorv::Demo {

// `count` blue-green-red pixels to red-green-blue; source and target do not overlap.
void SwapRedBlue(const unsigned char* source, unsigned char* target, std::size_t count);

// `count` four-byte pixels to their first three bytes. The target holds 4 × count bytes: the
// bytes past 3 × count may be overwritten.
void DropFourthBytes(const unsigned char* source, unsigned char* target, std::size_t count);

// memcpy for runs of a few kilobytes, in 16-byte moves (faster here than the string
// instructions the C library picks for such sizes).
void CopyBytes(const unsigned char* source, unsigned char* target, std::size_t count);

// memcpy whose stores bypass the cache, for pictures far larger than it: no cache line is read
// before it is overwritten, and the caller's data is not evicted for bytes it reads much later.
void StreamBytes(const unsigned char* source, unsigned char* target, std::size_t count);

} // namespace Dorv::Demo
