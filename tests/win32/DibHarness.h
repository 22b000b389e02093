// Runs SetDIBits on an in-memory bitmap into a fresh 32-bit section.
#pragma once

#include "host/win32/Gdi.h"

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <optional>
#include <ostream>
#include <vector>

namespace dorv::test {

// A 32-bit pixel of a section; GoogleTest prints it in hex (0xEEEEEEEE, not 4008636142).
struct Pixel {
    std::uint32_t value = 0;
    // Not explicit on purpose of use: a plain integer converts, so lists such as {c(1), 0} and
    // comparisons with a uint32_t constant work without naming the type.
    constexpr Pixel(std::uint32_t v = 0) : value(v) {}
    friend bool operator==(Pixel, Pixel) = default;
};

// Found by argument-dependent lookup, so it must stay in Pixel's namespace. The width applies to
// the next output alone; base, letter case and fill persist and are put back by hand.
inline void PrintTo(Pixel pixel, std::ostream* out) {
    *out << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << pixel.value
         << std::dec << std::nouppercase << std::setfill(' ');
}

using Pixels = std::vector<Pixel>;

// The fields go into the header unchecked, and nothing is derived: sizeImage stays 0 unless the
// caller sets it, even when bits is filled.
struct SourceDib {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::uint32_t colorsUsed = 0;
    std::uint16_t planes = 1;
    std::vector<std::uint32_t> masks;       // written after the header
    std::vector<std::uint32_t> headerMasks; // written at offset 40 of a longer header
    std::vector<std::uint32_t> palette;     // 0x00RRGGBB entries
    std::vector<std::uint8_t> bits;

    // Header, masks and colour table, with room behind for what a reader may look at.
    std::vector<std::uint8_t> info() const {
        // put checks no bounds, so header, masks and palette must fit in 4096 bytes; a 40-byte
        // header with 256 colours takes 40 + 256 * 4 = 1064.
        std::vector<std::uint8_t> out(4096, 0);
        std::uint8_t* p = out.data();
        auto put = [p](std::size_t at, const void* v, std::size_t n) { std::memcpy(p + at, v, n); };
        put(0, &headerSize, 4);
        // The 12-byte header holds 16-bit sizes and has no place for compression, sizeImage or
        // colorsUsed, which are left out.
        if (headerSize == 12) {
            auto w = static_cast<std::uint16_t>(width);
            auto h = static_cast<std::uint16_t>(height);
            put(4, &w, 2);
            put(6, &h, 2);
            put(8, &planes, 2);
            put(10, &bitCount, 2);
        } else {
            put(4, &width, 4);
            put(8, &height, 4);
            put(12, &planes, 2);
            put(14, &bitCount, 2);
            put(16, &compression, 4);
            put(20, &sizeImage, 4);
            put(32, &colorsUsed, 4);
        }
        // These masks lie inside the header, so headerSize must cover them; otherwise the masks
        // and palette written from headerSize on overwrite them.
        for (std::size_t i = 0; i < headerMasks.size(); ++i)
            put(40 + 4 * i, &headerMasks[i], 4);
        std::size_t at = headerSize;
        for (std::uint32_t m : masks) {
            put(at, &m, 4);
            at += 4;
        }
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        for (std::uint32_t c : palette) {
            // On a little-endian machine the low three bytes of 0x00RRGGBB are blue, green, red.
            // In 4-byte entries the last byte stays zero from the buffer.
            put(at, &c, 3);
            at += entry;
        }
        return out;
    }
};

// A section of the given size, its pixels preset to `fill`.
class Section {
public:
    // If creation fails, count_ stays 0 and pixels() is empty, so callers check handle() first.
    Section(std::int32_t width, std::int32_t height, std::uint32_t fill = 0) {
        std::vector<std::uint8_t> header(52, 0);
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        std::memcpy(header.data(), &h, sizeof h);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(header.data()),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        if (pixels_ == nullptr)
            return;
        // Negating in 64 bits keeps the lowest 32-bit height from overflowing. Rows of 32-bit
        // pixels need no padding, so the pixels are contiguous.
        count_ = std::size_t(width) * std::size_t(height < 0 ? -std::int64_t{height} : height);
        for (std::size_t i = 0; i < count_ && pixels_ != nullptr; ++i)
            pixels_[i] = fill;
    }
    // Deleting the bitmap also ends the life of the pixel memory; pixels() returns a copy that
    // outlives it.
    ~Section() {
        if (bitmap_ != nullptr)
            DeleteObject(bitmap_);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    HBITMAP handle() const { return bitmap_; }
    Pixels pixels() const { return {pixels_, pixels_ + count_}; }

private:
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t count_ = 0;
};

// The section's pixels in memory order, or nothing when SetDIBits refuses.
// The section has the source's size unless one is given.
inline std::optional<Pixels> convert(const SourceDib& source, std::uint32_t fill = 0,
                                     std::int32_t sectionWidth = 0,
                                     std::int32_t sectionHeight = 0) {
    // Zero stands for "take the source's", and a negative height gives a top-down section.
    Section section(sectionWidth != 0 ? sectionWidth : source.width,
                    sectionHeight != 0 ? sectionHeight : source.height, fill);
    if (section.handle() == nullptr)
        return std::nullopt;
    auto info = source.info();
    const std::uint32_t rows =
        static_cast<std::uint32_t>(source.height < 0 ? -source.height : source.height);
    if (SetDIBits(nullptr, section.handle(), 0, rows, source.bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS) == 0)
        return std::nullopt;
    return section.pixels();
}

} // namespace dorv::test
