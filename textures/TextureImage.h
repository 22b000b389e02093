#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Dorv::Demo {

// Pixels of `width` x `height` in the scene database's format `format` ("rgb", "rgba" or
// "grey") as RGB, three bytes a pixel. Alpha is dropped; grey spreads to all three channels.
// Throws std::runtime_error for any other format or a buffer of the wrong size.
std::vector<std::uint8_t> ToRgb(std::string_view format, int width, int height,
                                const std::vector<std::uint8_t>& pixels);

// Copies the first image of file `fileName` into the open segment as an RGB image named
// `imageName` at 0, 0, 0. With readFlag 1 the file is read first into
// "?include library/textures"; the image found leaves that segment, the rest stays. When there
// is no image to take, nothing is inserted, the open segment is as before and
// std::runtime_error names the file.
void LoadTextureImage(const std::string& imageName, const std::string& fileName, int readFlag);

} // namespace Dorv::Demo
