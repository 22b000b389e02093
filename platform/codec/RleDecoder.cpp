#include "platform/codec/RleDecoder.h"

#include <algorithm>
#include <cstring>

namespace dorv::codec {
namespace {

// Writes runs straight into the target rows; rows for which rowOf gives null are only walked.
class Decoder {
public:
    Decoder(const DibFormat& format, std::size_t writeWidth, const RowTarget& rowOf)
        : m_palette(format.palette.data()), m_width(static_cast<std::size_t>(format.width)),
          m_height(format.height), m_writeWidth(std::min(writeWidth, m_width)), m_rowOf(rowOf) {
        m_row = m_rowOf(0);
    }

    // n pixels of one palette entry, cut at the row's end.
    void fill(std::size_t n, std::uint8_t index) {
        const std::size_t end = std::min(m_x + n, m_width);
        if (m_row != nullptr) {
            const std::uint32_t colour = m_palette[index];
            const std::size_t writeEnd = std::min(end, m_writeWidth);
            std::size_t i = m_x;
            // Four pixels a store.
            using Quad = std::uint32_t __attribute__((vector_size(16)));
            const Quad quad = {colour, colour, colour, colour};
            for (; i + 4 <= writeEnd; i += 4)
                std::memcpy(m_row + i, &quad, sizeof quad);
            for (; i < writeEnd; ++i)
                m_row[i] = colour;
        }
        m_x = end;
    }

    // Pixels from x to x + n, cut at the row's end; colour(i) gives the palette index of the
    // i-th pixel of the run.
    template <class Colour> void run(std::size_t n, Colour colour) {
        const std::size_t end = std::min(m_x + n, m_width);
        if (m_row != nullptr)
            for (std::size_t i = m_x, writeEnd = std::min(end, m_writeWidth); i < writeEnd; ++i)
                m_row[i] = m_palette[colour(i - m_x)];
        m_x = end;
    }

    // False when decoding ends.
    bool endOfLine() { return moveTo(0, 1); }
    bool delta(std::size_t dx, std::int32_t dy) { return moveTo(std::min(m_x + dx, m_width), dy); }

private:
    bool moveTo(std::size_t x, std::int32_t dy) {
        m_x = x;
        if (dy == 0)
            return true;
        m_y += dy;
        if (m_y >= m_height)
            return false;
        m_row = m_rowOf(m_y);
        return true;
    }

    const std::uint32_t* m_palette;
    std::size_t m_width;
    std::int32_t m_height;
    std::size_t m_writeWidth;
    const RowTarget& m_rowOf;
    std::size_t m_x = 0;
    std::int32_t m_y = 0;
    std::uint32_t* m_row = nullptr;
};

// Decodes up to `size` bytes of the stream, which end where a line is finished.
void Walk(Decoder& decoder, bool four, const std::uint8_t* stream, std::size_t size) {
    std::size_t p = 0;
    while (size - p >= 2) {
        const std::size_t count = stream[p];
        const std::uint8_t value = stream[p + 1];
        p += 2;
        if (count > 0) {
            if (four)
                decoder.run(count,
                            [value](std::size_t i) { return i % 2 ? value & 15 : value >> 4; });
            else
                decoder.fill(count, value);
            continue;
        }
        if (value == 0) {
            if (!decoder.endOfLine())
                return;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            // A delta cut off by the stream's end still finishes the line.
            if (size - p < 2)
                return;
            const std::size_t dx = stream[p];
            const std::int32_t dy = stream[p + 1];
            p += 2;
            if (!decoder.delta(dx, dy))
                return;
        } else {
            // Absolute run of `value` pixels, padded to a 16-bit boundary.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (size - p < bytes)
                return;
            const std::uint8_t* data = stream + p;
            if (four)
                decoder.run(value, [data](std::size_t i) {
                    return i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4;
                });
            else
                decoder.run(value, [data](std::size_t i) { return data[i]; });
            p += bytes + (bytes & 1);
        }
    }
}

// The length of the stream up to the last escape that finishes a line (end of line, end of
// bitmap, delta); the bytes after it only make a line the stream breaks off.
std::size_t CompleteLength(bool four, const std::uint8_t* stream, std::size_t size) {
    std::size_t p = 0;
    std::size_t finished = 0;
    while (size - p >= 2) {
        const std::uint8_t count = stream[p];
        const std::uint8_t value = stream[p + 1];
        p += 2;
        if (count > 0)
            continue;
        if (value == 0) {
            finished = p;
        } else if (value == 1) {
            return p;
        } else if (value == 2) {
            if (size - p < 2)
                return size;
            p += 2;
            finished = p;
        } else {
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (size - p < bytes + (bytes & 1))
                return finished;
            p += bytes + (bytes & 1);
        }
    }
    return finished;
}

} // namespace

void DecodeRle(const DibFormat& format, const std::uint8_t* stream, std::size_t size,
               std::size_t writeWidth, const RowTarget& rowOf) {
    const bool four = format.encoding == DibEncoding::Rle4;
    // Pixels of a line the stream breaks off never reach the target: decode only up to where
    // the last finished line ends. Decoding may stop earlier, at the end of the last row.
    Decoder decoder(format, writeWidth, rowOf);
    Walk(decoder, four, stream, CompleteLength(four, stream, size));
}

} // namespace dorv::codec
