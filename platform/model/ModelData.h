#pragma once

// A model file's meshes as the importer hands them over: points in world coordinates of the
// file (node transforms applied), grouped by the node that holds them. A triangle mesh comes
// in faces, each a part of its own (see FaceSplit.h); a point or line mesh is one part.

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::model {

// The up axis a file declares; None when it says nothing (its format's convention applies).
enum class DeclaredUp : std::uint32_t { None = 0, Y = 1, Z = 2, X = 3 };

enum class Primitive : std::uint32_t { Triangles = 0, Lines = 1, Points = 2 };

// How the material's alpha is used: ignored, blended, or a cut-off below which nothing shows.
enum class AlphaMode : std::uint32_t { Opaque = 0, Blend = 1, Mask = 2 };

// The material's look: base colour factor and opacity, and a base-colour image, which the
// factor then multiplies.
struct Look {
    float color[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    AlphaMode alpha = AlphaMode::Opaque;
    float cutoff = 0.5f;
    std::int32_t image = -1; // index into ModelData::images, or -1
};

// One entity's geometry: a face of a triangle mesh, or a whole point or line mesh.
struct MeshPart {
    std::vector<float> points;          // x, y, z per vertex
    std::vector<float> normals;         // empty, or x, y, z per vertex
    std::vector<float> colors;          // empty, or r, g, b per vertex (0 to 1)
    std::vector<float> uvs;             // empty, or u, v per vertex: (0, 0) the image's top left
    std::vector<std::uint32_t> indices; // three a triangle, two a line segment; points: none

    std::size_t VertexCount() const { return points.size() / 3; }
};

struct MeshData {
    std::string node; // node path below the root, "wheel/front left"
    Primitive primitive = Primitive::Triangles;
    Look look;
    std::vector<MeshPart> parts;

    std::size_t VertexCount() const;
    std::size_t TriangleCount() const;
};

// An image a look names, as RGBA rows top first.
struct ImageData {
    std::string name; // as the file names it ("wood.png", "image 2" for an embedded one)
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ModelData {
    DeclaredUp up = DeclaredUp::None;
    std::vector<MeshData> meshes;
    std::vector<ImageData> images;
    // What the import left out, one line each ("refers to '../x.mtl', outside its folder
    // (refused)"); the rest loaded.
    std::vector<std::string> warnings;
};

inline std::size_t MeshData::VertexCount() const {
    std::size_t count = 0;
    for (const MeshPart& part : parts)
        count += part.VertexCount();
    return count;
}

inline std::size_t MeshData::TriangleCount() const {
    if (primitive != Primitive::Triangles)
        return 0;
    std::size_t count = 0;
    for (const MeshPart& part : parts)
        count += part.indices.size() / 3;
    return count;
}

// What an import may bring: totals over the whole file.
struct ImportLimits {
    std::uint64_t maxVertices = 10'000'000;
    std::uint64_t maxTriangles = 4'000'000;
    std::uint64_t memoryMegabytes = 2048; // address space of the importing process
    int seconds = 60;                     // wall-clock time of the import
};

} // namespace dorv::model
