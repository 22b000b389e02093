#pragma once

// Entries typed at the window's console and at its terminal, handled as the terminal prompt
// handles them: the engine decides when the lines make a whole unit, runs it as a prompt entry
// and shows its value as console.log shows it.

#include <optional>
#include <string>

namespace dorv::script {
class ScriptEngine;
struct ScriptResult;
} // namespace dorv::script

namespace dorv::pluginhost {

// The lines of the entry being typed.
class ConsoleInput {
public:
    // Adds a typed line. Returns the whole entry once the lines make one; until then nothing
    // (the console continues with "..."). Blank lines before an entry are dropped; ".break"
    // forgets the entry being typed.
    std::optional<std::string> Add(script::ScriptEngine& engine, const std::string& line);
    bool Continuing() const { return !m_pending.empty(); }
    void Clear() { m_pending.clear(); }

private:
    std::string m_pending;
};

// What a finished entry shows: its value (none for undefined), or its error with the script's
// frames under it, as the terminal prompt prints them.
struct ConsoleOutcome {
    bool error = false;
    std::string text;
};
std::optional<ConsoleOutcome> ShowOutcome(const script::ScriptResult& result);

// Runs an entry as the terminal prompt does and returns what it shows.
std::optional<ConsoleOutcome> RunConsoleEntry(script::ScriptEngine& engine,
                                              const std::string& code);

} // namespace dorv::pluginhost
