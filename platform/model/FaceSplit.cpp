/*
 * Cuts a triangle mesh into numbered faces by joining triangles over the edges they share. Normals
 * are computed once; each pass then walks the edges through a hash table, merges neighbours in a
 * union-find and numbers the groups. Passes differ only in crease angle, and each starts from
 * scratch.
 */
#include "platform/model/FaceSplit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorv::model {

namespace {

struct Normal {
    double x = 0, y = 0, z = 0;
    bool valid = false;
};

// Unit normals from the cross product of two sides. A triangle without area or with non-finite
// coordinates gets valid = false instead of a useless division. Indices are not checked here.
std::vector<Normal> TriangleNormals(const float* p, const std::uint32_t* t, std::size_t count) {
    std::vector<Normal> normals(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float* a = p + 3 * std::size_t(t[3 * i]);
        const float* b = p + 3 * std::size_t(t[3 * i + 1]);
        const float* c = p + 3 * std::size_t(t[3 * i + 2]);
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        Normal& n = normals[i];
        n.x = u[1] * v[2] - u[2] * v[1];
        n.y = u[2] * v[0] - u[0] * v[2];
        n.z = u[0] * v[1] - u[1] * v[0];
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n.valid = length > 0 && std::isfinite(length);
        if (n.valid)
            n.x /= length, n.y /= length, n.z /= length;
    }
    return normals;
}

// Groups of triangles. A parent never has a larger index than its child, so a root is the smallest
// index of its group.
class UnionFind {
public:
    explicit UnionFind(std::size_t count) : m_parent(count) {
        for (std::size_t i = 0; i < count; ++i)
            m_parent[i] = std::uint32_t(i);
    }
    std::uint32_t Find(std::uint32_t i) {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void Join(std::uint32_t a, std::uint32_t b) {
        a = Find(a), b = Find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b); // the first triangle stays the root
    }

private:
    std::vector<std::uint32_t> m_parent;
};

// An edge between two triangles: the first triangle seen with it, and the way it ran there.
struct EdgeSlot {
    std::uint64_t key = 0; // (low << 32 | high) + 1; 0: empty
    std::uint32_t triangle = 0;
    bool forward = false;
};

// Pairs of triangles that share an edge, each pair once per edge (a third triangle on an edge
// pairs with the first): calls meet(first, second, sameDirection).
template <class Meet> void ForEachSharedEdge(const std::uint32_t* t, std::size_t count, Meet meet) {
    std::size_t capacity = 16;
    // At most 3 * count distinct edges go into at least 4 * count slots, so a free slot always
    // ends the probing below. Twelve triangles ask for 48 and get 64.
    while (capacity < count * 4)
        capacity <<= 1;
    std::vector<EdgeSlot> table(capacity);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t[3 * i + std::size_t(k)],
                                b = t[3 * i + std::size_t((k + 1) % 3)];
            if (a == b)
                continue;
            // Both directions of an edge share one key: 7 to 2 and 2 to 7 give (2 << 32 | 7) + 1.
            const std::uint64_t key = ((std::uint64_t(std::min(a, b)) << 32) | std::max(a, b)) + 1;
            std::size_t at = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
            while (table[at].key != 0 && table[at].key != key)
                at = (at + 1) & mask;
            // The first triangle to bring an edge claims its slot. A triangle such as 4, 9, 4
            // brings one edge twice and must not meet itself.
            EdgeSlot& slot = table[at];
            if (slot.key == 0)
                slot = {key, std::uint32_t(i), a < b};
            else if (slot.triangle != i)
                meet(slot.triangle, std::uint32_t(i), slot.forward == (a < b));
        }
}

FaceSplit SplitOnce(const std::vector<Normal>& normals, const std::uint32_t* t, std::size_t count,
                    double creaseDegrees) {
    // The cosine falls as the angle grows: at 30 degrees neighbours join from a dot product of
    // about 0.866, while adjacent sides of a box give 0.
    const double least = std::cos(std::clamp(creaseDegrees, 0.0, 180.0) * std::numbers::pi / 180);
    UnionFind faces(count);
    ForEachSharedEdge(t, count, [&](std::uint32_t a, std::uint32_t b, bool sameDirection) {
        const Normal& m = normals[a];
        const Normal& n = normals[b];
        // Neighbours wound alike run their shared edge in opposite directions; otherwise one
        // of them faces the other way.
        const double dot = (m.x * n.x + m.y * n.y + m.z * n.z) * (sameDirection ? -1 : 1);
        // A triangle without a normal joins whatever it shares an edge with. The slack absorbs
        // rounding, so that at 180 degrees a dot product just below -1 still joins.
        if (!m.valid || !n.valid || dot >= least - 1e-12)
            faces.Join(a, b);
    });
    FaceSplit split;
    split.creaseDegrees = creaseDegrees;
    split.faceOf.resize(count);
    // Groups are numbered as they are first met: roots 0, 0, 2, 0, 2 become faces 0, 0, 1, 0, 1.
    std::vector<std::uint32_t> number(count, UINT32_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t& face = number[faces.Find(std::uint32_t(i))];
        if (face == UINT32_MAX)
            face = split.faces++;
        split.faceOf[i] = face;
    }
    return split;
}

} // namespace

FaceSplit SplitFaces(const float* points, const std::uint32_t* triangles, std::size_t triangleCount,
                     double creaseDegrees, std::size_t maxFaces) {
    const std::vector<Normal> normals = TriangleNormals(points, triangles, triangleCount);
    // With 0, maxFaces - 1 below would wrap around.
    maxFaces = std::max<std::size_t>(maxFaces, 1);
    FaceSplit split = SplitOnce(normals, triangles, triangleCount, creaseDegrees);
    // Starting from 90 degrees, 60 is skipped and 120 is tried next, if there are still too many
    // faces.
    for (double coarser : {60.0, 120.0, 180.0})
        if (split.faces > maxFaces && coarser > creaseDegrees)
            split = SplitOnce(normals, triangles, triangleCount, coarser);
    if (split.faces > maxFaces) {
        for (std::uint32_t& face : split.faceOf)
            face = std::min<std::uint32_t>(face, std::uint32_t(maxFaces - 1));
        split.faces = std::uint32_t(maxFaces);
    }
    return split;
}

} // namespace dorv::model
