#pragma once

// What the window's panels and menus share: the program shown, the selection, the console's
// transcript and the work queued for between frames (scripts run with no context current).

#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/HelpText.h"
#include "app/plugin-host/window/PanelLayout.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ImFont;

namespace dorv::scenedb {
struct Point;
}

namespace dorv::view {
class HostView3D;
struct Entity;
} // namespace dorv::view

namespace dorv::pluginhost {

class HostProgram;

struct ConsoleEntry {
    enum Kind { Input, Value, Error, Output } kind; // Output: what an entry printed
    std::string text;
};

struct WindowState {
    HostProgram* program = nullptr;
    view::HostView3D* view = nullptr;
    ImFont* mono = nullptr;

    std::vector<int> selection; // indices into the view's entities, in the order chosen

    LayoutSettings layout;             // which panels show, and the regions' sizes
    LayoutSettings panelsBeforeHiding; // what F2 brings back
    int gapDragged = -1;               // the gap between regions being dragged, if any
    bool showRunDialog = false;
    bool showKeys = false;
    bool showCommands = false;
    bool showHostFunctions = false;
    bool showAbout = false;
    char commandSearch[256] = {};
    std::vector<HelpSection> commandSections; // of the program's modules, once asked for
    bool showRenderDialog = false;
    bool showOpenDialog = false;
    bool showSaveDialog = false;
    bool showRecordDialog = false;
    bool showExportDialog = false;

    std::vector<ConsoleEntry> console;
    std::vector<std::string> history;
    int historyPosition = -1;
    ConsoleInput pendingCode; // lines of an unfinished entry
    ConsoleEntries consoleEntries;
    bool consoleCapturing = false; // an entry of the console runs: its messages show there too
    char consoleInput[4096] = {};
    bool focusConsole = false;
    bool holdInput = false; // a field takes the keyboard in the next frame (FocusField)

    char scriptPath[1024] = {};
    char pngPath[1024] = "view.png";
    char scenePath[1024] = "view.scene";
    char recordPath[1024] = "session.js";
    std::string sceneFile; // the scene last saved or opened, for File > Save
    char exportPath[1024] = "scene.glb";
    std::string lastScript; // for Run again
    std::string status;     // the last run's outcome, shown under the output
    bool statusError = false;
    int outputFollow = 3; // frames in which the output panel scrolls to its last message

    bool busy = false; // a script runs: the window answers, but runs nothing else
    std::chrono::steady_clock::time_point busySince;
    bool stopAsked = false; // Esc, Ctrl+C or Stop while busy
    bool sceneChanged = true;
    bool fitRequested = false;
    std::string viewRequested; // a standard view's name, or "home", for the next frame
    bool edgesToggled = false; // the model's feature edges on or off in the next frame
    bool quit = false;
    std::vector<std::function<void()>> queued;

    // F2: hides the panels that show, or shows again those it hid (all when none).
    void TogglePanels();
    // Work for between frames; refused, with a status saying why, while a script runs.
    void Queue(std::function<void()> work);
    // Says in the status line that nothing else runs while a script runs.
    void RefuseWhileBusy();
    // Runs one action of the program (script file, code, menu item) and notes its outcome.
    void RunAction(const Action& action);
    // The session's document (DocumentActions.cpp): File > Open and Save, Edit > Undo, Redo
    // (redo) and Record (an empty file stops recording), between frames.
    void SaveScene(const std::string& file);
    void OpenScene(const std::string& file);
    void Undo(bool redo);
    void Record(const std::string& file);
    // Selects one entity (or none with -1), or adds and removes it with additive; a click
    // gives the point it hit, printed with the entity.
    void Select(int entity, bool additive, const scenedb::Point* at = nullptr);
};

// "[2, 1]"
std::string RenderIdText(const view::Entity& entity);

} // namespace dorv::pluginhost
