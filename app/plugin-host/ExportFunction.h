#pragma once

// Host.export(path): the view's model, camera and notes as a glTF 2.0 file.

#include "platform/gltf/SceneExport.h"
#include "platform/script/ScriptEngine.h"
#include "platform/view/HostView3D.h"

#include <string>

namespace dorv::pluginhost {

// What the view holds for an export: its entities, its note holder's shown notes.
gltf::SceneToExport SceneOf(view::HostView3D& view);

// Writes the view to path; the reason on failure. Used by Host.export and the window's menu.
Result<gltf::ExportSummary> ExportView(view::HostView3D* view, const std::string& path);

void AddExportFunction(script::ScriptEngine& engine, view::HostView3D* view);

} // namespace dorv::pluginhost
