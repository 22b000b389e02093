#pragma once

// The window's menu bar and panels, drawn with Dear ImGui each frame.

#include "app/plugin-host/window/WindowState.h"

namespace dorv::pluginhost {

void DrawMenuBar(WindowState& state);
// Alt and a menu item's mnemonic letter choose it.
void HandleMnemonicKeys(WindowState& state);
void DrawOutputPanel(WindowState& state);
void DrawConsolePanel(WindowState& state);
void DrawEntitiesPanel(WindowState& state);
void DrawViewObjectsPanel(WindowState& state);
void DrawDialogs(WindowState& state);

// A line of the console ends an unfinished statement when brackets balance outside strings
// and comments.
bool StatementComplete(const std::string& code);

} // namespace dorv::pluginhost
