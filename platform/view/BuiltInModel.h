#pragma once

// The host's built-in model: a box, a pyramid and a hexagonal prism on a floor, each face a
// segment of its own with a render id {solid, face}, numbered from 1.

#include "platform/view/Bounds.h"
#include "platform/view/Entity.h"

#include <vector>

namespace dorv::view {

// Builds the model in the open segment, one subsegment per solid; returns its faces.
std::vector<Entity> BuildModel();
// What the model takes up.
Bounds BuiltInBounds();

} // namespace dorv::view
