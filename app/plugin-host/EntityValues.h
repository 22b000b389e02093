#pragma once

#include <vector>

#include "platform/script/HostValue.h"
#include "platform/view/Entity.h"

namespace dorv::pluginhost {

// Entities as scripts see them: an array of {name: "box/front", renderId: [1, 1]}. Every host
// function that hands out entities (the model's faces, a loaded model, a selection) builds its
// result here.
dorv::script::HostValue EntitiesValue(const std::vector<dorv::view::Entity>& entities);

} // namespace dorv::pluginhost
