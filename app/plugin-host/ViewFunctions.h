#pragma once

// The host functions of the view's camera and geometry: Host.camera, Host.view, Host.fit,
// Host.edges, Host.pick and Host.bounds.

#include "platform/script/ScriptEngine.h"

namespace dorv::view {
class HostView3D;
}

namespace dorv::pluginhost {

// Adds the functions for view (which must outlive the engine's use of them; null: each
// refuses with "no view").
void AddViewFunctions(dorv::script::ScriptEngine& engine, dorv::view::HostView3D* view);

} // namespace dorv::pluginhost
