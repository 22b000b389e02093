#pragma once

// The edges that show a model's shape: the borders between its entities, the edges where a
// surface folds by more than a crease angle, and the open borders of a surface. Smooth
// surfaces and flat faces split into triangles keep their inner edges hidden.

#include "platform/hoops/Scene.h"

#include <functional>
#include <vector>

namespace dorv::view {

// Faces meeting at less than this many degrees show no edge between them.
inline constexpr double kEdgeCreaseDegrees = 30;

// Calls face(entity, outline) for every face of every entity.
using FaceSource = std::function<void(
    const std::function<void(int entity, const std::vector<scenedb::Point>& outline)>& face)>;

// The feature edges joined into polylines where they meet end to end. Faces are matched by the
// exact coordinates of their corners, so that a mesh whose triangles do not share points (an
// STL file's) has the same edges as one whose do.
std::vector<std::vector<scenedb::Point>> FeatureEdges(const FaceSource& faces);

} // namespace dorv::view
