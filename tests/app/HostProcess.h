#pragma once

// plugin-host run as a user runs it, for the tests of this folder.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace dorv::test {

struct HostResult {
    int status = -1;
    std::string out; // standard output and standard error together
};

inline HostResult host(const std::string& arguments) {
    // A host that hangs is stopped, and fails its test, rather than holding up the suite.
    const std::string command =
        "timeout 120 " + std::string(PLUGIN_HOST) + " " + arguments + " 2>&1 </dev/null";
    HostResult run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe))
        run.out += buffer.data();
    const int raw = pipe ? pclose(pipe) : -1;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace dorv::test
