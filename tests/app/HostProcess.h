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

// errors: where standard error goes.
inline HostResult host(const std::string& arguments, const char* errors = "2>&1") {
    // A host that hangs is stopped, and fails its test, rather than holding up the suite.
    const std::string command =
        "timeout 120 " + std::string(PLUGIN_HOST) + " " + arguments + " " + errors + " </dev/null";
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
