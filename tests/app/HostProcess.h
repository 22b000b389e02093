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

// A shell command's standard output, bytes as they come, and its exit status.
inline HostResult shell(const std::string& command) {
    HostResult run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t got; pipe && (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), got);
    const int raw = pipe ? pclose(pipe) : -1;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// errors: where standard error goes. A host that hangs is stopped, and fails its test, rather
// than holding up the suite.
inline HostResult host(const std::string& arguments, const char* errors = "2>&1") {
    return shell("timeout 120 " + std::string(PLUGIN_HOST) + " " + arguments + " " + errors +
                 " </dev/null");
}

} // namespace dorv::test
