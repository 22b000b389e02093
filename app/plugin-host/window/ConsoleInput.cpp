/*
 * Judges console text in one left-to-right scan, tracking bracket depth and the open quote without
 * parsing the language.
 */
#include "app/plugin-host/window/ConsoleInput.h"

namespace dorv::pluginhost {

bool StatementComplete(const std::string& code) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quote) {
            // Skips the escaped character, so a \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'' || c == '`') {
            quote = c;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            i = code.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            if (i == std::string::npos)
                return false;
            // Stops on the slash; the loop's own step moves past it.
            ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        }
    }
    // Surplus closing brackets count as complete, so the text runs and the engine can report them.
    return depth <= 0 && quote != '`';
}

} // namespace dorv::pluginhost
