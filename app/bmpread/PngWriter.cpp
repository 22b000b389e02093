/*
 * Writes an RGB picture to a PNG file through libpng's simplified API, handing failures back as
 * text.
 */
#include "app/bmpread/PngWriter.h"

#include <png.h>

#include <cstring>

namespace dorv::bmpread {

std::string WriteRgbPng(const std::string& path, const unsigned char* rgb, int width, int height,
                        int stride) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The row step is counted in components, hence three per pixel; zero as the result means
    // failure.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb, stride * 3, nullptr) == 0) {
        std::string message = image.message[0] != 0 ? image.message : "write failed";
        png_image_free(&image);
        return message;
    }
    return {};
}

} // namespace dorv::bmpread
