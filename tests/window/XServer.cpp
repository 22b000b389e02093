/*
 * Starts a private Xvfb as a child process, runs shell commands against it and stops it on
 * destruction. The constructor blocks until the child writes its display number to a pipe, and
 * that number becomes the DISPLAY value put before each command. If the pipe, fork or launch
 * fails, the display stays empty, which Running reports as false.
 */
#include "tests/window/XServer.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorv::test {

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        // Gone with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without this the parent would hold a write end itself, and the read below would never see
    // end of file if the child died early.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XServer::~XServer() {
    // After a failed fork the id is -1, which kill would take as every process it may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

int XServer::Shell(const std::string& command) const {
    const int raw = std::system(("DISPLAY=" + m_display + " " + command).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string XServer::Capture(const std::string& command) const {
    return RunCommand("DISPLAY=" + m_display + " " + command, false).out;
}

CommandRun RunCommand(const std::string& command, bool errors) {
    CommandRun run;
    FILE* pipe =
        popen((command + (errors ? " 2>&1" : " 2>/dev/null") + " </dev/null").c_str(), "r");
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe))
        run.out += buffer.data();
    // A failed popen leaves -1, which doesn't count as a normal exit, so status becomes -1.
    const int raw = pipe ? pclose(pipe) : -1;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace dorv::test
