#include "platform/model/importer/ModelImages.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#pragma GCC diagnostic push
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

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace dorv::model {

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28; // before halving

// Halves the image (2 x 2 averages) until both sides fit.
void Fit(ImageData& image, std::uint32_t maxSide) {
    while (image.width > maxSide || image.height > maxSide) {
        const std::uint32_t w = std::max(1u, image.width / 2), h = std::max(1u, image.height / 2);
        std::vector<std::uint8_t> half(std::size_t(w) * h * 4);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                for (std::uint32_t c = 0; c < 4; ++c) {
                    unsigned sum = 0;
                    for (std::uint32_t dy = 0; dy < 2; ++dy)
                        for (std::uint32_t dx = 0; dx < 2; ++dx) {
                            const std::uint32_t sx = std::min(2 * x + dx, image.width - 1);
                            const std::uint32_t sy = std::min(2 * y + dy, image.height - 1);
                            sum += image.rgba[(std::size_t(sy) * image.width + sx) * 4 + c];
                        }
                    half[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
                }
        image.width = w, image.height = h;
        image.rgba = std::move(half);
    }
}

std::string Slashes(std::string path) {
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

Result<void> DecodeImage(const std::string& bytes, std::uint32_t maxSide, ImageData& image) {
    if (bytes.empty() || bytes.size() > kMaxFileBytes || bytes.size() > INT32_MAX)
        return Error("is empty or too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels))
        return Error(std::string("is not an image it can read (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > kMaxPixels)
        return Error("has " + std::to_string(w) + " x " + std::to_string(h) + " pixels, too many");
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, size, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels)
        return Error(std::string("cannot be decoded (") + stbi_failure_reason() + ")");
    image.width = std::uint32_t(w), image.height = std::uint32_t(h);
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t(w) * std::size_t(h) * 4);
    Fit(image, maxSide);
    return {};
}

bool ModelImages::ReadFile(const std::string& path, std::string& bytes) {
    // A name in the file is relative to the model's folder; one that starts at the root is
    // not the model's to name.
    if (!path.empty() && path[0] == '/') {
        m_files.Refuse("refers to '" + path + "', outside its folder (refused)");
        return false;
    }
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
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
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

bool ModelImages::Read(const std::string& path, ImageData& image) {
    std::string bytes;
    image.name = path;
    if (const aiTexture* embedded = m_scene.GetEmbeddedTexture(path.c_str())) {
        image.name = embedded->mFilename.length ? embedded->mFilename.C_Str() : path;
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

std::int32_t ModelImages::ImageOf(const aiMaterial& material, int& uvChannel) {
    uvChannel = -1;
    aiString name;
    unsigned channel = 0;
    aiTextureType type = aiTextureType_BASE_COLOR;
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
        if (Read(path, image)) {
            index = static_cast<std::int32_t>(m_images.size());
            m_images.push_back(std::move(image));
        }
        known = m_byPath.emplace(path, index).first;
    }
    if (known->second >= 0)
        uvChannel = static_cast<int>(std::min(channel, AI_MAX_NUMBER_OF_TEXTURECOORDS - 1u));
    return known->second;
}

} // namespace dorv::model
