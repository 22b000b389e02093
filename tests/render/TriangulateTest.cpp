/*
 * Checks the triangulation by area instead of by a fixed list of triangles, so any valid way of
 * cutting a polygon passes. Each outline is cut with the normal {0, 0, 1}, the triangles' areas
 * are added up, and the sum is compared with the area of the outline itself. Input that has no
 * proper triangulation is only checked for an empty result or for indices that stay in range.
 */
#include "platform/render/Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>

using dorv::scenedb::Point;

namespace {

// Uses the shoelace sum over x and y, ignoring z. The unit square gives 0 + 1 + 1 + 0 = 2, halved
// to 1; fabs drops the sign, so either winding gives the same area.
double Area(const std::vector<Point>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(a) / 2;
}

TEST(Triangulate, CoversConvexAndConcavePolygonsOfEitherWinding) {
    struct Case {
        const char* name;
        std::vector<Point> points;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
        {"L shape clockwise", {{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}}},
        {"arrow", {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5f, 1, 0}}},
        {"comb",
         {{0, 0, 0},
          {3, 0, 0},
          {3, 2, 0},
          {2.5f, 2, 0},
          {2.5f, 1, 0},
          {2, 1, 0},
          {2, 2, 0},
          {1, 2, 0},
          {1, 1, 0},
          {0.5f, 1, 0},
          {0.5f, 2, 0},
          {0, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> t = dorv::render::Triangulate(c.points, {0, 0, 1});
        // A simple polygon of n points cuts into n - 2 triangles: the L shape's 6 points give 4,
        // so 12 indices. Stopping here on a wrong count keeps the loop below from reading past the
        // end.
        ASSERT_EQ(t.size(), 3 * (c.points.size() - 2));
        double covered = 0;
        for (std::size_t i = 0; i < t.size(); i += 3)
            covered += Area({c.points[std::size_t(t[i])], c.points[std::size_t(t[i + 1])],
                             c.points[std::size_t(t[i + 2])]});
        // Areas add up without sign, so a triangle lying over another or outside the outline
        // cannot be cancelled out by a reversed one. The L shape must come to 3 and the comb to 5.
        EXPECT_NEAR(covered, Area(c.points), 1e-5);
    }
}

TEST(Triangulate, DegenerateInputGivesFewOrNoTriangles) {
    EXPECT_TRUE(dorv::render::Triangulate({{0, 0, 0}, {1, 1, 1}}, {0, 0, 1}).empty());
    // All on one line, and a bow tie: no hang, indices in range.
    for (const std::vector<Point>& p :
         {std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
          std::vector<Point>{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}}) {
        // The number of triangles is left open here; an empty result passes too.
        for (int i : dorv::render::Triangulate(p, {0, 0, 1})) {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, int(p.size()));
        }
    }
}

} // namespace
