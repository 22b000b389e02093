/*
 * Holds the logic of a script console apart from its display: gathering lines into entries,
 * running them, and completing names. ConsoleInput::Add returns code once the engine accepts the
 * gathered lines as a unit; ConsoleEntries::Run numbers and runs such code and returns the text to
 * show, if there is one. Line finds the source text of an earlier entry for error messages.
 * CompleteLine uses OpenString to choose between file names inside a string literal and the
 * engine's names elsewhere.
 */
#include "app/plugin-host/window/ConsoleInput.h"

#include "app/plugin-host/ErrorDisplay.h"

#include "platform/script/ScriptEngine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace dorv::pluginhost {

std::optional<std::string> ConsoleInput::Add(script::ScriptEngine& engine,
                                             const std::string& line) {
    const auto begin = line.find_first_not_of(" \t");
    // The word must stand alone apart from blanks: ".break  " drops the entry, while ".breaker" is
    // taken as code. A match of six characters also means that begin + 6 is within the line.
    if (begin != std::string::npos && line.compare(begin, 6, ".break") == 0 &&
        line.find_first_not_of(" \t", begin + 6) == std::string::npos) {
        m_pending.clear();
        return std::nullopt;
    }
    if (m_pending.empty()) {
        // A blank line is ignored only where no entry has begun; within one it is kept, since it
        // may be part of a string and counts as a line.
        if (begin == std::string::npos)
            return std::nullopt;
        m_pending = line;
    } else {
        m_pending += "\n" + line;
    }
    if (!engine.IsCompilableUnit(m_pending))
        return std::nullopt;
    std::string code;
    // The swap hands over the code and leaves m_pending empty for the next entry in one step.
    code.swap(m_pending);
    return code;
}

std::optional<ConsoleOutcome> ShowOutcome(const script::ScriptResult& result) {
    if (!result.ok) {
        std::string text = result.message;
        // A single frame is left out of the text; from two on, each is listed.
        if (result.frames.size() > 1)
            for (const std::string& frame : result.frames)
                text += "\n    at " + frame;
        return ConsoleOutcome{true, text};
    }
    // Nothing is shown for an entry without a value, such as a declaration.
    if (result.value.empty() || result.value == "undefined")
        return std::nullopt;
    return ConsoleOutcome{false, result.value};
}

std::optional<ConsoleOutcome> ConsoleEntries::Run(script::ScriptEngine& engine,
                                                  const std::string& code) {
    const long firstLine = m_nextLine;
    // Recorded before the run, because the lookup in ErrorText may ask for a line of this very
    // entry.
    m_entries.push_back(code);
    m_firstLines.push_back(firstLine);
    m_nextLine += 1 + static_cast<long>(std::count(code.begin(), code.end(), '\n'));
    const script::ScriptResult result = engine.RunEntry(code, m_sourceName, firstLine);
    if (result.ok)
        return ShowOutcome(result);
    return ConsoleOutcome{
        true, ErrorText(result, [this](const std::string& file, long line, std::string& text) {
            return file == m_sourceName ? Line(line, text) : FileLine(file, line, text);
        })};
}

bool ConsoleEntries::Line(long line, std::string& text) const {
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (line < m_firstLines[i])
            continue;
        std::istringstream lines(m_entries[i]);
        for (long at = m_firstLines[i]; std::getline(lines, text); ++at)
            if (at == line)
                return true;
        return false;
    }
    return false;
}

// Scans up to end and returns the position just after the quote still open there. For f("a\"b with
// end 7 the quote at 2 opens, the backslash at 4 skips the quote at 5, and the result is 3.
std::optional<std::size_t> OpenString(const std::string& line, std::size_t end) {
    char open = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < end && i < line.size(); ++i) {
        const char c = line[i];
        if (open && c == '\\') {
            ++i;
        } else if (open && c == open) {
            open = 0;
        } else if (!open && (c == '"' || c == '\'' || c == '`')) {
            open = c;
            start = i + 1;
        }
    }
    return open ? std::optional<std::size_t>(start) : std::nullopt;
}

namespace {

// File names completing `typed` (a path as far as it is typed), folders with their slash.
std::vector<std::string> FileCandidates(const std::string& typed) {
    const std::size_t slash = typed.rfind('/');
    // For "dir/no" the folder is "dir/" and the stem "no"; for "no" the folder is empty and the
    // current folder is searched.
    const std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    const std::string stem = typed.substr(folder.size());
    std::vector<std::string> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // Hidden names are offered only once a character has been typed, which then has to be the
        // dot.
        if (!name.starts_with(stem) || (stem.empty() && name.starts_with(".")))
            continue;
        // A separate error code, so that an entry whose kind cannot be read is listed without a
        // slash and does not end the loop.
        std::error_code kind;
        found.push_back(folder + name + (entries->is_directory(kind) ? "/" : ""));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string CommonPrefix(const std::vector<std::string>& words) {
    std::string prefix = words.empty() ? "" : words.front();
    for (const std::string& word : words)
        prefix.resize(std::mismatch(prefix.begin(), prefix.end(), word.begin(), word.end()).first -
                      prefix.begin());
    return prefix;
}

} // namespace

Completion CompleteLine(script::ScriptEngine& engine, const std::string& line, std::size_t cursor) {
    cursor = std::min(cursor, line.size());
    Completion completion{line, cursor, {}};
    std::size_t start = cursor;
    std::vector<std::string> candidates;
    if (const auto literal = OpenString(line, cursor)) {
        start = *literal;
        candidates = FileCandidates(line.substr(start, cursor - start));
    } else {
        const auto wordPart = [](char c) {
            // Bytes from 0x80 up belong to UTF-8 letters and stay in the word. The cast matters
            // because isalnum is undefined for negative values.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
                   c == '.' || static_cast<unsigned char>(c) >= 0x80;
        };
        while (start > 0 && wordPart(line[start - 1]))
            --start;
        const std::string word = line.substr(start, cursor - start);
        // With no word before the cursor nothing is offered, rather than each name the engine
        // knows.
        if (word.empty())
            return completion;
        candidates = engine.Completions(word);
    }
    const std::string shared = CommonPrefix(candidates);
    // The line changes only if the candidates agree on more than was typed. If "Host.ca" has the
    // one candidate "Host.camera", the line becomes that and the cursor moves from 7 to 11.
    if (shared.size() > cursor - start) {
        completion.line = line.substr(0, start) + shared + line.substr(cursor);
        completion.cursor = start + shared.size();
    }
    // A single candidate is already in the line, so a list is returned only when there is a choice
    // left.
    if (candidates.size() > 1)
        completion.candidates = std::move(candidates);
    return completion;
}

} // namespace dorv::pluginhost
