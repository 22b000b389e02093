#include "platform/image/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace dorv::image {

namespace {

// libpng's state for one picture, freed when the object goes.
class PngImage {
public:
    PngImage() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image& operator*() { return image_; }
    png_image* operator->() { return &image_; }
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
    if (png->width < 1 || png->height < 1 || png->width > kMaxPngSide ||
        png->height > kMaxPngSide || std::uint64_t{png->width} * png->height > kMaxPngPixels) {
        error = what + ": PNG size out of range";
        return false;
    }
    png->format = FormatOf(channels);
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(*png));
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&*png, &black, pixels.data(), 0, nullptr)) {
        error = what + ": " + png.Message();
        return false;
    }
    picture.width = static_cast<int>(png->width);
    picture.height = static_cast<int>(png->height);
    picture.channels = channels;
    picture.pixels = std::move(pixels);
    return true;
}

} // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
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

namespace {

struct WriteState {
    char message[200] = "failed";
};

void OnWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so that libpng's longjmp out of it skips no destructor.
bool WriteRows(std::FILE* file, const PixelRows& rows, std::size_t stride,
               const PngCompression& compression, WriteState& state) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnWriteError, OnWriteWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, compression.level);
    png_set_compression_strategy(png, compression.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
                 static_cast<png_uint_32>(rows.height), 8,
                 rows.channels == Channels::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < rows.height; ++y)
        png_write_row(png, rows.data + std::size_t(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePng(const std::string& path, const PixelRows& rows, std::string& error,
              const PngCompression& compression) {
    const std::size_t packed =
        static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.channels);
    if (rows.data == nullptr || rows.width <= 0 || rows.height <= 0 ||
        (rows.rowBytes != 0 && rows.rowBytes < packed)) {
        error = "cannot write " + path + ": no pixels, or rows shorter than the width";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    WriteState state;
    const bool written =
        WriteRows(file, rows, rows.rowBytes == 0 ? packed : rows.rowBytes, compression, state);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + (written ? std::strerror(errno) : state.message);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace dorv::image
