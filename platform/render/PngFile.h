#pragma once

#include "platform/render/RgbaImage.h"

#include <string>

namespace dorv::render {

// PNG files through libpng. Both return false with a message in error.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
// Reads any PNG as 8-bit RGBA.
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);

} // namespace dorv::render
