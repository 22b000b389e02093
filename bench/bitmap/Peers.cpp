/*
 * Runs one picture file through a chosen decoder and hands the result back in one common shape: a
 * row pointer, a size, a stride and a closure that frees the pixels the way their library
 * requires. Decode picks the decoder by enum value. Three of them load the file into a FileBytes
 * buffer that dies when they return, so the pixels they hand out must not point into it; Ours
 * passes the path on instead. A file that a decoder refuses gives a default Decoded, whose row
 * pointer is null.
 */
#include "bench/bitmap/Peers.h"

#include "images/RgbImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace dorv::bench {

Decoded& Decoded::operator=(Decoded&& other) noexcept {
    // Without this test a self-move would release the pixels and then keep pointing at them.
    if (this != &other) {
        if (m_release)
            m_release();
        m_rows = other.m_rows;
        m_width = other.m_width;
        m_height = other.m_height;
        m_stride = other.m_stride;
        m_release = std::move(other.m_release);
        other.m_rows = nullptr;
        // A moved-from std::function may still hold its target, so it is emptied here; otherwise
        // both objects could free the same pixels.
        other.m_release = nullptr;
    }
    return *this;
}

Decoded::~Decoded() {
    if (m_release)
        m_release();
}

std::uint32_t Decoded::Crc() const {
    // This call gives zlib's starting value, which is also the result for a picture with no rows.
    // Rows are added one at a time so that padding stays out: at width 5 and stride 16, 15 bytes
    // of each row count. Decoders with different strides can therefore be compared.
    uLong crc = crc32(0, nullptr, 0);
    for (int y = 0; y < m_height; ++y)
        crc = crc32(crc, m_rows + std::size_t(y) * m_stride, uInt(std::size_t(m_width) * 3));
    return static_cast<std::uint32_t>(crc);
}

namespace {

// The whole file in malloc'd memory (null on failure), read with pread as the reader's
// mapping reads it.
struct FileBytes {
    unsigned char* data = nullptr;
    std::size_t size = 0;
    // Callers test data, not size: size keeps the file's length even when the read fails. An empty
    // file also leaves data null.
    explicit FileBytes(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0)
            return;
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            size = std::size_t(info.st_size);
            data = static_cast<unsigned char*>(std::malloc(size));
            std::size_t done = 0;
            while (data && done < size) {
                // pread may return fewer bytes than asked for, so the loop goes on from done until
                // the file is complete, or stops at an error or early end.
                const ssize_t got = ::pread(fd, data + done, size - done, off_t(done));
                if (got <= 0)
                    break;
                done += std::size_t(got);
            }
            // A partly read file is dropped whole. A failed malloc also lands here, with done at
            // 0, and freeing null does nothing.
            if (done != size) {
                std::free(data);
                data = nullptr;
            }
        }
        ::close(fd);
    }
    ~FileBytes() { std::free(data); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
};

std::wstring Wide(const std::string& s) {
    return {s.begin(), s.end()};
}

Decoded Ours(const std::string& path) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (!Dorv::Demo::ReadBitmapAsRgb(Wide(path), pixels, width, height))
        return {};
    return {pixels, width, height, std::size_t(width) * 3, [pixels] { delete[] pixels; }};
}

Decoded Stb(const std::string& path) {
    FileBytes file(path);
    if (!file.data)
        return {};
    int width = 0, height = 0, channels = 0;
    // The final 3 asks for three channels whatever the file stores, which is why the stride is
    // width x 3.
    unsigned char* pixels =
        stbi_load_from_memory(file.data, int(file.size), &width, &height, &channels, 3);
    if (!pixels)
        return {};
    return {pixels, width, height, std::size_t(width) * 3, [pixels] { stbi_image_free(pixels); }};
}

Decoded Sdl(const std::string& path) {
    FileBytes file(path);
    if (!file.data)
        return {};
    SDL_Surface* loaded = IMG_LoadBMP_RW(SDL_RWFromConstMem(file.data, int(file.size)));
    if (!loaded)
        return {};
    // The loaded surface keeps a format that suits the file, so it is converted to byte-order RGB.
    // The first surface is freed before the check, so it goes on both paths.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return {};
    return {static_cast<const std::uint8_t*>(rgb->pixels), rgb->w, rgb->h, std::size_t(rgb->pitch),
            [rgb] { SDL_FreeSurface(rgb); }};
}

Decoded Gdk(const std::string& path) {
    FileBytes file(path);
    if (!file.data)
        return {};
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader)
        return {};
    const bool written = gdk_pixbuf_loader_write(loader, file.data, file.size, nullptr);
    // The loader has to be closed before its last reference goes, so close runs even when the
    // write failed.
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns the pixbuf it returns; this extra reference keeps the pixbuf alive after the
    // loader is released.
    if (pixbuf)
        g_object_ref(pixbuf);
    g_object_unref(loader);
    if (!pixbuf)
        return {};
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const auto* rows = gdk_pixbuf_read_pixels(pixbuf);
    const std::size_t stride = std::size_t(gdk_pixbuf_get_rowstride(pixbuf));
    if (!gdk_pixbuf_get_has_alpha(pixbuf))
        return {rows, width, height, stride, [pixbuf] { g_object_unref(pixbuf); }};
    // RGBA (32-bit files): one pass to RGB, as a caller wanting RGB makes.
    auto* rgb = static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * 3 * height));
    // Drops every fourth byte and the row padding: at width 2, pixel (1, 1) moves from stride + 4
    // to byte 9.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(rgb + (std::size_t(y) * width + x) * 3, rows + y * stride + 4 * x, 3);
    g_object_unref(pixbuf);
    return {rgb, width, height, std::size_t(width) * 3, [rgb] { std::free(rgb); }};
}

} // namespace

const char* PeerName(Peer peer) {
    switch (peer) {
    case Peer::Ours:
        return "ours";
    case Peer::Stb:
        return "stb_image";
    case Peer::Sdl:
        return "SDL2_image";
    case Peer::GdkPixbuf:
        return "GdkPixbuf";
    }
    return "";
}

Peer PeerNamed(const std::string& name) {
    for (Peer peer : kCompiledPeers)
        if (name == PeerName(peer))
            return peer;
    // A name that matches no listed peer falls back to Ours.
    return Peer::Ours;
}

Decoded Decode(Peer peer, const std::string& path) {
    switch (peer) {
    case Peer::Ours:
        return Ours(path);
    case Peer::Stb:
        return Stb(path);
    case Peer::Sdl:
        return Sdl(path);
    case Peer::GdkPixbuf:
        return Gdk(path);
    }
    return {};
}

} // namespace dorv::bench
