#pragma once

// Small model files that tests write for themselves, each with what is known of it.

#include <array>
#include <cstdint>
#include <cstdio>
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

namespace dorv::test {

// A cube of side 1 in one OBJ group, corners shared: six faces by their normals.
inline const char* const kCubeObj = "g cube\n"
                                    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                    "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\n"
                                    "f 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// The cube scaled by s.
inline std::string ScaledCubeObj(double s) {
    std::string text = "g cube\n";
    for (int i = 0; i < 8; ++i) {
        const int x = (i == 1 || i == 2 || i == 5 || i == 6),
                  y = (i == 2 || i == 3 || i == 6 || i == 7);
        const int z = i >= 4;
        char line[128];
        std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", x * s, y * s, z * s);
        text += line;
    }
    return text + "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
}

// A house: walls (a box 4 x 2 x 3) and a roof of two slopes and two gables, in two groups
// with their materials.
inline std::filesystem::path WriteHouseObj(const std::filesystem::path& folder) {
    WriteText(folder / "house.mtl", "newmtl wall\nKd 0.9 0.85 0.7\nnewmtl roof\nKd 0.7 0.2 0.1\n");
    WriteText(folder / "house.obj",
              "mtllib house.mtl\n"
              "v 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 0\nv 0 0 3\nv 4 0 3\nv 4 2 3\nv 0 2 3\n"
              "v 0 3.2 1.5\nv 4 3.2 1.5\n"
              "g walls\nusemtl wall\n"
              "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 4 1 5 8\n"
              "g roof\nusemtl roof\n"
              "f 4 9 10 3\nf 8 7 10 9\nf 4 8 9\nf 3 10 7\n");
    return folder / "house.obj";
}

// A PLY point cloud: a 10 x 10 grid of points on z = 0 coloured from red to blue along x.
inline std::filesystem::path WritePointCloudPly(const std::filesystem::path& folder) {
    std::string text = "ply\nformat ascii 1.0\nelement vertex 100\nproperty float x\n"
                       "property float y\nproperty float z\nproperty uchar red\n"
                       "property uchar green\nproperty uchar blue\nend_header\n";
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            text += std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(0.1 * ((x + y) % 3)) + " " + std::to_string(255 - 25 * x) +
                    " 40 " + std::to_string(25 * x) + "\n";
    WriteText(folder / "cloud.ply", text);
    return folder / "cloud.ply";
}

// An OBJ of lines: a square outline (one line statement, a strip) and its diagonals, red.
inline std::filesystem::path WriteLinesObj(const std::filesystem::path& folder) {
    WriteText(folder / "lines.mtl", "newmtl ink\nKd 0.8 0.1 0.1\n");
    WriteText(folder / "lines.obj", "mtllib lines.mtl\nusemtl ink\n"
                                    "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\n"
                                    "g outline\nl 1 2 3 4 1\n"
                                    "g diagonals\nl 1 3\nl 2 4\n");
    return folder / "lines.obj";
}

// A glTF quad whose base-colour image is the file uri names (for a uri that leaves its folder),
// with a base colour factor ("[r, g, b, a]") if one is given.
inline std::string TexturedQuadGltf(const std::string& imageUri, const std::string& factor = "") {
    const float data[20] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::string buffer(reinterpret_cast<const char*>(data), sizeof data);
    buffer.append(reinterpret_cast<const char*>(indices), sizeof indices);
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "quad", "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2,
                              "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0})" +
           (factor.empty() ? "" : ", \"baseColorFactor\": " + factor) + R"(}}],
  "textures": [{"source": 0}],
  "images": [{"uri": ")" +
           imageUri + R"("}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 32},
                  {"buffer": 0, "byteOffset": 80, "byteLength": 12}],
  "buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,)" +
           Base64(buffer) + R"("}]})";
}

} // namespace dorv::test
