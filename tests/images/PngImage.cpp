/*
 * Decodes a PNG file into tightly packed 8-bit RGB rows through libpng's simplified API, and gives
 * no value when the header or the pixel data cannot be read.
 */
#include "tests/images/PngImage.h"

#include <png.h>

#include <cstring>

namespace dorv::test {

std::optional<RgbPicture> readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which is the size the buffer was given.
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::optional<RgbPicture> readReference(const std::string& suite, const std::string& name) {
    return readPng(suite + "/" + name);
}

} // namespace dorv::test
