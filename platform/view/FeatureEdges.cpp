/*
 * Turns a stream of face outlines into the polylines that outline a shape. Each outline is cut
 * into edges whose ends are put in a fixed order, so that neighbouring faces, whichever way they
 * run, land on the same map entry. An edge is kept when just one face has it, when two entities
 * share it, or when its faces fold past the crease angle. The kept edges are then linked end to
 * end through a lookup from points to edges.
 */
#include "platform/view/FeatureEdges.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace dorv::view {

namespace {

using scenedb::Point;

// Orders by x, then y, then z. When neither point is less than the other they are equal, which is
// how FeatureEdges spots a repeated point.
bool Less(const Point& a, const Point& b) {
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

// Edges match by the exact bits of their coordinates, in equality and hash alike.
struct EdgeKey {
    Point a, b; // a before b
    std::array<std::uint32_t, 6> Bits() const {
        return std::bit_cast<std::array<std::uint32_t, 6>>(
            std::array<float, 6>{a.x, a.y, a.z, b.x, b.y, b.z});
    }
    // Comparing bits tells -0 from 0, so points must go through Canonical before they become a
    // key.
    bool operator==(const EdgeKey& other) const { return Bits() == other.Bits(); }
};

struct EdgeHash {
    std::size_t operator()(const EdgeKey& key) const {
        const std::array<std::uint32_t, 6> words = key.Bits();
        std::size_t hash = 1469598103934665603ull;
        for (std::uint32_t word : words)
            hash = (hash ^ word) * 1099511628211ull;
        return hash;
    }
};

struct EdgeUse {
    // Later faces are compared with this normal alone, not with one another.
    Point normal; // of the first face that has it
    int entity = -1;
    int faces = 0;
    bool feature = false;
};

// Sums over the whole outline, so concave or slightly bent polygons get a sensible normal too. An
// outline without area gives the zero vector.
Point Normal(const std::vector<Point>& points) {
    Point n{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0 ? Point{n.x / length, n.y / length, n.z / length} : Point{};
}

// -0 and 0 are one coordinate.
Point Canonical(Point p) {
    // Adding positive zero turns -0 into 0 and leaves other values as they are.
    return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
}

} // namespace

std::vector<std::vector<Point>> FeatureEdges(const FaceSource& faces) {
    // Cosines fall as angles grow: 30 degrees gives about 0.866, so normals 45 degrees apart
    // (0.707) count as a crease. A zero normal gives 0 and counts as one too.
    const float creaseCos = float(std::cos(kEdgeCreaseDegrees * std::numbers::pi / 180));
    std::unordered_map<EdgeKey, EdgeUse, EdgeHash> edges;
    faces([&](int entity, const std::vector<Point>& outline) {
        if (outline.size() < 2)
            return;
        const Point normal = Normal(outline);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            Point a = Canonical(outline[i]), b = Canonical(outline[(i + 1) % outline.size()]);
            if (!Less(a, b)) {
                if (!Less(b, a))
                    continue; // a repeated point
                std::swap(a, b);
            }
            EdgeUse& use = edges[EdgeKey{a, b}];
            // The first face only leaves its normal and entity; an edge no other face reaches
            // stays at a count of 1 and is kept as an open border.
            if (use.faces++ == 0) {
                use.normal = normal;
                use.entity = entity;
                continue;
            }
            const float cosine =
                use.normal.x * normal.x + use.normal.y * normal.y + use.normal.z * normal.z;
            use.feature = use.feature || use.entity != entity || cosine < creaseCos;
        }
    });
    // Each feature edge once; then chains that follow shared ends.
    std::vector<std::pair<Point, Point>> kept;
    for (const auto& [key, use] : edges)
        if (use.faces == 1 || use.feature)
            kept.emplace_back(key.a, key.b);
    struct PointHash {
        std::size_t operator()(const Point& p) const { return EdgeHash{}({p, p}); }
    };
    struct PointEqual {
        bool operator()(const Point& p, const Point& q) const {
            return p.x == q.x && p.y == q.y && p.z == q.z;
        }
    };
    std::unordered_multimap<Point, std::size_t, PointHash, PointEqual> at;
    at.reserve(kept.size() * 2);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Filed under both ends, so that a chain can enter the edge from either side.
        at.emplace(kept[i].first, i);
        at.emplace(kept[i].second, i);
    }
    std::vector<bool> used(kept.size(), false);
    auto next = [&](const Point& end) -> std::ptrdiff_t {
        auto [from, to] = at.equal_range(end);
        for (auto it = from; it != to; ++it)
            if (!used[it->second])
                return std::ptrdiff_t(it->second);
        return -1;
    };
    std::vector<std::vector<Point>> lines;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        std::vector<Point> line{kept[i].first, kept[i].second};
        // Grows from the back only, so an open run first met in its middle comes out as more than
        // one polyline. Where several edges meet, any unused one is taken.
        for (std::ptrdiff_t k = next(line.back()); k >= 0; k = next(line.back())) {
            used[std::size_t(k)] = true;
            const auto& [a, b] = kept[std::size_t(k)];
            line.push_back(PointEqual{}(a, line.back()) ? b : a);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace dorv::view
