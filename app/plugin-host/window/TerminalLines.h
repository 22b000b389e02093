#pragma once

// The terminal prompt beside the window: a thread reads lines with line editing and history
// and hands them to the window's loop, which runs them between frames. Lines the host prints
// meanwhile go above the prompt, which is drawn again with what was typed.

#include <memory>
#include <string>
#include <vector>

namespace dorv::pluginhost {

class TerminalLines {
public:
    // Starts reading when standard input is a terminal; otherwise reads nothing.
    TerminalLines();
    ~TerminalLines();
    TerminalLines(const TerminalLines&) = delete;
    TerminalLines& operator=(const TerminalLines&) = delete;

    bool Active() const;
    // The lines typed since the last call; ended is set once input ended (Ctrl-D).
    std::vector<std::string> Take(bool& ended);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared; // shared with the reading thread, which ends first
};

} // namespace dorv::pluginhost
