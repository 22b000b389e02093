#pragma once

// An uncaught error as the prompt shows it: place, class and message, the source line with a
// caret under the column, then the frames.

#include <functional>
#include <string>

namespace dorv::script {
struct ScriptResult;
}

namespace dorv::pluginhost {

// Finds line `line` (from 1) of the file or entry named `file`; false when it is not known.
using SourceLineFunction =
    std::function<bool(const std::string& file, long line, std::string& text)>;

// The line and, under it, a caret at `column` (UTF-16 units from 1, as the engine counts);
// a long line is cut around the column.
std::string CaretLines(const std::string& line, long column);

std::string ErrorText(const script::ScriptResult& result, const SourceLineFunction& sourceLine);

// Line `line` (from 1) of a regular file; false when there is no such file or line.
bool FileLine(const std::string& path, long line, std::string& text);

} // namespace dorv::pluginhost
