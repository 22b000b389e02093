#include "platform/win32/RleDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dorv::win32 {
namespace {

// Pixels go to a line buffer and reach the target row when the stream finishes the line (end of
// line, end of bitmap or a delta); pixels of a line the stream leaves unfinished are dropped.
class Decoder {
public:
    Decoder(const DibFormat& format, std::size_t writeWidth, const RowTarget& rowOf)
        : palette_(format.palette.data()), width_(static_cast<std::size_t>(format.width)),
          height_(format.height), writeWidth_(std::min(writeWidth, width_)), rowOf_(rowOf),
          line_(writeWidth_) {
        row_ = rowOf_(0);
    }

    // n pixels of one palette entry, cut at the row's end.
    void fill(std::size_t n, std::uint8_t index) {
        const std::size_t end = std::min(x_ + n, width_);
        const std::uint32_t colour = palette_[index];
        const std::size_t writeEnd = std::min(end, writeWidth_);
        std::uint32_t* line = line_.data();
        std::size_t i = x_;
        // Four pixels a store.
        using Quad = std::uint32_t __attribute__((vector_size(16)));
        const Quad quad = {colour, colour, colour, colour};
        for (; i + 4 <= writeEnd; i += 4)
            std::memcpy(line + i, &quad, sizeof quad);
        for (; i < writeEnd; ++i)
            line[i] = colour;
        x_ = end;
    }

    // Pixels from x to x + n, cut at the row's end; colour(i) gives the palette index of the
    // i-th pixel of the run.
    template <class Colour> void run(std::size_t n, Colour colour) {
        const std::size_t end = std::min(x_ + n, width_);
        for (std::size_t i = x_, writeEnd = std::min(end, writeWidth_); i < writeEnd; ++i)
            line_[i] = palette_[colour(i - x_)];
        x_ = end;
    }

    // False when decoding ends.
    bool endOfLine() {
        commit();
        return moveTo(0, 1);
    }
    bool delta(std::size_t dx, std::int32_t dy) {
        commit();
        return moveTo(std::min(x_ + dx, width_), dy);
    }
    // Writes the line's pending pixels; decoding ends.
    void endOfBitmap() { commit(); }

private:
    void commit() {
        const std::size_t end = std::min(x_, writeWidth_);
        if (row_ != nullptr && pendingFrom_ < end)
            std::memcpy(row_ + pendingFrom_, line_.data() + pendingFrom_,
                        (end - pendingFrom_) * sizeof(std::uint32_t));
        pendingFrom_ = x_;
    }

    bool moveTo(std::size_t x, std::int32_t dy) {
        x_ = x;
        pendingFrom_ = x;
        if (dy == 0)
            return true;
        y_ += dy;
        if (y_ >= height_)
            return false;
        row_ = rowOf_(y_);
        return true;
    }

    const std::uint32_t* palette_;
    std::size_t width_;
    std::int32_t height_;
    std::size_t writeWidth_;
    const RowTarget& rowOf_;
    std::vector<std::uint32_t> line_;
    std::size_t x_ = 0;
    std::size_t pendingFrom_ = 0;
    std::int32_t y_ = 0;
    std::uint32_t* row_ = nullptr;
};

} // namespace

void decodeRle(const DibFormat& format, const std::uint8_t* stream, std::size_t size,
               std::size_t writeWidth, const RowTarget& rowOf) {
    const bool four = format.encoding == DibEncoding::Rle4;
    Decoder decoder(format, writeWidth, rowOf);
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
            decoder.endOfBitmap();
            return;
        } else if (value == 2) {
            // A delta cut off by the stream's end still finishes the line.
            if (size - p < 2) {
                decoder.endOfBitmap();
                return;
            }
            const std::size_t dx = stream[p];
            const std::int32_t dy = stream[p + 1];
            p += 2;
            if (!decoder.delta(dx, dy))
                return;
        } else {
            // Absolute run of `value` pixels, padded to a 16-bit boundary; only the bytes
            // the stream holds are decoded.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            const std::size_t present = std::min(bytes, size - p);
            const std::size_t pixels = four ? std::min<std::size_t>(value, 2 * present) : present;
            const std::uint8_t* data = stream + p;
            if (four)
                decoder.run(pixels, [data](std::size_t i) {
                    return i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4;
                });
            else
                decoder.run(pixels, [data](std::size_t i) { return data[i]; });
            if (present < bytes)
                return;
            p += bytes + (bytes & 1);
            if (p > size)
                return;
        }
    }
}

} // namespace dorv::win32
