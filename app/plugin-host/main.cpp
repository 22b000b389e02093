#include "app/cli/CliParse.h"
#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/HostProgram.h"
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
    try {
        if (parsed.options.window)
            return dorv::pluginhost::RunWindowed(parsed.options);
        dorv::pluginhost::HostProgram program(parsed.options);
        return program.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plugin-host: %s\n", e.what());
        return 1;
    }
}
