#pragma once

// A model file's meshes as the importer hands them over: triangles with their points in
// world coordinates of the file (node transforms applied), grouped by the node that holds them.

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::model {

// The up axis a file declares; None when it says nothing (its format's convention applies).
enum class DeclaredUp : std::uint32_t { None = 0, Y = 1, Z = 2, X = 3 };

struct MeshData {
    std::string node;                      // node path below the root, "wheel/front left"
    float diffuse[3] = {0.8f, 0.8f, 0.8f}; // material diffuse colour
    std::vector<float> points;             // x, y, z per vertex
    std::vector<float> normals;            // empty, or x, y, z per vertex
    std::vector<float> colors;             // empty, or r, g, b per vertex (0 to 1)
    std::vector<std::uint32_t> triangles;  // three point indices each

    std::size_t VertexCount() const { return points.size() / 3; }
    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

struct ModelData {
    DeclaredUp up = DeclaredUp::None;
    std::vector<MeshData> meshes;
    // What the import left out, one line each ("refers to '../x.mtl', outside its folder
    // (refused)"); the rest loaded.
    std::vector<std::string> warnings;
};

// What an import may bring: totals over the whole file.
struct ImportLimits {
    std::uint64_t maxVertices = 10'000'000;
    std::uint64_t maxTriangles = 4'000'000;
    std::uint64_t memoryMegabytes = 2048; // address space of the importing process
    int seconds = 60;                     // wall-clock time of the import
};

} // namespace dorv::model
