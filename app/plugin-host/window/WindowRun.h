#pragma once

// plugin-host --window: the host as a desktop application.

#include "app/plugin-host/CommandLine.h"

namespace dorv::pluginhost {

// Opens the window (exit status 2 with one line when there is no display), runs the command
// line's actions in it and keeps it open until it is closed; with --watch, every change of a
// script given runs everything again on a fresh scene and script engine.
int RunWindowed(const Options& options);

} // namespace dorv::pluginhost
