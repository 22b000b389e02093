// SetDIBits into a 32-bit DIB section, converting every format a bitmap header describes.
#include "host/win32/Gdi.h"
#include "platform/codec/DibFormat.h"
#include "platform/codec/DibRows.h"
#include "platform/codec/RleDecoder.h"
#include "platform/win32/FileViews.h"
#include "platform/win32/GdiObjects.h"

#include <algorithm>

using dorv::codec::DibEncoding;
using dorv::codec::DibFormat;
using dorv::win32::BitmapObject;

namespace {

// How much of a file view's rows is converted before its pages are dropped.
constexpr std::size_t kReleasedBytes = std::size_t{4} << 20;

// Places source rows in the target. Rows are numbered from the source's top edge, whatever its
// orientation, and land on the target row of the same number from the target's top edge.
class RowMap {
public:
    explicit RowMap(const BitmapObject& target) : m_target(target) {}

    std::uint32_t* rowFromTop(std::int64_t y) const {
        if (y < 0 || y >= m_target.height)
            return nullptr;
        const auto row = static_cast<std::int32_t>(y);
        return m_target.row(m_target.topDown ? row : m_target.height - 1 - row);
    }

private:
    const BitmapObject& m_target;
};

} // namespace

int WINAPI SetDIBits(HDC /*hdc*/, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                     const BITMAPINFO* lpbmi, UINT ColorUse) {
    auto* target = dorv::win32::GdiObjectTable().find<BitmapObject>(hbm);
    if (target == nullptr || target->stock || lpBits == nullptr || lpbmi == nullptr ||
        ColorUse != DIB_RGB_COLORS)
        return 0;
    const auto format = dorv::codec::ParseDibFormat(*lpbmi);
    if (!format)
        return 0;
    const std::int64_t rows = format->height;
    const RowMap map(*target);
    const std::size_t writeWidth = static_cast<std::size_t>(std::min(format->width, target->width));
    const auto* bits = static_cast<const std::uint8_t*>(lpBits);

    // An RLE stream always describes the whole bitmap, whatever the scan lines asked for.
    if (format->encoding == DibEncoding::Rle8 || format->encoding == DibEncoding::Rle4) {
        if (cLines == 0 || format->streamBytes == 0)
            return 0;
        dorv::codec::DecodeRle(
            *format, bits, format->streamBytes, writeWidth,
            [&map, rows](std::int32_t scan) { return map.rowFromTop(rows - 1 - scan); });
        return dorv::win32::ViewIntact(bits) ? static_cast<int>(rows) : 0;
    }
    // Scan lines count from the bottom in either orientation; the bits hold the lines from
    // `start` on, in the source's row order. A top-down source is placed by the line count asked
    // for, clipped or not, and reports that count. A bottom-up one reports the lines copied,
    // none when `start` is its height, and the count asked for when `start` lies beyond.
    if (cLines == 0)
        return 0;
    const std::int64_t present = format->topDown ? std::min<std::int64_t>(cLines, rows)
                                 : start >= rows ? 0
                                                 : std::min<std::int64_t>(cLines, rows - start);
    const std::int64_t placed = format->topDown ? std::int64_t{cLines} : present;
    const std::int64_t reported = format->topDown || start > rows ? std::int64_t{cLines} : present;
    // Rows read from a file view leave the process's memory behind the conversion, a few
    // megabytes at a time: the file's pages and the section need not be resident at once.
    const std::int64_t releaseEvery =
        std::max<std::int64_t>(1, std::int64_t{kReleasedBytes} / std::int64_t(format->stride));
    const std::uint8_t* released = bits;
    for (std::int64_t k = 0; k < present; ++k) {
        const std::int64_t y = format->topDown ? rows - start - placed + k : rows - 1 - (start + k);
        std::uint32_t* row = map.rowFromTop(y);
        if (row != nullptr)
            dorv::codec::ConvertRow(*format, bits + format->stride * static_cast<std::size_t>(k),
                                    row, writeWidth);
        if ((k + 1) % releaseEvery == 0) {
            const std::uint8_t* read = bits + format->stride * static_cast<std::size_t>(k + 1);
            dorv::win32::ReleaseViewPages(released, read);
            released = read;
        }
    }
    // Bits read from a file view that has lost pages meanwhile are not the file's.
    if (!dorv::win32::ViewIntact(bits))
        return 0;
    return static_cast<int>(std::min<std::int64_t>(reported, INT32_MAX));
}
