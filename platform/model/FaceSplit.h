#pragma once

// Faces of a triangle mesh as a modeller sees them: triangles joined across shared edges while
// their normals differ by less than the crease angle, so that a box is six faces and a smooth
// torus one. Linear in the triangles (one hash table of edges).
//
// A mesh that would have more than maxFaces faces gets coarser ones: the crease angle is raised
// (60, 120, then 180 degrees, where every connected piece is one face), and past that the
// pieces beyond maxFaces - 1 share the last face.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorv::model {

constexpr double kDefaultCreaseDegrees = 30;
constexpr std::size_t kMaxFacesPerMesh = 4096;

struct FaceSplit {
    std::vector<std::uint32_t> faceOf; // per triangle, faces numbered by their first triangle
    std::uint32_t faces = 0;
    double creaseDegrees = 0; // the angle used in the end
};

// points: x, y, z per vertex; triangles: three vertex indices each, where vertices of one
// position share one index (edges are found by index). creaseDegrees from 0 to 180.
FaceSplit SplitFaces(const float* points, const std::uint32_t* triangles, std::size_t triangleCount,
                     double creaseDegrees, std::size_t maxFaces = kMaxFacesPerMesh);

} // namespace dorv::model
