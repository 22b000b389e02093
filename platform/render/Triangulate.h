#pragma once

// Triangles of a planar polygon, convex or not, by ear clipping in the plane it most faces.

#include "platform/hoops/Scene.h"

#include <cstdint>
#include <vector>

namespace dorv::render {

// The unit normal of a polygon by Newell's method (zero for a degenerate one).
scenedb::Point PolygonNormal(const std::vector<scenedb::Point>& points);

// Index triples into points. A polygon that clipping cannot finish (self-intersecting)
// falls back to a fan of what is left.
std::vector<int> Triangulate(const std::vector<scenedb::Point>& points, scenedb::Point normal);

// A shell's faces as index triples into its points: triangles as they are, larger faces
// clipped into them; faces with an index out of range are left out.
std::vector<std::uint32_t> ShellTriangles(const scenedb::Shell& shell);

} // namespace dorv::render
