#pragma once

// Geometry handed to the scene database whole, without copying it: for large shells (a model
// file's faces) where the HC_ calls would copy points and faces twice over. Journalled as the
// HC_ calls they stand for, checked as they are; 0 (with an error reported) when refused.

#include "host/hoops/HC.h"
#include "platform/hoops/Scene.h"

namespace dorv::scenedb {

// Into the open segment. A shell without faces is a point cloud; normals, colors and uvs are
// empty or one per point.
HC_KEY InsertShell(Shell&& shell);
// A polyline of two points or more; disjoint: an even count, pairs of points.
HC_KEY InsertPolyline(Polyline&& line);

} // namespace dorv::scenedb
