/*
 * Reorders, packs and copies runs of bytes for the bitmap conversions. The public functions pick a
 * vector path when the build provides one and the host's limit permits it, and otherwise fall back
 * to plain loops or memcpy. The vector loops handle whole blocks and leave the remaining pixels or
 * bytes to the plain code, so any count works, including zero.
 */
#include "images/PixelShuffle.h"

#include "host/core/HostLimits.h"

#include <cstdint>
#include <cstring>

#include <algorithm>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Dorv::Demo {
namespace {

void SwapPlain(const unsigned char* s, unsigned char* d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

void DropPlain(const unsigned char* s, unsigned char* d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(d + 3 * i, s + 4 * i, 3);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define DORV_SHUFFLE 1
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The host says how wide the vector instructions may be.
bool HasShuffle() {
    // Asked once and kept, so a later change in the host's answer has no effect.
    static const bool has = DorvCore::WidestVectorPath() >= DorvCore::VectorPath::Ssse3;
    return has;
}

// Five pixels a step: one 16-byte load, one shuffle, one 16-byte store whose last byte the
// next step rewrites.
__attribute__((target("ssse3"))) void SwapShuffle(const unsigned char* s, unsigned char* d,
                                                  std::size_t n) {
    std::size_t i = 0;
    // Needs six pixels left although it converts five, because the load and store touch 16 bytes
    // and five pixels have 15. With 11 pixels it runs at 0 and 5, leaving one for SwapPlain.
    for (; i + 6 <= n; i += 5, s += 15, d += 15) {
        Bytes16 v;
        std::memcpy(&v, s, 16);
        v = __builtin_shufflevector(v, v, 2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
        std::memcpy(d, &v, 16);
    }
    SwapPlain(s, d, n - i);
}

// Four pixels a step: 16 bytes in, 12 out, a 16-byte store.
__attribute__((target("ssse3"))) void DropShuffle(const unsigned char* s, unsigned char* d,
                                                  std::size_t n) {
    std::size_t i = 0;
    // The store's last four bytes are filler that the next step or DropPlain overwrites, except
    // after a final full block, where they land past 3 × n. For n = 4 that is bytes 12 to 15,
    // within the 4 × n the target must hold.
    for (; i + 4 <= n; i += 4, s += 16, d += 12) {
        Bytes16 v;
        std::memcpy(&v, s, 16);
        v = __builtin_shufflevector(v, v, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15);
        std::memcpy(d, &v, 16);
    }
    DropPlain(s, d, n - i);
}
#endif

} // namespace

void CopyBytes(const unsigned char* source, unsigned char* target, std::size_t count) {
#ifdef DORV_SHUFFLE
    std::size_t k = 0;
    for (; k + 64 <= count; k += 64) {
        Bytes16 v[4];
        std::memcpy(v, source + k, 64);
        std::memcpy(target + k, v, 64);
    }
    std::memcpy(target + k, source + k, count - k);
#else
    std::memcpy(target, source, count);
#endif
}

#ifdef DORV_SHUFFLE
namespace {

bool HasWideStreams() {
    static const bool has = DorvCore::WidestVectorPath() >= DorvCore::VectorPath::Avx512;
    return has;
}

// Whole 64-byte lines a store; the target is aligned to a line first.
__attribute__((target("avx512f"))) void StreamLines(const unsigned char* s, unsigned char* d,
                                                    std::size_t n) {
    // Bytes up to the next 64-byte boundary, capped at `n`: a target 40 bytes past a boundary gets
    // 24. The streaming store below faults on an unaligned address, while the source may have any
    // alignment.
    const std::size_t head = std::min(n, (64 - reinterpret_cast<std::uintptr_t>(d) % 64) % 64);
    std::memcpy(d, s, head);
    std::size_t k = head;
    for (; k + 64 <= n; k += 64)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d + k), _mm512_loadu_si512(s + k));
    std::memcpy(d + k, s + k, n - k);
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows.
    _mm_sfence();
}

} // namespace
#endif

void StreamBytes(const unsigned char* source, unsigned char* target, std::size_t count) {
#ifdef DORV_SHUFFLE
    if (HasWideStreams())
        return StreamLines(source, target, count);
#endif
    std::memcpy(target, source, count);
}

void SwapRedBlue(const unsigned char* source, unsigned char* target, std::size_t count) {
#ifdef DORV_SHUFFLE
    if (HasShuffle())
        return SwapShuffle(source, target, count);
#endif
    SwapPlain(source, target, count);
}

void DropFourthBytes(const unsigned char* source, unsigned char* target, std::size_t count) {
#ifdef DORV_SHUFFLE
    if (HasShuffle())
        return DropShuffle(source, target, count);
#endif
    DropPlain(source, target, count);
}

} // namespace Dorv::Demo
