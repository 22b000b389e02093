/*
 * Builds the text that shows a script error to the user. ErrorText writes the place and message,
 * asks the caller's function for the source line and has CaretLines mark the column under it;
 * FileLine can serve as such a source for files on disk. Columns count UTF-16 units while the
 * lines are UTF-8 bytes, so CaretLines walks whole characters and keeps their start offsets.
 */
#include "app/plugin-host/ErrorDisplay.h"

#include "platform/script/ScriptEngine.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace dorv::pluginhost {

namespace {

constexpr std::size_t kContext = 60; // characters shown on each side of a long line's caret

// Bytes of the UTF-8 character that starts with `lead`.
std::size_t CharacterBytes(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::string CaretLines(const std::string& line, long column) {
    // Characters (start offsets) up to the column, counted in UTF-16 units.
    std::vector<std::size_t> starts;
    // The line's end doubles as the mark for "not found yet"; a column past the end therefore
    // leaves the caret after the last character.
    std::size_t caret = line.size();
    long units = 1;
    for (std::size_t at = 0; at < line.size();) {
        if (units >= column && caret == line.size())
            caret = at;
        starts.push_back(at);
        const std::size_t bytes = CharacterBytes(static_cast<unsigned char>(line[at]));
        // A four-byte character is a surrogate pair in UTF-16 and takes two columns.
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    // Cut a long line to the characters around the caret.
    std::size_t before = 0;
    while (before < starts.size() && starts[before] < caret)
        ++before;
    // In a line of 200 ASCII characters with column 100, before is 99, first 39 and last 159: 120
    // characters show, with dots on both ends.
    std::size_t first = before > kContext ? before - kContext : 0;
    std::size_t last = std::min(starts.size(), before + kContext);
    const std::size_t from = first < starts.size() ? starts[first] : line.size();
    const std::size_t to = last < starts.size() ? starts[last] : line.size();
    std::string shown = (first > 0 ? "..." : "") + line.substr(from, to - from) +
                        (last < starts.size() ? "..." : "");
    std::string under = first > 0 ? "   " : "";
    // A tab is copied as a tab, so that the caret stays aligned however wide the terminal draws
    // it.
    for (std::size_t i = first; i < before; ++i)
        under += line[starts[i]] == '\t' ? '\t' : ' ';
    return shown + "\n" + under + "^";
}

std::string ErrorText(const script::ScriptResult& result, const SourceLineFunction& sourceLine) {
    if (result.error.empty() || result.file.empty())
        return result.message;
    std::string text = result.file + ":" + std::to_string(result.line) + ":" +
                       std::to_string(result.column) + ": " + result.error;
    std::string line;
    if (sourceLine && sourceLine(result.file, result.line, line))
        text += "\n" + CaretLines(line, result.column);
    if (result.frames.size() > 1)
        for (const std::string& frame : result.frames)
            text += "\n    at " + frame;
    return text;
}

bool FileLine(const std::string& path, long line, std::string& text) {
    // Only a regular file is opened, since reading a FIFO could block.
    struct stat status {};
    if (line < 1 || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::ifstream file(path);
    for (long at = 1; std::getline(file, text); ++at) {
        if (at == line) {
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            return true;
        }
    }
    return false;
}

} // namespace dorv::pluginhost
