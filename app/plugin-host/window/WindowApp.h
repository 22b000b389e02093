#pragma once

// The host as a desktop application: the view in a GLFW window drawn by the scene renderer
// through the window's context, with Dear ImGui menus and panels over it.
//
//   auto window = dorv::window::GlfwWindow::Open("plugin-host", w, h);
//   WindowApp app(**window, 800, 600);
//   HostProgram program(options); app.Attach(program); program.Start();
//   WatchedFiles watched({"script.js"});                    // noted before the scripts run
//   WindowApp::Exit exit = app.Run(program, watched);        // until quit, or a watched change
//
// It draws only when something changed: input, a command, a resize, a message.

#include <memory>

namespace dorv::window {
class GlfwWindow;
}

namespace dorv::pluginhost {

class HostProgram;
class TerminalLines;
class WatchedFiles;

class WindowApp {
public:
    enum class Exit { Quit, Rerun };

    // Sizes the window so that the view below the menu bar is viewWidth x viewHeight.
    WindowApp(window::GlfwWindow& window, int viewWidth, int viewHeight);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Gives the program's scripts what the window adds (Host.selection()); before it runs
    // anything.
    void Attach(HostProgram& program);
    // Shows the program's view until the window closes (Quit) or one of the watched files
    // is no longer as noted before the program ran (Rerun). The program stays alive
    // throughout. Lines typed at the terminal, when given, run in the program's engine as well.
    Exit Run(HostProgram& program, WatchedFiles& watched, TerminalLines* terminal = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace dorv::pluginhost
