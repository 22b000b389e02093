// PNG files made in memory: rows filtered here, compressed with libdeflate in one piece.
#pragma once

#include "platform/base/Result.h"
#include "platform/codec/PngFile.h"

#include <cstdint>
#include <vector>

namespace dorv::codec {

// The whole file: signature, header, the compressed rows, end. RGBA rows whose every pixel is
// opaque are written as RGB.
Result<std::vector<std::uint8_t>> EncodePng(const PixelRows& rows,
                                            const PngCompression& compression);

} // namespace dorv::codec
