#pragma once

#include "platform/hoops/Scene.h"

#include <string>

namespace dorv::scenedb {

// A colour by name: "white", "red", "grey", ..., optionally "light " or "dark " before it.
bool ColorByName(const std::string& name, Rgb& rgb);

} // namespace dorv::scenedb
