#include "app/plugin-host/window/WindowRun.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/OutputStreams.h"
#include "app/plugin-host/window/TerminalLines.h"
#include "app/plugin-host/window/WatchedFiles.h"
#include "app/plugin-host/window/WindowApp.h"

#include "platform/hoops/Database.h"
#include "platform/window/GlfwWindow.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace dorv::pluginhost {

int RunWindowed(const Options& options) {
    Result<std::unique_ptr<window::GlfwWindow>> opened =
        window::GlfwWindow::Open("plugin-host", options.width, options.height);
    if (!opened) {
        std::fprintf(stderr, "plugin-host: --window: %s\n", opened.GetError().Reason().c_str());
        return 2;
    }
    const std::unique_ptr<window::GlfwWindow> window = std::move(opened).Value();
    std::vector<std::filesystem::path> paths;
    if (options.watch)
        for (const Action& action : options.actions)
            if (action.kind == Action::ScriptFile)
                paths.push_back(std::filesystem::absolute(action.text));
    WatchedFiles watched(std::move(paths));

    // The view keeps the size asked for; the menu bar comes on top.
    WindowApp app(*window, options.width, options.height);
    TerminalLines terminal;
    int status = 0;
    for (;;) {
        WindowApp::Exit exit;
        {
            HostProgram program(options);
            app.Attach(program);
            // Before the scripts are read: a change from then on runs them again.
            watched.Note();
            status = program.Start() ? 0 : 1;
            // --png writes the view as the scripts left it, before the window shows it.
            if (!options.pngFile.empty())
                if (const Result<void> rendered = program.RenderView(options.pngFile); !rendered) {
                    std::fprintf(stderr, "plugin-host: --png: %s\n",
                                 rendered.GetError().Reason().c_str());
                    status = 1;
                }
            exit = app.Run(program, watched, terminal.Active() ? &terminal : nullptr);
        }
        if (exit == WindowApp::Exit::Quit)
            break;
        // A fresh scene for the next run: the program took its view and objects with it.
        scenedb::Database::Instance().Reset();
        PrintLine(stdout, "plugin-host: a script changed, running again");
    }
    return status;
}

} // namespace dorv::pluginhost
