/*
 * Builds a glTF 2.0 model in memory and writes it to disk as a binary or JSON file. Images, vertex
 * arrays and indices go through AddView into one byte buffer, and the other pieces refer to each
 * other by the indices the Add methods return, so callers work from the bottom up: image,
 * material, mesh, node. The model itself has no buffer until Write copies it and attaches the
 * bytes as buffer 0, the number the views already carry. The material keys run parallel to the
 * model's materials, so that an equal request finds the earlier one.
 */
#include "platform/gltf/GltfDocument.h"

#include "platform/hoops/Coordinates.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dorv::gltf {

namespace {

// The glTF targets of a buffer view: the first marks vertex attributes, the second vertex indices.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Compared exactly, with no tolerance: colours that differ in the last bit become separate
// materials.
bool SameMaterial(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The unit quaternion (x, y, z, w) of the rotation whose matrix has columns x, y, z.
std::vector<double> Quaternion(scenedb::Point x, scenedb::Point y, scenedb::Point z) {
    // The columns must be perpendicular unit vectors of a right-handed frame; the formulas below
    // hold for a pure rotation only.
    const double m00 = x.x, m10 = x.y, m20 = x.z;
    const double m01 = y.x, m11 = y.y, m21 = y.z;
    const double m02 = z.x, m12 = z.y, m22 = z.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Each branch divides by the square root of a quantity that is well above zero in its case.
    // For the identity the trace is 3, so s = 0.5 / 2 = 0.25 and w = 0.25 / 0.25 = 1.
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1);
        qw = 0.25 / s, qx = (m21 - m12) * s, qy = (m02 - m20) * s, qz = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        // For a half turn about x the diagonal is (1, -1, -1) and the trace -1, so the branch
        // above would take the root of 0. Here s = 2 * sqrt(4) = 4, which gives x = 1 and the rest
        // 0.
        const double s = 2 * std::sqrt(1 + m00 - m11 - m22);
        qw = (m21 - m12) / s, qx = 0.25 * s, qy = (m01 + m10) / s, qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2 * std::sqrt(1 + m11 - m00 - m22);
        qw = (m02 - m20) / s, qx = (m01 + m10) / s, qy = 0.25 * s, qz = (m12 + m21) / s;
    } else {
        const double s = 2 * std::sqrt(1 + m22 - m00 - m11);
        qw = (m10 - m01) / s, qx = (m02 + m20) / s, qy = (m12 + m21) / s, qz = 0.25 * s;
    }
    // Takes out the rounding error of float input, as glTF wants a unit quaternion.
    const double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return {qx / length, qy / length, qz / length, qw / length};
}

scenedb::Point Cross(scenedb::Point a, scenedb::Point b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

// Scene 0 must exist from the start: AddNode and AddCamera append their nodes to it without
// checking.
GltfDocument::GltfDocument() : m_model(std::make_unique<tinygltf::Model>()) {
    m_model->asset.version = "2.0";
    m_model->asset.generator = "plugin-host";
    m_model->scenes.emplace_back();
    m_model->defaultScene = 0;
}

// Defined here and not in the header, since destroying the unique_ptr needs the complete
// tinygltf::Model.
GltfDocument::~GltfDocument() = default;

// Appends the bytes to the shared buffer and returns the index of a view on them. With 5 bytes
// already there, three zeros are added and the view starts at 8; the padding belongs to no view.
// The bytes must not lie in m_buffer itself, which may move as it grows.
int GltfDocument::AddView(std::span<const std::uint8_t> bytes, int target) {
    // Every view starts on four bytes, as accessors of floats and indices need.
    while (m_buffer.size() % 4 != 0)
        m_buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = m_buffer.size();
    view.byteLength = bytes.size();
    // Image data passes 0 and leaves the target unset, as it is neither a vertex attribute nor an
    // index.
    if (target != 0)
        view.target = target;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_model->bufferViews.push_back(view);
    return static_cast<int>(m_model->bufferViews.size()) - 1;
}

// Reads count * components floats in a row from values, so the structs that AddMesh passes by
// their first member must hold just those floats without padding: three for points, normals and
// colours, two for texture coordinates.
int GltfDocument::AddFloats(const float* values, std::size_t count, int components, int type,
                            bool bounds) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
    tinygltf::Accessor accessor;
    accessor.bufferView =
        AddView({bytes, count * std::size_t(components) * sizeof(float)}, kArrayBuffer);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    accessor.count = count;
    accessor.type = type;
    // glTF requires the smallest and largest value of each component for positions; AddMesh asks
    // for them there and nowhere else.
    if (bounds && count > 0) {
        // Starting from the infinities lets the first value replace both bounds. For x values 2,
        // -1 and 5 the result is -1 and 5.
        accessor.minValues.assign(std::size_t(components), HUGE_VAL);
        accessor.maxValues.assign(std::size_t(components), -HUGE_VAL);
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t c = 0; c < std::size_t(components); ++c) {
                const double v = values[i * std::size_t(components) + c];
                accessor.minValues[c] = std::min(accessor.minValues[c], v);
                accessor.maxValues[c] = std::max(accessor.maxValues[c], v);
            }
    }
    m_model->accessors.push_back(accessor);
    return static_cast<int>(m_model->accessors.size()) - 1;
}

// Indices are stored as 32-bit whatever the number of points, and are not compared with it: the
// caller must keep them below the point count of the same part.
int GltfDocument::AddIndices(const std::vector<std::uint32_t>& indices) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(indices.data());
    tinygltf::Accessor accessor;
    accessor.bufferView =
        AddView({bytes, indices.size() * sizeof(std::uint32_t)}, kElementArrayBuffer);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    accessor.count = indices.size();
    accessor.type = TINYGLTF_TYPE_SCALAR;
    m_model->accessors.push_back(accessor);
    return static_cast<int>(m_model->accessors.size()) - 1;
}

// The bytes are stored as given, already encoded. The index returned is that of the image, which
// AddMaterial takes, and not that of a texture.
int GltfDocument::AddPngImage(std::span<const std::uint8_t> png, const std::string& name) {
    tinygltf::Image image;
    image.name = name;
    image.mimeType = "image/png";
    image.bufferView = AddView(png, 0);
    m_model->images.push_back(std::move(image));
    return static_cast<int>(m_model->images.size()) - 1;
}

int GltfDocument::AddMaterial(Rgba color, int image, Sampling sampling, bool blend, float cutoff) {
    // A key's position is also its material's index, so both lists must grow together, as they do
    // at the end. The sampling is compared even when there is no image, so untextured requests
    // that differ in it get separate materials.
    for (std::size_t i = 0; i < m_materialKeys.size(); ++i) {
        const MaterialKey& k = m_materialKeys[i];
        if (SameMaterial(k.color, color) && k.image == image &&
            k.sampling.repeat == sampling.repeat &&
            k.sampling.interpolate == sampling.interpolate && k.blend == blend &&
            k.cutoff == cutoff)
            return static_cast<int>(i);
    }
    tinygltf::Material material;
    material.name = "material " + std::to_string(m_materialKeys.size() + 1);
    material.pbrMetallicRoughness.baseColorFactor = {color.r, color.g, color.b, color.a};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    // Our faces show from both sides.
    material.doubleSided = true;
    // Without one of these two cases alphaMode keeps tinygltf's default, opaque, and the alpha is
    // ignored by viewers.
    if (color.a < 1 || blend)
        material.alphaMode = "BLEND";
    // Comes after the blend test so that a cutoff wins: alpha 0.5 with cutoff 0.3 is written as
    // MASK, not BLEND.
    if (cutoff > 0) {
        material.alphaMode = "MASK";
        material.alphaCutoff = cutoff;
    }
    // Each textured material gets a sampler and a texture of its own, while the image can be
    // shared between materials.
    if (image >= 0) {
        tinygltf::Sampler sampler;
        const int wrap =
            sampling.repeat ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        sampler.wrapS = sampler.wrapT = wrap;
        sampler.magFilter =
            sampling.interpolate ? TINYGLTF_TEXTURE_FILTER_LINEAR : TINYGLTF_TEXTURE_FILTER_NEAREST;
        // The same filter for shrinking as for enlarging, which means no mipmaps are asked for.
        sampler.minFilter = sampler.magFilter;
        m_model->samplers.push_back(sampler);
        tinygltf::Texture texture;
        texture.source = image;
        texture.sampler = static_cast<int>(m_model->samplers.size()) - 1;
        m_model->textures.push_back(texture);
        material.pbrMetallicRoughness.baseColorTexture.index =
            static_cast<int>(m_model->textures.size()) - 1;
    }
    m_model->materials.push_back(std::move(material));
    m_materialKeys.push_back({color, image, sampling, blend, cutoff});
    return static_cast<int>(m_model->materials.size()) - 1;
}

int GltfDocument::AddMesh(const std::string& name, const std::vector<MeshPart>& parts) {
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (const MeshPart& part : parts) {
        const VertexData& d = part.data;
        // Skipped before anything is added, so an empty part leaves no accessor behind;
        // &d.points[0] below would also be invalid.
        if (d.points.empty())
            continue;
        tinygltf::Primitive primitive;
        primitive.mode = static_cast<int>(part.mode);
        primitive.material = part.material;
        primitive.attributes["POSITION"] =
            AddFloats(&d.points[0].x, d.points.size(), 3, TINYGLTF_TYPE_VEC3, true);
        // An attribute is written only when it has one entry for each point, since glTF wants
        // equal counts in a primitive. Otherwise it is left out without an error, and the same
        // goes for colours and texture coordinates.
        if (d.normals.size() == d.points.size())
            primitive.attributes["NORMAL"] =
                AddFloats(&d.normals[0].x, d.normals.size(), 3, TINYGLTF_TYPE_VEC3, false);
        if (d.colors.size() == d.points.size())
            primitive.attributes["COLOR_0"] =
                AddFloats(&d.colors[0].r, d.colors.size(), 3, TINYGLTF_TYPE_VEC3, false);
        if (d.uvs.size() == d.points.size())
            primitive.attributes["TEXCOORD_0"] =
                AddFloats(&d.uvs[0].u, d.uvs.size(), 2, TINYGLTF_TYPE_VEC2, false);
        // Without indices the primitive keeps tinygltf's -1, and viewers take the points in order.
        if (!d.indices.empty())
            primitive.indices = AddIndices(d.indices);
        mesh.primitives.push_back(std::move(primitive));
    }
    // glTF allows no mesh without primitives. The caller must test for -1 if it wants no node for
    // it.
    if (mesh.primitives.empty())
        return -1;
    m_model->meshes.push_back(std::move(mesh));
    return static_cast<int>(m_model->meshes.size()) - 1;
}

int GltfDocument::AddNode(const std::string& name, int mesh, scenedb::Point translation,
                          const std::vector<Extra>& extras) {
    tinygltf::Node node;
    node.name = name;
    node.mesh = mesh;
    // A zero translation is the glTF default and is not written.
    if (translation.x != 0 || translation.y != 0 || translation.z != 0)
        node.translation = {translation.x, translation.y, translation.z};
    if (!extras.empty()) {
        tinygltf::Value::Object object;
        for (const Extra& extra : extras) {
            // An Extra with no numbers counts as text, even if the text is empty. A single number
            // is still written as an array of one, and a repeated name replaces the earlier value.
            if (extra.numbers.empty()) {
                object[extra.name] = tinygltf::Value(extra.text);
                continue;
            }
            tinygltf::Value::Array numbers;
            for (double v : extra.numbers)
                numbers.emplace_back(v);
            object[extra.name] = tinygltf::Value(std::move(numbers));
        }
        node.extras = tinygltf::Value(std::move(object));
    }
    m_model->nodes.push_back(std::move(node));
    const int index = static_cast<int>(m_model->nodes.size()) - 1;
    // Nodes have no parents here: each one hangs directly from the scene.
    m_model->scenes[0].nodes.push_back(index);
    return index;
}

int GltfDocument::AddCamera(const scenedb::Camera& camera, float aspect) {
    scenedb::CameraFrame frame;
    // Returns before anything is added, so a camera without a usable frame leaves the document
    // unchanged.
    if (!scenedb::MakeCameraFrame(camera, frame))
        return -1;
    tinygltf::Camera out;
    out.name = "view";
    // Kept above zero because it is a divisor below and sets the near plane, which must be
    // positive in a perspective camera.
    const double depth = std::max(1e-3, double(frame.distance));
    if (frame.perspective) {
        out.type = "perspective";
        // The full vertical angle in radians, from the half height seen at the frame's distance.
        // With half height 5 at distance 5 it is 2 * atan(1), or 90 degrees; near is then 0.05 and
        // far 500.
        out.perspective.yfov = 2 * std::atan(frame.halfHeight / depth);
        out.perspective.aspectRatio = aspect;
        out.perspective.znear = depth / 100;
        out.perspective.zfar = depth * 100;
    } else {
        out.type = "orthographic";
        out.orthographic.xmag = frame.halfWidth;
        out.orthographic.ymag = frame.halfHeight;
        out.orthographic.znear = 0;
        out.orthographic.zfar = depth * 100;
    }
    m_model->cameras.push_back(out);

    // The camera is given in the file's right-handed axes: a glTF camera looks along its -z with
    // y up, and its x is forward x up.
    tinygltf::Node node;
    node.name = "view";
    node.camera = static_cast<int>(m_model->cameras.size()) - 1;
    node.translation = {frame.eye.x, frame.eye.y, frame.eye.z};
    const scenedb::Point back{-frame.forward.x, -frame.forward.y, -frame.forward.z};
    // Looking along (0, 0, -1) with up (0, 1, 0), the cross product gives x = (1, 0, 0) and back
    // is (0, 0, 1): the identity, thus the quaternion (0, 0, 0, 1).
    node.rotation = Quaternion(Cross(frame.forward, frame.up), frame.up, back);
    m_model->nodes.push_back(std::move(node));
    // The result is the index of the node, not of the camera it holds.
    const int index = static_cast<int>(m_model->nodes.size()) - 1;
    m_model->scenes[0].nodes.push_back(index);
    return index;
}

Result<void> GltfDocument::Write(const std::string& path) const {
    // The comparison is case-sensitive, so a name ending in ".GLB" gets the JSON form.
    const bool binary = std::filesystem::path(path).extension() == ".glb";
    // The buffer is added to a copy, so the document stays as it was and can be extended and
    // written again.
    tinygltf::Model model = *m_model;
    // A glTF buffer may not have length zero, so a document without data gets none.
    if (!m_buffer.empty()) {
        tinygltf::Buffer buffer;
        buffer.data = m_buffer;
        model.buffers.push_back(std::move(buffer));
    }
    std::ostringstream text;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, text, !binary, binary))
        return Error("'" + path + "': could not write the glTF document");

    // Beside the target, then renamed over it: a failure leaves the target as it was.
    const std::filesystem::path target(path);
    std::error_code ec;
    // Tested before the temporary file is made. A target that does not exist yet is simply not a
    // directory, and the error code is not looked at.
    if (std::filesystem::is_directory(target, ec))
        return Error("'" + path + "': is a folder");
    // In the target's own folder, since a rename cannot cross file systems. For scene.glb and
    // process 42 the name is .scene.glb.tmp42, so two processes do not share one.
    const std::filesystem::path temporary =
        target.parent_path() /
        ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    const std::string bytes = text.str();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Error("'" + path + "': " + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Forces buffered bytes out now, so that a full disk shows in the stream's state before
        // the rename.
        out.flush();
        if (!out) {
            // Read at once, because closing and removing the file may change errno.
            const std::string reason = std::strerror(errno);
            out.close();
            std::filesystem::remove(temporary, ec);
            return Error("'" + path + "': " + reason);
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        // A separate code, so that the removal does not overwrite the reason for the failed
        // rename.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Error("'" + path + "': " + ec.message());
    }
    return {};
}

} // namespace dorv::gltf
