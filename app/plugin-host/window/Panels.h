#pragma once

// The window's menu bar and panels, drawn with Dear ImGui each frame.

#include "app/plugin-host/window/WindowState.h"

namespace dorv::pluginhost {

void DrawMenuBar(WindowState& state);
// Alt and a menu item's mnemonic letter (a GLFW key code) choose it.
void ChooseByMnemonic(WindowState& state, int key);
void DrawOutputPanel(WindowState& state);
void DrawConsolePanel(WindowState& state);
void DrawEntitiesPanel(WindowState& state);
void DrawViewObjectsPanel(WindowState& state);
void DrawDialogs(WindowState& state);

} // namespace dorv::pluginhost
