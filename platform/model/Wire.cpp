#include "platform/model/Wire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorv::model {

namespace {

constexpr char kMagic[] = "DORVMDL1";
constexpr char kTrailer[] = "END!";
constexpr std::uint32_t kNormals = 1;
constexpr std::uint32_t kColors = 2;

void Put32(std::string& out, std::uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutFloats(std::string& out, const std::vector<float>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Left() const { return m_bytes.size() - m_at; }
    bool Take(void* out, std::size_t size) {
        if (size > Left())
            return false;
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    bool U32(std::uint32_t& value) { return Take(&value, sizeof value); }
    bool Literal(const char* text) {
        const std::size_t size = std::strlen(text);
        if (size > Left() || m_bytes.substr(m_at, size) != text)
            return false;
        m_at += size;
        return true;
    }
    // count floats, all finite.
    bool Floats(std::size_t count, std::vector<float>& out) {
        if (count > Left() / sizeof(float))
            return false;
        out.resize(count);
        Take(out.data(), count * sizeof(float));
        for (float value : out)
            if (!std::isfinite(value))
                return false;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

} // namespace

std::string Encode(const ModelData& model) {
    std::string out(kMagic);
    Put32(out, static_cast<std::uint32_t>(model.up));
    Put32(out, static_cast<std::uint32_t>(model.meshes.size()));
    for (const MeshData& mesh : model.meshes) {
        Put32(out, static_cast<std::uint32_t>(mesh.node.size()));
        out += mesh.node;
        Put32(out, static_cast<std::uint32_t>(mesh.VertexCount()));
        Put32(out, static_cast<std::uint32_t>(mesh.TriangleCount()));
        Put32(out, (mesh.normals.empty() ? 0 : kNormals) | (mesh.colors.empty() ? 0 : kColors));
        out.append(reinterpret_cast<const char*>(mesh.diffuse), sizeof mesh.diffuse);
        PutFloats(out, mesh.points);
        PutFloats(out, mesh.normals);
        PutFloats(out, mesh.colors);
        out.append(reinterpret_cast<const char*>(mesh.triangles.data()),
                   mesh.triangles.size() * sizeof(std::uint32_t));
    }
    const std::size_t warnings = std::min(model.warnings.size(), kMaxWarnings);
    Put32(out, static_cast<std::uint32_t>(warnings));
    for (std::size_t i = 0; i < warnings; ++i) {
        const std::string line = model.warnings[i].substr(0, kMaxWarning);
        Put32(out, static_cast<std::uint32_t>(line.size()));
        out += line;
    }
    out += kTrailer;
    return out;
}

bool Decode(std::string_view bytes, const ImportLimits& limits, ModelData& model,
            std::string& error) {
    Reader in(bytes);
    std::uint32_t up = 0, meshCount = 0;
    if (!in.Literal(kMagic) || !in.U32(up) || !in.U32(meshCount))
        return Fail(error, "the importer's answer has no valid header");
    if (up > static_cast<std::uint32_t>(DeclaredUp::X))
        return Fail(error, "the importer's answer names an unknown up axis");
    // Every mesh takes at least its 28 fixed bytes: a count beyond that is a lie.
    if (meshCount > in.Left() / 28)
        return Fail(error, "the importer's answer is cut short");
    ModelData result;
    result.up = static_cast<DeclaredUp>(up);
    std::uint64_t vertices = 0, triangles = 0;
    for (std::uint32_t m = 0; m < meshCount; ++m) {
        MeshData mesh;
        std::uint32_t nameSize = 0, vertexCount = 0, triangleCount = 0, flags = 0;
        if (!in.U32(nameSize) || nameSize > kMaxNodeName || nameSize > in.Left())
            return Fail(error, "the importer's answer has a bad node name");
        mesh.node.resize(nameSize);
        in.Take(mesh.node.data(), nameSize);
        if (!in.U32(vertexCount) || !in.U32(triangleCount) || !in.U32(flags))
            return Fail(error, "the importer's answer is cut short");
        if ((flags & ~(kNormals | kColors)) != 0)
            return Fail(error, "the importer's answer has unknown mesh flags");
        vertices += vertexCount;
        triangles += triangleCount;
        if (vertices > limits.maxVertices)
            return Fail(error, "more than " + std::to_string(limits.maxVertices) + " vertices");
        if (triangles > limits.maxTriangles)
            return Fail(error, "more than " + std::to_string(limits.maxTriangles) + " triangles");
        if (vertexCount == 0 || triangleCount == 0)
            return Fail(error, "the importer's answer has an empty mesh");
        std::vector<float> diffuse;
        if (!in.Floats(3, diffuse) || !in.Floats(3ull * vertexCount, mesh.points) ||
            ((flags & kNormals) && !in.Floats(3ull * vertexCount, mesh.normals)) ||
            ((flags & kColors) && !in.Floats(3ull * vertexCount, mesh.colors)))
            return Fail(error, "the importer's answer is cut short or holds numbers that are "
                               "not finite");
        for (int i = 0; i < 3; ++i)
            mesh.diffuse[i] = std::clamp(diffuse[std::size_t(i)], 0.0f, 1.0f);
        for (float& c : mesh.colors)
            c = std::clamp(c, 0.0f, 1.0f);
        const std::size_t indices = 3ull * triangleCount;
        if (indices > in.Left() / sizeof(std::uint32_t))
            return Fail(error, "the importer's answer is cut short");
        mesh.triangles.resize(indices);
        in.Take(mesh.triangles.data(), indices * sizeof(std::uint32_t));
        for (std::uint32_t index : mesh.triangles)
            if (index >= vertexCount)
                return Fail(error, "the importer's answer has a point index out of range");
        result.meshes.push_back(std::move(mesh));
    }
    std::uint32_t warnings = 0;
    if (!in.U32(warnings) || warnings > kMaxWarnings)
        return Fail(error, "the importer's answer has a bad list of warnings");
    for (std::uint32_t w = 0; w < warnings; ++w) {
        std::uint32_t size = 0;
        if (!in.U32(size) || size > kMaxWarning || size > in.Left())
            return Fail(error, "the importer's answer has a bad warning");
        std::string line(size, '\0');
        in.Take(line.data(), size);
        // Shown on a terminal: no control characters of the file's making.
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        result.warnings.push_back(std::move(line));
    }
    if (!in.Literal(kTrailer) || in.Left() != 0)
        return Fail(error, "the importer's answer does not end where it should");
    model = std::move(result);
    return true;
}

} // namespace dorv::model
