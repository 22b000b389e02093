#pragma once

// plugin-host --window: the host as a desktop application.

#include "app/plugin-host/CommandLine.h"

#include <string>
#include <vector>

namespace dorv::pluginhost {

struct WindowOptions {
    bool window = false; // --window
    bool watch = false;  // --watch: run the scripts again, afresh, when one of them changes
};

// Takes --window and --watch out of the arguments (until the command line knows them);
// --watch alone is an error the caller reports.
WindowOptions TakeWindowOptions(std::vector<std::string>& arguments);

// Opens the window (exit status 2 with one line when there is no display), runs the command
// line's actions in it and keeps it open until it is closed; with watch, every change of a
// script given runs everything again on a fresh scene and script engine.
int RunWindowed(const Options& options, const WindowOptions& window);

} // namespace dorv::pluginhost
