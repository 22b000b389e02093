#pragma once

#include <cstdint>

namespace DorvCore {

// A colour with 8-bit red, green, blue and alpha channels.
struct RGBAColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    RGBAColor() = default;
    RGBAColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const RGBAColor& other) const = default;
};

} // namespace DorvCore
