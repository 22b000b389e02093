#pragma once

// The base-colour images of a scene's materials: embedded ones (a .glb's, data: URIs) and files
// beside the model, the latter only through the checked file access (inside the model's
// folder, regular files). Decoded by stb_image within the process's limits, made at most
// kMaxSide pixels a side, and smaller where all of them would hold more than the host takes
// (kMaxImageBytes). What cannot be read is a warning; the mesh keeps its colour.

#include "platform/base/Result.h"
#include "platform/model/ModelData.h"
#include "platform/model/importer/CheckedIOSystem.h"

#include <assimp/scene.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace dorv::model {

class ModelImages {
public:
    static constexpr std::uint32_t kMaxSide = 4096;

    ModelImages(const aiScene& scene, const std::string& modelFile, CheckedIOSystem& files)
        : m_scene(scene), m_modelFile(modelFile), m_files(files) {}

    // The material's base-colour image as an index into Images() (read once), or -1; uvChannel
    // becomes the texture coordinates it uses.
    std::int32_t ImageOf(const aiMaterial& material, int& uvChannel);
    // The image multiplied by a colour factor (a PBR material's base colour tints its image): a
    // copy made once per image and factor, or the image itself where the factor is white or
    // the copy would pass the images' total (a warning then).
    std::int32_t TintedOf(std::int32_t image, const float rgb[3]);
    std::vector<ImageData>& Images() { return m_images; }

private:
    bool Read(const std::string& path, ImageData& image);
    bool ReadFile(const std::string& path, std::string& bytes);
    // Halves the image until all images so far fit the answer's total, or leaves it out when
    // nothing is left of it (false); a warning either way.
    bool KeepWithinTotal(ImageData& image);

    const aiScene& m_scene;
    std::string m_modelFile;
    CheckedIOSystem& m_files;
    std::vector<ImageData> m_images;
    std::map<std::string, std::int32_t> m_byPath;
    std::map<std::array<std::int32_t, 4>, std::int32_t> m_tinted; // image, r, g, b (0 to 255)
    std::uint64_t m_imageBytes = 0;
};

// Decodes an image file's bytes (PNG, JPEG, BMP, TGA, ...) into image's RGBA pixels, halved
// until it fits maxSide; the reason ("is empty or too large") otherwise.
Result<void> DecodeImage(const std::string& bytes, std::uint32_t maxSide, ImageData& image);

} // namespace dorv::model
