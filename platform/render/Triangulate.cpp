/*
 * Cuts polygons into triangles by dropping one axis and clipping convex corners off the flat
 * outline. ShellTriangles walks a shell's count-prefixed face list and sends faces of more than
 * three corners through PolygonNormal and Triangulate. Triangulate answers with positions in the
 * polygon it was given, which ShellTriangles turns back into the shell's point indices.
 */
#include "platform/render/Triangulate.h"

#include <cmath>

namespace dorv::render {

namespace {

struct P2 {
    double x, y;
};

// Twice the signed area of o, a, b, positive for a left turn: (0, 0), (1, 0), (0, 1) gives 1.
double Cross(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c counter-clockwise; a point on an edge counts as inside.
bool Inside(P2 p, P2 a, P2 b, P2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

} // namespace

scenedb::Point PolygonNormal(const std::vector<scenedb::Point>& points) {
    scenedb::Point n;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const scenedb::Point& a = points[i];
        const scenedb::Point& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0)
        n = {n.x / length, n.y / length, n.z / length};
    return n;
}

std::vector<int> Triangulate(const std::vector<scenedb::Point>& points, scenedb::Point normal) {
    const int n = static_cast<int>(points.size());
    std::vector<int> triangles;
    if (n < 3)
        return triangles;
    // Drop the axis the normal is largest along.
    double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::vector<P2> flat;
    flat.reserve(std::size_t(n));
    for (const scenedb::Point& p : points) {
        if (ax >= ay && ax >= az)
            flat.push_back({p.y, p.z});
        else if (ay >= az)
            flat.push_back({p.z, p.x});
        else
            flat.push_back({p.x, p.y});
    }
    // Twice the outline's signed area. When it is negative the corners are walked backwards,
    // because the clipping below takes a positive cross product as convex.
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += Cross({0, 0}, flat[std::size_t(i)], flat[std::size_t((i + 1) % n)]);
    std::vector<int> left;
    for (int i = 0; i < n; ++i)
        left.push_back(area >= 0 ? i : n - 1 - i); // counter-clockwise

    auto at = [&](int i) { return flat[std::size_t(i)]; };
    int guard = 2 * n * n;
    while (left.size() > 3 && guard-- > 0) {
        const int m = static_cast<int>(left.size());
        bool clipped = false;
        for (int i = 0; i < m; ++i) {
            int a = left[std::size_t((i + m - 1) % m)], b = left[std::size_t(i)],
                c = left[std::size_t((i + 1) % m)];
            if (Cross(at(a), at(b), at(c)) <= 0)
                continue; // reflex or degenerate corner
            bool ear = true;
            // A corner that merely touches the candidate triangle also blocks it, as Inside
            // includes the edges.
            for (int k : left)
                if (k != a && k != b && k != c && Inside(at(k), at(a), at(b), at(c))) {
                    ear = false;
                    break;
                }
            if (!ear)
                continue;
            triangles.insert(triangles.end(), {a, b, c});
            left.erase(left.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped)
            break;
    }
    // With three corners left this adds the last triangle, otherwise a fan around left[0]. Clips
    // and fan together come to n - 2 triangles.
    for (std::size_t i = 1; i + 1 < left.size(); ++i)
        triangles.insert(triangles.end(), {left[0], left[i], left[i + 1]});
    return triangles;
}

std::vector<std::uint32_t> ShellTriangles(const scenedb::Shell& shell) {
    std::vector<std::uint32_t> triangles;
    const auto& list = shell.faces;
    // A triangle takes four entries, its count and three indices, and yields three.
    triangles.reserve(list.size() / 4 * 3);
    std::vector<scenedb::Point> polygon;
    for (std::size_t i = 0; i < list.size();) {
        const int count = list[i++];
        // Without a usable count the start of the next face is unknown, so the walk ends and keeps
        // the triangles found so far.
        if (count < 0 || std::size_t(count) > list.size() - i)
            break;
        const std::size_t first = i;
        // Moved on before the checks, so that skipping a face lands on the next count.
        i += std::size_t(count);
        bool inRange = true;
        for (std::size_t k = first; k < i; ++k)
            inRange = inRange && list[k] >= 0 && std::size_t(list[k]) < shell.points.size();
        if (!inRange || count < 3)
            continue;
        if (count == 3) {
            triangles.insert(triangles.end(),
                             {std::uint32_t(list[first]), std::uint32_t(list[first + 1]),
                              std::uint32_t(list[first + 2])});
            continue;
        }
        polygon.clear();
        for (std::size_t k = first; k < i; ++k)
            polygon.push_back(shell.points[std::size_t(list[k])]);
        // For a face listing points 5, 8, 9, 6, position 2 becomes point 9.
        for (int index : Triangulate(polygon, PolygonNormal(polygon)))
            triangles.push_back(std::uint32_t(list[first + std::size_t(index)]));
    }
    return triangles;
}

} // namespace dorv::render
