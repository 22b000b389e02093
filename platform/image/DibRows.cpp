/*
 * Turns one row of DIB pixels into 32-bit pixels, a row per call. ConvertRow picks a converter
 * from the encoding and bit count; the palette, 16-bit and 24-bit converters run a wide loop for
 * as long as a full step fits and finish the row pixel by pixel. Colours read from bit fields or
 * 24-bit triples come out as blue in the low byte, then green, then red, with the top byte zero,
 * while palette entries are passed on whole. Nothing here checks buffer sizes: source must hold
 * count pixels and target must have room for them.
 */
#include "platform/image/DibRows.h"

#include "platform/image/CopyPixels.h"

#include <cstring>

namespace dorv::image {
namespace {

// Goes through memcpy because a pixel may start at any byte address; reading through a cast
// pointer would break the alignment and aliasing rules. The value takes the machine's own byte
// order.
std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void Indexed8(const DibFormat& f, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    // Indices are not checked against the palette's size, so it needs an entry for whatever index
    // the row can hold, up to 255 here.
    const std::uint32_t* palette = f.palette.data();
    std::size_t i = 0;
    // Four lookups, one 16-byte store.
    using Quad = std::uint32_t __attribute__((vector_size(16)));
    for (; i + 4 <= n; i += 4) {
        // The vector is stored with memcpy, so d needs no 16-byte alignment.
        const Quad q = {palette[s[i]], palette[s[i + 1]], palette[s[i + 2]], palette[s[i + 3]]};
        std::memcpy(d + i, &q, sizeof q);
    }
    for (; i < n; ++i)
        d[i] = palette[s[i]];
}

template <unsigned Bits>
void IndexedSub(const DibFormat& f, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    // The leftmost pixel sits in the highest bits of a byte. With Bits = 4, pixel k = 0 is shifted
    // down by 4 and k = 1 by 0; with Bits = 1 the shifts run from 7 down to 0.
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    const std::uint32_t* palette = f.palette.data();
    std::size_t whole = n / perByte;
    for (std::size_t b = 0; b < whole; ++b) {
        unsigned byte = s[b];
        for (unsigned k = 0; k < perByte; ++k)
            d[b * perByte + k] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
    // Pixels of a last, partly used byte. For n = 5 at 4 bits, whole is 2, so pixel 4 comes from
    // the high half of s[2] and the low half is ignored.
    for (std::size_t i = whole * perByte; i < n; ++i) {
        unsigned byte = s[i / perByte];
        unsigned k = static_cast<unsigned>(i % perByte);
        d[i] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
}

// A field of N bits at Shift widened by arithmetic, as WidenField does (the bytes of
// Channel::widen, without a table look-up per channel and pixel).
template <unsigned Shift, unsigned N> constexpr std::uint32_t Widen(std::uint32_t v) {
    // Repeating the top bits below the value makes full intensity reach 255: for N = 5, 31 gives
    // 248 | 7 = 255 and 16 gives 128 | 4 = 132. The choice is made at compile time because 2 * N -
    // 8 would wrap round as an unsigned shift for N below 4.
    const std::uint32_t x = (v >> Shift) & ((1u << N) - 1);
    if constexpr (2 * N <= 8)
        return ((x << (8 - N)) | (x << (8 - 2 * N))) & 0xFF;
    else
        return ((x << (8 - N)) | (x >> (2 * N - 8))) & 0xFF;
}

// 16-bit pixels of fixed red, green and blue fields (shift, width), eight at a time in
// 16-bit lanes, then interleaved into 32-bit pixels.
template <unsigned RS, unsigned RN, unsigned GS, unsigned GN, unsigned BS, unsigned BN>
void Fields16(const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    using U16x8 = std::uint16_t __attribute__((vector_size(16)));
    // The same arithmetic as Widen in eight lanes at once; the two must agree, or the last pixels
    // of a row would differ in shade from the rest.
    auto widen = []<unsigned Shift, unsigned N>(U16x8 v) {
        const U16x8 x = (v >> Shift) & static_cast<std::uint16_t>((1u << N) - 1);
        if constexpr (2 * N <= 8)
            return U16x8((x << (8 - N)) | (x << (8 - 2 * N))) & std::uint16_t{0xFF};
        else
            return U16x8((x << (8 - N)) | (x >> (2 * N - 8))) & std::uint16_t{0xFF};
    };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        U16x8 v;
        std::memcpy(&v, s + 2 * i, sizeof v);
        // Each lane of low holds the lower half of a pixel, blue with green above it, and high
        // holds the upper half, red alone. Widened green is at most 255, so shifting it by 8 still
        // fits a 16-bit lane.
        const U16x8 low =
            widen.template operator()<BS, BN>(v) | U16x8(widen.template operator()<GS, GN>(v) << 8);
        const U16x8 high = widen.template operator()<RS, RN>(v);
        // Indices 0 to 7 name lanes of low and 8 to 15 lanes of high. Pairing 0 with 8, 1 with 9
        // and so on puts blue and green in front of red in memory, which a little-endian machine
        // reads as one 32-bit pixel.
        const U16x8 first = __builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
        const U16x8 second = __builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(d + i, &first, sizeof first);
        std::memcpy(d + i + 4, &second, sizeof second);
    }
    for (; i < n; ++i) {
        // Up to seven pixels are left. In the 565 layout 0xF81F has red 31, green 0 and blue 31,
        // and becomes 0x00FF00FF.
        const std::uint32_t v = std::uint32_t{s[2 * i]} | std::uint32_t{s[2 * i + 1]} << 8;
        d[i] = Widen<BS, BN>(v) | Widen<GS, GN>(v) << 8 | Widen<RS, RN>(v) << 16;
    }
}

// True when the channel is exactly the field of that position and width, so that a converter with
// these numbers compiled in can replace the table look-ups.
bool Is(const Channel& c, unsigned shift, unsigned bits) {
    return c.shift == shift && c.mask == (1u << bits) - 1;
}

template <unsigned Bytes>
void BitFields(const DibFormat& f, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    const Channel& r = f.channels[0];
    const Channel& g = f.channels[1];
    const Channel& b = f.channels[2];
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t v;
        if constexpr (Bytes == 2)
            v = std::uint32_t{s[2 * i]} | std::uint32_t{s[2 * i + 1]} << 8;
        else
            v = Load32(s + 4 * i);
        // The mask is applied after the shift, so it is counted from bit 0 and bounds the index:
        // widen needs entries for 0 up to mask.
        d[i] = std::uint32_t{b.widen[(v >> b.shift) & b.mask]} |
               std::uint32_t{g.widen[(v >> g.shift) & g.mask]} << 8 |
               std::uint32_t{r.widen[(v >> r.shift) & r.mask]} << 16;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// Four pixels a step: a 16-byte load of twelve bytes' worth, one shuffle, the fourth bytes
// cleared.
__attribute__((target("ssse3"))) std::size_t Rgb24Shuffle(const std::uint8_t* s, std::uint32_t* d,
                                                          std::size_t n) {
    // Shuffle index 15 merely fills the fourth byte of each pixel with something; this mask then
    // zeroes it.
    const Bytes16 keep = {255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
    std::size_t i = 0;
    // A step uses 12 bytes but loads 16, so it must stop early to stay inside the row. With n = 6
    // there are 18 bytes: one step runs and 4 is returned. With n = 5 there are 15 and none runs.
    for (; 3 * i + 16 <= 3 * n; i += 4) {
        Bytes16 v;
        std::memcpy(&v, s + 3 * i, 16);
        v = __builtin_shufflevector(v, v, 0, 1, 2, 15, 3, 4, 5, 15, 6, 7, 8, 15, 9, 10, 11, 15) &
            keep;
        std::memcpy(d + i, &v, 16);
    }
    return i;
}

bool HasShuffle() {
    // Asked once and remembered. Rgb24Shuffle is compiled for SSSE3 whatever the rest is built
    // for, so calling it on a processor without that would stop on an illegal instruction.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

void Rgb24(const DibFormat&, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    std::size_t i = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (HasShuffle())
        i = Rgb24Shuffle(s, d, n);
#endif
    // Four pixels from twelve bytes; the wide loads stay inside the row's pixels.
    for (; i + 4 <= n && 3 * i + 16 <= 3 * n; i += 4) {
        // Bytes 0 to 7 land in a and 8 to 15 in c. The third pixel straddles them: bytes 6 and 7
        // are the top of a, and byte 8, the lowest of c, moves up by 16 to join them.
        const std::uint64_t a = Load64(s + 3 * i);
        const std::uint64_t c = Load64(s + 3 * i + 8);
        d[i] = static_cast<std::uint32_t>(a & 0xFFFFFF);
        d[i + 1] = static_cast<std::uint32_t>((a >> 24) & 0xFFFFFF);
        d[i + 2] = static_cast<std::uint32_t>(((a >> 48) | (c << 16)) & 0xFFFFFF);
        d[i + 3] = static_cast<std::uint32_t>((c >> 8) & 0xFFFFFF);
    }
    // At most five pixels remain, since six would still have had the 16 bytes a wide step loads.
    for (; i < n; ++i)
        d[i] = std::uint32_t{s[3 * i]} | std::uint32_t{s[3 * i + 1]} << 8 |
               std::uint32_t{s[3 * i + 2]} << 16;
}

// The fourth byte goes along.
void Rgb32(const DibFormat&, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    CopyPixels(d, s, n);
}

} // namespace

void ConvertRow(const DibFormat& format, const std::uint8_t* source, std::uint32_t* target,
                std::size_t count) {
    switch (format.encoding) {
    case DibEncoding::Indexed:
        // Any bit count other than 8 and 4 is read as one bit per pixel.
        if (format.bitCount == 8)
            Indexed8(format, source, target, count);
        else if (format.bitCount == 4)
            IndexedSub<4>(format, source, target, count);
        else
            IndexedSub<1>(format, source, target, count);
        break;
    case DibEncoding::Rgb555:
        Fields16<10, 5, 5, 5, 0, 5>(source, target, count);
        break;
    case DibEncoding::BitFields:
        // Channels are in the order red, green, blue. Layouts matching neither test take the
        // table-driven path, which handles any shift and mask.
        if (format.bitCount == 16 && Is(format.channels[0], 11, 5) &&
            Is(format.channels[1], 5, 6) && Is(format.channels[2], 0, 5))
            Fields16<11, 5, 5, 6, 0, 5>(source, target, count); // 565, the common case
        else if (format.bitCount == 16 && Is(format.channels[0], 10, 5) &&
                 Is(format.channels[1], 5, 5) && Is(format.channels[2], 0, 5))
            Fields16<10, 5, 5, 5, 0, 5>(source, target, count); // 555 given as masks
        else if (format.bitCount == 16)
            BitFields<2>(format, source, target, count);
        else
            BitFields<4>(format, source, target, count);
        break;
    case DibEncoding::Rgb24:
        Rgb24(format, source, target, count);
        break;
    case DibEncoding::Rgb32:
        Rgb32(format, source, target, count);
        break;
    // Run-length data has no fixed place for a row, so the target is left as it was.
    case DibEncoding::Rle8:
    case DibEncoding::Rle4:
        break;
    }
}

} // namespace dorv::image
