/*
 * Turns one mesh of the import library into a MeshData. Gather copies the attributes into plain
 * float arrays, Primitives picks the usable faces, and Join merges equal vertices; points and
 * lines go through Compact first. A triangle mesh is then split into faces, each of which becomes
 * a part. All steps work on one Streams and one index list, and each may renumber the vertices, so
 * the indices and arrays must always be changed together.
 */
#include "platform/model/importer/MeshConvert.h"

#include "platform/model/FaceSplit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

namespace dorv::model {

namespace {

bool Finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// True when every triangle's three vertex normals agree: the file's normals are face normals
// (STL, flat exports), which the renderer derives itself, so the points can be shared.
bool FlatNormals(const aiMesh& mesh, const std::vector<std::uint32_t>& triangles) {
    // Looks only at the triangles that were kept, and at the file's normals before the transform,
    // since the question is only whether three of them are the same. The differences of the three
    // coordinates are added up; more than 0.0001 in one corner settles it.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const aiVector3D& n = mesh.mNormals[triangles[i]];
        for (std::size_t k = 1; k < 3; ++k) {
            const aiVector3D& m = mesh.mNormals[triangles[i + k]];
            if (std::fabs(n.x - m.x) + std::fabs(n.y - m.y) + std::fabs(n.z - m.z) > 1e-4f)
                return false;
        }
    }
    return true;
}

// The vertex attributes of the mesh, one array each (empty when the mesh has none), with -0
// made 0 so that equal values have equal bytes.
struct Streams {
    std::vector<float> points, normals, colors, uvs;
};

// Points that are not finite are copied as they are; Primitives drops the faces that touch them.
// Normals are not gathered here, because whether they are wanted depends on the faces that remain.
Streams Gather(const aiMesh& mesh, const aiMatrix4x4& transform, const ConvertOptions& options) {
    Streams s;
    const std::size_t count = mesh.mNumVertices;
    s.points.resize(3 * count);
    for (std::size_t v = 0; v < count; ++v) {
        const aiVector3D p = transform * mesh.mVertices[v];
        // Adding 0.0f turns -0 into +0 and leaves other values alone. Join compares bytes, in
        // which the two zeros differ.
        s.points[3 * v] = p.x + 0.0f, s.points[3 * v + 1] = p.y + 0.0f;
        s.points[3 * v + 2] = p.z + 0.0f;
    }
    if (mesh.HasVertexColors(0)) {
        s.colors.resize(3 * count);
        for (std::size_t v = 0; v < count; ++v) {
            const aiColor4D& c = mesh.mColors[0][v];
            const float rgb[3] = {c.r, c.g, c.b};
            // A colour that is not finite becomes a light grey, 0.8. The + 0.0f is needed after
            // the clamp too: -0 is not less than 0, so clamp lets it through.
            for (int k = 0; k < 3; ++k)
                s.colors[3 * v + std::size_t(k)] =
                    std::isfinite(rgb[k]) ? std::clamp(rgb[k], 0.0f, 1.0f) + 0.0f : 0.8f;
        }
    }
    // The sign is tested first, as -1 made unsigned would be a huge channel number.
    if (options.uvChannel >= 0 && mesh.HasTextureCoords(unsigned(options.uvChannel))) {
        const aiVector3D* uv = mesh.mTextureCoords[options.uvChannel];
        s.uvs.resize(2 * count);
        for (std::size_t v = 0; v < count; ++v) {
            // The library's v runs up from the image's bottom row; ours down from its top.
            const float u = uv[v].x, w = 1 - uv[v].y;
            // A bad texture coordinate becomes 0 instead of costing the triangle, unlike a bad
            // point.
            s.uvs[2 * v] = std::isfinite(u) ? u + 0.0f : 0;
            s.uvs[2 * v + 1] = std::isfinite(w) ? w + 0.0f : 0;
        }
    }
    return s;
}

// The vertex normals in the transform; empty where a degenerate transform spoils them.
std::vector<float> Normals(const aiMesh& mesh, const aiMatrix4x4& transform) {
    const std::size_t count = mesh.mNumVertices;
    // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly. If
    // x is stretched by 2, the normal's x must shrink by half; the plain transform would tilt it
    // the wrong way.
    const aiMatrix3x3 turn = aiMatrix3x3(transform).Inverse().Transpose();
    std::vector<float> normals(3 * count);
    for (std::size_t v = 0; v < count; ++v) {
        aiVector3D n = turn * mesh.mNormals[v];
        n.Normalize();
        normals[3 * v] = n.x + 0.0f, normals[3 * v + 1] = n.y + 0.0f;
        normals[3 * v + 2] = n.z + 0.0f;
    }
    // The renderer's own normals serve instead of noise.
    if (!std::all_of(normals.begin(), normals.end(), [](float v) { return std::isfinite(v); }))
        normals.clear();
    return normals;
}

// The mesh's primitives of size per (1 points, 2 lines, 3 triangles) in range, without those
// that touch a point that is not finite (counted in dropped).
std::vector<std::uint32_t> Primitives(const aiMesh& mesh, unsigned per, const Streams& s,
                                      std::uint64_t& dropped) {
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(mesh.mNumFaces) * per);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Faces of another size, such as the lines in a mesh converted as triangles, are passed
        // over without being counted in dropped.
        if (face.mNumIndices != per)
            continue;
        bool usable = true;
        // The range test has to be finished before the next loop, which uses the same indices to
        // reach into s.points.
        for (unsigned k = 0; k < per && usable; ++k)
            usable = face.mIndices[k] < mesh.mNumVertices;
        if (!usable)
            continue;
        for (unsigned k = 0; k < per && usable; ++k)
            usable = Finite3(&s.points[3 * std::size_t(face.mIndices[k])]);
        if (!usable) {
            // Added to the caller's count, which is not reset here, so it can run on over several
            // meshes.
            ++dropped;
            continue;
        }
        indices.insert(indices.end(), face.mIndices, face.mIndices + per);
    }
    return indices;
}

template <std::size_t N>
std::vector<float> Remapped(const std::vector<float>& values, std::size_t count, std::size_t unique,
                            const std::vector<unsigned>& remap) {
    // A missing attribute stays missing; sized to unique it would look like one filled with zeros.
    if (values.empty())
        return {};
    std::vector<float> out(unique * N);
    meshopt_remapVertexBuffer(out.data(), values.data(), count, N * sizeof(float), remap.data());
    return out;
}

// Joins vertices whose every attribute is equal; indices then refer to the joined ones.
void Join(Streams& s, std::vector<std::uint32_t>& indices, bool pointsOrLines) {
    const std::size_t count = s.points.size() / 3;
    // Pointer, bytes compared per vertex and stride: 12 for three floats, 8 for two. The pointers
    // lead into s, so its arrays must stay untouched until the remap has been made.
    std::vector<meshopt_Stream> streams{{s.points.data(), 12, 12}};
    if (!s.normals.empty())
        streams.push_back({s.normals.data(), 12, 12});
    if (!s.colors.empty())
        streams.push_back({s.colors.data(), 12, 12});
    if (!s.uvs.empty())
        streams.push_back({s.uvs.data(), 8, 8});
    std::vector<unsigned> remap(count);
    // The library takes triangles only: points and lines, which Compact has given vertices of
    // their own, hand it every vertex, in threes (the last repeated).
    std::vector<std::uint32_t> every;
    if (pointsOrLines) {
        // Rounded up to whole threes: 4 vertices give 6 entries, 0 1 2 3 3 3. count is at least 1
        // here, because ConvertMesh returns early without indices.
        every.resize((count + 2) / 3 * 3);
        for (std::size_t i = 0; i < every.size(); ++i)
            every[i] = std::uint32_t(std::min(i, count - 1));
    }
    const std::vector<std::uint32_t>& used = pointsOrLines ? every : indices;
    // Fills remap with the new number of each vertex and returns how many distinct ones there are.
    // For triangles, vertices that no index uses get no place and disappear.
    const std::size_t unique = meshopt_generateVertexRemapMulti(
        remap.data(), used.data(), used.size(), count, streams.data(), streams.size());
    for (std::uint32_t& index : indices)
        index = remap[index];
    s.points = Remapped<3>(s.points, count, unique, remap);
    s.normals = Remapped<3>(s.normals, count, unique, remap);
    s.colors = Remapped<3>(s.colors, count, unique, remap);
    s.uvs = Remapped<2>(s.uvs, count, unique, remap);
}

// Only the vertices the indices use, in the order they are first used.
void Compact(Streams& s, std::vector<std::uint32_t>& indices) {
    // UINT32_MAX marks a vertex not met yet. Indices 7 2 7 5 become 0 1 0 2, and used becomes 7 2
    // 5.
    std::vector<std::uint32_t> local(s.points.size() / 3, UINT32_MAX);
    std::vector<std::uint32_t> used;
    for (std::uint32_t& index : indices) {
        if (local[index] == UINT32_MAX) {
            local[index] = std::uint32_t(used.size());
            used.push_back(index);
        }
        index = local[index];
    }
    // Moves the values of old vertex used[i] to place i. Each attribute goes through the same
    // list, which keeps them in step.
    auto keep = [&used](std::vector<float>& values, std::size_t n) {
        if (values.empty())
            return;
        std::vector<float> kept(used.size() * n);
        for (std::size_t i = 0; i < used.size(); ++i)
            std::copy_n(values.begin() + std::ptrdiff_t(used[i] * n), n,
                        kept.begin() + std::ptrdiff_t(i * n));
        values = std::move(kept);
    };
    keep(s.points, 3);
    keep(s.normals, 3);
    keep(s.colors, 3);
    keep(s.uvs, 2);
}

// The whole of the joined streams as one part.
MeshPart WholePart(Streams& s, std::vector<std::uint32_t> indices) {
    // Empties the streams, so s must not be read afterwards.
    MeshPart part;
    part.points = std::move(s.points);
    part.normals = std::move(s.normals);
    part.colors = std::move(s.colors);
    part.uvs = std::move(s.uvs);
    part.indices = std::move(indices);
    return part;
}

// One part per face, each with the vertices its triangles use.
std::vector<MeshPart> FaceParts(const Streams& s, const std::vector<std::uint32_t>& indices,
                                const FaceSplit& split) {
    const std::size_t triangles = indices.size() / 3;
    // A counting sort of triangles by face. With faceOf 1 0 1 the sums make start 0 1 3 and order
    // 1 0 2: face 0 owns entry 0 of order, face 1 entries 1 and 2. Triangles of a face keep their
    // order.
    std::vector<std::uint32_t> start(split.faces + 1, 0);
    for (std::uint32_t face : split.faceOf)
        ++start[face + 1];
    for (std::size_t f = 0; f < split.faces; ++f)
        start[f + 1] += start[f];
    std::vector<std::uint32_t> order(triangles);
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t)
        order[next[split.faceOf[t]]++] = std::uint32_t(t);

    std::vector<MeshPart> parts(split.faces);
    // One table serves all faces. It must be all UINT32_MAX when a face begins.
    std::vector<std::uint32_t> local(s.points.size() / 3, UINT32_MAX);
    std::vector<std::uint32_t> used;
    for (std::size_t f = 0; f < split.faces; ++f) {
        MeshPart& part = parts[f];
        part.indices.reserve(3 * std::size_t(start[f + 1] - start[f]));
        used.clear();
        for (std::uint32_t i = start[f]; i < start[f + 1]; ++i)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = indices[3 * std::size_t(order[i]) + std::size_t(k)];
                // A vertex on the border of two faces is met once in each and so copied into both
                // parts.
                if (local[v] == UINT32_MAX) {
                    local[v] = std::uint32_t(used.size());
                    used.push_back(v);
                }
                part.indices.push_back(local[v]);
            }
        auto copy = [&used](const std::vector<float>& from, std::size_t n, std::vector<float>& to) {
            if (from.empty())
                return;
            to.resize(used.size() * n);
            for (std::size_t i = 0; i < used.size(); ++i)
                std::copy_n(from.begin() + std::ptrdiff_t(used[i] * n), n,
                            to.begin() + std::ptrdiff_t(i * n));
        };
        copy(s.points, 3, part.points);
        copy(s.normals, 3, part.normals);
        copy(s.colors, 3, part.colors);
        copy(s.uvs, 2, part.uvs);
        // Resets only the entries this face has set. Clearing the whole table would cost its full
        // length for every face.
        for (std::uint32_t v : used)
            local[v] = UINT32_MAX;
    }
    return parts;
}

} // namespace

bool ConvertMesh(const aiMesh& mesh, const aiMatrix4x4& transform, const ConvertOptions& options,
                 MeshData& out, std::uint64_t& dropped) {
    // A mesh of mixed types is converted as its highest one: with triangles and lines in it, only
    // the triangles are kept.
    const unsigned types = mesh.mPrimitiveTypes;
    const unsigned per = (types & aiPrimitiveType_TRIANGLE) ? 3
                         : (types & aiPrimitiveType_LINE)   ? 2
                         : (types & aiPrimitiveType_POINT)  ? 1
                                                            : 0;
    if (per == 0 || !mesh.mVertices)
        return false;
    out.primitive = per == 3   ? Primitive::Triangles
                    : per == 2 ? Primitive::Lines
                               : Primitive::Points;
    Streams s = Gather(mesh, transform, options);
    std::vector<std::uint32_t> indices = Primitives(mesh, per, s, dropped);
    if (indices.empty())
        return false;
    // Must come before Join, so that vertices with different normals stay apart. Flat normals are
    // left out, which lets the corners of neighbouring triangles merge.
    if (per == 3 && mesh.HasNormals() && !FlatNormals(mesh, indices))
        s.normals = Normals(mesh, transform);
    // Join hands over every vertex of points and lines, used or not. Without this step unused
    // ones, and those of dropped primitives, would survive.
    if (per != 3)
        Compact(s, indices);
    Join(s, indices, per != 3);
    // Each remaining vertex is a point, so the part gets no indices; DecodePart in Wire.cpp
    // refuses points that have some.
    if (per == 1) {
        out.parts.push_back(WholePart(s, {}));
        return true;
    }
    if (per == 2) {
        out.parts.push_back(WholePart(s, std::move(indices)));
        return true;
    }
    // Faces meet where positions meet, whatever else differs there (a seam of the texture).
    std::vector<std::uint32_t> shared(indices.size());
    // Gives vertices at the same position one common index. Only SplitFaces sees these indices;
    // the parts are built from the real ones, which keep differing normals, colours and uvs apart.
    meshopt_generateShadowIndexBuffer(shared.data(), indices.data(), indices.size(),
                                      s.points.data(), s.points.size() / 3, 12, 12);
    const FaceSplit split =
        SplitFaces(s.points.data(), shared.data(), indices.size() / 3, options.creaseDegrees);
    // Frees the memory before the parts are copied.
    shared = {};
    if (split.faces == 1)
        out.parts.push_back(WholePart(s, std::move(indices)));
    else
        out.parts = FaceParts(s, indices, split);
    return true;
}

} // namespace dorv::model
