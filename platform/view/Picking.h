#pragma once

// What the view shows under a pixel: a ray from the eye through the pixel, tried against every
// polygon and shell face of the model's segments; the nearest hit wins.

#include "platform/hoops/Scene.h"
#include "platform/view/Entity.h"

#include <functional>
#include <vector>

namespace dorv::view {

// Calls face with the outline of every polygon and shell face of segment (not of its
// subsegments), in world coordinates.
void ForEachFace(const scenedb::Segment& segment,
                 const std::function<void(const std::vector<scenedb::Point>&)>& face);

struct PickHit {
    int entity = -1;       // index into the entities; -1 for a face of none (the floor)
    scenedb::Point point;  // where the ray meets the face
    scenedb::Point normal; // the face's unit normal, on the side the ray came from
};

// The nearest face under pixel (x, y) of a width x height view (origin at the top left, y down,
// fractional pixels allowed) among the faces of model and its subsegments whose faces are
// visible; false when the ray meets none. A face belongs to the entity whose segment holds it
// or holds a segment above it.
bool PickFace(const scenedb::Camera& camera, const scenedb::Segment& model,
              const std::vector<Entity>& entities, float x, float y, int width, int height,
              PickHit& hit);

} // namespace dorv::view
