/*
 * Converts one stored row of an uncompressed DIB into 32-bit pixels with blue in the lowest byte,
 * then green, then red. ConvertRow picks a converter by encoding, depth and masks. Where the
 * processor allows, a vector routine does the front of the row in whole blocks and returns how
 * many pixels it wrote; plainer loops go on from that count, so they must agree with it pixel for
 * pixel. The choice of vector path is made on first use and kept, and nothing else is carried from
 * one call to the next.
 */
#include "platform/codec/DibRows.h"

#include "platform/base/VectorPath.h"
#include "platform/codec/CopyPixels.h"

#include <array>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// The wide routines carry their own target attributes, so the rest of the code needs no AVX-512.
// They may be called only after the run-time checks below.
#define DORV_WIDE_ROWS 1
#endif

namespace dorv::codec {
namespace {

#ifdef DORV_WIDE_ROWS
bool HasWideRows() {
    static const bool has = VectorPathAllows(VectorPath::Avx512);
    return has;
}

// Byte permutes are an extension beyond what the Avx512 path promises, so the processor is asked
// separately. A narrower DORV_VECTOR_PATH switches them off too.
bool HasBytePermutes() {
    static const bool has = HasWideRows() && __builtin_cpu_supports("avx512vbmi");
    return has;
}

// Sixty-four look-ups a step: each byte of the colours is its own 256-byte table, looked up
// 128 entries at a time by byte permutes, and the four results are interleaved into pixels.
// The indices are put in the order the per-lane interleave undoes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t
Indexed8Wide(const std::uint32_t* palette, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    __m512i planes[4][4]; // [byte of the colour][64 entries]
    for (int quarter = 0; quarter < 4; ++quarter) {
        __m128i bytes[4][4];
        for (int k = 0; k < 4; ++k) {
            const __m512i colours =
                _mm512_loadu_si512(palette + std::size_t{64} * quarter + std::size_t{16} * k);
            // Shifts byte b of each colour to the bottom and keeps only that: b = 0 gathers the
            // blues, 1 the greens, 2 the reds and 3 the top bytes.
            for (int b = 0; b < 4; ++b)
                bytes[b][k] = _mm512_cvtepi32_epi8(_mm512_srli_epi32(colours, 8 * b));
        }
        // Joins four groups of 16 in ascending order, so that entry e of a quarter lies at byte e
        // of its plane.
        for (int b = 0; b < 4; ++b) {
            const __m256i low = _mm256_set_m128i(bytes[b][1], bytes[b][0]);
            const __m256i high = _mm256_set_m128i(bytes[b][3], bytes[b][2]);
            planes[b][quarter] = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
        }
    }
    // The unpacks below work within 128-bit lanes and would otherwise scatter the pixels. For
    // example, position 5 (L = 0, m = 1, j = 1) takes pixel 17.
    alignas(64) std::uint8_t order[64];
    for (int q = 0; q < 64; ++q) // position 16L + 4m + j takes pixel 16m + 4L + j
        order[q] = static_cast<std::uint8_t>(16 * ((q % 16) / 4) + 4 * (q / 16) + q % 4);
    const __m512i reorder = _mm512_load_si512(order);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i index = _mm512_permutexvar_epi8(reorder, _mm512_loadu_si512(s + i));
        // The two-table permute uses only the low seven bits of an index, so the eighth chooses
        // between the halves. Index 200 is 128 + 64 + 8: upper half, second table, entry 8.
        const __mmask64 upper = _mm512_movepi8_mask(index);
        __m512i byte[4];
        for (int b = 0; b < 4; ++b)
            byte[b] = _mm512_mask_blend_epi8(
                upper, _mm512_permutex2var_epi8(planes[b][0], index, planes[b][1]),
                _mm512_permutex2var_epi8(planes[b][2], index, planes[b][3]));
        const __m512i blueGreenLow = _mm512_unpacklo_epi8(byte[0], byte[1]);
        const __m512i blueGreenHigh = _mm512_unpackhi_epi8(byte[0], byte[1]);
        const __m512i redTopLow = _mm512_unpacklo_epi8(byte[2], byte[3]);
        const __m512i redTopHigh = _mm512_unpackhi_epi8(byte[2], byte[3]);
        // Thanks to the reordering, the four stores hold pixels 0-15, 16-31, 32-47 and 48-63 of
        // the block in turn.
        _mm512_storeu_si512(d + i, _mm512_unpacklo_epi16(blueGreenLow, redTopLow));
        _mm512_storeu_si512(d + i + 16, _mm512_unpackhi_epi16(blueGreenLow, redTopLow));
        _mm512_storeu_si512(d + i + 32, _mm512_unpacklo_epi16(blueGreenHigh, redTopHigh));
        _mm512_storeu_si512(d + i + 48, _mm512_unpackhi_epi16(blueGreenHigh, redTopHigh));
    }
    return i;
}

// Sixteen pixels from eight bytes, high nibble first; the sixteen colours sit in one register.
__attribute__((target("avx512f"))) std::size_t
Indexed4Wide(const std::uint32_t* palette, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    const __m512i table = _mm512_loadu_si512(palette);
    const __m128i low = _mm_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // Exactly eight bytes are loaded, so the read never passes the sixteen pixels being
        // converted.
        std::uint64_t bytes;
        std::memcpy(&bytes, s + i / 2, 8);
        const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(bytes));
        // There is no byte-wise shift, so the 16-bit one drags in bits of the neighbouring byte,
        // which the mask removes. The interleave puts the high nibble first: 0x3A gives pixels 3
        // and 10.
        const __m128i nibbles =
            _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(v, 4), low), _mm_and_si128(v, low));
        _mm512_storeu_si512(d + i, _mm512_permutexvar_epi32(_mm512_cvtepu8_epi32(nibbles), table));
    }
    return i;
}

// Sixteen pixels from two bytes, the highest bit first: a blend of the two colours.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    // A stored byte has its leftmost pixel in bit 7, while a blend mask has its first lane in bit
    // 0. So 0x01 maps to 0x80, and 0xC0 to 0x03.
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if ((b & (1u << k)) != 0)
                table[b] = static_cast<std::uint8_t>(table[b] | (0x80u >> k));
    return table;
}();

__attribute__((target("avx512f"))) std::size_t
Indexed1Wide(const std::uint32_t* palette, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    const __m512i zero = _mm512_set1_epi32(static_cast<int>(palette[0]));
    const __m512i one = _mm512_set1_epi32(static_cast<int>(palette[1]));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // The bytes 0x80 0x01 give the mask 0x8001: the first and the last of the sixteen pixels
        // take colour one.
        const auto bits =
            static_cast<__mmask16>(kReversedBits[s[i / 8]] | kReversedBits[s[i / 8 + 1]] << 8);
        _mm512_storeu_si512(d + i, _mm512_mask_blend_epi32(bits, zero, one));
    }
    return i;
}
#endif

// Copying allows any alignment, which matters because rows start wherever the file puts them.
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
    const std::uint32_t* palette = f.palette.data();
    std::size_t i = 0;
#ifdef DORV_WIDE_ROWS
    // The byte tables are rebuilt from the palette on each call, a cost that only rows of 256
    // pixels or more take on.
    if (n >= 256 && HasBytePermutes())
        i = Indexed8Wide(palette, s, d, n);
#endif
    // Four lookups, one 16-byte store.
    using Quad = std::uint32_t __attribute__((vector_size(16)));
    // Any index byte is valid here, since the palette has 256 entries whatever the header
    // provided.
    for (; i + 4 <= n; i += 4) {
        const Quad q = {palette[s[i]], palette[s[i + 1]], palette[s[i + 2]], palette[s[i + 3]]};
        std::memcpy(d + i, &q, sizeof q);
    }
    for (; i < n; ++i)
        d[i] = palette[s[i]];
}

template <unsigned Bits>
void IndexedSub(const DibFormat& f, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    const std::uint32_t* palette = f.palette.data();
    std::size_t done = 0;
#ifdef DORV_WIDE_ROWS
    if constexpr (Bits == 4 || Bits == 1)
        if (HasWideRows())
            done = Bits == 4 ? Indexed4Wide(palette, s, d, n) : Indexed1Wide(palette, s, d, n);
#endif
    // Bytes whose pixels are all wanted; a last, partly used byte is left to the final loop.
    std::size_t whole = n / perByte;
    // The wide routines stop at a multiple of 16 pixels, so `done` falls on a byte boundary for
    // both depths.
    for (std::size_t b = done / perByte; b < whole; ++b) {
        unsigned byte = s[b];
        for (unsigned k = 0; k < perByte; ++k)
            d[b * perByte + k] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
    // With 13 one-bit pixels, `whole` is 1, and pixels 8 to 12 come from bits 7 down to 3 of the
    // second byte.
    for (std::size_t i = whole * perByte; i < n; ++i) {
        unsigned byte = s[i / perByte];
        unsigned k = static_cast<unsigned>(i % perByte);
        d[i] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
}

// A field of N bits at Shift widened by arithmetic, as WidenField does (the bytes of
// Channel::widen, without a table look-up per channel and pixel).
template <unsigned Shift, unsigned N> constexpr std::uint32_t Widen(std::uint32_t v) {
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
    // The same arithmetic as Widen, on eight lanes; the two must stay equal, or the last pixels of
    // a row would differ from the rest.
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
        // Each lane holds blue in its low byte and green in its high byte; `high` holds red with a
        // zero above it.
        const U16x8 low =
            widen.template operator()<BS, BN>(v) | U16x8(widen.template operator()<GS, GN>(v) << 8);
        const U16x8 high = widen.template operator()<RS, RN>(v);
        // Pairs lane k of `low` with lane k of `high`, which gives 0x00RRGGBB in little-endian
        // memory. In 565, the pixel 0xF800 has red 31, widened to 255, and becomes 0x00FF0000.
        const U16x8 first = __builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
        const U16x8 second = __builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(d + i, &first, sizeof first);
        std::memcpy(d + i + 4, &second, sizeof second);
    }
    for (; i < n; ++i) {
        const std::uint32_t v = std::uint32_t{s[2 * i]} | std::uint32_t{s[2 * i + 1]} << 8;
        d[i] = Widen<BS, BN>(v) | Widen<GS, GN>(v) << 8 | Widen<RS, RN>(v) << 16;
    }
}

// Compares what MakeChannel kept of a mask, so `bits` is the width after its cut to eight.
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
        // Masking keeps each table index below 256. Pixel bits outside the three fields are
        // ignored, and the top byte comes out zero.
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
    // The shuffle needs some source byte for each fourth position and takes byte 15; this mask
    // then clears it.
    const Bytes16 keep = {255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
    std::size_t i = 0;
    // Each step reads 16 bytes but uses 12, so the bound is on the read. With 6 pixels (18 bytes)
    // one step runs and two pixels remain; with 5 (15 bytes) none runs.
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
    static const bool has = VectorPathAllows(VectorPath::Ssse3);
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
        // `a` holds bytes 0 to 7 and `c` bytes 8 to 15 of the group. The third pixel straddles
        // them: bytes 6 and 7 come from the top of `a`, byte 8 from the bottom of `c`.
        const std::uint64_t a = Load64(s + 3 * i);
        const std::uint64_t c = Load64(s + 3 * i + 8);
        d[i] = static_cast<std::uint32_t>(a & 0xFFFFFF);
        d[i + 1] = static_cast<std::uint32_t>((a >> 24) & 0xFFFFFF);
        d[i + 2] = static_cast<std::uint32_t>(((a >> 48) | (c << 16)) & 0xFFFFFF);
        d[i + 3] = static_cast<std::uint32_t>((c >> 8) & 0xFFFFFF);
    }
    // At most five pixels are left, because a 16-byte read needs six pixels still to go.
    for (; i < n; ++i)
        d[i] = std::uint32_t{s[3 * i]} | std::uint32_t{s[3 * i + 1]} << 8 |
               std::uint32_t{s[3 * i + 2]} << 16;
}

// The fourth byte goes along.
void Rgb32(const DibFormat&, const std::uint8_t* s, std::uint32_t* d, std::size_t n) {
    // Stored pixels already lie as blue, green, red and a fourth byte, so a plain copy will do.
    // Callers must not count on a zero top byte.
    CopyPixels(d, s, n);
}

} // namespace

// The source must hold `count` pixels of the format's depth and the target must have room for as
// many. Row order and padding are the caller's business.
void ConvertRow(const DibFormat& format, const std::uint8_t* source, std::uint32_t* target,
                std::size_t count) {
    switch (format.encoding) {
    case DibEncoding::Indexed:
        // The depths left for the last branch are just 1, as ParseDibFormat admits only 1, 4 and 8
        // here.
        if (format.bitCount == 8)
            Indexed8(format, source, target, count);
        else if (format.bitCount == 4)
            IndexedSub<4>(format, source, target, count);
        else
            IndexedSub<1>(format, source, target, count);
        break;
    case DibEncoding::Rgb555:
        // Red starts at bit 10, green at 5 and blue at 0; bit 15 is ignored.
        Fields16<10, 5, 5, 5, 0, 5>(source, target, count);
        break;
    case DibEncoding::BitFields:
        // The masks 0xF800, 0x07E0 and 0x001F match this test, and 0x7C00, 0x03E0 and 0x001F the
        // next. Other masks go through the tables of BitFields, which take any position and width.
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
    // The target is left as it was: RLE data has no rows of fixed length, so DecodePixels sends
    // these encodings to DecodeRle instead.
    case DibEncoding::Rle8:
    case DibEncoding::Rle4:
        break;
    }
}

} // namespace dorv::codec
