// libFuzzer target for the base-colour images of a model's materials as the importing child
// reads them (ModelImages, within its limits): the first byte picks where the image comes from,
// the rest is the image. 0: embedded and compressed (a .glb's image, a data: URI), 1: embedded
// texels (two bytes of width, then blue green red alpha), 2: a file beside the model. With the
// top bit set the material names it as its diffuse image instead of its base colour. An image
// read must fit the largest side and hold its pixels; one not read must say why.
#include "platform/model/importer/CheckedIOSystem.h"
#include "platform/model/importer/ModelImages.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using dorv::model::ImageData;
using dorv::model::ModelImages;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string name = "/tmp/dorv-fuzz-images-" + std::to_string(getpid());
        std::filesystem::create_directories(name);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all("/tmp/dorv-fuzz-images-" + std::to_string(getpid()),
                                        ignored);
        });
        return name;
    }();
    return folder;
}

aiTexture* Embedded(int kind, const std::uint8_t* data, std::size_t size) {
    auto* texture = new aiTexture;
    texture->mFilename = "embedded.png";
    if (kind == 0) {
        texture->mWidth = static_cast<unsigned>(size);
        texture->mHeight = 0;
        texture->pcData = new aiTexel[(size + sizeof(aiTexel) - 1) / sizeof(aiTexel) + 1];
        std::memcpy(texture->pcData, data, size);
        return texture;
    }
    const unsigned width = size >= 2 ? 1u + (data[0] | unsigned(data[1]) << 8) : 1u;
    const std::size_t texels = size >= 2 ? (size - 2) / 4 : 0;
    // At least one row (a height of 0 would make it compressed); what is missing stays black.
    texture->mWidth = width;
    texture->mHeight = std::max(1u, static_cast<unsigned>(texels / width));
    texture->pcData = new aiTexel[std::size_t(texture->mWidth) * texture->mHeight]();
    std::memcpy(texture->pcData, data + 2,
                std::min(texels, std::size_t(width) * texture->mHeight) * 4);
    return texture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int kind = (data[0] & 0x7f) % 3;
    const aiTextureType type = data[0] & 0x80 ? aiTextureType_DIFFUSE : aiTextureType_BASE_COLOR;
    const std::string model = Folder() + "/car.gltf";
    aiString name(kind == 2 ? "paint.png" : "*0");

    aiScene scene;
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene.mMaterials[0]->AddProperty(&name, AI_MATKEY_TEXTURE(type, 0));
    if (kind == 2) {
        std::ofstream(Folder() + "/paint.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    } else {
        scene.mNumTextures = 1;
        scene.mTextures = new aiTexture* [1] { Embedded(kind, data + 1, size - 1) };
    }

    dorv::model::CheckedIOSystem files(model);
    ModelImages images(scene, model, files);
    int uvChannel = 0;
    const std::int32_t index = images.ImageOf(*scene.mMaterials[0], uvChannel);
    int again = 0;
    Check(images.ImageOf(*scene.mMaterials[0], again) == index && again == uvChannel,
          "an image read twice");
    if (index < 0) {
        Check(uvChannel == -1, "texture coordinates without an image");
        Check(images.Images().empty(), "an image kept that is not used");
        Check(!files.Refusals().empty() && !files.Refusals().front().empty(),
              "an image not read without a reason");
        return 0;
    }
    Check(index == 0 && images.Images().size() == 1 && uvChannel == 0, "the image's index");
    const ImageData& image = images.Images()[0];
    Check(image.width >= 1 && image.height >= 1 && image.width <= ModelImages::kMaxSide &&
              image.height <= ModelImages::kMaxSide,
          "an image larger than the largest side");
    Check(image.rgba.size() == std::size_t(image.width) * image.height * 4,
          "pixels that do not fill the image");
    Check(files.Refusals().empty(), "an image read with a refusal");
    return 0;
}
