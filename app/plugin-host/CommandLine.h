#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dorv::pluginhost {

// One thing to do after the plug-ins are loaded, in command-line order.
struct Action {
    enum Kind { ScriptFile, Code, Menu } kind;
    std::string text; // file name, code or menu label
};

struct Options {
    std::string pluginFolder; // empty: the plugins folder beside bin/
    std::vector<Action> actions;
    bool list = false;
    bool json = false;
    bool trace = false;
    bool dumpScene = false;
    bool help = false;
    bool interactive = false; // the prompt after the actions, when input is a terminal
    std::string pngFile;
    int width = 800;
    int height = 600;
};

// The options, or a one-line error for bad usage.
struct ParseResult {
    Options options;
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string HelpText();

} // namespace dorv::pluginhost
