// model-import: reads one model file with Open Asset Import Library and writes its meshes to
// standard output in the compact form of platform/model/Wire.h. The host runs it as a child
// process under memory and time limits, so that nothing the library does to a bad file reaches
// the host. Failures: one line on standard error, exit status 2.
//
//   model-import FILE [--max-vertices N] [--max-triangles N] [--seconds S] [--crease DEG]
//                 S: its own wall-clock limit (SIGALRM a little after S s), in case the host's
//                 is not kept; DEG: the crease angle of faces (FaceSplit.h)
//   model-import --formats        the file name extensions the library reads, one a line

#include "platform/model/FaceSplit.h"
#include "platform/model/Wire.h"
#include "platform/model/importer/CheckedIOSystem.h"
#include "platform/model/importer/MeshConvert.h"
#include "platform/model/importer/ModelImages.h"
#include "platform/model/importer/StackGuard.h"

#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {

using dorv::model::DeclaredUp;
using dorv::model::MeshData;
using dorv::model::ModelData;

constexpr int kMaxDepth = 256;

// Returns the exit status, so a caller can print the reason and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
}

// The material's colour, opacity and how its alpha is meant.
dorv::model::Look LookOf(const aiMaterial& material) {
    dorv::model::Look look;
    aiColor4D color;
    if (material.Get(AI_MATKEY_BASE_COLOR, color) == AI_SUCCESS ||
        material.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS)
        look.color[0] = color.r, look.color[1] = color.g, look.color[2] = color.b;
    float opacity = 1;
    if (material.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && std::isfinite(opacity))
        look.color[3] = std::clamp(opacity, 0.0f, 1.0f);
    aiString mode;
    if (material.Get(AI_MATKEY_GLTF_ALPHAMODE, mode) == AI_SUCCESS) {
        const std::string text = mode.C_Str();
        look.alpha = text == "BLEND"  ? dorv::model::AlphaMode::Blend
                     : text == "MASK" ? dorv::model::AlphaMode::Mask
                                      : dorv::model::AlphaMode::Opaque;
        float cutoff = 0.5f;
        if (material.Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff) == AI_SUCCESS && std::isfinite(cutoff))
            look.cutoff = std::clamp(cutoff, 0.0f, 1.0f);
    } else if (look.color[3] <= 0) {
        // Without glTF's explicit mode, an opacity of nothing is an exporter's slip (COLLADA's
        // transparency is often written the wrong way round), not an invisible mesh.
        look.color[3] = 1;
    } else if (look.color[3] < 1) {
        look.alpha = dorv::model::AlphaMode::Blend;
    }
    return look;
}

// The material the library makes for a mesh the file gives none (unnamed in PLY, "Default" in
// OBJ, AI_DEFAULT_MATERIAL_NAME in other formats).
bool IsLibraryDefault(const aiMaterial& material) {
    const std::string name = material.GetName().C_Str();
    return name.empty() || name == "Default" || name == AI_DEFAULT_MATERIAL_NAME;
}

// Images no mesh shows (one that only its tinted copies show, or a dropped mesh's) are not sent.
void DropUnusedImages(dorv::model::ModelData& model) {
    std::vector<std::int32_t> index(model.images.size(), -1);
    for (const dorv::model::MeshData& mesh : model.meshes)
        if (mesh.look.image >= 0 && std::size_t(mesh.look.image) < index.size())
            index[std::size_t(mesh.look.image)] = 0;
    std::vector<dorv::model::ImageData> kept;
    for (std::size_t i = 0; i < index.size(); ++i)
        if (index[i] == 0) {
            index[i] = static_cast<std::int32_t>(kept.size());
            kept.push_back(std::move(model.images[i]));
        }
    for (dorv::model::MeshData& mesh : model.meshes)
        if (mesh.look.image >= 0)
            mesh.look.image = std::size_t(mesh.look.image) < index.size()
                                  ? index[std::size_t(mesh.look.image)]
                                  : -1;
    model.images = std::move(kept);
}

// Vertices without faces (a PLY or OBJ point cloud) become a point each.
void GivePointsFaces(aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        if (!mesh || mesh->mNumFaces != 0 || mesh->mNumVertices == 0 || !mesh->mVertices ||
            mesh->mFaces)
            continue;
        mesh->mFaces = new aiFace[mesh->mNumVertices];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            mesh->mFaces[v].mNumIndices = 1;
            mesh->mFaces[v].mIndices = new unsigned[1]{v};
        }
        mesh->mNumFaces = mesh->mNumVertices;
        mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
    }
}

// A nameless node adds no part and no slash; "wheel" and a child "front left" give "wheel/front
// left".
std::string Join(const std::string& path, const aiNode& node) {
    const std::string name = node.mName.C_Str();
    if (name.empty())
        return path;
    return path.empty() ? name : path + "/" + name;
}

class SceneWalk {
public:
    SceneWalk(const aiScene& scene, dorv::model::ModelImages& images, double crease)
        : m_scene(scene), m_images(images), m_crease(crease) {}

    void Walk(const aiNode& node, const aiMatrix4x4& parent, const std::string& path, int depth) {
        if (depth > kMaxDepth) {
            m_tooDeep = true;
            return;
        }
        const aiMatrix4x4 transform = parent * node.mTransformation;
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < m_scene.mNumMeshes)
                Add(*m_scene.mMeshes[node.mMeshes[i]], transform, path);
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            Walk(*node.mChildren[i], transform, Join(path, *node.mChildren[i]), depth + 1);
    }

    ModelData model;
    std::uint64_t dropped = 0;
    bool m_tooDeep = false;

private:
    void Add(const aiMesh& mesh, const aiMatrix4x4& transform, const std::string& path) {
        MeshData data;
        data.node = (path.empty() ? std::string(mesh.mName.C_Str()) : path)
                        .substr(0, dorv::model::kMaxNodeName);
        dorv::model::ConvertOptions options;
        options.creaseDegrees = m_crease;
        if (mesh.mMaterialIndex < m_scene.mNumMaterials) {
            const aiMaterial& material = *m_scene.mMaterials[mesh.mMaterialIndex];
            data.look = LookOf(material);
            data.look.image = m_images.ImageOf(material, options.uvChannel);
            // A PBR material's base colour multiplies its image; a diffuse colour (OBJ's Kd)
            // stands beside its map, as viewers show it.
            aiColor4D factor;
            if (data.look.image >= 0 && material.GetTextureCount(aiTextureType_BASE_COLOR) > 0 &&
                material.Get(AI_MATKEY_BASE_COLOR, factor) == AI_SUCCESS) {
                const float rgb[3] = {factor.r, factor.g, factor.b};
                data.look.image = m_images.TintedOf(data.look.image, rgb);
            }
        }
        if (!dorv::model::ConvertMesh(mesh, transform, options, data, dropped))
            return;
        // Points and lines the file gives no colour (the library's default material, white or
        // light grey) are drawn in ink that reads on the view's light background.
        if (data.primitive != dorv::model::Primitive::Triangles &&
            (mesh.mMaterialIndex >= m_scene.mNumMaterials ||
             IsLibraryDefault(*m_scene.mMaterials[mesh.mMaterialIndex]))) {
            const float ink[4] = {0.18f, 0.2f, 0.26f, 1.0f};
            std::copy(ink, ink + 4, data.look.color);
        }
        model.meshes.push_back(std::move(data));
    }

    const aiScene& m_scene;
    dorv::model::ModelImages& m_images;
    double m_crease;
};

DeclaredUp UpOf(const aiScene& scene) {
    int axis = -1;
    if (!scene.mMetaData || !scene.mMetaData->Get("UpAxis", axis))
        return DeclaredUp::None;
    return axis == 0   ? DeclaredUp::X
           : axis == 1 ? DeclaredUp::Y
           : axis == 2 ? DeclaredUp::Z
                       : DeclaredUp::None;
}

// Standard output through a buffer of its own: the answer is never held whole.
class Output {
public:
    bool Write(const void* data, std::size_t size) {
        const char* bytes = static_cast<const char*>(data);
        if (m_used + size > sizeof m_buffer && !Flush())
            return false;
        if (size >= sizeof m_buffer)
            return WriteAll(bytes, size);
        std::memcpy(m_buffer + m_used, bytes, size);
        m_used += size;
        return true;
    }
    bool Flush() {
        const bool ok = WriteAll(m_buffer, m_used);
        m_used = 0;
        return ok;
    }

private:
    static bool WriteAll(const char* bytes, std::size_t size) {
        std::size_t at = 0;
        while (at < size) {
            const ssize_t n = write(STDOUT_FILENO, bytes + at, size - at);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    char m_buffer[1 << 16];
    std::size_t m_used = 0;
};

int Formats() {
    Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list); // "*.3ds;*.obj;..."
    std::string line;
    // The added semicolon closes the last entry: "*.3ds;*.obj" prints 3ds and obj.
    for (char c : list + ";") {
        if (c == ';') {
            if (!line.empty())
                std::printf("%s\n", line.c_str());
            line.clear();
        } else if (c != '*' && c != '.') {
            line += c;
        }
    }
    return 0;
}

struct Arguments {
    const char* file = nullptr;
    std::uint64_t maxVertices = UINT32_MAX, maxTriangles = UINT32_MAX;
    double crease = dorv::model::kDefaultCreaseDegrees;
};

std::string CountLimit(std::uint64_t count, const char* what, std::uint64_t limit) {
    return "it has " + std::to_string(count) + " " + what + ", more than the limit of " +
           std::to_string(limit);
}

int Import(const Arguments& arguments) {
    Assimp::Importer importer;
    // The importer owns it; we keep a pointer to read what it refused.
    auto* files = new dorv::model::CheckedIOSystem(arguments.file);
    importer.SetIOHandler(files);
    const aiScene* scene =
        importer.ReadFile(arguments.file, aiProcess_Triangulate | aiProcess_SortByPType);
    if (scene) {
        // Ours: the library's own structures, checked before anything reads them.
        GivePointsFaces(const_cast<aiScene&>(*scene));
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
    }
    if (!scene) {
        // A refused file it refers to is the likely cause, whatever the library makes of it.
        if (!files->Refusals().empty())
            return Fail(files->Refusals().front());
        std::string reason = importer.GetErrorString();
        return Fail(reason.empty() ? "the import library cannot read it" : reason);
    }
    if (!scene->mRootNode)
        return Fail("the file holds no scene");
    dorv::model::ModelImages images(*scene, arguments.file, *files);
    SceneWalk walk(*scene, images, arguments.crease);
    walk.Walk(*scene->mRootNode, aiMatrix4x4(), "", 0);
    ModelData& model = walk.model;
    if (model.meshes.empty())
        return Fail(walk.dropped ? "every triangle has a point that is not a finite number"
                                 : "the file holds no triangles, lines or points");
    model.up = UpOf(*scene);
    model.images = std::move(images.Images());
    DropUnusedImages(model);
    model.warnings = files->Refusals();
    if (walk.dropped)
        model.warnings.push_back("left out " + std::to_string(walk.dropped) +
                                 " triangles, lines or points whose points are not finite "
                                 "numbers");
    if (walk.m_tooDeep)
        model.warnings.push_back("left out the nodes nested deeper than " +
                                 std::to_string(kMaxDepth));
    std::uint64_t vertices = 0, triangles = 0;
    for (const MeshData& mesh : model.meshes)
        vertices += mesh.VertexCount(), triangles += mesh.TriangleCount();
    if (vertices > arguments.maxVertices)
        return Fail(CountLimit(vertices, "vertices", arguments.maxVertices));
    if (triangles > arguments.maxTriangles)
        return Fail(CountLimit(triangles, "triangles", arguments.maxTriangles));
    importer.FreeScene();
    static Output out;
    const bool written = dorv::model::Encode(
        model, [](const void* data, std::size_t size) { return out.Write(data, size); });
    return written && out.Flush() ? 0 : Fail("cannot write to the host");
}

double Degrees(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end && *end == 0 && value >= 0 && value <= 180 ? value
                                                          : dorv::model::kDefaultCreaseDegrees;
}

// Text with anything after the digits gives 0, as "10x" does, and a limit of 0 refuses a model
// instead of lifting the limit.
std::uint64_t Number(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end && *end == 0 ? value : 0;
}

} // namespace

int main(int argc, char** argv) {
    dorv::model::GuardStack();
    try {
        if (argc == 2 && std::strcmp(argv[1], "--formats") == 0)
            return Formats();
        if (argc < 2)
            return Fail("usage: model-import FILE [--max-vertices N] [--max-triangles N] "
                        "[--seconds S] [--crease DEG]");
        Arguments arguments;
        arguments.file = argv[1];
        for (int i = 2; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--max-vertices") == 0)
                arguments.maxVertices = Number(argv[i + 1]);
            else if (std::strcmp(argv[i], "--max-triangles") == 0)
                arguments.maxTriangles = Number(argv[i + 1]);
            else if (std::strcmp(argv[i], "--crease") == 0)
                arguments.crease = Degrees(argv[i + 1]);
            else if (std::strcmp(argv[i], "--seconds") == 0 && Number(argv[i + 1]) > 0)
                alarm(static_cast<unsigned>(std::min<std::uint64_t>(Number(argv[i + 1]), 1u << 30) +
                                            2));
        }
        return Import(arguments);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
