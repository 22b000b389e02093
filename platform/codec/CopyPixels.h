// Copies of pixel runs in 16-byte moves: for runs of a few kilobytes this is faster here than
// the string instructions the C library picks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dorv::codec {

inline void CopyPixels(std::uint32_t* target, const void* source, std::size_t count) {
    using Quad = std::uint32_t __attribute__((vector_size(16)));
    const auto* s = static_cast<const unsigned char*>(source);
    auto* d = reinterpret_cast<unsigned char*>(target);
    std::size_t bytes = count * 4;
    std::size_t k = 0;
    for (; k + 64 <= bytes; k += 64) {
        Quad v[4];
        std::memcpy(v, s + k, 64);
        std::memcpy(d + k, v, 64);
    }
    std::memcpy(d + k, s + k, bytes - k);
}

} // namespace dorv::codec
