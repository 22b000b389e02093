// Reading of BMP files through the system's file mapping and DIB conversion.
#pragma once

#include "host/hoops/HC.h"
#include "host/win32/Types.h"
#include "images/BitmapBits.h"
#include "images/ReadResult.h"

#include <cstdint>
#include <string>

namespace Dorv::Demo {

// Reads a BMP file (with or without its 14-byte file header; 12- or 40-byte bitmap header)
// into 8-bit blue, green and red per pixel. Writes `result` only on success; never throws.
// A picture is refused before anything is allocated for its pixels when a side is longer than
// the graphics library takes (HC_MAX_IMAGE_SIDE) or when it has more pixels than the host allows
// (DorvCore::MaxPicturePixels).
bool ReadBitmapFile(const std::wstring& fileName, BitmapBits& result);
// The same read, with the reason of a failure: the step's message ("invalid file name",
// "unknown case", "file too short", "unsupported compression", "picture too large", ...).
ReadResult<BitmapBits> ReadBitmap(const std::wstring& fileName);

// Colour-table entries of a bitmap header (12 or 40 bytes, as its first field says): colours
// used when given (its low 16 bits), else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
WORD ColorTableSize(const void* header);

} // namespace Dorv::Demo
