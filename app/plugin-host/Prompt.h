#pragma once

#include <functional>
#include <string>

namespace dorv::script {
class ScriptEngine;
}

namespace dorv::pluginhost {

// The interactive prompt: line editing and history, each line run as a script, errors shown
// without leaving. Lines starting with a dot are the prompt's own commands (.help).
class Prompt {
public:
    // Renders the view to a file; empty on success, else the reason.
    using RenderFunction = std::function<std::string(const std::string& file)>;

    Prompt(dorv::script::ScriptEngine& engine, RenderFunction render);
    // Reads lines until end of input or .quit.
    void Run();

private:
    bool RunCommand(const std::string& line);

    dorv::script::ScriptEngine& m_engine;
    RenderFunction m_render;
};

} // namespace dorv::pluginhost
