#include "app/plugin-host/CommandLine.h"

#include "app/cli/CliParse.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>

namespace dorv::pluginhost {

namespace {

constexpr const char* kIntro =
    "Loads every plug-in of the plug-in folder, then runs the scripts, code and menu items in\n"
    "the order given; the output window goes to standard output. With none of them (and no\n"
    "--list) it runs examples/tour.js, which writes tour.png; then, when standard input is a\n"
    "terminal, it offers a prompt.";

constexpr const char* kFooter =
    "Scripts see each module as a global object (Demo.ShowNote(...), Demo.help()), print(...),\n"
    "and the host: Host.render(\"file.png\"), Host.resize(w, h), Host.entities() (the model's\n"
    "faces as [name, renderId]), Host.menu(\"&Demo action\"), Host.clearOutput(),\n"
    "Host.scriptDir(), Host.loadModel(\"part.stl\"[, {replace: true, up: \"z\"}]) (the\n"
    "entities it added).\n"
    "\n"
    "Model files (--model, Host.loadModel): OBJ, STL, PLY, glTF, 3MF, COLLADA, FBX and every\n"
    "other format of the import library; --list-formats lists them. Each file is imported in\n"
    "a process of its own, under the --max-vertices, --max-triangles, --import-memory and\n"
    "--import-seconds limits.\n"
    "\n"
    "Exit status: 0 when everything ran, 1 when a script failed or a plug-in did not load,\n"
    "2 for bad command-line use.";

// The options whose every occurrence is one action, by name as CLI11 knows them.
const std::pair<const char*, Action::Kind> kActionOptions[] = {
    {"script", Action::ScriptFile}, {"-e", Action::Code}, {"--menu", Action::Menu}};

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [wEnd, wError] = std::from_chars(begin, begin + x, width);
    auto [hEnd, hError] = std::from_chars(begin + x + 1, end, height);
    return wError == std::errc{} && hError == std::errc{} && wEnd == begin + x && hEnd == end &&
           width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

// An option that takes one value per occurrence and may be given again.
CLI::Option* AddRepeated(CLI::App& app, const std::string& name, const std::string& help) {
    return app.add_option(name, help)
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

} // namespace

void DeclareOptions(CLI::App& app, Options& options) {
    app.add_option("script", "run a script file")
        ->expected(0, -1)
        ->allow_extra_args()
        ->type_name("FILE");
    AddRepeated(app, "-e", "run CODE as a script")->type_name("CODE");
    AddRepeated(app, "--menu", "choose a menu item, e.g. --menu \"&Demo action\"")
        ->type_name("LABEL");
    app.add_flag("-i,--interactive", options.interactive,
                 "the prompt after the actions (without actions it comes by itself when\n"
                 "standard input is a terminal)");
    CLI::Option* list =
        app.add_flag("--list", options.list, "list the modules and commands with their properties");
    app.add_flag("--json", options.json, "with --list: the same as a JSON schema")->needs(list);
    app.add_option("--plugins", options.pluginFolder,
                   "load plug-ins from DIR (default: the plugins folder beside bin/)")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               if (!ParseSize(text, options.width, options.height))
                   throw CLI::ValidationError(
                       "--size", "expects WIDTHxHEIGHT (1 to 8192 each), got '" + text + "'");
           },
           "size of the 3D view in pixels (default 800x600)")
        ->type_name("WxH");
    app.add_option_function<std::string>(
           "--png",
           [&options](const std::string& file) {
               if (file.empty())
                   throw CLI::ValidationError("--png",
                                              "expects a file name, or - for standard output");
               options.pngFile = file;
           },
           "render the view to FILE after everything ran (- for standard output)")
        ->type_name("FILE");
    app.add_option("--scrollback", options.scrollback,
                   "messages the output window keeps, the oldest going first (default 10000)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t(0), std::size_t(100000000)));
    AddRepeated(app, "--model",
                "load a model FILE into the view (again for more files); the\n"
                "built-in model is then left out unless --builtin-model")
        ->each([&options](const std::string& file) { options.models.push_back(file); })
        ->type_name("FILE");
    app.add_flag("--builtin-model", options.builtInModel,
                 "with --model: show the built-in model beside the files");
    app.add_option("--up", options.up,
                   "the axis that points up in every model file (default: each format's\n"
                   "convention, or what the file declares)")
        ->type_name("y|z")
        ->check(CLI::Validator(
            [](std::string& text) {
                return text == "y" || text == "z" || text == "Y" || text == "Z"
                           ? std::string()
                           : "expects y or z, got '" + text + "'";
            },
            ""));
    app.add_flag("--list-formats", options.listFormats, "list the model file formats and exit");
    app.add_option("--max-vertices", options.importLimits.maxVertices,
                   "most vertices a model file may bring (default 10000000)")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t(1), std::uint64_t(1) << 32));
    app.add_option("--max-triangles", options.importLimits.maxTriangles,
                   "most triangles a model file may bring (default 4000000)")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t(1), std::uint64_t(1) << 32));
    app.add_option("--import-memory", options.importLimits.memoryMegabytes,
                   "memory in MB the importing process may take (default 2048)")
        ->type_name("MB")
        ->check(CLI::Range(std::uint64_t(64), std::uint64_t(1) << 20));
    app.add_option("--import-seconds", options.importLimits.seconds,
                   "time one model file may take to import (default 60)")
        ->type_name("S")
        ->check(CLI::Range(1, 86400));
    app.add_flag("--trace", options.trace, "print every graphics call with its arguments");
    app.add_flag("--dump-scene", options.dumpScene,
                 "print the scene's segment tree after everything ran");
    CLI::Option* window = app.add_flag(
        "--window", options.window,
        "show the view in a desktop window with menus, the output window, a script\n"
        "console, the entities and the view objects; the mouse turns the model");
    app.add_flag("--watch", options.watch,
                 "with --window: run the scripts again, on a fresh scene and script\n"
                 "engine, whenever one of them changes")
        ->needs(window);
}

void CollectActions(const CLI::App& app, Options& options) {
    std::map<const CLI::Option*, std::size_t> used;
    for (const CLI::Option* option : app.parse_order()) {
        for (const auto& [name, kind] : kActionOptions) {
            if (option != app.get_option_no_throw(name))
                continue;
            const std::size_t index = used[option]++;
            if (index < option->results().size())
                options.actions.push_back({kind, option->results()[index]});
        }
    }
}

namespace {

std::unique_ptr<CLI::App> MakeApp(Options& options) {
    auto app = cli::NewApp("plugin-host", kIntro, kFooter);
    DeclareOptions(*app, options);
    return app;
}

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    const auto app = MakeApp(result.options);
    const cli::Outcome outcome = cli::Parse(*app, arguments);
    result.finished = outcome.finished;
    result.status = outcome.status;
    result.output = outcome.output;
    result.error = outcome.error;
    if (!outcome.finished)
        CollectActions(*app, result.options);
    return result;
}

} // namespace dorv::pluginhost
