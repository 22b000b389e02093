#include "platform/codec/PngFile.h"

#include "host/core/MessageText.h"
#include "platform/codec/PngEncoder.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace dorv::codec {

namespace {

// Where a read takes its bytes from, and what went wrong.
struct ReadSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::string message;
};

void OnError(png_structp png, png_const_charp message) {
    static_cast<ReadSource*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep into, std::size_t length) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->at)
        png_error(png, "file too short");
    std::memcpy(into, source->bytes.data() + source->at, length);
    source->at += length;
}

// The largest ancillary chunk libpng keeps (text, profiles, ...), and how many it keeps: a few
// bytes must not make it allocate gigabytes.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxCachedChunks = 1000;

// libpng's own blocks: chunk buffers, rows and its inflate state. An ancillary chunk that
// declares more than the chunk limit is only a warning to libpng, which then allocates its
// declared size; the allocator refuses that instead.
constexpr png_alloc_size_t kMaxLibpngBlock = 2 * kMaxChunkBytes;

png_voidp Allocate(png_structp, png_alloc_size_t size) {
    return size > kMaxLibpngBlock ? nullptr : std::malloc(size);
}
void Free(png_structp, png_voidp block) {
    std::free(block);
}

// libpng's read state, freed when the object goes.
class PngReader {
public:
    explicit PngReader(ReadSource& source)
        : m_png(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning,
                                         nullptr, Allocate, Free)),
          m_info(m_png ? png_create_info_struct(m_png) : nullptr) {
        if (m_png)
            png_set_read_fn(m_png, &source, ReadBytes);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Valid() const { return m_png != nullptr && m_info != nullptr; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

    // Runs libpng calls that may report an error by jumping back here; false when one did.
    // `calls` must hold nothing that needs destroying.
    template <class Calls> bool Run(Calls&& calls) {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        calls();
        return true;
    }

private:
    png_structp m_png;
    png_infop m_info;
};

// sRGB-encoded 8-bit values in linear light, and back.
double ToLinear(std::uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
std::uint8_t FromLinear(double v) {
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// RGBA rows to RGB, each colour composited onto black in linear light.
std::vector<std::uint8_t> OntoBlack(const std::vector<std::uint8_t>& rgba) {
    static const auto linear = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[static_cast<std::size_t>(i)] = ToLinear(static_cast<std::uint8_t>(i));
        return table;
    }();
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    for (std::size_t p = 0, q = 0; p < rgba.size(); p += 4, q += 3) {
        const std::uint8_t alpha = rgba[p + 3];
        for (std::size_t c = 0; c < 3; ++c)
            rgb[q + c] = alpha == 255 ? rgba[p + c]
                         : alpha == 0 ? 0
                                      : FromLinear(linear[rgba[p + c]] * alpha / 255.0);
    }
    return rgb;
}

Result<Picture> Read(std::span<const std::uint8_t> bytes, const std::string& what,
                     Channels channels) {
    ReadSource source{bytes, 0, {}};
    PngReader reader(source);
    if (!reader.Valid())
        return Error(what + ": out of memory");
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const bool headerRead = reader.Run([&] {
        png_set_user_limits(png, kMaxDecodedSide, kMaxDecodedSide);
        png_set_chunk_malloc_max(png, kMaxChunkBytes);
        png_set_chunk_cache_max(png, kMaxCachedChunks);
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
    });
    if (!headerRead)
        return Error(what + ": " + source.message);
    if (width < 1 || height < 1 || width > kMaxDecodedSide || height > kMaxDecodedSide ||
        std::uint64_t{width} * height > kMaxDecodedPixels)
        return Error(what + ": PNG size out of range");
    // Every colour type and depth as 8-bit red, green, blue and alpha.
    std::size_t rowBytes = 0;
    const bool transformed = reader.Run([&] {
        const png_byte type = png_get_color_type(png, info);
        png_set_expand(png);
        png_set_scale_16(png);
        if ((type & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(png);
        if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        rowBytes = png_get_rowbytes(png, info);
    });
    if (!transformed || rowBytes != std::size_t{width} * 4)
        return Error(what + ": " + (transformed ? "unexpected row layout" : source.message));
    std::vector<std::uint8_t> rgba(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y)
        rows[y] = rgba.data() + y * rowBytes;
    if (!reader.Run([&] {
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }))
        return Error(what + ": " + source.message);
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = channels;
    picture.pixels = channels == Channels::Rgb ? OntoBlack(rgba) : std::move(rgba);
    return picture;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// The file a path names once symbolic links are followed; the path itself when it names none.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error)
            break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

// A temporary file beside the target, removed unless Commit renamed it over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : m_target(target) {
        const std::filesystem::path folder =
            target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
        m_name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(m_name.data());
        if (fd < 0) {
            m_error = errno;
            m_name.clear();
            return;
        }
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            m_error = errno;
            ::close(fd);
        }
    }
    ~TemporaryFile() {
        if (m_file)
            std::fclose(m_file);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::FILE* Stream() const { return m_file; }
    int Error() const { return m_error; }

    // Closes the file, gives it `mode` and puts it in the target's place; false, with Error()
    // set, when any step fails.
    bool Commit(mode_t mode) {
        std::FILE* file = std::exchange(m_file, nullptr);
        const bool flushed = std::fflush(file) == 0 && ::fchmod(::fileno(file), mode) == 0;
        if (!flushed)
            m_error = errno;
        if (std::fclose(file) != 0 && flushed)
            m_error = errno;
        if (m_error != 0)
            return false;
        if (::rename(m_name.c_str(), m_target.c_str()) != 0) {
            m_error = errno;
            return false;
        }
        m_name.clear();
        return true;
    }

private:
    std::filesystem::path m_target;
    std::string m_name;
    std::FILE* m_file = nullptr;
    int m_error = 0;
};

// All of `bytes` written and flushed; the system's reason when they could not be.
Result<void> WriteBytes(std::FILE* file, const std::vector<std::uint8_t>& bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
        return Error(errno != 0 ? Reason(errno) : std::string("write failed"));
    return {};
}

// Replacing the file through a rename needs only the folder's permission; a file the user may
// not write is refused as writing it in place would be. Root is refused a file that no one
// may write.
int WriteRefusal(const std::filesystem::path& target, const struct stat& existing) {
    if (::geteuid() == 0)
        return (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Result<Picture> ReadPng(const std::string& path, Channels channels) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof())
        return Error("cannot read " + path);
    return Read(bytes, "cannot read " + path, channels);
}

Result<Picture> ReadPng(std::span<const std::uint8_t> bytes, Channels channels) {
    return Read(bytes, "bad PNG", channels);
}

Result<void> WritePng(const std::string& path, const PixelRows& rows,
                      const PngCompression& compression) {
    const std::string quoted = DorvCore::QuoteForMessage(path);
    const std::size_t packed =
        static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.channels);
    if (rows.data == nullptr || rows.width <= 0 || rows.height <= 0 ||
        (rows.rowBytes != 0 && rows.rowBytes < packed))
        return Error("cannot write " + quoted + ": no pixels, or rows shorter than the width");
    if (path.empty())
        return Error("cannot write a picture without a file name");
    Result<std::vector<std::uint8_t>> encoded = EncodePng(rows, compression);
    if (!encoded)
        return std::move(encoded).GetError().Within("cannot write " + quoted);
    const std::vector<std::uint8_t>& bytes = encoded.Value();

    if (path == "-") {
        if (Result<void> written = WriteBytes(stdout, bytes); !written)
            return std::move(written).GetError().Within(
                "cannot write the picture to standard output");
        return {};
    }

    // Written beside the file (the one a link names) and renamed over it once complete,
    // so that a failure leaves the old file as it was. A device or folder is refused.
    const std::filesystem::path target = FollowLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return Error("cannot write " + quoted + ": not a regular file");
    if (const int refusal = exists ? WriteRefusal(target, existing) : 0; refusal != 0)
        return Error("cannot write " + quoted + ": " + Reason(refusal));
    TemporaryFile temporary(target);
    if (!temporary.Stream())
        return Error("cannot write " + quoted + ": " + Reason(temporary.Error()));
    if (Result<void> written = WriteBytes(temporary.Stream(), bytes); !written)
        return std::move(written).GetError().Within("cannot write " + quoted);
    if (!temporary.Commit(exists ? existing.st_mode & 07777 : NewFileMode()))
        return Error("cannot write " + quoted + ": " + Reason(temporary.Error()));
    return {};
}

} // namespace dorv::codec
