#pragma once

#include <string>
#include <sys/types.h>

namespace dorv::test {

// A shell command's exit status and what it printed: standard output, and standard error too
// with errors.
struct CommandRun {
    int status = -1;
    std::string out;
};
CommandRun RunCommand(const std::string& command, bool errors = true);

// Xvfb on a display number of its own (-displayfd), so that tests run side by side.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return m_pid > 0 && !m_display.empty(); }
    const std::string& Display() const { return m_display; } // ":57"
    // Runs a shell command with DISPLAY set to this server; its exit status.
    int Shell(const std::string& command) const;
    // The same, with what the command printed on standard output.
    std::string Capture(const std::string& command) const;

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace dorv::test
