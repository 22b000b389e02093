/*
 * Reads PNG pictures from a file or from memory and writes rows of pixels to a PNG file, through
 * libpng's simplified API. Both ReadPng overloads supply just the opening call and a name for
 * messages; Read then does the size checks, the decoding and the hand-over to the caller's
 * Picture. Failures are reported by returning false with a text in error, and the libpng state is
 * freed on whichever path a function leaves.
 */
#include "platform/image/PngFile.h"

#include <png.h>

#include <cstring>
#include <functional>

namespace dorv::image {

namespace {

// libpng's state for one picture, freed when the object goes.
class PngImage {
public:
    PngImage() {
        // libpng expects a cleared structure with the version filled in before the first call; it
        // refuses one whose version does not match.
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image& operator*() { return image_; }
    png_image* operator->() { return &image_; }
    // The fallback keeps a message from ending in a bare colon when libpng left no text.
    std::string Message() const { return image_.message[0] != 0 ? image_.message : "failed"; }

private:
    png_image image_;
};

png_uint_32 FormatOf(Channels channels) {
    return channels == Channels::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
}

// Finishes a read begun by `begin`; `what` names the source in messages.
bool Read(const std::function<int(png_image*)>& begin, const std::string& what, Channels channels,
          Picture& picture, std::string& error) {
    PngImage png;
    if (!begin(&*png)) {
        error = what + ": " + png.Message();
        return false;
    }
    // Checked after the header is read and before memory is taken for the pixels, so a tiny file
    // claiming a huge picture costs nothing. One side is widened to 64 bits first, as the product
    // could overflow 32.
    if (png->width < 1 || png->height < 1 || png->width > kMaxPngSide ||
        png->height > kMaxPngSide || std::uint64_t{png->width} * png->height > kMaxPngPixels) {
        error = what + ": PNG size out of range";
        return false;
    }
    // Must follow the begin call, which stores the file's own format here, and come before
    // PNG_IMAGE_SIZE, which computes the buffer's size from it.
    png->format = FormatOf(channels);
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(*png));
    // With RGB output, transparent pixels are blended onto black; RGBA output keeps its alpha and
    // has no use for this colour.
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&*png, &black, pixels.data(), 0, nullptr)) {
        error = what + ": " + png.Message();
        return false;
    }
    // The picture is touched only after decoding has succeeded, so a failed read leaves the
    // caller's old contents.
    picture.width = static_cast<int>(png->width);
    picture.height = static_cast<int>(png->height);
    picture.channels = channels;
    picture.pixels = std::move(pixels);
    return true;
}

} // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so shorter data is never compared. A match tells that the data
    // starts like a PNG, not that the rest can be decoded.
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool ReadPng(const std::string& path, Channels channels, Picture& picture, std::string& error) {
    return Read(
        [&path](png_image* image) { return png_image_begin_read_from_file(image, path.c_str()); },
        "cannot read " + path, channels, picture, error);
}

bool ReadPng(std::span<const std::uint8_t> bytes, Channels channels, Picture& picture,
             std::string& error) {
    return Read(
        [bytes](png_image* image) {
            return png_image_begin_read_from_memory(image, bytes.data(), bytes.size());
        },
        "bad PNG", channels, picture, error);
}

bool WritePng(const std::string& path, const PixelRows& rows, std::string& error) {
    // Bytes in a row without padding: the value of channels serves as the number of bytes per
    // pixel. A rowBytes of 0 stands for this tight packing.
    const std::size_t packed =
        static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.channels);
    if (rows.data == nullptr || rows.width <= 0 || rows.height <= 0 ||
        (rows.rowBytes != 0 && rows.rowBytes < packed)) {
        error = "cannot write " + path + ": no pixels, or rows shorter than the width";
        return false;
    }
    PngImage png;
    png->width = static_cast<png_uint_32>(rows.width);
    png->height = static_cast<png_uint_32>(rows.height);
    png->format = FormatOf(rows.channels);
    // libpng counts the row stride in components, one byte each here.
    const auto stride = static_cast<png_int_32>(rows.rowBytes == 0 ? packed : rows.rowBytes);
    if (!png_image_write_to_file(&*png, path.c_str(), 0, rows.data, stride, nullptr)) {
        error = "cannot write " + path + ": " + png.Message();
        return false;
    }
    return true;
}

} // namespace dorv::image
