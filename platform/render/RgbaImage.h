#pragma once

#include "platform/codec/PngFile.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace dorv::render {

// An 8-bit RGBA picture, rows top first, 4 bytes a pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
    // Takes the pixels of a picture read as RGBA.
    explicit RgbaImage(codec::Picture&& rgba)
        : width(rgba.width), height(rgba.height), pixels(std::move(rgba.pixels)) {
        assert(rgba.channels == codec::Channels::Rgba);
    }
    // The rows, for codec::WritePng.
    codec::PixelRows Rows() const {
        return {pixels.data(), width, height, codec::Channels::Rgba, 0};
    }

    std::uint8_t* At(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (std::size_t(y) * width + x) * 4;
    }
    bool Empty() const { return width <= 0 || height <= 0; }
};

} // namespace dorv::render
