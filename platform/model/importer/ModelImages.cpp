/*
 * Finds, reads and decodes the images that materials refer to, and keeps them within a common size
 * limit. ImageOf turns a material into an index into m_images: Read takes the bytes from the scene
 * or from disk, DecodeImage makes RGBA of them, and KeepWithinTotal shrinks or rejects the result.
 * TintedOf then takes such an index and adds a copy multiplied by a colour. Both remember their
 * answers, and both add to m_imageBytes. Failures become lines in m_files.Refuse and do not stop
 * the import.
 */
#include "platform/model/importer/ModelImages.h"
#include "platform/model/Wire.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#pragma GCC diagnostic push
#ifdef __clang__
#pragma GCC diagnostic ignored "-Wunknown-warning-option" // the GCC-only groups below
#endif
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wduplicated-branches"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <assimp/material.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace dorv::model {

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;
// 268435456 pixels, for example 16384 x 16384, which is 1 GB as RGBA.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28; // before halving

// Halves the image (2 x 2 averages) until both sides fit.
void Fit(ImageData& image, std::uint32_t maxSide) {
    // maxSide must be at least 1: no side shrinks below 1, so 0 would never end the loop. Both
    // sides are halved each time, also when only one is too long.
    while (image.width > maxSide || image.height > maxSide) {
        const std::uint32_t w = std::max(1u, image.width / 2), h = std::max(1u, image.height / 2);
        std::vector<std::uint8_t> half(std::size_t(w) * h * 4);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                for (std::uint32_t c = 0; c < 4; ++c) {
                    unsigned sum = 0;
                    for (std::uint32_t dy = 0; dy < 2; ++dy)
                        for (std::uint32_t dx = 0; dx < 2; ++dx) {
                            // The limit matters for a side of 1 pixel, which is then counted
                            // twice. With an odd side the last row or column is left out: width 5
                            // gives 2, made of columns 0 to 3.
                            const std::uint32_t sx = std::min(2 * x + dx, image.width - 1);
                            const std::uint32_t sy = std::min(2 * y + dy, image.height - 1);
                            sum += image.rgba[(std::size_t(sy) * image.width + sx) * 4 + c];
                        }
                    // Adding 2 rounds to nearest: a sum of 10 gives 3, a sum of 9 gives 2.
                    half[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
                }
        image.width = w, image.height = h;
        image.rgba = std::move(half);
    }
}

// Grey, grey and alpha, RGB or RGBA pixels as RGBA.
void ToRgba(const stbi_uc* pixels, std::size_t count, int channels,
            std::vector<std::uint8_t>& rgba) {
    rgba.resize(count * 4);
    const std::size_t n = std::size_t(channels);
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* p = pixels + i * n;
        std::uint8_t* q = rgba.data() + i * 4;
        // One or two channels are grey, repeated in red, green and blue; a second or fourth
        // channel is the alpha. Without one the pixel is opaque.
        if (channels <= 2)
            q[0] = q[1] = q[2] = p[0];
        else
            q[0] = p[0], q[1] = p[1], q[2] = p[2];
        q[3] = channels == 2 ? p[1] : channels == 4 ? p[3] : 255;
    }
}

// Whether every Huffman table of a JPEG file holds at most 256 codes: stb_image 2.27 does not
// check it and writes the codes past its tables. The markers are walked as its decoder walks
// them (it takes a file that starts with any number of 0xFF and then 0xD8 for a JPEG):
// segments by their lengths, and the coded data after a scan byte by byte to the next marker.
bool HuffmanTablesFit(const std::string& bytes) {
    // Gives 0 past the end, so the lengths and counts of a truncated file can be looked up without
    // further tests.
    const auto at = [&](std::size_t i) -> std::size_t {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    std::size_t i = 1;
    while (at(0) == 0xFF && at(i) == 0xFF)
        ++i;
    if (at(0) != 0xFF || at(i) != 0xD8)
        return true; // not a JPEG
    for (i += 1; i + 1 < bytes.size();) {
        const std::size_t marker = at(i + 1);
        // Anything but 0xFF is coded data or filler. Of several 0xFF in a row only the last begins
        // a marker, so this goes on by a single byte.
        if (at(i) != 0xFF || marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2; // a stuffed byte, a restart or another marker without a length
            continue;
        }
        // The length is big-endian and includes its own two bytes: 0x00 0x43 is 67, so the next
        // marker is sought at i + 69. Taking at least 2 makes sure the walk moves forward.
        const std::size_t end = i + 2 + std::max<std::size_t>(at(i + 2) << 8 | at(i + 3), 2);
        // A segment may hold several tables. Each has one leading byte, 16 counts of codes by
        // length, then one byte per code, so a table with 12 codes takes 29 bytes.
        if (marker == 0xC4)
            for (std::size_t table = i + 4; table < end && table < bytes.size();) {
                std::size_t codes = 0;
                for (std::size_t k = 1; k <= 16; ++k)
                    codes += at(table + k);
                if (codes > 256)
                    return false;
                table += 17 + codes;
            }
        i = end;
    }
    return true;
}

// Whether the numbers of a binary PNM header (width, height, largest value) fit an int, which
// stb_image 2.27 reads them into without a check. Read as its reader reads them: blanks and
// "#" comments between, digits up to the first other byte.
bool PnmNumbersFit(const std::string& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return true; // not a PNM it reads
    std::size_t i = 2;
    for (int number = 0; number < 3; ++number) {
        // A comment is skipped up to its line end, which the next round takes as a blank.
        while (i < bytes.size() &&
               (std::isspace(static_cast<unsigned char>(bytes[i])) || bytes[i] == '#')) {
            if (bytes[i] == '#')
                while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r')
                    ++i;
            else
                ++i;
        }
        std::int64_t value = 0;
        // Tested after every digit, so value never grows far beyond the range of an int and cannot
        // overflow its 64 bits. 2147483647 passes, 2147483648 does not.
        for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
            if ((value = value * 10 + (bytes[i] - '0')) > INT32_MAX)
                return false;
    }
    return true;
}

// File formats written on Windows may use backslashes. With one spelling, the same image is also
// found again in m_byPath.
std::string Slashes(std::string path) {
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

// The errors are written as the end of a sentence: Read puts "refers to '...', which" in front of
// them.
Result<void> DecodeImage(const std::string& bytes, std::uint32_t maxSide, ImageData& image) {
    // stb_image takes the size as an int, hence the second bound.
    if (bytes.empty() || bytes.size() > kMaxFileBytes || bytes.size() > INT32_MAX)
        return Error("is empty or too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Both header checks have to run before the first call into stb_image, which gets the bytes
    // next.
    if (!HuffmanTablesFit(bytes))
        return Error("is not an image it can read (a Huffman table of more than 256 codes)");
    if (!PnmNumbersFit(bytes))
        return Error("is not an image it can read (a number in its header too large)");
    // Reads only the header, so that the size can be judged before memory is taken for the pixels.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels))
        return Error(std::string("is not an image it can read (") + stbi_failure_reason() + ")");
    // Widened before multiplying. 20000 x 20000 is 400000000 pixels and refused, although each
    // side alone looks harmless.
    if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > kMaxPixels)
        return Error("has " + std::to_string(w) + " x " + std::to_string(h) + " pixels, too many");
    // In the file's own channels: stb_image's conversion to four reads past the pixels of a
    // 16-bit file (PNM) and gives wrong colours; the spreading to RGBA is done here.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, size, &w, &h, &channels, 0), stbi_image_free);
    if (!pixels)
        return Error(std::string("cannot be decoded (") + stbi_failure_reason() + ")");
    if (channels < 1 || channels > 4)
        return Error("has " + std::to_string(channels) + " channels, which it cannot show");
    image.width = std::uint32_t(w), image.height = std::uint32_t(h);
    ToRgba(pixels.get(), std::size_t(w) * std::size_t(h), channels, image.rgba);
    Fit(image, maxSide);
    return {};
}

// Appends to bytes, which the caller passes empty; the size limit counts what is already in it.
bool ModelImages::ReadFile(const std::string& path, std::string& bytes) {
    // A name in the file is relative to the model's folder; one that starts at the root is
    // not the model's to name.
    if (!path.empty() && path[0] == '/') {
        m_files.Refuse("refers to '" + path + "', outside its folder (refused)");
        return false;
    }
    // For the model "models/car.obj" the name "tex/a.png" becomes "models/tex/a.png". Names that
    // climb out with ".." are not looked at here but left to the folder's Open.
    const std::size_t slash = m_modelFile.find_last_of('/');
    const std::string full =
        slash == std::string::npos ? path : m_modelFile.substr(0, slash + 1) + path;
    const Result<int> opened = m_files.Folder().Open(full);
    if (!opened) {
        m_files.Refuse(opened.GetError().Reason());
        return false;
    }
    const int fd = opened.Value();
    char buffer[65536];
    bool ok = true;
    while (true) {
        // An interrupted read is simply repeated. 0 is the end of the file; any other negative
        // result is a failure.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Checked before appending, so a file that grows or has no end stops at the limit.
        if (bytes.size() + std::size_t(n) > kMaxFileBytes) {
            ok = false;
            break;
        }
        bytes.append(buffer, std::size_t(n));
    }
    close(fd);
    if (!ok)
        m_files.Refuse("refers to '" + path + "', which cannot be read whole");
    return ok;
}

// Fills image from the scene's embedded textures or, if the path names none of them, from a file.
// An embedded "*0" without a name is reported as "image 1".
bool ModelImages::Read(const std::string& path, ImageData& image) {
    std::string bytes;
    // Set before anything can fail, as ImageOf uses the name in its message when memory runs out.
    image.name = path;
    if (const aiTexture* embedded = m_scene.GetEmbeddedTexture(path.c_str())) {
        // Without a name of its own it is "image N" as the file counts them, not the
        // library's "*N".
        image.name = embedded->mFilename.length ? embedded->mFilename.C_Str()
                     : path[0] == '*' ? "image " + std::to_string(std::atoll(path.c_str() + 1) + 1)
                                      : path;
        // The library marks a compressed texture by height 0; its width is then the number of
        // bytes. These go through DecodeImage like a file's.
        if (embedded->mHeight == 0) {
            bytes.assign(reinterpret_cast<const char*>(embedded->pcData), embedded->mWidth);
        } else {
            // Uncompressed texels, blue green red alpha.
            const std::uint64_t pixels = std::uint64_t(embedded->mWidth) * embedded->mHeight;
            if (pixels == 0 || pixels > kMaxPixels) {
                m_files.Refuse("has an embedded image of too many pixels");
                return false;
            }
            image.width = embedded->mWidth, image.height = embedded->mHeight;
            image.rgba.resize(pixels * 4);
            for (std::size_t i = 0; i < pixels; ++i) {
                const aiTexel& t = embedded->pcData[i];
                image.rgba[4 * i] = t.r, image.rgba[4 * i + 1] = t.g;
                image.rgba[4 * i + 2] = t.b, image.rgba[4 * i + 3] = t.a;
            }
            // Raw texels need no decoding, but the same limit on the side applies.
            Fit(image, kMaxSide);
            return true;
        }
    } else if (!ReadFile(path, bytes)) {
        return false;
    }
    if (const Result<void> decoded = DecodeImage(bytes, kMaxSide, image); !decoded) {
        m_files.Refuse("refers to '" + image.name + "', which " + decoded.GetError().Reason());
        return false;
    }
    return true;
}

bool ModelImages::KeepWithinTotal(ImageData& image) {
    const std::string limit =
        ": the images of a model hold at most " + std::to_string(kMaxImageBytes >> 20) + " MB";
    const std::uint32_t width = image.width, height = image.height;
    // Each round halves the image once, to about a quarter of its bytes. With 500 MB in use, a
    // 4096 x 4096 image of 64 MB shrinks to 16 MB, then to 4 MB, and fits. The limit is the one
    // Decode in Wire.cpp applies, so the total kept here is one it accepts.
    while (m_imageBytes + image.rgba.size() > kMaxImageBytes &&
           (image.width > 1 || image.height > 1))
        Fit(image, std::max(image.width, image.height) / 2);
    if (m_imageBytes + image.rgba.size() > kMaxImageBytes) {
        m_files.Refuse("refers to '" + image.name + "', left out" + limit);
        return false;
    }
    // Counted only once the image is sure to be kept, at its final size.
    m_imageBytes += image.rgba.size();
    if (image.width != width || image.height != height)
        m_files.Refuse("refers to '" + image.name + "', made " + std::to_string(image.width) +
                       " x " + std::to_string(image.height) + " pixels from " +
                       std::to_string(width) + " x " + std::to_string(height) + limit);
    return true;
}

std::int32_t ModelImages::ImageOf(const aiMaterial& material, int& uvChannel) {
    uvChannel = -1;
    aiString name;
    unsigned channel = 0;
    aiTextureType type = aiTextureType_BASE_COLOR;
    // The base colour texture comes first, the diffuse one only when there is none.
    if (material.GetTexture(type, 0, &name, nullptr, &channel) != AI_SUCCESS) {
        type = aiTextureType_DIFFUSE;
        if (material.GetTexture(type, 0, &name, nullptr, &channel) != AI_SUCCESS)
            return -1;
    }
    const std::string path = Slashes(name.C_Str());
    if (path.empty())
        return -1;
    auto known = m_byPath.find(path);
    if (known == m_byPath.end()) {
        ImageData image;
        std::int32_t index = -1;
        bool read = false;
        // If memory runs out, read stays false and the path is recorded as -1 like any other
        // failure.
        try {
            read = Read(path, image);
        } catch (const std::bad_alloc&) {
            // Within the process's memory limit the rest may still load.
            m_files.Refuse("refers to '" + image.name +
                           "', which is too large for the memory the import may use");
        }
        if (read && KeepWithinTotal(image)) {
            index = static_cast<std::int32_t>(m_images.size());
            m_images.push_back(std::move(image));
        }
        // Failures are stored too, so an unreadable image used by many materials is tried only
        // once.
        known = m_byPath.emplace(path, index).first;
    }
    // Without an image uvChannel stays -1, the value ConvertOptions takes for no texture
    // coordinates. The channel comes from the file, so it is held to the highest one the library
    // has.
    if (known->second >= 0)
        uvChannel = static_cast<int>(std::min(channel, AI_MAX_NUMBER_OF_TEXTURECOORDS - 1u));
    return known->second;
}

// Takes an index from ImageOf; -1 comes back unchanged.
std::int32_t ModelImages::TintedOf(std::int32_t image, const float rgb[3]) {
    if (image < 0 || std::size_t(image) >= m_images.size())
        return image;
    // The image and the colour in steps of 1/255, so colours that round alike share one copy: 0.5
    // becomes 128. A component that is not finite counts as 255, which changes nothing.
    std::array<std::int32_t, 4> key = {image, 255, 255, 255};
    for (int c = 0; c < 3; ++c)
        key[c + 1] =
            std::isfinite(rgb[c]) ? int(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255)) : 255;
    // White would only duplicate the image and use up the total.
    if (key[1] == 255 && key[2] == 255 && key[3] == 255)
        return image;
    if (const auto known = m_tinted.find(key); known != m_tinted.end())
        return known->second;
    std::int32_t index = image;
    if (m_imageBytes + m_images[std::size_t(image)].rgba.size() > kMaxImageBytes) {
        m_files.Refuse("refers to '" + m_images[std::size_t(image)].name +
                       "', shown without its material's colour: the images of a model hold at "
                       "most " +
                       std::to_string(kMaxImageBytes >> 20) + " MB");
    } else {
        // A full copy, since the original may be used untinted elsewhere.
        ImageData tinted = m_images[std::size_t(image)];
        // Multiplies with rounding and leaves alpha alone: 200 with a factor of 128 gives (25600 +
        // 127) / 255 = 100.
        for (std::size_t i = 0; i + 3 < tinted.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                tinted.rgba[i + c] = std::uint8_t((tinted.rgba[i + c] * key[c + 1] + 127) / 255);
        m_imageBytes += tinted.rgba.size();
        index = static_cast<std::int32_t>(m_images.size());
        m_images.push_back(std::move(tinted));
    }
    // Over the limit, index is still the untinted image. Storing that answer as well saves
    // repeating the test for the same colour.
    m_tinted.emplace(key, index);
    return index;
}

} // namespace dorv::model
