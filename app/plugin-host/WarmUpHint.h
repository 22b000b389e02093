#pragma once

// Whether plugin-host will draw a picture soon, so that the renderer warms up while plug-ins
// load and scripts run: --png, or a script or -e code that calls render (Host.render). A hint
// only: a picture drawn without the warm-up comes out the same, later.

#include "app/plugin-host/CommandLine.h"

namespace dorv::pluginhost {

bool WillRenderSoon(const Options& options);

} // namespace dorv::pluginhost
