// PNG files, read through libpng and written with libdeflate: 8-bit RGB or RGBA pixels, rows top
// first.
#pragma once

#include "platform/base/Result.h"
#include "platform/codec/Picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dorv::codec {

// Pixels to write: `height` rows of `width` pixels, `rowBytes` apart (0: rows are packed).
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    Channels channels = Channels::Rgba;
    std::size_t rowBytes = 0;
};

bool IsPngData(std::span<const std::uint8_t> bytes);

// Read a PNG of any colour type and depth as 8-bit `channels`; alpha dropped for RGB is
// composited onto black. Pictures beyond kMaxDecodedSide or kMaxDecodedPixels are refused.
Result<Picture> ReadPng(const std::string& path, Channels channels);
Result<Picture> ReadPng(std::span<const std::uint8_t> bytes, Channels channels);

// The row filters of PNG, by their numbers in the file.
enum class PngFilter { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// How the writer compresses: a libdeflate level (0 to 12) and the filter of every row. The
// default was chosen by measurement on rendered frames (bench/render, WritePngSettings): at level
// 1 with Paeth the 1080p tour takes a third of the time of libpng's defaults, and about as much
// room.
struct PngCompression {
    int level = 1;
    PngFilter filter = PngFilter::Paeth;
};

// Reading keeps libpng's ancillary chunks to a few megabytes each, so that a small file cannot
// make it allocate gigabytes.

// RGBA rows whose every pixel is opaque are written as RGB. "-" writes to standard output. A file
// is written beside the target (beside the file a symbolic link names) and renamed over it once
// complete: a failure leaves the target as it was and removes only what the call made. A target
// that exists and is not a regular file, or that the user may not write, is refused. A
// failure's reason names the file.
Result<void> WritePng(const std::string& path, const PixelRows& rows,
                      const PngCompression& compression = {});

} // namespace dorv::codec
