// A PNG file decoded to 8-bit RGB rows, top row first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dorv::test {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

std::optional<RgbPicture> readPng(const std::string& path);

} // namespace dorv::test
