// Binary PPM pictures: the BMP suite's references as the Windows build (which has no PNG
// library) converts them with reference-pictures.py.
#pragma once

#include "platform/codec/Picture.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace dorv::test {

inline std::optional<codec::Picture> ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    codec::Picture picture;
    if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" ||
        maximum != 255 || picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    in.get();
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    if (!in.read(reinterpret_cast<char*>(picture.pixels.data()),
                 static_cast<std::streamsize>(picture.pixels.size())))
        return std::nullopt;
    return picture;
}

} // namespace dorv::test
