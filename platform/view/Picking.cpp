/*
 * Finds the face under a pixel by casting a ray through the segment tree. MakeRay turns the pixel
 * into a world ray, Picker::Walk carries the current entity and face visibility down the tree and
 * keeps the smallest ray parameter, and Picker::Result turns that into a point and a unit normal.
 * Hit does the geometry for one outline. ForEachFace supplies the outlines and also serves callers
 * outside picking.
 */
#include "platform/view/Picking.h"

#include "platform/hoops/Coordinates.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace dorv::view {

namespace {

using scenedb::Point;

// The direction need not have unit length, so distances along the ray are multiples of it. They
// compare correctly only between hits of the same ray.
struct Ray {
    Point origin;
    Point direction;
};

Point Sub(Point a, Point b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(Point a, Point b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// Distance along the ray to the polygon (any simple polygon, even-odd inside test in the
// plane's dominant projection) and its unnormalised normal; negative when missed.
double Hit(const Ray& ray, const std::vector<Point>& points, Point& normal) {
    if (points.size() < 3)
        return -1;
    // Newell's normal copes with concave outlines and repeated points.
    normal = {};
    // Sums over the edges, the last one wrapping to the first point. For (0,0,0), (1,0,0), (0,1,0)
    // only the second edge adds anything, giving (0, 0, 1), whose length is twice the triangle's
    // area.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    const double facing = Dot(normal, ray.direction);
    // Near zero when the ray runs along the plane, and also when the outline has no area and so no
    // normal; either would spoil the division below.
    if (std::fabs(facing) < 1e-12)
        return -1;
    // Solves the plane equation for t: from (0,0,-2) along (0,0,1) to a plane through the origin
    // it gives 2.
    const double t = Dot(normal, Sub(points[0], ray.origin)) / facing;
    if (t <= 0)
        return -1;
    const double hit[3] = {ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                           ray.origin.z + t * ray.direction.z};
    // Drop the axis the normal points along most.
    const double n[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
    // Dropping the largest component keeps the projected outline from collapsing to a line. On a
    // tie the later axis goes: equal components drop z.
    const int drop = n[0] > n[1] ? (n[0] > n[2] ? 0 : 2) : (n[1] > n[2] ? 1 : 2);
    const int u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    auto coordinate = [](const Point& p, int axis) {
        return axis == 0 ? double(p.x) : axis == 1 ? double(p.y) : double(p.z);
    };
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const double ui = coordinate(points[i], u), vi = coordinate(points[i], v);
        const double uj = coordinate(points[j], u), vj = coordinate(points[j], v);
        // Toggles for each edge crossed on one side of the hit. The strict comparison on both ends
        // counts a shared corner once and rules out vi == vj, so the division is never by zero.
        if ((vi > hit[v]) != (vj > hit[v]) && hit[u] < (uj - ui) * (hit[v] - vi) / (vj - vi) + ui)
            inside = !inside;
    }
    return inside ? t : -1;
}

bool MakeRay(const scenedb::Camera& camera, float x, float y, int width, int height, Ray& ray) {
    scenedb::CameraFrame frame;
    if (width <= 0 || height <= 0 || !scenedb::MakeCameraFrame(camera, frame))
        return false;
    // Maps pixels to -1..1 with y turned upwards: in a 200 x 100 view, pixel (50, 25) becomes
    // (-0.5, 0.5).
    const Point window{2 * x / float(width) - 1, 1 - 2 * y / float(height), 0};
    Point onTarget;
    if (!scenedb::LocalWindowToWorld(frame, window, onTarget))
        return false;
    if (frame.perspective) {
        // The direction reaches from the eye to the point on the target plane, so t is 1 there.
        ray = {frame.eye, Sub(onTarget, frame.eye)};
    } else {
        // In a parallel view all rays share one direction. The start is moved back from the target
        // plane by the camera distance, since Hit ignores faces behind the origin.
        const Point back{frame.forward.x * frame.distance, frame.forward.y * frame.distance,
                         frame.forward.z * frame.distance};
        ray = {Sub(onTarget, back), frame.forward};
    }
    return true;
}

// A segment's own setting beats the inherited one, so a child can show its faces under a hidden
// parent. A value other than "on" hides them.
bool FacesShown(const scenedb::Segment& segment, bool inherited) {
    auto it = segment.attributes.visibility.find("faces");
    return it == segment.attributes.visibility.end() ? inherited : it->second == "on";
}

class Picker {
public:
    Picker(const Ray& ray, const std::vector<Entity>& entities) : m_ray(ray) {
        // emplace keeps the first entry for a key, so where several entities share a segment the
        // first one is reported.
        for (std::size_t i = 0; i < entities.size(); ++i)
            m_entityOf.emplace(entities[i].segment, int(i));
    }

    void Walk(const scenedb::Segment& segment, int entity, bool shown, int depth) {
        constexpr int kMaxDepth = 256;
        if (depth > kMaxDepth)
            return;
        // A listed segment takes over from the entity above it; an unlisted one passes the
        // inherited entity on to its children.
        if (auto it = m_entityOf.find(segment.GetKey()); it != m_entityOf.end())
            entity = it->second;
        shown = FacesShown(segment, shown);
        if (shown)
            ForEachFace(segment, [&](const std::vector<Point>& points) {
                Point normal;
                const double t = Hit(m_ray, points, normal);
                // The strict comparison keeps the face found first when two lie at the same
                // distance.
                if (t > 0 && t < m_nearest) {
                    m_nearest = t;
                    m_hit.entity = entity;
                    m_normal = normal;
                }
            });
        // Children are visited even when this segment is hidden, because they may turn their faces
        // on again.
        for (const auto& child : segment.Subsegments())
            Walk(*child, entity, shown, depth + 1);
    }

    bool Result(PickHit& hit) const {
        if (!(m_nearest < std::numeric_limits<double>::max()))
            return false;
        hit.entity = m_hit.entity;
        const double t = m_nearest;
        hit.point = {float(m_ray.origin.x + t * m_ray.direction.x),
                     float(m_ray.origin.y + t * m_ray.direction.y),
                     float(m_ray.origin.z + t * m_ray.direction.z)};
        // Hit has already rejected outlines without a normal, so the length is not zero. Making it
        // negative flips the normal during the division: (0, 0, 2) with a ray along +z is divided
        // by -2 and points to -z.
        double length = std::sqrt(Dot(m_normal, m_normal));
        // Towards where the ray came from.
        if (Dot(m_normal, m_ray.direction) > 0)
            length = -length;
        hit.normal = {float(m_normal.x / length), float(m_normal.y / length),
                      float(m_normal.z / length)};
        return true;
    }

private:
    Ray m_ray;
    std::unordered_map<scenedb::Key, int> m_entityOf;
    double m_nearest = std::numeric_limits<double>::max();
    PickHit m_hit;
    Point m_normal;
};

} // namespace

void ForEachFace(const scenedb::Segment& segment,
                 const std::function<void(const std::vector<Point>&)>& face) {
    // Reused for every shell face, so a callback must copy an outline it wants to keep.
    std::vector<Point> points;
    for (const scenedb::Item& item : segment.items) {
        if (const auto* polygon = std::get_if<scenedb::Polygon>(&item.geometry)) {
            face(polygon->points);
        } else if (const auto* shell = std::get_if<scenedb::Shell>(&item.geometry)) {
            for (std::size_t i = 0; i < shell->faces.size();) {
                // The list holds a count followed by that many vertex indices. A negative count is
                // read by its size, and its loop is passed on as an outline of its own.
                const int count = std::abs(shell->faces[i++]);
                points.clear();
                for (int k = 0; k < count && i < shell->faces.size(); ++k, ++i) {
                    const int vertex = shell->faces[i];
                    // Indices out of range are skipped, so an outline can arrive with fewer than
                    // three points; Hit treats that as a miss.
                    if (vertex >= 0 && std::size_t(vertex) < shell->points.size())
                        points.push_back(shell->points[std::size_t(vertex)]);
                }
                face(points);
            }
        }
    }
}

bool PickFace(const scenedb::Camera& camera, const scenedb::Segment& model,
              const std::vector<Entity>& entities, float x, float y, int width, int height,
              PickHit& hit) {
    Ray ray;
    if (!MakeRay(camera, x, y, width, height, ray))
        return false;
    Picker picker(ray, entities);
    // Starts with no entity and faces shown, which hold until a segment on the way down says
    // otherwise.
    picker.Walk(model, -1, true, 0);
    return picker.Result(hit);
}

} // namespace dorv::view
