// Faces of a triangle mesh by crease angle: a box is six, a smooth ring one, a mesh with more
// pieces than the limit keeps coarser ones.
#include "platform/model/FaceSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dorv::model;

namespace {

// The unit cube: 8 shared corners, 12 triangles wound outwards.
const float kCube[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
const std::uint32_t kCubeTriangles[36] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

// A torus of rings x sides quads, two triangles each, corners shared.
void Torus(int rings, int sides, std::vector<float>& points,
           std::vector<std::uint32_t>& triangles) {
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const double u = 2 * std::numbers::pi * i / rings, v = 2 * std::numbers::pi * j / sides;
            points.insert(points.end(),
                          {float((3 + std::cos(v)) * std::cos(u)),
                           float((3 + std::cos(v)) * std::sin(u)), float(std::sin(v))});
        }
    auto at = [&](int i, int j) { return std::uint32_t((i % rings) * sides + j % sides); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j)
            triangles.insert(triangles.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i, j + 1)});
}

TEST(FaceSplit, ABoxIsSixFacesAndASmoothRingOne) {
    const FaceSplit box = SplitFaces(kCube, kCubeTriangles, 12, 30);
    EXPECT_EQ(box.faces, 6u);
    for (int side = 0; side < 6; ++side) // each side's two triangles together
        EXPECT_EQ(box.faceOf[std::size_t(2 * side)], box.faceOf[std::size_t(2 * side + 1)]);
    EXPECT_EQ(SplitFaces(kCube, kCubeTriangles, 12, 180).faces, 1u);
    // Below the 90 degrees between sides, the same; above it, one.
    EXPECT_EQ(SplitFaces(kCube, kCubeTriangles, 12, 89).faces, 6u);
    EXPECT_EQ(SplitFaces(kCube, kCubeTriangles, 12, 91).faces, 1u);

    std::vector<float> points;
    std::vector<std::uint32_t> triangles;
    Torus(48, 24, points, triangles);
    EXPECT_EQ(SplitFaces(points.data(), triangles.data(), triangles.size() / 3, 30).faces, 1u);
    // Its sides turn by 15 degrees from one to the next.
    EXPECT_GT(SplitFaces(points.data(), triangles.data(), triangles.size() / 3, 5).faces, 1u);
}

TEST(FaceSplit, NeighboursWoundTheOtherWayStillJoin) {
    // Two halves of a square, the second wound backwards (as careless exports have it).
    const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::uint32_t triangles[6] = {0, 1, 2, 0, 3, 2};
    EXPECT_EQ(SplitFaces(square, triangles, 2, 30).faces, 1u);
    // A sheet folded flat onto itself is two faces.
    const float folded[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0.0001f};
    const std::uint32_t fold[6] = {0, 1, 2, 1, 0, 3};
    EXPECT_EQ(SplitFaces(folded, fold, 2, 30).faces, 2u);
}

TEST(FaceSplit, MoreFacesThanTheLimitGetCoarserOnes) {
    // The cube's six faces under a limit of three: the angle is raised until one face.
    const FaceSplit coarser = SplitFaces(kCube, kCubeTriangles, 12, 30, 3);
    EXPECT_EQ(coarser.faces, 1u);
    EXPECT_EQ(coarser.creaseDegrees, 120);
    // 1,000 triangles apart from each other: the last face takes those past the limit.
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        points.insert(points.end(),
                      {float(2 * i), 0, 0, float(2 * i + 1), 0, 0, float(2 * i), 1, 0});
        triangles.insert(triangles.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    const FaceSplit soup = SplitFaces(points.data(), triangles.data(), 1000, 30, 10);
    EXPECT_EQ(soup.faces, 10u);
    EXPECT_EQ(soup.faceOf[8], 8u);
    EXPECT_EQ(soup.faceOf[999], 9u);
    EXPECT_EQ(soup.faceOf.size(), 1000u);
}

} // namespace
