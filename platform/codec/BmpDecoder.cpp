/*
 * Turns the bytes of a BMP file into a top-first RGB picture. DecodeBmp checks the signature, lets
 * ParseDibFormat read the header from an aligned copy, and applies the size limits before anything
 * of the picture's size is allocated. DecodePixels then fills a canvas of 32-bit pixels, through
 * DecodeRle for the RLE encodings and row by row through ConvertRow for the others. The canvas is
 * last packed into three bytes a pixel.
 */
#include "platform/codec/BmpDecoder.h"

#include "platform/codec/DibFormat.h"
#include "platform/codec/DibRows.h"
#include "platform/codec/RleDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dorv::codec {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Room for the longest header GDI reads fields from, the masks behind it and a full table.
constexpr std::size_t kInfoRoom = 124 + 12 + 256 * 4;

// Little-endian and free of alignment needs; the caller makes sure that at + 4 bytes exist.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// The pixels of `format` in `bits` as 0x00RRGGBB, rows top first; false when the file is short.
bool DecodePixels(const DibFormat& format, std::span<const std::uint8_t> bits,
                  std::vector<std::uint32_t>& canvas) {
    const auto width = static_cast<std::size_t>(format.width);
    const auto height = static_cast<std::size_t>(format.height);
    canvas.assign(width * height, 0);
    if (format.encoding == DibEncoding::Rle8 || format.encoding == DibEncoding::Rle4) {
        const std::size_t given = format.streamBytes;
        // A stream size of zero, or one larger than what is left of the file, means all that is
        // left.
        const std::size_t size = given == 0 || given > bits.size() ? bits.size() : given;
        // Scans count from the bottom: with height 3, scan 0 is canvas row 2. A negative scan
        // becomes a huge row number, so it too gets a null row.
        DecodeRle(format, bits.data(), size, width, [&](std::int32_t scan) -> std::uint32_t* {
            const auto row = static_cast<std::size_t>(scan);
            return row < height ? canvas.data() + (height - 1 - row) * width : nullptr;
        });
        return true;
    }
    // Dividing avoids an overflow of height * stride. The stride is at least 4, as the width is
    // positive. The last row needs its padding too.
    if (bits.size() / format.stride < height)
        return false;
    for (std::size_t k = 0; k < height; ++k) {
        const std::size_t y = format.topDown ? k : height - 1 - k;
        ConvertRow(format, bits.data() + k * format.stride, canvas.data() + y * width, width);
    }
    return true;
}

} // namespace

bool IsBmpData(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Result<Picture> DecodeBmp(std::span<const std::uint8_t> bytes) {
    // 14 + 12 = 26 bytes cover the shortest header, so its size field and the pixel offset at byte
    // 10 can be read.
    if (bytes.size() < kFileHeaderSize + 12 || !IsBmpData(bytes))
        return Error("not a BMP file");
    // The header and colour table, copied where a BITMAPINFO may lie.
    const std::size_t available = std::min(bytes.size() - kFileHeaderSize, kInfoRoom);
    // 32-bit words give the alignment BITMAPINFO needs, which byte 14 of the file may lack.
    std::vector<std::uint32_t> info((kInfoRoom + 3) / 4, 0);
    std::memcpy(info.data(), bytes.data() + kFileHeaderSize, available);
    const auto format =
        ParseDibFormat(*reinterpret_cast<const BITMAPINFO*>(info.data()), available);
    if (!format)
        return Error("unsupported or damaged BMP header");
    if (format->width > kMaxDecodedSide || format->height > kMaxDecodedSide ||
        std::uint64_t(format->width) * std::uint64_t(format->height) > kMaxDecodedPixels)
        return Error("BMP size out of range");
    // Counted from the start of the file, not from the header's end. It is compared with the size
    // first, because subspan must not start past the end.
    const std::uint32_t offset = Le32(bytes, 10);
    std::vector<std::uint32_t> canvas;
    if (offset > bytes.size() || !DecodePixels(*format, bytes.subspan(offset), canvas))
        return Error("BMP pixel data truncated");
    Picture picture;
    picture.pixels.reserve(canvas.size() * 3);
    // 0x00112233 becomes the bytes 11 22 33; whatever lies in the top byte is dropped.
    for (const std::uint32_t pixel : canvas)
        picture.pixels.insert(picture.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                                     static_cast<std::uint8_t>(pixel >> 8),
                                                     static_cast<std::uint8_t>(pixel)});
    picture.width = format->width;
    picture.height = format->height;
    picture.channels = Channels::Rgb;
    return picture;
}

} // namespace dorv::codec
