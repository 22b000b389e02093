// BMP files decoded as GDI's SetDIBits draws them into a fresh 32-bit bitmap, in RGB.
#pragma once

#include "platform/codec/PngFile.h"

#include <cstdint>
#include <span>
#include <string>

namespace dorv::codec {

bool IsBmpData(std::span<const std::uint8_t> bytes);

// Every header, depth and compression ParseDibFormat accepts, RLE4 and RLE8 included; pixels an
// RLE stream never writes are black. The header, colour table and uncompressed pixels must lie
// inside the file; an RLE stream is cut at the file's end. Pictures are limited as PNG ones are.
// On failure returns false, says why in error and leaves picture alone.
bool DecodeBmp(std::span<const std::uint8_t> bytes, Picture& picture, std::string& error);

} // namespace dorv::codec
