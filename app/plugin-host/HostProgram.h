#pragma once

#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/LibraryDiagnostics.h"
#include "app/plugin-host/ModelFunctions.h"
#include "platform/base/Result.h"
#include "platform/core/PluginManager.h"
#include "platform/script/ScriptEngine.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace dorv::view {
class HostView3D;
}
namespace dorv::session {
class Document;
}

namespace dorv::pluginhost {

class InterruptSignal;

// The stand-in host as one program run: a session with its output window on standard output,
// the script engine, the plug-ins, then the actions of the command line.
class HostProgram {
public:
    explicit HostProgram(const Options& options);
    ~HostProgram();
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;

    // Runs everything; the process's exit status.
    int Run();
    // Run's first part, what the window runs: loads the plug-ins and runs the actions (the
    // tour when there are none); false when something failed (see LastFailure).
    bool Start();
    // Runs one action with the view's picture segment open.
    bool RunAction(const Action& action);
    const std::string& LastFailure() const { return m_lastFailure; }
    // Renders the view to a PNG file ("-": standard output, the output window going to
    // standard error from then on).
    Result<void> RenderView(const std::string& file);

    dorv::view::HostView3D* View() { return m_view; }
    // Called once Host.resize has resized the view: where the view lives in a window, the
    // window takes the new size. Empty for none.
    using ResizeFunction = std::function<void(int width, int height)>;
    void OnResize(ResizeFunction resized) { m_resized = std::move(resized); }
    dorv::script::ScriptEngine& Engine() { return *m_engine; }
    // The session as a document: save, open, undo, redo, its recording.
    dorv::session::Document& Document() { return *m_document; }

private:
    bool LoadPlugins();
    void ListModules();
    // Says which actions, from index first on, did not run after a failure.
    void ReportNotRun(const std::vector<Action>& actions, std::size_t first);
    void AddHostFunctions();
    // --record and --open; false after telling why they failed.
    bool StartDocument();
    // --view, then --camera; false after printing why the camera was refused.
    bool ApplyCameraOptions();

    Options m_options;
    LibraryDiagnostics m_diagnostics;
    std::unique_ptr<DorvCore::PluginManager> m_plugins;
    std::unique_ptr<dorv::script::ScriptEngine> m_engine;
    std::unique_ptr<InterruptSignal> m_interrupts;
    std::unique_ptr<dorv::session::Document> m_document;
    dorv::view::HostView3D* m_view = nullptr; // owned by the session
    std::string m_scriptDir;                  // of the script file running, if any
    std::string m_lastFailure;
    std::FILE* m_messages = stdout; // where the output window goes
    bool m_stopped = false;         // a --model file failed: nothing else runs
    ModelSettings m_models;
    ResizeFunction m_resized;
};

} // namespace dorv::pluginhost
