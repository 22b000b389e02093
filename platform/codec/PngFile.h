// PNG files read and written through libpng: 8-bit RGB or RGBA pixels, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dorv::codec {

enum class Channels { Rgb = 3, Rgba = 4 };

// A decoded picture: `height` rows of `width` pixels, each of `channels` bytes, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    Channels channels = Channels::Rgb;
    std::vector<std::uint8_t> pixels;
};

// Pixels to write: `height` rows of `width` pixels, `rowBytes` apart (0: rows are packed).
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    Channels channels = Channels::Rgba;
    std::size_t rowBytes = 0;
};

// The largest picture read: 32768 pixels a side, 2^26 pixels in all.
inline constexpr int kMaxPngSide = 32768;
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{1} << 26;

bool IsPngData(std::span<const std::uint8_t> bytes);

// Read a PNG of any colour type and depth as 8-bit `channels`; alpha dropped for RGB is
// composited onto black. On failure they return false, say why in error and leave picture alone.
bool ReadPng(const std::string& path, Channels channels, Picture& picture, std::string& error);
bool ReadPng(std::span<const std::uint8_t> bytes, Channels channels, Picture& picture,
             std::string& error);

// How hard the writer compresses: a zlib level (0 to 9) and strategy (Z_DEFAULT_STRATEGY 0,
// Z_FILTERED 1, Z_RLE 3) and the row filters libpng may choose from (PNG_FILTER_* bits). The
// default was chosen by measurement on rendered frames (bench/render, WritePngSettings).
struct PngCompression {
    int level = 1;
    int strategy = 0;
    int filters = 0x20; // up
};

// Reading keeps libpng's ancillary chunks to a few megabytes each, so that a small file cannot
// make it allocate gigabytes.

// "-" writes to standard output. A file is written beside the target (beside the file a
// symbolic link names) and renamed over it once complete: a failure leaves the target as it
// was and removes only what the call made. A target that exists and is not a regular file, or
// that the user may not write, is refused. On failure returns false and says why in error, naming
// the file.
bool WritePng(const std::string& path, const PixelRows& rows, std::string& error,
              const PngCompression& compression = {});

} // namespace dorv::codec
