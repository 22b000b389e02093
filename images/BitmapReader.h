// Reading of BMP files through the system's file mapping and DIB conversion.
#pragma once

#include "host/win32/Types.h"
#include "images/BitmapBits.h"

#include <string>

namespace Dorv::Demo {

// Reads a BMP file (with or without its 14-byte file header; 12- or 40-byte bitmap header)
// into 8-bit blue, green and red per pixel. Writes `result` only on success; never throws.
bool ReadBitmapFile(const std::wstring& fileName, BitmapBits& result);

// Colour-table entries of a bitmap header (12 or 40 bytes, as its first field says): colours
// used when given (its low 16 bits), else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
WORD ColorTableSize(const void* header);

} // namespace Dorv::Demo
