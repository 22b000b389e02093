/*
 * Recognises PNG data by its eight-byte signature and decodes it with libpng's simplified API into
 * packed RGB rows. The picture is filled in only on success; otherwise error holds the reason.
 */
#include "platform/hoops/ImageFiles.h"

#include <png.h>

#include <cstring>

namespace dorv::scenedb {

bool IsPngData(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, RgbPicture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    // Checked before the pixel buffer is allocated. The product is taken in 64 bits; 32768 x 2048
    // is exactly the limit of 2^26 pixels.
    if (image.width < 1 || image.height < 1 || image.width > 32768 || image.height > 32768 ||
        std::uint64_t(image.width) * image.height > (std::uint64_t(1) << 26)) {
        error = "PNG size out of range";
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The output has no alpha channel, so transparent pixels are blended onto black.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, pixels.data(), 0, nullptr)) {
        error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels = std::move(pixels);
    // Nothing to free here, as png_image_finish_read releases the decoder state itself.
    return true;
}

} // namespace dorv::scenedb
