/*
 * Turns a ModelData into a flat run of bytes and back. Encode walks the model once and pushes each
 * value through a Writer, whose first failed write silences the rest. Decode moves a Reader over
 * the bytes in the same order and stops at the first thing wrong. One Totals goes along through
 * DecodeMesh, DecodePart and DecodeImage, so the limits hold for the whole model and not for each
 * part. The layout is spelled out once on either side: a field added to one must be added to the
 * other at the same place.
 */
#include "platform/model/Wire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorv::model {

namespace {

constexpr char kMagic[] = "DORVMDL2";
constexpr char kTrailer[] = "END!";
constexpr std::uint32_t kNormals = 1;
constexpr std::uint32_t kColors = 2;
constexpr std::uint32_t kUvs = 4;
// The bytes a mesh and a part take at least: a count beyond what is left is a lie.
constexpr std::size_t kMeshBytes = 4 + 4 + 16 + 4 + 4 + 4 + 4;
// Vertex count, index count and flags, four bytes each.
constexpr std::size_t kPartBytes = 12;

// Keeps a reference to the write function, which must outlive the Writer.
class Writer {
public:
    explicit Writer(const std::function<bool(const void*, std::size_t)>& write) : m_write(write) {}
    void Bytes(const void* data, std::size_t size) {
        // After a failure m_ok stays false and write is not called again, so callers need to ask
        // Ok only once, at the end. Empty arrays and texts never reach write.
        if (m_ok && size > 0)
            m_ok = m_write(data, size);
    }
    void U32(std::uint32_t value) { Bytes(&value, sizeof value); }
    void F32(float value) { Bytes(&value, sizeof value); }
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    template <class T> void Array(const std::vector<T>& values) {
        Bytes(values.data(), values.size() * sizeof(T));
    }
    bool Ok() const { return m_ok; }

private:
    const std::function<bool(const void*, std::size_t)>& m_write;
    bool m_ok = true;
};

// A cursor over bytes it does not own. m_at never passes the end, so Left cannot wrap; every
// method compares with Left before it moves on.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Left() const { return m_bytes.size() - m_at; }
    bool Take(void* out, std::size_t size) {
        // Compared with what is left, not as m_at + size, which could overflow for a huge size.
        if (size > Left())
            return false;
        if (size > 0)
            std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    bool U32(std::uint32_t& value) { return Take(&value, sizeof value); }
    bool F32(float& value) { return Take(&value, sizeof value) && std::isfinite(value); }
    bool Text(std::string& text, std::size_t most) {
        std::uint32_t size = 0;
        // Both bounds are checked before the resize, so a false length cannot make it allocate.
        if (!U32(size) || size > most || size > Left())
            return false;
        text.resize(size);
        return Take(text.data(), size);
    }
    bool Literal(const char* text) {
        const std::size_t size = std::strlen(text);
        if (size > Left() || m_bytes.substr(m_at, size) != text)
            return false;
        m_at += size;
        return true;
    }
    // count floats, all finite.
    bool Floats(std::size_t count, std::vector<float>& out) {
        // Dividing what is left, instead of multiplying count, keeps the test free of overflow:
        // with 40 bytes left, 10 floats pass and 11 do not. The Take below therefore cannot fail.
        if (count > Left() / sizeof(float))
            return false;
        out.resize(count);
        Take(out.data(), count * sizeof(float));
        return std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); });
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

void EncodePart(Writer& out, const MeshPart& part) {
    out.U32(static_cast<std::uint32_t>(part.VertexCount()));
    out.U32(static_cast<std::uint32_t>(part.indices.size()));
    // An attribute's flag is set exactly when its array is written, since the flags are all the
    // decoder has to tell which arrays follow.
    out.U32((part.normals.empty() ? 0 : kNormals) | (part.colors.empty() ? 0 : kColors) |
            (part.uvs.empty() ? 0 : kUvs));
    out.Array(part.points);
    out.Array(part.normals);
    out.Array(part.colors);
    out.Array(part.uvs);
    out.Array(part.indices);
}

// What the decoder counts against the limits.
struct Totals {
    // 64 bits wide, so that adding 32-bit counts cannot wrap round before they are compared with a
    // limit.
    std::uint64_t vertices = 0, triangles = 0, imageBytes = 0;
};

Result<void> DecodePart(Reader& in, Primitive primitive, const ImportLimits& limits, Totals& totals,
                        MeshPart& part) {
    std::uint32_t vertexCount = 0, indexCount = 0, flags = 0;
    if (!in.U32(vertexCount) || !in.U32(indexCount) || !in.U32(flags))
        return Error("the importer's answer is cut short");
    if ((flags & ~(kNormals | kColors | kUvs)) != 0)
        return Error("the importer's answer has unknown part flags");
    // Indices per primitive. Points have 0, as each vertex is a point by itself and an index list
    // is refused. For triangles 6 indices pass, while 0 or 7 are refused.
    const std::uint32_t per = primitive == Primitive::Triangles ? 3
                              : primitive == Primitive::Lines   ? 2
                                                                : 0;
    if (vertexCount == 0 || (per == 0 ? indexCount != 0 : indexCount == 0 || indexCount % per))
        return Error("the importer's answer has an empty or uneven part");
    // Counted and checked before any array is read, so a part over the limit is refused before
    // memory is taken for it.
    totals.vertices += vertexCount;
    if (primitive == Primitive::Triangles)
        totals.triangles += indexCount / 3;
    if (totals.vertices > limits.maxVertices)
        return Error("more than " + std::to_string(limits.maxVertices) + " vertices");
    if (totals.triangles > limits.maxTriangles)
        return Error("more than " + std::to_string(limits.maxTriangles) + " triangles");
    // The order must be that of EncodePart: points, normals, colours, uvs. The ull constants make
    // the products 64 bits wide, so 3 times a 32-bit vertex count cannot wrap.
    if (!in.Floats(3ull * vertexCount, part.points) ||
        ((flags & kNormals) && !in.Floats(3ull * vertexCount, part.normals)) ||
        ((flags & kColors) && !in.Floats(3ull * vertexCount, part.colors)) ||
        ((flags & kUvs) && !in.Floats(2ull * vertexCount, part.uvs)))
        return Error("the importer's answer is cut short or holds numbers that are "
                     "not finite");
    for (float& c : part.colors)
        c = std::clamp(c, 0.0f, 1.0f);
    if (indexCount > in.Left() / sizeof(std::uint32_t))
        return Error("the importer's answer is cut short");
    part.indices.resize(indexCount);
    in.Take(part.indices.data(), std::size_t(indexCount) * sizeof(std::uint32_t));
    // Whoever gets the model may use each index on the points without a check of their own.
    for (std::uint32_t index : part.indices)
        if (index >= vertexCount)
            return Error("the importer's answer has a point index out of range");
    return {};
}

Result<void> DecodeMesh(Reader& in, const ImportLimits& limits, Totals& totals, MeshData& mesh) {
    std::uint32_t primitive = 0, alpha = 0, partCount = 0, image = 0;
    if (!in.Text(mesh.node, kMaxNodeName))
        return Error("the importer's answer has a bad node name");
    // Checked before the cast below, so that the enum holds only values it has names for.
    if (!in.U32(primitive) || primitive > 2)
        return Error("the importer's answer has an unknown primitive");
    mesh.primitive = static_cast<Primitive>(primitive);
    for (float& c : mesh.look.color)
        if (!in.F32(c))
            return Error("the importer's answer has a bad colour");
    if (!in.U32(alpha) || alpha > 2 || !in.F32(mesh.look.cutoff) || !in.U32(image))
        return Error("the importer's answer has a bad material");
    mesh.look.alpha = static_cast<AlphaMode>(alpha);
    // The image travels as an unsigned number: -1, no image, is written as 0xFFFFFFFF and turns
    // back into -1 here. Its upper bound waits for Decode, because the images come after the
    // meshes.
    mesh.look.image = static_cast<std::int32_t>(image);
    for (float& c : mesh.look.color)
        c = std::clamp(c, 0.0f, 1.0f);
    // A part takes at least 12 bytes, so with 120 bytes left at most 10 parts are believed. That
    // bounds the resize below by the size of the input.
    if (!in.U32(partCount) || partCount == 0 || partCount > in.Left() / kPartBytes)
        return Error("the importer's answer has a bad part count");
    mesh.parts.resize(partCount);
    for (MeshPart& part : mesh.parts)
        TRY(DecodePart(in, mesh.primitive, limits, totals, part));
    return {};
}

Result<void> DecodeImage(Reader& in, Totals& totals, ImageData& image) {
    if (!in.Text(image.name, kMaxNodeName) || !in.U32(image.width) || !in.U32(image.height) ||
        image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide)
        return Error("the importer's answer has a bad image");
    // Widened before multiplying. The largest image allowed, 8192 x 8192, takes 268435456 bytes,
    // so two of them fill kMaxImageBytes exactly and a third pixel row anywhere is refused.
    const std::uint64_t bytes = std::uint64_t(image.width) * image.height * 4;
    totals.imageBytes += bytes;
    if (totals.imageBytes > kMaxImageBytes || bytes > in.Left())
        return Error("the importer's answer has images larger than it may");
    image.rgba.resize(bytes);
    if (!in.Take(image.rgba.data(), bytes))
        return Error("the importer's answer is cut short");
    return {};
}

} // namespace

// The order of the calls is the format. Each list is preceded by its count, which Decode needs
// before it can size anything.
bool Encode(const ModelData& model, const std::function<bool(const void*, std::size_t)>& write) {
    Writer out(write);
    out.Bytes(kMagic, std::strlen(kMagic));
    out.U32(static_cast<std::uint32_t>(model.up));
    out.U32(static_cast<std::uint32_t>(model.meshes.size()));
    for (const MeshData& mesh : model.meshes) {
        out.Text(mesh.node);
        out.U32(static_cast<std::uint32_t>(mesh.primitive));
        for (float c : mesh.look.color)
            out.F32(c);
        out.U32(static_cast<std::uint32_t>(mesh.look.alpha));
        out.F32(mesh.look.cutoff);
        out.U32(static_cast<std::uint32_t>(mesh.look.image));
        out.U32(static_cast<std::uint32_t>(mesh.parts.size()));
        for (const MeshPart& part : mesh.parts)
            EncodePart(out, part);
    }
    out.U32(static_cast<std::uint32_t>(model.images.size()));
    for (const ImageData& image : model.images) {
        out.Text(image.name);
        out.U32(image.width);
        out.U32(image.height);
        out.Array(image.rgba);
    }
    // Cut to the number and length that Decode accepts; one warning more and it would refuse the
    // whole model.
    const std::size_t warnings = std::min(model.warnings.size(), kMaxWarnings);
    out.U32(static_cast<std::uint32_t>(warnings));
    for (std::size_t i = 0; i < warnings; ++i)
        out.Text(model.warnings[i].substr(0, kMaxWarning));
    out.Bytes(kTrailer, std::strlen(kTrailer));
    return out.Ok();
}

std::string Encode(const ModelData& model) {
    std::string bytes;
    // This write cannot return false, so the result of the inner Encode carries no news and is
    // dropped.
    Encode(model, [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    });
    return bytes;
}

Result<ModelData> Decode(std::string_view bytes, const ImportLimits& limits) {
    Reader in(bytes);
    std::uint32_t up = 0, meshCount = 0, imageCount = 0, warnings = 0;
    if (!in.Literal(kMagic) || !in.U32(up) || !in.U32(meshCount))
        return Error("the importer's answer has no valid header");
    // X is the highest value accepted, so the cast below stays within the enum.
    if (up > static_cast<std::uint32_t>(DeclaredUp::X))
        return Error("the importer's answer names an unknown up axis");
    if (meshCount > in.Left() / kMeshBytes)
        return Error("the importer's answer is cut short");
    ModelData result;
    result.up = static_cast<DeclaredUp>(up);
    result.meshes.resize(meshCount);
    Totals totals;
    for (MeshData& mesh : result.meshes)
        TRY(DecodeMesh(in, limits, totals, mesh));
    // An image takes at least 16 bytes: name length, width and height, then one RGBA pixel.
    if (!in.U32(imageCount) || imageCount > in.Left() / 16)
        return Error("the importer's answer has a bad image count");
    result.images.resize(imageCount);
    for (ImageData& image : result.images)
        TRY(DecodeImage(in, totals, image));
    // Only now is the number of images known. -1 stands for none; with 3 images, 0 to 2 are valid.
    for (const MeshData& mesh : result.meshes)
        if (mesh.look.image < -1 || mesh.look.image >= std::int32_t(imageCount))
            return Error("the importer's answer names an image it does not hold");
    if (!in.U32(warnings) || warnings > kMaxWarnings)
        return Error("the importer's answer has a bad list of warnings");
    for (std::uint32_t w = 0; w < warnings; ++w) {
        std::string line;
        if (!in.Text(line, kMaxWarning))
            return Error("the importer's answer has a bad warning");
        // Shown on a terminal: no control characters of the file's making.
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        result.warnings.push_back(std::move(line));
    }
    // Bytes after the trailer are refused as well, so an answer is accepted only when it was
    // consumed to its last byte.
    if (!in.Literal(kTrailer) || in.Left() != 0)
        return Error("the importer's answer does not end where it should");
    return result;
}

} // namespace dorv::model
