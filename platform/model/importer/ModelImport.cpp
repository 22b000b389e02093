// model-import: reads one model file with Open Asset Import Library and writes its meshes to
// standard output in the compact form of platform/model/Wire.h. The host runs it as a child
// process under memory and time limits, so that nothing the library does to a bad file reaches
// the host. Failures: one line on standard error, exit status 2.
//
//   model-import FILE [--max-vertices N] [--max-triangles N] [--seconds S]
//                 S: its own wall-clock limit (SIGALRM a little after S s), in case the host's
//                 is not kept
//   model-import --formats        the file name extensions the library reads, one a line

#include "platform/model/Wire.h"
#include "platform/model/importer/CheckedIOSystem.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace {

using dorv::model::DeclaredUp;
using dorv::model::MeshData;
using dorv::model::ModelData;

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
}

void Diffuse(const aiScene& scene, const aiMesh& mesh, float out[3]) {
    if (mesh.mMaterialIndex >= scene.mNumMaterials)
        return;
    aiColor4D color;
    if (scene.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, color) != AI_SUCCESS)
        return;
    out[0] = color.r, out[1] = color.g, out[2] = color.b;
}

// True when every triangle's three vertex normals agree: the file's normals are face normals
// (STL, flat exports), which the renderer derives itself, so the points can be shared.
bool FlatNormals(const aiMesh& mesh) {
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const aiVector3D& n = mesh.mNormals[face.mIndices[0]];
        for (unsigned k = 1; k < face.mNumIndices; ++k) {
            const aiVector3D& m = mesh.mNormals[face.mIndices[k]];
            if (std::fabs(n.x - m.x) + std::fabs(n.y - m.y) + std::fabs(n.z - m.z) > 1e-4f)
                return false;
        }
    }
    return true;
}

// A point and its colour; zeros are made positive so that equal keys hash alike.
struct PointKey {
    float v[6];
    bool operator==(const PointKey& o) const { return std::equal(v, v + 6, o.v); }
};
struct PointHash {
    std::size_t operator()(const PointKey& k) const {
        std::size_t h = 1469598103934665603ull;
        for (float f : k.v) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    }
};

// The mesh's triangles in the node's transform; normals only when they are not face normals.
MeshData Convert(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& transform,
                 const std::string& node) {
    MeshData out;
    out.node = node;
    Diffuse(scene, mesh, out.diffuse);
    const bool normals = mesh.HasNormals() && !FlatNormals(mesh);
    const bool colors = mesh.HasVertexColors(0);
    const aiMatrix3x3 normalTransform = aiMatrix3x3(transform).Inverse().Transpose();
    std::unordered_map<PointKey, std::uint32_t, PointHash> shared;
    std::vector<std::uint32_t> index(mesh.mNumVertices, UINT32_MAX);
    auto pointOf = [&](unsigned v) {
        if (index[v] != UINT32_MAX)
            return index[v];
        const aiVector3D p = transform * mesh.mVertices[v];
        PointKey key{{p.x, p.y, p.z, 0, 0, 0}};
        if (colors) {
            const aiColor4D& c = mesh.mColors[0][v];
            key.v[3] = c.r, key.v[4] = c.g, key.v[5] = c.b;
        }
        for (float& value : key.v)
            value += 0.0f;
        if (!normals) {
            auto [at, added] = shared.try_emplace(key, std::uint32_t(out.VertexCount()));
            if (!added)
                return index[v] = at->second;
        }
        index[v] = std::uint32_t(out.VertexCount());
        out.points.insert(out.points.end(), {p.x, p.y, p.z});
        if (normals) {
            aiVector3D n = normalTransform * mesh.mNormals[v];
            n.Normalize();
            out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
        }
        if (colors)
            out.colors.insert(out.colors.end(), {key.v[3], key.v[4], key.v[5]});
        return index[v];
    };
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        bool inRange = true;
        for (unsigned k = 0; k < 3; ++k)
            inRange = inRange && face.mIndices[k] < mesh.mNumVertices;
        if (!inRange)
            continue;
        for (unsigned k = 0; k < 3; ++k)
            out.triangles.push_back(pointOf(face.mIndices[k]));
    }
    // A degenerate transform turns normals into noise: the renderer's own serve instead.
    if (!std::all_of(out.normals.begin(), out.normals.end(),
                     [](float v) { return std::isfinite(v); }))
        out.normals.clear();
    if (!std::all_of(out.points.begin(), out.points.end(),
                     [](float v) { return std::isfinite(v); }))
        out.triangles.clear();
    return out;
}

std::string Join(const std::string& path, const aiNode& node) {
    const std::string name = node.mName.C_Str();
    if (name.empty())
        return path;
    return path.empty() ? name : path + "/" + name;
}

void Walk(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
          const std::string& path, ModelData& model, int depth) {
    if (depth > 256)
        return;
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] >= scene.mNumMeshes)
            continue;
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || !mesh.HasFaces())
            continue;
        std::string name = path;
        if (name.empty())
            name = mesh.mName.C_Str();
        MeshData data = Convert(scene, mesh, transform, name.substr(0, dorv::model::kMaxNodeName));
        if (!data.triangles.empty())
            model.meshes.push_back(std::move(data));
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        Walk(scene, *node.mChildren[i], transform, Join(path, *node.mChildren[i]), model,
             depth + 1);
}

DeclaredUp UpOf(const aiScene& scene) {
    int axis = -1;
    if (!scene.mMetaData || !scene.mMetaData->Get("UpAxis", axis))
        return DeclaredUp::None;
    return axis == 0   ? DeclaredUp::X
           : axis == 1 ? DeclaredUp::Y
           : axis == 2 ? DeclaredUp::Z
                       : DeclaredUp::None;
}

bool WriteAll(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

int Formats() {
    Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list); // "*.3ds;*.obj;..."
    std::string line;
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

int Import(const char* file, std::uint64_t maxVertices, std::uint64_t maxTriangles) {
    Assimp::Importer importer;
    // The importer owns it; we keep a pointer to read what it refused.
    auto* files = new dorv::model::CheckedIOSystem(file);
    importer.SetIOHandler(files);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene =
        importer.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                    aiProcess_SortByPType | aiProcess_ValidateDataStructure);
    if (!scene) {
        // A refused file it refers to is the likely cause, whatever the library makes of it.
        if (!files->Refusals().empty())
            return Fail(files->Refusals().front());
        std::string reason = importer.GetErrorString();
        return Fail(reason.empty() ? "the import library cannot read it" : reason);
    }
    if (!scene->mRootNode)
        return Fail("the file holds no scene");
    ModelData model;
    model.up = UpOf(*scene);
    model.warnings = files->Refusals();
    Walk(*scene, *scene->mRootNode, aiMatrix4x4(), "", model, 0);
    if (model.meshes.empty())
        return Fail("the file holds no triangles");
    std::uint64_t vertices = 0, triangles = 0;
    for (const MeshData& mesh : model.meshes)
        vertices += mesh.VertexCount(), triangles += mesh.TriangleCount();
    if (vertices > maxVertices)
        return Fail("it has " + std::to_string(vertices) + " vertices, more than the limit of " +
                    std::to_string(maxVertices));
    if (triangles > maxTriangles)
        return Fail("it has " + std::to_string(triangles) + " triangles, more than the limit of " +
                    std::to_string(maxTriangles));
    importer.FreeScene();
    return WriteAll(dorv::model::Encode(model)) ? 0 : Fail("cannot write to the host");
}

std::uint64_t Number(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end && *end == 0 ? value : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::strcmp(argv[1], "--formats") == 0)
            return Formats();
        if (argc < 2)
            return Fail("usage: model-import FILE [--max-vertices N] [--max-triangles N]");
        std::uint64_t maxVertices = UINT32_MAX, maxTriangles = UINT32_MAX;
        for (int i = 2; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--max-vertices") == 0)
                maxVertices = Number(argv[i + 1]);
            else if (std::strcmp(argv[i], "--max-triangles") == 0)
                maxTriangles = Number(argv[i + 1]);
            else if (std::strcmp(argv[i], "--seconds") == 0 && Number(argv[i + 1]) > 0)
                alarm(static_cast<unsigned>(std::min<std::uint64_t>(Number(argv[i + 1]), 1u << 30) + 2));
        }
        return Import(argv[1], maxVertices, maxTriangles);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
