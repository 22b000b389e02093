// BMP files decoded as GDI's SetDIBits draws them into a fresh 32-bit bitmap, in RGB.
#pragma once

#include "platform/base/Result.h"
#include "platform/codec/Picture.h"

#include <cstdint>
#include <span>

namespace dorv::codec {

bool IsBmpData(std::span<const std::uint8_t> bytes);

// Every header, depth and compression ParseDibFormat accepts, RLE4 and RLE8 included; pixels an
// RLE stream never writes are black. The header, colour table and uncompressed pixels must lie
// inside the file; an RLE stream is cut at the file's end. Pictures beyond kMaxDecodedSide or
// kMaxDecodedPixels are refused.
Result<Picture> DecodeBmp(std::span<const std::uint8_t> bytes);

} // namespace dorv::codec
