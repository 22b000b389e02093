#pragma once

// The host's side of the user's own models: Host.loadModel for scripts, the --model files and
// --list-formats.

#include "app/plugin-host/CommandLine.h"
#include "host/framework/WeakValue.h"
#include "platform/base/Result.h"
#include "platform/script/HostValue.h"
#include "platform/view/HostView3D.h"

#include <string>
#include <vector>

namespace dorv::pluginhost {

struct ModelSettings {
    view::UpAxis up = view::UpAxis::FromFile; // --up
    model::ImportLimits limits;
    double creaseAngle = model::kDefaultCreaseDegrees; // --crease-angle
    float pointSize = 3;                               // --point-size
};

// --up and the import limits of the command line.
ModelSettings SettingsOf(const Options& options);

// The view's options for the command line: the built-in model unless --model without
// --builtin-model.
view::ViewOptions ViewOptionsOf(const Options& options);

// Loads the --model files in order; the first failure in one line.
Result<void> LoadModels(view::HostView3D* view, const Options& options);

// Host.loadModel(path, replace, up, creaseAngle) as the engine calls it: the entities it added, as
// Host.entities() lists them. Throws with one line naming the file when the load fails.
dorv::script::HostValue
LoadModelFunction(view::HostView3D* view, const ModelSettings& settings,
                  const std::vector<VELCommandsNamespace::WeakValue>& arguments);

// Script run once after the host functions are added: Host.loadModel(path[, options]) with
// options {replace: true, up: "y" | "z", creaseAngle: DEG} in front of the function above.
extern const char* const kLoadModelScript;

// "y" or "z" (any case) into an axis; false for anything else.
bool ParseUpAxis(const std::string& text, view::UpAxis& axis);

// The formats for --list-formats, one line each.
Result<std::string> FormatList();

} // namespace dorv::pluginhost
