/*
 * Inserts a small scene as polygons into the open segment and lists its selectable faces. Box,
 * Pyramid and Prism only compute corner points and return them as a Solid; BuildModel walks these
 * and opens a segment for each solid with one inside it for each face. The floor is drawn but gets
 * no entity. BuiltInBounds repeats the extents as fixed numbers, so it has to be changed together
 * with the sizes in BuildModel.
 */
#include "platform/view/BuiltInModel.h"

#include "host/hoops/HC.h"

#include <cmath>
#include <numbers>

namespace dorv::view {

namespace {

// The model stands on y = kGround, around the origin, where the view's camera looks.
constexpr float kGround = -0.75f;

// One polygon, its corners in order around the edge. The name serves as segment name and as the
// second part of the entity's name.
struct FaceOutline {
    const char* name;
    std::vector<HC_POINT> points;
};

// The position of a face in the list becomes its number in the render id, so reordering faces
// changes their ids.
struct Solid {
    const char* name;
    double r, g, b;
    std::vector<FaceOutline> faces;
};

// The box stands on the ground: side 1.6 at x = -2.4 spans x from -3.2 to -1.6 and y from -0.75 to
// 0.85. Seen from outside, the faces of all three solids run the same way round; a new face should
// keep to that.
Solid Box(float cx, float cz, float side) {
    float h = side / 2, x0 = cx - h, x1 = cx + h, z0 = cz - h, z1 = cz + h;
    float y0 = kGround, y1 = kGround + side;
    return {"box",
            0.33,
            0.55,
            0.85,
            {{"front", {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}},
             {"back", {{x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}}},
             {"left", {{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}}},
             {"right", {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}},
             {"top", {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}},
             {"bottom", {{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}}}};
}

Solid Pyramid(float cx, float cz, float side, float height) {
    float h = side / 2;
    const float y = kGround;
    HC_POINT a{cx - h, y, cz - h}, b{cx + h, y, cz - h}, c{cx + h, y, cz + h}, d{cx - h, y, cz + h};
    HC_POINT apex{cx, y + height, cz};
    return {"pyramid",
            0.95,
            0.58,
            0.2,
            {{"front", {a, b, apex}},
             {"right", {b, c, apex}},
             {"back", {c, d, apex}},
             {"left", {d, a, apex}},
             {"base", {d, c, b, a}}}};
}

Solid Prism(float cx, float cz, float radius, float height) {
    static const char* kSides[] = {"side 1", "side 2", "side 3", "side 4", "side 5", "side 6"};
    Solid solid{"prism", 0.38, 0.74, 0.42, {}};
    std::vector<HC_POINT> ring;
    for (int i = 0; i < 6; ++i) {
        // The extra 30 degrees put a corner on the z axis, so the prism is widest along z: radius
        // 0.85 reaches 0.85 there but about 0.74 along x.
        double angle = std::numbers::pi / 3 * i + std::numbers::pi / 6;
        ring.push_back({cx + radius * static_cast<float>(std::cos(angle)), kGround,
                        cz + radius * static_cast<float>(std::sin(angle))});
    }
    for (int i = 0; i < 6; ++i) {
        // The remainder closes the ring: side 6 joins corner 5 to corner 0.
        HC_POINT p = ring[std::size_t(i)], q = ring[std::size_t((i + 1) % 6)];
        const float y = kGround + height;
        solid.faces.push_back({kSides[i], {p, q, {q.x, y, q.z}, {p.x, y, p.z}}});
    }
    FaceOutline top{"top", {}}, bottom{"bottom", {}};
    for (int i = 0; i < 6; ++i) {
        top.points.push_back({ring[std::size_t(i)].x, kGround + height, ring[std::size_t(i)].z});
        // Taken backwards, because the bottom is seen from the other side than the top.
        bottom.points.push_back(ring[std::size_t(5 - i)]);
    }
    solid.faces.push_back(top);
    solid.faces.push_back(bottom);
    return solid;
}

} // namespace

std::vector<Entity> BuildModel() {
    const Solid solids[] = {Box(-2.4f, 0, 1.6f), Pyramid(0, 0.2f, 1.8f, 1.9f),
                            Prism(2.4f, 0, 0.85f, 1.4f)};
    std::vector<Entity> entities;

    HC_Open_Segment("floor");
    HC_Set_Color_By_Value("faces", "RGB", 0.78, 0.78, 0.76);
    HC_Set_Visibility("no edges");
    // Slightly below the ground, so the floor does not share a plane with the undersides of the
    // solids.
    const float y = kGround - 0.01f;
    const HC_POINT floor[] = {
        {-3.6f, y, -1.3f}, {3.6f, y, -1.3f}, {3.6f, y, 1.6f}, {-3.6f, y, 1.6f}};
    HC_Insert_Polygon(4, floor);
    HC_Close_Segment();

    // Set in the enclosing segment, from which the solids' segments inherit it.
    HC_Set_Color_By_Value("edges", "RGB", 0.12, 0.12, 0.14);
    std::uint64_t solidNumber = 0;
    for (const Solid& solid : solids) {
        ++solidNumber;
        HC_Open_Segment(solid.name);
        HC_Set_Color_By_Value("faces", "RGB", solid.r, solid.g, solid.b);
        std::uint64_t faceNumber = 0;
        // The box's "top" is its fifth face and gets the id {1, 5}; the prism's "side 1" gets {3,
        // 1}.
        for (const FaceOutline& face : solid.faces) {
            ++faceNumber;
            Entity entity;
            entity.name = std::string(solid.name) + "/" + face.name;
            entity.renderId = {solidNumber, faceNumber};
            entity.segment = HC_Open_Segment(face.name);
            HC_Insert_Polygon(static_cast<int>(face.points.size()), face.points.data());
            HC_Close_Segment();
            entities.push_back(std::move(entity));
        }
        HC_Close_Segment();
    }
    return entities;
}

// The floor reaches furthest in x and z, and the pyramid's apex, at -0.75 + 1.9 = 1.15, is the
// highest point.
Bounds BuiltInBounds() {
    Bounds bounds;
    bounds.Add(-3.6f, kGround - 0.01f, -1.3f);
    bounds.Add(3.6f, kGround + 1.9f, 1.6f);
    return bounds;
}

} // namespace dorv::view
