#pragma once

// A glTF 2.0 document built piece by piece over one binary buffer, then written as a .glb file
// or a .gltf file with its buffer inside (tinygltf does the serialising).
//
//   GltfDocument document;
//   const int material = document.AddMaterial({0.8f, 0.2f, 0.2f, 1}, -1);
//   const int mesh = document.AddMesh("box/top", {{vertices, PrimitiveMode::Triangles, material}});
//   document.AddNode("box/top", mesh);
//   TRY(document.Write("scene.glb"));

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
class Value;
} // namespace tinygltf

namespace dorv::gltf {

struct Rgba {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

// How a material's texture is sampled.
struct Sampling {
    bool repeat = true;
    bool interpolate = true;
};

// One primitive's vertex data; arrays other than points are empty or one entry per point.
struct VertexData {
    std::vector<scenedb::Point> points;
    std::vector<scenedb::Point> normals;
    std::vector<scenedb::Rgb> colors;
    std::vector<scenedb::Uv> uvs;
    std::vector<std::uint32_t> indices; // empty: the points in order
};

enum class PrimitiveMode { Points = 0, Lines = 1, LineStrip = 3, Triangles = 4 };

// One primitive of a mesh: its vertices, how they are joined, and its material's index.
struct MeshPart {
    VertexData data;
    PrimitiveMode mode = PrimitiveMode::Triangles;
    int material = -1;
};

// A node's extra properties, written as its "extras" object.
struct Extra {
    std::string name;
    std::string text;            // a string value, when numbers is empty
    std::vector<double> numbers; // a number array otherwise
};

class GltfDocument {
public:
    GltfDocument();
    ~GltfDocument();
    GltfDocument(const GltfDocument&) = delete;
    GltfDocument& operator=(const GltfDocument&) = delete;

    // A PNG image in the buffer; its index.
    int AddPngImage(std::span<const std::uint8_t> png, const std::string& name);
    // The same material again gives the index it had.
    int AddMaterial(Rgba color, int image, Sampling sampling = {}, bool blend = false,
                    float cutoff = 0);
    // A mesh of the parts (empty parts are left out); -1 when nothing is left.
    int AddMesh(const std::string& name, const std::vector<MeshPart>& parts);
    // A node of the scene's root; mesh -1 for none. translation is where its origin lies.
    int AddNode(const std::string& name, int mesh, scenedb::Point translation = {},
                const std::vector<Extra>& extras = {});
    // A camera node at the camera's eye, looking as it looks (in the file's right-handed axes).
    int AddCamera(const scenedb::Camera& camera, float aspect);

    // .glb: the binary container; any other name: JSON with the buffer as a data URI. The
    // file is written beside the target and renamed over it once complete.
    Result<void> Write(const std::string& path) const;

    const tinygltf::Model& Model() const { return *m_model; }

private:
    int AddView(std::span<const std::uint8_t> bytes, int target);
    int AddFloats(const float* values, std::size_t count, int components, int type, bool bounds);
    int AddIndices(const std::vector<std::uint32_t>& indices);

    std::unique_ptr<tinygltf::Model> m_model;
    std::vector<std::uint8_t> m_buffer;
    struct MaterialKey {
        Rgba color;
        int image;
        Sampling sampling;
        bool blend;
        float cutoff;
    };
    std::vector<MaterialKey> m_materialKeys;
};

} // namespace dorv::gltf
