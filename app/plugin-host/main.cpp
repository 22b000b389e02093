#include "app/cli/CliParse.h"
#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/OutputStreams.h"
#include "app/plugin-host/window/WindowRun.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // A file past the size limit is a failed write, reported, rather than the end of the host.
    std::signal(SIGXFSZ, SIG_IGN);
    const dorv::pluginhost::ParseResult parsed =
        dorv::pluginhost::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.finished)
        return dorv::cli::Report({true, parsed.status, parsed.output, parsed.error}, "plugin-host");
    int status = 1;
    try {
        if (parsed.options.window) {
            status = dorv::pluginhost::RunWindowed(parsed.options);
        } else {
            dorv::pluginhost::HostProgram program(parsed.options);
            status = program.Run();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plugin-host: %s\n", e.what());
    }
    // Output that did not arrive (a full disk, a closed pipe) is a failed run.
    if (const dorv::Result<void> written = dorv::pluginhost::StandardOutputWritten(); !written) {
        std::fprintf(stderr, "plugin-host: cannot write to standard output: %s\n",
                     written.GetError().Reason().c_str());
        status = status == 0 ? 1 : status;
    }
    return status;
}
