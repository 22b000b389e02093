// The feature edges of a model: borders between entities, creases and open borders, never the
// inner edges of a flat face or a smooth surface; and in the view, on demand.
#include "platform/view/FeatureEdges.h"
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

using namespace dorv;
using scenedb::Point;

namespace {

struct Face {
    int entity;
    std::vector<Point> outline;
};

std::size_t SegmentsOf(const std::vector<Face>& faces) {
    const auto lines = view::FeatureEdges([&faces](const auto& face) {
        for (const Face& f : faces)
            face(f.entity, f.outline);
    });
    std::size_t segments = 0;
    for (const auto& line : lines)
        segments += line.size() - 1;
    return segments;
}

// A unit cube of 12 triangles that share no points, as an STL file has them.
std::vector<Face> TriangleCube(int entityPerSide) {
    const Point c[8] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                        {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<Face> faces;
    for (int q = 0; q < 6; ++q) {
        const int entity = entityPerSide ? q : 0;
        const int* i = quads[q];
        faces.push_back({entity, {c[i[0]], c[i[1]], c[i[2]]}});
        faces.push_back({entity, {c[i[0]], c[i[2]], c[i[3]]}});
    }
    return faces;
}

// The side of a cylinder in 64 strips, open at both ends.
std::vector<Face> Cylinder() {
    std::vector<Face> faces;
    constexpr int kStrips = 64;
    for (int i = 0; i < kStrips; ++i) {
        // The last strip ends on the first one's points exactly.
        const double a = 2 * std::numbers::pi * i / kStrips,
                     b = 2 * std::numbers::pi * ((i + 1) % kStrips) / kStrips;
        const Point p{float(std::cos(a)), 0, float(std::sin(a))},
            q{float(std::cos(b)), 0, float(std::sin(b))};
        faces.push_back({0, {p, q, {q.x, 1, q.z}}});
        faces.push_back({0, {p, {q.x, 1, q.z}, {p.x, 1, p.z}}});
    }
    return faces;
}

TEST(FeatureEdges, BordersCreasesAndOpenEdgesButNoInnerEdges) {
    const struct {
        const char* name;
        std::vector<Face> faces;
        std::size_t segments;
    } cases[] = {
        {"a cube's 12 edges, not its diagonals", TriangleCube(0), 12},
        {"the same, a side an entity", TriangleCube(1), 12},
        {"a smooth cylinder's two rims", Cylinder(), 128},
        {"two flat squares side by side",
         {{0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
          {0, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}},
         6},
        {"the same as two entities: their border too",
         {{0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
          {1, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentsOf(c.faces), c.segments);
    }
}

// Edges joined end to end: the cube's twelve edges make few lines.
TEST(FeatureEdges, EdgesThatMeetAreJoined) {
    const auto faces = TriangleCube(0);
    const auto lines = view::FeatureEdges([&faces](const auto& face) {
        for (const Face& f : faces)
            face(f.entity, f.outline);
    });
    EXPECT_LE(lines.size(), 6u);
}

// A box of one colour, flat, seen from the first view: with edges its corners show as lines.
TEST(FeatureEdges, TheViewDrawsThemOnDemand) {
    scenedb::Database::Instance().Reset();
    const std::filesystem::path obj =
        testing::TempDir() + "feature-edges-box-" + std::to_string(getpid()) + ".obj";
    {
        std::ofstream out(obj);
        out << "g box\n";
        const char* v[] = {"0 0 0", "0 0 1", "0 1 0", "0 1 1", "1 0 0", "1 0 1", "1 1 0", "1 1 1"};
        for (const char* p : v)
            out << "v " << p << "\n";
        out << "f 1 3 7\nf 1 7 5\nf 2 6 8\nf 2 8 4\nf 1 5 6\nf 1 6 2\n"
               "f 3 4 8\nf 3 8 7\nf 1 2 4\nf 1 4 3\nf 5 7 8\nf 5 8 6\n";
    }
    view::HostView3D view(view::ViewOptions{300, 300, false});
    ASSERT_TRUE(test::Succeeded(view.LoadModel(obj.string(), {})));
    auto edgePixels = [&view]() {
        const Result<render::RgbaImage> drawn = view.Render();
        EXPECT_TRUE(test::Succeeded(drawn));
        const render::RgbaImage frame = drawn ? drawn.Value() : render::RgbaImage();
        int count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                count += frame.At(x, y)[0] < 45 && frame.At(x, y)[2] < 50;
        return count;
    };
    EXPECT_FALSE(view.Edges());
    const int without = edgePixels();
    view.SetEdges(true);
    const int with = edgePixels();
    // Nine edges seen, each some 50 pixels long.
    EXPECT_GT(with - without, 300);
    view.SetEdges(false);
    EXPECT_EQ(edgePixels(), without);
    std::filesystem::remove(obj);
    scenedb::Database::Instance().Reset();
}

} // namespace
