// Reference pictures decoded to 8-bit RGB rows, top row first.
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

// The reference picture NAME of the BMP suite in SUITE: the PNG file itself, or where the build
// has no PNG library (Windows) the PPM file the build made of it.
std::optional<RgbPicture> readReference(const std::string& suite, const std::string& name);

} // namespace dorv::test
