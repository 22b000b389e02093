#pragma once

// Which face of the model is under a pixel of the view: a ray from the eye through the pixel,
// tried against every entity's polygons and shell faces; the nearest hit wins.

#include "platform/hoops/Scene.h"
#include "platform/view/Entity.h"

#include <functional>
#include <vector>

namespace dorv::pluginhost {

// Calls face with the outline of every polygon and shell face of segment (not of its
// subsegments), in world coordinates.
void ForEachFace(const scenedb::Segment& segment,
                 const std::function<void(const std::vector<scenedb::Point>&)>& face);

// The index into entities of the face under pixel (x, y) of a width x height view (origin at
// the top left, y down, fractional pixels allowed); -1 when the pixel shows no face.
int PickEntity(const scenedb::Camera& camera, const std::vector<view::Entity>& entities, float x,
               float y, int width, int height);

} // namespace dorv::pluginhost
