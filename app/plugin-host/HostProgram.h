#pragma once

#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/ModelFunctions.h"
#include "platform/core/PluginManager.h"
#include "platform/script/ScriptEngine.h"

#include <memory>
#include <string>

namespace dorv::view {
class HostView3D;
}

namespace dorv::pluginhost {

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

private:
    bool LoadPlugins();
    void ListModules();
    bool RunAction(const Action& action);
    void AddHostFunctions();
    // Renders the view to a PNG file; empty on success, else the reason.
    std::string RenderView(const std::string& file);

    Options m_options;
    std::unique_ptr<DorvCore::PluginManager> m_plugins;
    std::unique_ptr<dorv::script::ScriptEngine> m_engine;
    dorv::view::HostView3D* m_view = nullptr; // owned by the session
    std::string m_scriptDir;                  // of the script file running, if any
    ModelSettings m_models;
};

} // namespace dorv::pluginhost
