// Conversion of the reader's blue-green-red block into the RGB image the graphics library
// takes: red-green-blue, top row first, rows widened to a multiple of four pixels by repeating
// each row's last pixel.
#pragma once

#include "images/ReadResult.h"

#include <memory>
#include <string>

namespace Dorv::Demo {

// The width rounded up to a multiple of four.
int PaddedWidth(int width);

// Writes a buffer made with new[] to `pixels` as soon as it exists (so a later failure leaves
// it with the caller), then its padded width and height. `source` holds `height` rows of
// `width` blue-green-red pixels, bottom row first. Throws std::invalid_argument for a
// non-positive or too large size and std::bad_alloc when memory runs out.
void ConvertToRgbImage(int& width, int& height, const unsigned char* source, unsigned char*& pixels,
                       int& widthOut, int& heightOut);

// Reads a BMP file as an RGB image. On success `pixels` owns a new[] buffer of
// width × height × 3 bytes (width padded). False when the file cannot be read or is stored top
// row first (outputs untouched), or when the conversion fails (pixels null, sizes 0).
bool ReadBitmapAsRgb(const std::wstring& fileName, unsigned char*& pixels, int& width, int& height);

// An RGB image buffer as ReadBitmapAsRgb hands it over: `width` (padded) × `height` pixels.
struct RgbPicture {
    std::unique_ptr<unsigned char[]> pixels;
    int width = 0;
    int height = 0;
};

// ReadBitmapAsRgb with the reason of a failure: the reader's, "rows stored top row first", or
// the conversion's ("out of memory"), marked as converting.
ReadResult<RgbPicture> ReadRgbPicture(const std::wstring& fileName);

} // namespace Dorv::Demo
