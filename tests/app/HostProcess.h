#pragma once

// plugin-host run as a user runs it, for the tests of this folder.
#include "tests/support/ShellCommand.h"

#include <string>

namespace dorv::test {

using HostResult = CommandRun; // out: standard output, and standard error as `errors` sends it

// errors: where standard error goes.
inline HostResult host(const std::string& arguments, const char* errors = "2>&1") {
    // A host that hangs is stopped, and fails its test, rather than holding up the suite.
    return RunShell("timeout 120 " + std::string(PLUGIN_HOST) + " " + arguments + " " + errors +
                    " </dev/null");
}

} // namespace dorv::test
