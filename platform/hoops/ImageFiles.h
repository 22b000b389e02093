#pragma once

// PNG and BMP files decoded into one RGB image (rows top first, 3 bytes a pixel). Alpha is
// dropped after compositing onto black.

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::scenedb {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

bool IsPngData(const std::vector<std::uint8_t>& bytes);
bool IsBmpData(const std::vector<std::uint8_t>& bytes);
bool DecodePng(const std::vector<std::uint8_t>& bytes, RgbPicture& picture, std::string& error);
// Uncompressed 1, 4, 8 (through the colour table), 24 and 32 bits, bottom-up or top-down;
// 16 and 32 bits with bit-field masks.
bool DecodeBmp(const std::vector<std::uint8_t>& bytes, RgbPicture& picture, std::string& error);

} // namespace dorv::scenedb
