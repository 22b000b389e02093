#pragma once

// The window's menu bar, panels and dialogs, drawn with Dear ImGui each frame; each panel in its
// region of the layout.

#include "app/plugin-host/window/PanelLayout.h"
#include "app/plugin-host/window/WindowState.h"

namespace dorv::pluginhost {

void DrawMenuBar(WindowState& state);
// File > Save (Ctrl+S): the scene saved or opened last, else a file asked for.
void SaveOrAsk(WindowState& state);
// Alt and a menu item's mnemonic letter (a GLFW key code) choose it.
void ChooseByMnemonic(WindowState& state, int key);
void DrawOutputPanel(WindowState& state, const Rect& region);
void DrawConsolePanel(WindowState& state, const Rect& region);
void DrawEntitiesPanel(WindowState& state, const Rect& region);
void DrawViewObjectsPanel(WindowState& state, const Rect& region);
void DrawDialogs(WindowState& state);
// The Help menu, and the windows it opens: the keys and the mouse (over the view), the commands
// reference with a search, the Host functions, About.
void HelpMenu(WindowState& state);
void DrawHelpWindows(WindowState& state, const Rect& view);

// Gives the keyboard to the next field (offset 0) or to the last one (-1). The field takes it in
// the next frame, which would lose what is typed: the keys wait for the frame after.
void FocusField(WindowState& state, int offset = 0);

// Begins a panel fixed in its region, with a title bar whose close box clears `shown`; false
// (and nothing to end) when it does not show.
bool BeginPanel(const char* title, const Rect& region, bool& shown);

} // namespace dorv::pluginhost
