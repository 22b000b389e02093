#pragma once

#include "platform/base/Result.h"

#include <cstdio>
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
    // Renders the view to a file.
    using RenderFunction = std::function<Result<void>(const std::string& file)>;
    // Runs a script file into the session, reporting its errors; false when it failed.
    using LoadFunction = std::function<bool(const std::string& file)>;

    // The session's side: each entry runs inside step (one step of undo), and .save writes
    // the session's recording with save (the reason on failure); empty: the entries typed.
    struct SessionHooks {
        std::function<void(const std::function<void()>& entry)> step;
        std::function<std::string(const std::string& file)> save;
    };

    Prompt(dorv::script::ScriptEngine& engine, RenderFunction render, LoadFunction load,
           SessionHooks session = {});
    // Reads entries until end of input or .exit.
    void Run();

    // Where the history is kept: ~/.plugin-host_history, the home being the password
    // database's when HOME is unset or empty; empty when there is none.
    static std::string HistoryFile();

private:
    enum class Read { Line, Interrupted, InterruptedEmpty, Ended };
    // Reads a line with the line editor until Enter, Ctrl-C or the end of input.
    Read ReadLine(std::string& line);
    // Handles one typed line; false to leave.
    bool Accept(const std::string& line);
    bool RunCommand(const std::string& line);
    void RunEntry(const std::string& code);

    dorv::script::ScriptEngine& m_engine;
    RenderFunction m_render;
    LoadFunction m_load;
    SessionHooks m_session;
    std::string m_pending; // the lines of an entry not yet complete
    // The line of the entries' text (numbered on from entry to entry); false past them.
    bool EntryLine(long line, std::string& text) const;

    std::FILE* m_terminal = stdout;     // where the prompt and the line being typed go
    std::vector<std::string> m_entries; // what ran, for .save
    std::vector<long> m_firstLines;     // the number of each entry's first line
    long m_nextLine = 1;
};

} // namespace dorv::pluginhost
