#pragma once

// The one description of the host's Host functions, which --help, the window's Help menu and
// docs/scripting.md show (a test keeps the document current and checks that every function of
// Host is described).

#include <string>
#include <vector>

namespace dorv::pluginhost {

struct HostFunctionHelp {
    const char* name; // "render", as Host.render
    const char* call; // "Host.render(file)"
    const char* what;
};
// Every function of the host's Host object, Host.selection (the window's) included.
const std::vector<HostFunctionHelp>& HostFunctions();

// One function a line, "  Host.render(file)  render the view to a PNG file", wrapped to width.
std::string HostFunctionsText(std::size_t width);
// A Markdown table of the functions, as docs/scripting.md holds it.
std::string HostFunctionsMarkdown();

} // namespace dorv::pluginhost
