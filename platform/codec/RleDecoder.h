// Decoding of RLE8 and RLE4 streams as GDI decodes them: end-of-line, end-of-bitmap, delta and
// absolute runs. A run past the row's end is cut there, a delta past the right edge clamps to
// it, a delta or end-of-line past the last row ends decoding, and so does the end of the
// stream's bytes. A line's pixels are written when the stream finishes the line with an
// end-of-line, end-of-bitmap or delta; those of a line the stream breaks off are dropped.
// Pixels the stream never writes are left alone.
#pragma once

#include "platform/codec/DibFormat.h"

#include <functional>

namespace dorv::codec {

// Row `scan` (0 = first stored row) of the target, or null when that row is not written.
// Only the first `writeWidth` pixels of a row are written.
using RowTarget = std::function<std::uint32_t*(std::int32_t scan)>;

void DecodeRle(const DibFormat& format, const std::uint8_t* stream, std::size_t size,
               std::size_t writeWidth, const RowTarget& rowOf);

} // namespace dorv::codec
