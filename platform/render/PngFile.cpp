/*
 * Writes and reads RGBA pictures as PNG files through libpng's simplified API. Both functions
 * return false with a message naming the path on failure, and the PngImage wrapper frees libpng's
 * state on each way out.
 */
#include "platform/render/PngFile.h"

#include <png.h>

#include <cstring>

namespace dorv::render {

namespace {
// png_image owns libpng's state until freed.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};
} // namespace

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // libpng trusts the dimensions, so the buffer must match them: 2 x 3 pixels need 24 bytes.
    if (image.Empty() || image.pixels.size() != std::size_t(image.width) * image.height * 4) {
        error = "cannot write an empty picture to " + path;
        return false;
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.width);
    png.image.height = static_cast<png_uint_32>(image.height);
    png.image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows.
    if (!png_image_write_to_file(&png.image, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + png.image.message;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error) {
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
        error = "cannot read " + path + ": " + png.image.message;
        return false;
    }
    // Set between begin and finish, so that libpng converts whatever the file holds to four bytes
    // a pixel.
    png.image.format = PNG_FORMAT_RGBA;
    RgbaImage result(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    if (!png_image_finish_read(&png.image, nullptr, result.pixels.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + png.image.message;
        return false;
    }
    // The caller's picture is replaced only after a complete read.
    image = std::move(result);
    return true;
}

} // namespace dorv::render
