#include "app/plugin-host/CommandLine.h"
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/WindowRun.h"

#include <cstdio>
#include <exception>
#include <malloc.h>

namespace {

// Large blocks (pictures, sections) come from the heap and freed memory stays with the
// process, so a later picture reuses pages already touched instead of faulting in new ones.
void SetUpAllocator() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
}

} // namespace

int main(int argc, char** argv) {
    SetUpAllocator();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const dorv::pluginhost::WindowOptions window = dorv::pluginhost::TakeWindowOptions(arguments);
    const dorv::pluginhost::ParseResult parsed = dorv::pluginhost::ParseCommandLine(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "plugin-host: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(dorv::pluginhost::HelpText().c_str(), stdout);
        return 0;
    }
    if (window.watch && !window.window) {
        std::fprintf(stderr, "plugin-host: --watch goes with --window\n");
        return 2;
    }
    try {
        if (window.window)
            return dorv::pluginhost::RunWindowed(parsed.options, window);
        dorv::pluginhost::HostProgram program(parsed.options);
        return program.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plugin-host: %s\n", e.what());
        return 1;
    }
}
