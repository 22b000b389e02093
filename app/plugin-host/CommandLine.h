#pragma once

#include "platform/model/ModelData.h"
#include "platform/view/CameraChange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dorv::pluginhost {

// One thing to do after the plug-ins are loaded, in command-line order.
struct Action {
    enum Kind { ScriptFile, Code, Menu } kind;
    std::string text; // file name, code or menu label
};

// Scripts stop with an out-of-memory error when the process's resident memory passes this.
inline constexpr std::size_t kDefaultMemoryLimitMb = 4096;
// The longest --timeout: about 31 years.
inline constexpr double kMostTimeoutSeconds = 1e9;

// The values of the command line's options. A new option: a member here and its declaration in
// one of the Declare functions that DeclareOptions calls (CommandLine.cpp).
struct Options {
    std::string pluginFolder; // empty: the plugins folder beside bin/
    std::vector<Action> actions;
    bool list = false;
    bool json = false;
    bool markdown = false;
    bool trace = false;
    bool dumpScene = false;
    bool interactive = false; // the prompt after the actions, when input is a terminal
    std::string pngFile;
    int width = 800;
    int height = 600;
    // --view and --camera: set once the actions have run, before --png and the window.
    std::string standardView;
    std::optional<view::CameraChange> camera;
    bool edges = false;                                // the model's feature edges
    double timeout = 0;                                // seconds a script may run; 0: no limit
    std::size_t memoryLimitMb = kDefaultMemoryLimitMb; // resident memory while scripts run; 0: none
    std::size_t scrollback = 10000;                    // messages the output window keeps
    std::uint64_t maxPicturePixels = std::uint64_t{32768} * 32768; // pixels of a picture read
    std::vector<std::string> models; // --model files, loaded in order before the actions
    bool builtInModel = false;       // with --model, the built-in model too
    std::string up;                  // "y" or "z"; empty: each file's convention
    bool listFormats = false;
    model::ImportLimits importLimits;
    double creaseAngle = 30; // degrees: faces of a model's triangle meshes
    double pointSize = 3;    // pixels: points of a model's point clouds
    std::string openFile;    // --open: a saved scene, opened before the actions
    std::string recordFile;  // --record: the session's recording, kept current
    std::size_t undoSteps = 100;
    std::size_t undoMemoryMb = 512;
    bool window = false; // a desktop window instead of the terminal
    bool watch = false;  // with window: run again when a script changes
};

// The options, or what to answer instead of running.
struct ParseResult {
    Options options;
    bool finished = false; // --help, --version or bad usage: print and exit with status
    int status = 0;        // 0, or 2 for bad usage
    std::string output;    // --help or --version text, for standard output
    std::string error;     // bad usage in one line naming the option
};

// Declares every option into app, each storing into options. The actions (scripts, -e, --menu)
// are collected after parsing, in the order given, by CollectActions.
void DeclareOptions(CLI::App& app, Options& options);
void CollectActions(const CLI::App& app, Options& options);

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace dorv::pluginhost
