#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dorv::script {
class ScriptEngine;
}

namespace dorv::pluginhost {

// The interactive prompt: line editing, history and Tab completion; an entry runs as a script
// once it is a whole unit (until then the prompt continues with "..."), and its value is shown
// as console.log shows it. Ctrl-C clears the line; lines starting with a dot are the prompt's
// own commands (.help lists them).
class Prompt {
public:
    // Renders the view to a file; empty on success, else the reason.
    using RenderFunction = std::function<std::string(const std::string& file)>;
    // Runs a script file into the session, reporting its errors; false when it failed.
    using LoadFunction = std::function<bool(const std::string& file)>;

    Prompt(dorv::script::ScriptEngine& engine, RenderFunction render, LoadFunction load);
    // Reads entries until end of input or .exit.
    void Run();

    // Where the history is kept: ~/.plugin-host_history, the home being the password
    // database's when HOME is unset or empty; empty when there is none.
    static std::string HistoryFile();

private:
    // Handles one typed line; false to leave.
    bool Accept(const std::string& line);
    bool RunCommand(const std::string& line);
    void RunEntry(const std::string& code);

    dorv::script::ScriptEngine& m_engine;
    RenderFunction m_render;
    LoadFunction m_load;
    std::string m_pending;              // the lines of an entry not yet complete
    std::vector<std::string> m_entries; // what ran, for .save
};

} // namespace dorv::pluginhost
