#pragma once

// Entries typed at the window's console and at its terminal, handled as the terminal prompt
// handles them: the engine decides when the lines make a whole unit, runs it as a prompt entry
// and shows its value as console.log shows it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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

// The entries run so far, numbered on line after line as the terminal prompt numbers its own,
// so that an error shows its source line.
class ConsoleEntries {
public:
    explicit ConsoleEntries(std::string sourceName = "<console>")
        : m_sourceName(std::move(sourceName)) {}
    // Runs an entry as the terminal prompt does and returns what it shows: the value as
    // console.log shows it (none for undefined), or the error whole: place, class and message,
    // the source line with a caret, the frames.
    std::optional<ConsoleOutcome> Run(script::ScriptEngine& engine, const std::string& code);

private:
    bool Line(long line, std::string& text) const;

    std::string m_sourceName;
    std::vector<std::string> m_entries;
    std::vector<long> m_firstLines;
    long m_nextLine = 1;
};

// Tab at `cursor` of a console line, as the terminal prompt completes: names and members
// through the engine (nothing of the script runs), file names inside a string literal. The
// line with the word completed as far as the candidates agree, the cursor after it, and the
// candidates when more than one remains.
struct Completion {
    std::string line;
    std::size_t cursor = 0;
    std::vector<std::string> candidates;
};
Completion CompleteLine(script::ScriptEngine& engine, const std::string& line, std::size_t cursor);

// Where the string literal open at `end` of the line starts (after its quote), if one is.
std::optional<std::size_t> OpenString(const std::string& line, std::size_t end);

} // namespace dorv::pluginhost
