// A shell command run to its end, for tests that run programs as a user does.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace dorv::test {

// A shell command's exit status (-1 when it did not exit) and what it printed on the output
// its line sends to the pipe.
struct CommandRun {
    int status = -1;
    std::string out;
};

// Runs `command` with /bin/sh; redirections are the caller's to give.
inline CommandRun RunShell(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t got; pipe && (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), got); // bytes as they come: a picture on standard output too
    const int raw = pipe ? pclose(pipe) : -1;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace dorv::test
