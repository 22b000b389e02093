#pragma once

// Small model files that tests write for themselves, each with what is known of it.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace dorv::test {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Two groups, each a unit square of two triangles in its own material: "left" red at x 0..1,
// "right" blue at x 2..3, both in the plane z = 0 (y up).
inline std::filesystem::path WriteTwoGroupObj(const std::filesystem::path& folder) {
    WriteText(folder / "two.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    WriteText(folder / "two.obj", "mtllib two.mtl\n"
                                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                  "v 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\n"
                                  "g left\nusemtl red\nf 1 2 3 4\n"
                                  "g right\nusemtl blue\nf 5 6 7 8\n");
    return folder / "two.obj";
}

// A tetrahedron standing on z = 0 with its apex at z = 2 (z up): 4 points, 4 triangles.
inline const float kTetra[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 2}};
inline const int kTetraFaces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

inline std::filesystem::path WriteAsciiStl(const std::filesystem::path& folder) {
    std::string text = "solid tetra\n";
    for (const auto& face : kTetraFaces) {
        text += " facet normal 0 0 0\n  outer loop\n";
        for (int v : face)
            text += "   vertex " + std::to_string(kTetra[v][0]) + " " +
                    std::to_string(kTetra[v][1]) + " " + std::to_string(kTetra[v][2]) + "\n";
        text += "  endloop\n endfacet\n";
    }
    WriteText(folder / "tetra.stl", text + "endsolid tetra\n");
    return folder / "tetra.stl";
}

// Binary STL: 80 bytes of header, a count, 50 bytes a triangle.
inline std::string BinaryStl(const std::vector<std::array<float, 9>>& triangles) {
    std::string bytes(80, ' ');
    const auto count = static_cast<std::uint32_t>(triangles.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : triangles) {
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), 12);
        bytes.append(reinterpret_cast<const char*>(t.data()), 36);
        bytes.append(2, '\0');
    }
    return bytes;
}

inline std::filesystem::path WriteBinaryStl(const std::filesystem::path& folder) {
    std::vector<std::array<float, 9>> triangles;
    for (const auto& face : kTetraFaces) {
        std::array<float, 9> t{};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                t[std::size_t(3 * k + c)] = kTetra[face[k]][c];
        triangles.push_back(t);
    }
    WriteText(folder / "tetra-binary.stl", BinaryStl(triangles));
    return folder / "tetra-binary.stl";
}

inline std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= std::uint8_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= std::uint8_t(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// glTF 2.0 with a node hierarchy: "car" (no mesh, the scene's root) holds "body" (the triangle,
// green) and "wheel" translated by (5, 0, 0), which holds "front left" translated by (0, 0, 1) with
// two primitives, red and blue, so two meshes in one node. The triangle: (0,0,0) (1,0,0) (0,1,0).
inline std::filesystem::path WriteGltf(const std::filesystem::path& folder) {
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t indices[4] = {0, 1, 2, 0}; // padded to 4 bytes
    std::string buffer(reinterpret_cast<const char*>(points), sizeof points);
    buffer.append(reinterpret_cast<const char*>(indices), sizeof indices);
    const std::string json = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [
    {"name": "car", "children": [1, 2]},
    {"name": "body", "mesh": 0},
    {"name": "wheel", "translation": [5, 0, 0], "children": [3]},
    {"name": "front left", "translation": [0, 0, 1], "mesh": 1}
  ],
  "meshes": [
    {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]},
    {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 1},
                    {"attributes": {"POSITION": 0}, "indices": 1, "material": 2}]}
  ],
  "materials": [
    {"pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1]}},
    {"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
    {"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 6}
  ],
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
                             Base64(buffer) + R"("}]
})";
    WriteText(folder / "car.gltf", json);
    return folder / "car.gltf";
}

// A fresh folder for one test's files.
inline std::filesystem::path TestFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("dorv-model-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace dorv::test
