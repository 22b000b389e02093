// Decoded pictures, and the largest picture the decoders produce.
#pragma once

#include <cstdint>
#include <vector>

namespace dorv::codec {

enum class Channels { Rgb = 3, Rgba = 4 };

// `height` rows of `width` pixels, each of `channels` bytes, top row first, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    Channels channels = Channels::Rgb;
    std::vector<std::uint8_t> pixels;
};

// Every decoder refuses a picture with a longer side or more pixels, before it allocates them.
inline constexpr int kMaxDecodedSide = 32768;
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;

} // namespace dorv::codec
