// BMP files built in code, field by field: the headers as given, then the colour table, the
// masks and the pixels as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorv::test {

// Nothing is checked or reconciled: each field goes out as set, so a header can contradict the
// data behind it. colorsUsed, for one, is not derived from palette.size().
struct BmpFields {
    bool fileHeader = true;
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks;   // after a 40-byte header
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<std::uint8_t> pixels;
    std::int64_t pixelOffset = -1; // -1: right after the colour table

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        // Copies the value's bytes in host order, so the little-endian fields of a BMP come out
        // right on a little-endian host.
        auto put = [&out](const void* v, std::size_t n) {
            const auto* b = static_cast<const std::uint8_t*>(v);
            out.insert(out.end(), b, b + n);
        };
        auto put16 = [&put](std::uint16_t v) { put(&v, 2); };
        auto put32 = [&put](std::uint32_t v) { put(&v, 4); };
        // The 12-byte header goes with three-byte palette entries: put then copies blue, green and
        // red and drops the zero top byte.
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        const std::size_t head =
            (fileHeader ? 14 : 0) + headerSize + 4 * masks.size() + entry * palette.size();
        const std::size_t offset = pixelOffset < 0 ? head : std::size_t(pixelOffset);
        if (fileHeader) {
            put16(0x4D42);
            // The file size follows the offset in use: 14 + 40 header bytes and 4 pixel bytes give
            // 58.
            put32(static_cast<std::uint32_t>(offset + pixels.size()));
            put32(0);
            put32(static_cast<std::uint32_t>(offset));
        }
        put32(headerSize);
        if (headerSize == 12) {
            put16(static_cast<std::uint16_t>(width));
            put16(static_cast<std::uint16_t>(height));
            put16(1);
            put16(bitCount);
        } else {
            put32(static_cast<std::uint32_t>(width));
            put32(static_cast<std::uint32_t>(height));
            put16(1);
            put16(bitCount);
            put32(compression);
            put32(sizeImage);
            put32(2835);
            put32(2835);
            put32(colorsUsed);
            put32(0);
            // Fits the 40 bytes just written to headerSize: 124 appends 84 zeros, while 16 cuts
            // the block back to its first 16 bytes.
            out.resize(out.size() + headerSize - 40, 0);
        }
        for (std::uint32_t m : masks)
            put32(m);
        for (std::uint32_t c : palette)
            put(&c, entry);
        // A pixelOffset past the tables leaves a zero-filled gap; one short of them cuts off what
        // was already written.
        out.resize(offset, 0);
        put(pixels.data(), pixels.size());
        return out;
    }
};

} // namespace dorv::test
