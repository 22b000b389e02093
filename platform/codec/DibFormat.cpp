/*
 * Checks a DIB header and reduces it to a DibFormat that the row converters can use without
 * looking at the header again. ParseDibFormat runs in a fixed order: ReadHeader brings the header
 * kinds to common fields, the depth and stride are checked, ChooseEncoding settles the encoding
 * and masks, and ReadPalette loads the colours for depths up to 8. Each step relies on the checks
 * before it, and the first failure gives a null result. Reads of masks and colours are bounded by
 * the `available` bytes.
 */
#include "platform/codec/DibFormat.h"

#include "host/win32/Gdi.h"

#include <bit>
#include <cstring>

namespace dorv::codec {
namespace {

// A 32-bit row of 2^29 pixels is exactly this long and passes; one pixel more is refused.
constexpr std::int64_t kMaxStride = std::int64_t{1} << 31;

// Copies instead of dereferencing, so the offset need not be aligned for T. The caller checks the
// range.
template <class T> T ReadAt(const void* base, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(base) + offset, sizeof value);
    return value;
}

// Takes the lowest unbroken run of ones as the field: 0xF800 gives shift 11 and width 5. Ones
// above a gap are ignored, and an empty mask is refused.
bool MakeChannel(std::uint32_t mask, Channel& channel) {
    if (mask == 0)
        return false;
    unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    unsigned width = static_cast<unsigned>(std::countr_one(mask >> shift));
    // A field wider than 8 bits keeps its top 8.
    if (width > 8) {
        // A ten-bit field at bit 20 becomes an eight-bit field at bit 22, so the lowest two bits
        // are lost.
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

// Repeats the field's top bits below it, so a full 5-bit field gives 248 | 7 = 255. There is one
// repeat only: a full 2-bit field gives 0xC0 | 0x30 = 0xF0, not 255.
std::uint8_t WidenField(std::uint32_t x, unsigned n) {
    std::uint32_t high = x << (8 - n);
    std::uint32_t low = 2 * n <= 8 ? x << (8 - 2 * n) : x >> (2 * n - 8);
    return static_cast<std::uint8_t>((high | low) & 0xFF);
}

namespace {

// What the header says beyond the format's own fields.
struct HeaderFields {
    DWORD compression = BI_RGB;
    DWORD colorsUsed = 0;
    std::size_t entrySize = 4; // bytes of a colour-table entry
    WORD planes = 0;
};

// The size, orientation and depth of a 12-byte or a 40-byte-and-longer header.
bool ReadHeader(const BITMAPINFO& info, DibFormat& format, HeaderFields& fields) {
    const DWORD headerSize = info.bmiHeader.biSize;
    // This header has unsigned sizes and no compression or colour count, so the rows stay
    // bottom-up and the defaults in `fields` hold. Its table entries are three bytes.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        const auto core = ReadAt<BITMAPCOREHEADER>(&info, 0);
        format.width = core.bcWidth;
        format.height = core.bcHeight;
        format.bitCount = core.bcBitCount;
        fields.planes = core.bcPlanes;
        fields.entrySize = 3;
        return true;
    }
    if (headerSize < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& header = info.bmiHeader;
    // The negation below would overflow for this value.
    if (header.biHeight == INT32_MIN)
        return false;
    format.width = header.biWidth;
    format.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    format.topDown = header.biHeight < 0;
    format.bitCount = header.biBitCount;
    fields.planes = header.biPlanes;
    fields.compression = header.biCompression;
    fields.colorsUsed = header.biClrUsed;
    format.streamBytes = header.biSizeImage;
    return true;
}

// The encoding the compression and depth give; bit fields read their masks, and move the colour
// table behind them when they follow the header. False for every pairing GDI refuses.
bool ChooseEncoding(const BITMAPINFO& info, std::size_t available, DWORD compression,
                    DibFormat& format, std::size_t& tableOffset) {
    const unsigned bits = format.bitCount;
    switch (compression) {
    case BI_RGB:
        // The last case stands for 32 bits only because ParseDibFormat has already refused other
        // depths.
        format.encoding = bits <= 8    ? DibEncoding::Indexed
                          : bits == 16 ? DibEncoding::Rgb555
                          : bits == 24 ? DibEncoding::Rgb24
                                       : DibEncoding::Rgb32;
        return true;
    case BI_RLE8:
    case BI_RLE4:
        // The depth must match the compression, and RLE rows must be stored bottom-up.
        if (bits != (compression == BI_RLE8 ? 8u : 4u) || format.topDown)
            return false;
        format.encoding = compression == BI_RLE8 ? DibEncoding::Rle8 : DibEncoding::Rle4;
        return true;
    case BI_BITFIELDS: {
        if (bits != 16 && bits != 32)
            return false;
        // Headers shorter than 52 bytes are followed by the masks; longer ones hold them.
        const std::size_t maskOffset = 40;
        if (info.bmiHeader.biSize < 52)
            tableOffset += 12;
        // A 40-byte header may end exactly where `available` does, so the masks need their own
        // check: they take bytes 40 to 51.
        if (maskOffset + 12 > available)
            return false;
        // The masks are stored red, green, blue, the order of `channels`; one empty mask refuses
        // the whole header.
        for (std::size_t c = 0; c < 3; ++c)
            if (!MakeChannel(ReadAt<std::uint32_t>(&info, maskOffset + 4 * c), format.channels[c]))
                return false;
        format.encoding = DibEncoding::BitFields;
        return true;
    }
    default:
        return false;
    }
}

// The colour table of an indexed or RLE format; false when it reaches past `available`.
bool ReadPalette(const BITMAPINFO& info, std::size_t available, const HeaderFields& fields,
                 std::size_t tableOffset, DibFormat& format) {
    const std::uint32_t full = std::uint32_t{1} << format.bitCount;
    const DWORD used = fields.colorsUsed;
    // At 4 bits, a count of 0 or 20 means 16 entries; a count of 5 reads five and leaves the other
    // eleven black.
    const std::uint32_t entries = used == 0 || used > full ? full : used;
    if (tableOffset > available || (available - tableOffset) / fields.entrySize < entries)
        return false;
    const auto* table = reinterpret_cast<const std::uint8_t*>(&info) + tableOffset;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = table + i * fields.entrySize;
        // Entries are stored blue, green, red, which gives 0x00RRGGBB; the fourth byte of a long
        // entry is ignored.
        format.palette[i] =
            std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16;
    }
    return true;
}

} // namespace

std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info, std::size_t available) {
    const DWORD headerSize = info.bmiHeader.biSize;
    DibFormat format;
    HeaderFields fields;
    // The size field is read before this check, so `available` must really cover at least those
    // four bytes. ReadHeader may run only after the header is known to fit.
    if (headerSize > available || !ReadHeader(info, format, fields))
        return std::nullopt;
    // Any plane count but zero passes.
    if (format.width <= 0 || format.height <= 0 || fields.planes == 0)
        return std::nullopt;
    const unsigned bits = format.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes. The 64-bit type keeps width * bits from overflowing.
    const std::int64_t stride = (std::int64_t{format.width} * bits + 31) / 32 * 4;
    if (stride > kMaxStride)
        return std::nullopt;
    format.stride = static_cast<std::size_t>(stride);

    std::size_t tableOffset = headerSize;
    if (!ChooseEncoding(info, available, fields.compression, format, tableOffset))
        return std::nullopt;
    // Covers RLE as well, whose depth is 4 or 8. Bit fields never get here, as they need 16 or 32
    // bits.
    if (bits <= 8 && !ReadPalette(info, available, fields, tableOffset, format))
        return std::nullopt;
    return format;
}

// With this limit the length checks pass, so the caller vouches that the memory holds all that the
// header announces.
std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info) {
    return ParseDibFormat(info, SIZE_MAX);
}

} // namespace dorv::codec
