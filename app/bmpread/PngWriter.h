// Writing 8-bit RGB pictures as PNG files.
#pragma once

#include <string>

namespace dorv::bmpread {

// `rgb` holds `height` rows of `stride` pixels, of which the first `width` are written.
// Returns an error message, empty on success.
std::string WriteRgbPng(const std::string& path, const unsigned char* rgb, int width, int height,
                        int stride);

} // namespace dorv::bmpread
