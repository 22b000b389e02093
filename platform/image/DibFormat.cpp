/*
 * Turns the header of a device-independent bitmap into a DibFormat, or nullopt when the layout is
 * not accepted. The header's size decides which structure is read; size, planes and depth are then
 * checked and the row stride computed. The compression next selects the encoding and, for bit
 * fields, fills the channels through MakeChannel and WidenField. The palette is read last, because
 * its place and length depend on the steps before.
 */
#include "platform/image/DibFormat.h"

#include "host/win32/Gdi.h"

#include <bit>
#include <cstring>

namespace dorv::image {
namespace {

constexpr std::int64_t kMaxStride = std::int64_t{1} << 31;

// Copies bytes instead of casting the pointer, so the offset need not be aligned for T.
template <class T> T ReadAt(const void* base, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(base) + offset, sizeof value);
    return value;
}

// Finds the lowest run of set bits in mask: 0x07E0 gives shift 5, width 6 and channel mask 63.
// Zero is refused first, since its shift would be 32, which is undefined for a 32-bit value.
bool MakeChannel(std::uint32_t mask, Channel& channel) {
    if (mask == 0)
        return false;
    unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    unsigned width = static_cast<unsigned>(std::countr_one(mask >> shift));
    // A field wider than 8 bits keeps its top 8.
    if (width > 8) {
        // For a 10-bit field at bit 20 the shift becomes 22, dropping the two lowest bits.
        shift += width - 8;
        width = 8;
    }
    channel.shift = shift;
    channel.mask = (std::uint32_t{1} << width) - 1;
    for (std::uint32_t x = 0; x < 256; ++x)
        channel.widen[x] = WidenField(x & channel.mask, width);
    return true;
}

} // namespace

// Scales an n-bit field to 8 bits by putting it at the top and repeating its high bits below, so
// full intensity stays full: for n = 5, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. n must
// be 1 to 8, and x must fit in n bits.
std::uint8_t WidenField(std::uint32_t x, unsigned n) {
    std::uint32_t high = x << (8 - n);
    std::uint32_t low = 2 * n <= 8 ? x << (8 - 2 * n) : x >> (2 * n - 8);
    return static_cast<std::uint8_t>((high | low) & 0xFF);
}

// available counts the bytes from the start of info, including the masks and palette behind the
// header. The size field is read first, so it must be present.
std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info, std::size_t available) {
    const DWORD headerSize = info.bmiHeader.biSize;
    DibFormat format;
    DWORD compression = BI_RGB;
    DWORD colorsUsed = 0;
    std::size_t entrySize = 4;
    std::size_t tableOffset = headerSize;
    WORD planes = 0;
    const void* base = &info;

    if (headerSize > available)
        return std::nullopt;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        const auto core = ReadAt<BITMAPCOREHEADER>(base, 0);
        format.width = core.bcWidth;
        format.height = core.bcHeight;
        format.bitCount = core.bcBitCount;
        planes = core.bcPlanes;
        // The core header's palette has three-byte entries, without the fourth byte of the later
        // form. It has no compression field either, so BI_RGB stands.
        entrySize = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER& header = info.bmiHeader;
        // This value has no positive counterpart in 32 bits, so the negation below would overflow.
        if (header.biHeight == INT32_MIN)
            return std::nullopt;
        format.width = header.biWidth;
        format.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        format.topDown = header.biHeight < 0;
        format.bitCount = header.biBitCount;
        planes = header.biPlanes;
        compression = header.biCompression;
        colorsUsed = header.biClrUsed;
        format.streamBytes = header.biSizeImage;
    } else {
        return std::nullopt;
    }
    // Any plane count but zero passes.
    if (format.width <= 0 || format.height <= 0 || planes == 0)
        return std::nullopt;
    const unsigned bits = format.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits and take 12 bytes.
    // The product is formed in 64 bits, as a large width times 32 does not fit in 32.
    const std::int64_t stride = (std::int64_t{format.width} * bits + 31) / 32 * 4;
    if (stride > kMaxStride)
        return std::nullopt;
    format.stride = static_cast<std::size_t>(stride);

    switch (compression) {
    case BI_RGB:
        format.encoding = bits <= 8    ? DibEncoding::Indexed
                          : bits == 16 ? DibEncoding::Rgb555
                          : bits == 24 ? DibEncoding::Rgb24
                                       : DibEncoding::Rgb32;
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Each run-length form needs its own depth, and neither is accepted with rows stored top
        // first.
        if (bits != (compression == BI_RLE8 ? 8u : 4u) || format.topDown)
            return std::nullopt;
        format.encoding = compression == BI_RLE8 ? DibEncoding::Rle8 : DibEncoding::Rle4;
        break;
    case BI_BITFIELDS: {
        if (bits != 16 && bits != 32)
            return std::nullopt;
        // Headers shorter than 52 bytes are followed by the masks; longer ones hold them.
        const std::size_t maskOffset = 40;
        if (headerSize < 52)
            tableOffset += 12;
        // The masks start at byte 40 in both layouts, so one bounds check serves both.
        if (maskOffset + 12 > available)
            return std::nullopt;
        const std::uint32_t red = ReadAt<std::uint32_t>(base, maskOffset);
        const std::uint32_t green = ReadAt<std::uint32_t>(base, maskOffset + 4);
        const std::uint32_t blue = ReadAt<std::uint32_t>(base, maskOffset + 8);
        if (!MakeChannel(red, format.channels[0]) || !MakeChannel(green, format.channels[1]) ||
            !MakeChannel(blue, format.channels[2]))
            return std::nullopt;
        format.encoding = DibEncoding::BitFields;
        break;
    }
    default:
        return std::nullopt;
    }

    if (bits <= 8) {
        const std::uint32_t full = std::uint32_t{1} << bits;
        // Zero or too large a count means the full table: at 4 bits, 0 and 300 both give 16
        // entries, while 10 gives 10.
        const std::uint32_t entries = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        // The first test keeps the subtraction from wrapping, and dividing instead of multiplying
        // keeps the size check from overflowing.
        if (tableOffset > available || (available - tableOffset) / entrySize < entries)
            return std::nullopt;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const auto* entry =
                static_cast<const std::uint8_t*>(base) + tableOffset + i * entrySize;
            // The first byte goes lowest and a fourth is ignored: bytes 0x10, 0x20, 0x30 give
            // 0x00302010.
            format.palette[i] = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 |
                                std::uint32_t{entry[2]} << 16;
        }
    }
    return format;
}

// With SIZE_MAX the length checks cannot fail, so the caller must know that the header, masks and
// palette are all there.
std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info) {
    return ParseDibFormat(info, SIZE_MAX);
}

} // namespace dorv::image
