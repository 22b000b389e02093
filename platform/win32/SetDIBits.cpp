// SetDIBits into a 32-bit DIB section, converting every format a bitmap header describes.
#include "host/win32/Gdi.h"
#include "platform/win32/DibFormat.h"
#include "platform/win32/DibRows.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/RleDecoder.h"

#include <algorithm>

using dorv::win32::BitmapObject;
using dorv::win32::DibEncoding;
using dorv::win32::DibFormat;

namespace {

// Maps scan lines of the source to rows of the target's memory. Scan lines count from the
// bottom of a bottom-up source and from the top of a top-down one, and are placed against the
// same edge of the target.
class ScanMap {
public:
    ScanMap(const DibFormat& source, const BitmapObject& target, std::int32_t first,
            std::int32_t last)
        : source_(source), target_(target), first_(first), last_(last) {}

    std::uint32_t* rowOf(std::int32_t scan) const {
        if (scan < first_ || scan >= last_)
            return nullptr;
        // Row from the target's top edge.
        const std::int64_t fromTop =
            source_.topDown ? scan : std::int64_t{target_.height} - 1 - scan;
        if (fromTop < 0 || fromTop >= target_.height)
            return nullptr;
        const auto row = static_cast<std::int32_t>(fromTop);
        return target_.row(target_.topDown ? row : target_.height - 1 - row);
    }

private:
    const DibFormat& source_;
    const BitmapObject& target_;
    std::int32_t first_;
    std::int32_t last_;
};

} // namespace

int WINAPI SetDIBits(HDC /*hdc*/, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                     const BITMAPINFO* lpbmi, UINT ColorUse) {
    auto* target = dorv::win32::gdiObjects().find<BitmapObject>(hbm);
    if (target == nullptr || target->stock || lpBits == nullptr || lpbmi == nullptr ||
        ColorUse != DIB_RGB_COLORS)
        return 0;
    const auto format = dorv::win32::parseDibFormat(*lpbmi);
    if (!format)
        return 0;
    const auto rows = static_cast<std::uint32_t>(format->height);
    if (start >= rows || cLines == 0)
        return 0;
    const std::uint32_t lines = std::min(cLines, rows - start);
    const auto first = static_cast<std::int32_t>(start);
    const auto last = static_cast<std::int32_t>(start + lines);
    const ScanMap map(*format, *target, first, last);
    const std::size_t writeWidth = static_cast<std::size_t>(std::min(format->width, target->width));
    const auto* bits = static_cast<const std::uint8_t*>(lpBits);

    if (format->encoding == DibEncoding::Rle8 || format->encoding == DibEncoding::Rle4) {
        dorv::win32::decodeRle(*format, bits, format->streamBytes, writeWidth,
                               [&map](std::int32_t scan) { return map.rowOf(scan); });
        return static_cast<int>(lines);
    }
    // The bits begin with scan line `start`.
    for (std::int32_t scan = first; scan < last; ++scan) {
        std::uint32_t* row = map.rowOf(scan);
        if (row != nullptr)
            dorv::win32::convertRow(*format,
                                    bits + format->stride * static_cast<std::size_t>(scan - first),
                                    row, writeWidth);
    }
    return static_cast<int>(lines);
}
