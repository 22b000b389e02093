/*
 * Recognises BMP data held in memory and unpacks it into rows of red, green and blue bytes, top
 * row first. DecodeBmp reads the header, then the channel masks or the colour table, checks that
 * the pixel rows lie inside the buffer, and converts each pixel last. U32 and U16 read
 * little-endian values without bounds checks, so a size test has to come before the reads that
 * rely on it. The result is built apart and moved out at the end, so a failed decode leaves the
 * caller's picture as it was.
 */
#include "platform/hoops/ImageFiles.h"

namespace dorv::scenedb {

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Channel value of a masked pixel, scaled to 0..255.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask has no set bit, and the loop below would not end on it.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // The mask moved down to bit 0 is also the channel's largest value. Mask 0x7c00 gives shift 10
    // and max 31, so a value of 16 becomes (16 * 255 + 15) / 31 = 132. Adding half of max rounds
    // to nearest, and 64 bits hold the product even for a wide mask.
    std::uint64_t max = mask >> shift;
    std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

} // namespace

bool IsBmpData(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool DecodeBmp(const std::vector<std::uint8_t>& b, RgbPicture& picture, std::string& error) {
    if (b.size() < 14 + 12 || !IsBmpData(b)) {
        error = "not a BMP file";
        return false;
    }
    std::uint32_t offset = U32(b, 10);
    std::uint32_t headerSize = U32(b, 14);
    if (headerSize < 12 || 14 + size_t(headerSize) > b.size()) {
        error = "bad BMP header";
        return false;
    }
    long long width = 0;
    long long height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colors = 0;
    if (headerSize == 12) {
        width = U16(b, 18);
        height = static_cast<std::int16_t>(U16(b, 20));
        bits = U16(b, 24);
    } else {
        if (headerSize < 40) {
            error = "bad BMP header";
            return false;
        }
        width = static_cast<std::int32_t>(U32(b, 18));
        height = static_cast<std::int32_t>(U32(b, 22));
        bits = U16(b, 28);
        compression = U32(b, 30);
        colors = U32(b, 46);
    }
    // A negative height marks rows stored from the top down; otherwise the bottom row comes first
    // in the data.
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width < 1 || height < 1 || width > 32768 || height > 32768) {
        error = "BMP size out of range";
        return false;
    }
    std::uint32_t masks[3] = {0x00ff0000, 0x0000ff00, 0x000000ff};
    if (bits == 16)
        masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    if (compression == 3 && (bits == 16 || bits == 32)) {
        // A header of 52 bytes or more holds the masks itself at byte 54; after a shorter one they
        // follow directly.
        size_t at = headerSize >= 52 ? 14 + 40 : 14 + size_t(headerSize);
        if (at + 12 > b.size()) {
            error = "bad BMP masks";
            return false;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(b, at + 4 * size_t(i));
    } else if (compression != 0) {
        error = "compressed BMP files are not supported";
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported BMP depth " + std::to_string(bits);
        return false;
    }
    // Colour table after the header (and the masks of a 40-byte header with bit fields).
    std::vector<std::uint8_t> palette;
    if (bits <= 8) {
        // A count of zero stands for the full table, 2 to the power of bits.
        size_t entries = colors ? colors : size_t(1) << bits;
        size_t entrySize = headerSize == 12 ? 3 : 4;
        size_t at = 14 + size_t(headerSize);
        if (entries > 256 || at + entries * entrySize > b.size()) {
            error = "bad BMP colour table";
            return false;
        }
        for (size_t i = 0; i < entries; ++i)
            for (size_t c = 0; c < 3; ++c)
                palette.push_back(b[at + i * entrySize + c]);
    }
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    size_t rowBytes = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    // Testing offset first keeps the subtraction from wrapping below zero.
    if (offset > b.size() || rowBytes * size_t(height) > b.size() - offset) {
        error = "BMP pixel data truncated";
        return false;
    }
    RgbPicture out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(size_t(width) * size_t(height) * 3);
    for (size_t y = 0; y < size_t(height); ++y) {
        size_t row = offset + (topDown ? y : size_t(height) - 1 - y) * rowBytes;
        std::uint8_t* dst = &out.pixels[y * size_t(width) * 3];
        for (size_t x = 0; x < size_t(width); ++x, dst += 3) {
            if (bits <= 8) {
                size_t bit = x * size_t(bits);
                // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted down
                // by 4 and pixel 1 by 0.
                unsigned index = (b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short table may not cover this index; such pixels turn black.
                if (size_t(index) * 3 + 2 >= palette.size()) {
                    dst[0] = dst[1] = dst[2] = 0;
                    continue;
                }
                dst[0] = palette[index * 3 + 2];
                dst[1] = palette[index * 3 + 1];
                dst[2] = palette[index * 3];
            } else if (bits == 24) {
                const std::uint8_t* p = &b[row + x * 3];
                dst[0] = p[2], dst[1] = p[1], dst[2] = p[0];
            } else {
                std::uint32_t pixel = bits == 16 ? U16(b, row + x * 2) : U32(b, row + x * 4);
                for (int c = 0; c < 3; ++c)
                    dst[c] = Channel(pixel, masks[c]);
            }
        }
    }
    picture = std::move(out);
    return true;
}

} // namespace dorv::scenedb
