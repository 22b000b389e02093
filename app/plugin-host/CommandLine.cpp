/*
 * Declares the options of plugin-host and turns its arguments into an Options value with an
 * ordered list of actions. ParseCommandLine builds the parser through MakeApp, with the options
 * bound to its own result, runs it through cli::Parse, and calls CollectActions if the program is
 * to go on. Most options write straight into Options while CLI11 parses; some first pass a
 * callback that throws ValidationError. Scripts, -e and --menu are different: CLI11 keeps their
 * values option by option, so CollectActions puts them back into the order typed.
 */
#include "app/plugin-host/CommandLine.h"

#include "app/plugin-host/HostFunctionHelp.h"

#include "app/cli/CliParse.h"
#include "app/plugin-host/CameraJson.h"
#include "platform/view/StandardViews.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <type_traits>

namespace dorv::pluginhost {

namespace {

constexpr const char* kIntro =
    "Loads every plug-in of the plug-in folder, then runs the scripts, code and menu items in\n"
    "the order given; the output window goes to standard output. With none of them (and no\n"
    "--list) it runs examples/tour.js, which writes no file (--png FILE writes its picture);\n"
    "then, when standard input is a terminal, it offers a prompt.";

constexpr const char* kFooterRest =
    "At the prompt Ctrl-C stops a running entry or clears the line, Tab completes, .help\n"
    "lists the prompt's commands; its history is kept in ~/.plugin-host_history.\n"
    "\n"
    "Model files (--model, Host.loadModel): OBJ, STL, PLY, glTF, 3MF, COLLADA, FBX and every\n"
    "other format of the import library; --list-formats lists them. Each file is imported in\n"
    "a process of its own, under the --max-vertices, --max-triangles, --import-memory and\n"
    "--import-seconds limits.\n"
    "\n"
    "Exit status: 0 when everything ran, 1 when a script failed, a plug-in did not load or\n"
    "standard output could not be written, 2 for bad command-line use.";

// What comes after the options: scripts and their host functions (HostFunctionHelp.h), the
// prompt, model files, the exit status.
std::string Footer() {
    // Put together at run time because the middle part comes from HostFunctionsText; the text
    // around it is fixed.
    return "Scripts see each module as a global object (Demo.ShowNote(...), Demo.help()),\n"
           "print(...), console.log(...), and the host's functions (docs/scripting.md):\n" +
           HostFunctionsText(88) +
           "A script named *.mjs is a module and may import others by paths relative to itself.\n"
           "\n" +
           std::string(kFooterRest);
}

// The options whose every occurrence is one action, by name as CLI11 knows them.
const std::pair<const char*, Action::Kind> kActionOptions[] = {
    {"script", Action::ScriptFile}, {"-e", Action::Code}, {"--menu", Action::Menu}};

// On false, width or height may already be changed: "12xq" sets width to 12 before the height
// fails. The caller in DeclareView throws in that case, so the half-read size goes no further.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The first x divides the text. In "800x600x2" the height part is "600x2", where reading stops
    // after 600, short of the end, and the size is refused.
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars skips no blanks and takes no plus sign, and a number too large for int comes back
    // as an error. The end pointers are compared below because it stops quietly at the first
    // character it cannot use, as at the blank in "800 x600".
    auto [wEnd, wError] = std::from_chars(begin, begin + x, width);
    auto [hEnd, hError] = std::from_chars(begin + x + 1, end, height);
    return wError == std::errc{} && hError == std::errc{} && wEnd == begin + x && hEnd == end &&
           width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

// An option that takes one value per occurrence and may be given again.
CLI::Option* AddRepeated(CLI::App& app, const std::string& name, const std::string& help) {
    // No variable is bound, so the values stay in the option's results for CollectActions or an
    // each callback. TakeAll is needed because NewApp makes TakeLast the default, which would keep
    // just the last value. Without extra arguments, -e CODE tour.js leaves tour.js to be read as a
    // script and not as more code.
    return app.add_option(name, help)
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

// A number from low to high, its default (the value's own) said in the help.
template <class T>
void AddLimit(CLI::App& app, const std::string& name, T& value, const std::string& help,
              const std::string& unit, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    // The help takes the default from value at this moment, so value must hold it before the call.
    // The bounds are std::type_identity_t so that T is deduced from value alone, which lets
    // callers pass plain literals such as 1 and 86400.
    app.add_option(name, value,
                   help + " (" + std::to_string(low) + " to " + std::to_string(high) +
                       ", default " + std::to_string(value) + ")")
        ->type_name(unit)
        ->check(CLI::Range(low, high));
}

// Refuses a value below `least` (or equal to it, unless `orEqual`), naming what it expects.
std::function<std::string(const std::string&)> NumberAtLeast(double least, bool orEqual,
                                                             const std::string& expected) {
    // Follows CLI11's convention for checks: an empty string accepts the value, other text is the
    // error. The captures are copies because the function outlives this call.
    return [=](const std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so end must reach the end of the
        // text; that refuses "10s". It also reads "inf" and "nan", which isfinite turns away.
        const bool number =
            !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
        // With least 0, the text "0" is refused for --timeout, where orEqual is false, and
        // accepted for --memory-limit, where it is true.
        if (number && (value > least || (orEqual && value == least)))
            return {};
        return "expects " + expected + ", got '" + text + "'";
    };
}

// Refuses a value above `most`, naming what it expects.
std::function<std::string(const std::string&)> NumberAtMost(double most,
                                                            const std::string& expected) {
    return [=](const std::string& text) -> std::string {
        // Text that is no number reads as 0 and passes here, so this check is no test of form;
        // --timeout pairs it with NumberAtLeast for that.
        return std::strtod(text.c_str(), nullptr) <= most
                   ? std::string()
                   : "expects " + expected + ", got '" + text + "'";
    };
}

// --timeout and --memory-limit: what stops a script.
void DeclareScriptLimits(CLI::App& app, Options& options) {
    // A value has to pass both checks: 0 fails the first, a number above kMostTimeoutSeconds the
    // second.
    app.add_option("--timeout", options.timeout,
                   "stop a script that runs longer than SECONDS (an \"interrupted\" error;\n"
                   "at most 1e9)")
        ->type_name("SECONDS")
        ->check(NumberAtLeast(0, false, "a number of seconds above 0"), "")
        ->check(NumberAtMost(kMostTimeoutSeconds, "a number of seconds up to 1e9 (31 years)"), "");
    // Zero must pass the check, as it stands for no limit; -1 does not.
    app.add_option("--memory-limit", options.memoryLimitMb,
                   "stop a script with an out-of-memory error when the process's resident\n"
                   "memory passes MB megabytes, or the script heap half of it (default " +
                       std::to_string(kDefaultMemoryLimitMb) + "; 0: no limit)")
        ->type_name("MB")
        ->check(NumberAtLeast(0, true, "a whole number of megabytes"), "");
}

// Scripts, -e and --menu (collected in command-line order by CollectActions) and the prompt.
void DeclareActions(CLI::App& app, Options& options) {
    // From none to an unlimited number of files, with no variable bound: as with -e and --menu,
    // CollectActions takes the values from the results.
    app.add_option("script", "run a script file")
        ->expected(0, -1)
        ->allow_extra_args()
        ->type_name("FILE");
    AddRepeated(app, "-e", "run CODE as a script")->type_name("CODE");
    AddRepeated(app, "--menu",
                "choose a menu item by its label, with or without its & sign, e.g.\n"
                "--menu \"Demo action\"")
        ->type_name("LABEL");
    app.add_flag("-i,--interactive", options.interactive,
                 "the prompt after the actions (without actions it comes by itself when\n"
                 "standard input is a terminal)");
}

void DeclareListing(CLI::App& app, Options& options) {
    // Kept as a pointer because needs and excludes below refer to options, not to names.
    CLI::Option* list =
        app.add_flag("--list", options.list, "list the modules and commands with their properties");
    CLI::Option* json = app.add_flag("--json", options.json,
                                     "with --list: the same as a JSON schema (not with --markdown)")
                            ->needs(list);
    // CLI11 records an exclusion on both options, so it is declared once, here, and holds
    // whichever of the two is typed first.
    app.add_flag("--markdown", options.markdown,
                 "with --list: the reference in Markdown (docs/commands.md)")
        ->needs(list)
        ->excludes(json);
}

// The plug-ins, the view and its output.
void DeclareView(CLI::App& app, Options& options) {
    app.add_option("--plugins", options.pluginFolder,
                   "load plug-ins from DIR (default: the plugins folder beside bin/)")
        ->type_name("DIR");
    // The callback runs during parsing and writes through the reference to options, which
    // therefore has to outlive app. A ValidationError is a ParseError, so cli::Parse turns it into
    // a message and the bad-usage status.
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
               // An empty name, as a quoted but unset shell variable gives, is refused now and not
               // after the scripts have run.
               if (file.empty())
                   throw CLI::ValidationError("--png",
                                              "expects a file name, or - for standard output");
               options.pngFile = file;
           },
           "render the view to FILE after everything ran (- for standard output)")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--view",
           [&options](const std::string& name) {
               // The view is looked up only to refuse an unknown name at once; what is kept is the
               // name, not the view found.
               if (!view::FindStandardView(name))
                   throw CLI::ValidationError("--view", "expects " + view::StandardViewNames() +
                                                            ", got '" + name + "'");
               options.standardView = name;
           },
           "after the scripts, look at the whole model from the front, back, left,\n"
           "right, top, bottom or iso")
        ->type_name("NAME");
    app.add_option_function<std::string>(
           "--camera",
           [&options](const std::string& text) {
               // The error from ParseCameraJson becomes the option's message. Only the parts
               // themselves are checked at this point, since the camera they will change is not
               // settled until the scripts and --view are done.
               Result<view::CameraChange> change = ParseCameraJson(text);
               if (!change)
                   throw CLI::ValidationError("--camera", change.GetError().Reason());
               options.camera = std::move(change).Value();
           },
           "after the scripts (and --view), set the camera as Host.camera(...) does:\n"
           "any of position, target, up, projection, fieldWidth, fieldHeight, e.g.\n"
           "'{\"position\": [0, 3, -9], \"fieldHeight\": 5}'")
        ->type_name("JSON");
    app.add_flag("--edges", options.edges,
                 "draw the model's feature edges (the borders between faces and its creases)");
    // The default in this help is plain text, unlike in AddLimit, so a new initial value for
    // scrollback has to be written here as well.
    app.add_option("--scrollback", options.scrollback,
                   "messages the output window keeps, the oldest going first (0 to\n"
                   "100000000, default 10000)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t(0), std::size_t(100000000)));
    // The upper bound, 1073741824 pixels, equals the stated default, so the option can lower the
    // limit but not raise it.
    app.add_option("--max-picture-pixels", options.maxPicturePixels,
                   "refuse a BMP picture (setPicture2D) of more pixels, before reading them\n"
                   "(default 32768^2)")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{32768} * 32768));
}

// Model files and the limits of their import.
void DeclareModels(CLI::App& app, Options& options) {
    // The each callback adds the files to options.models in the order typed. They are not among
    // kActionOptions, so their place relative to scripts and menu items is not kept.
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
                // The text is tested but not changed, so a capital Y is stored as typed and code
                // that reads options.up has to expect both cases.
                return text == "y" || text == "z" || text == "Y" || text == "Z"
                           ? std::string()
                           : "expects y or z, got '" + text + "'";
            },
            ""));
    // CLI::Range includes both ends, so 0 and 180 are accepted.
    app.add_option("--crease-angle", options.creaseAngle,
                   "a model's faces join across edges where they turn by less than DEG\n"
                   "degrees (default 30; 180: one face per mesh)")
        ->type_name("DEG")
        ->check(CLI::Range(0.0, 180.0));
    app.add_option("--point-size", options.pointSize,
                   "size in pixels of the points of a model's point clouds (default 3)")
        ->type_name("PX")
        ->check(CLI::Range(1.0, 64.0));
    app.add_flag("--list-formats", options.listFormats, "list the model file formats and exit");
    // A reference into options, so that AddLimit reads its defaults from these fields and parsing
    // writes back to the same ones.
    model::ImportLimits& limits = options.importLimits;
    // The shift is done in 64 bits, giving 4294967296; in a 32-bit int it would overflow.
    AddLimit(app, "--max-vertices", limits.maxVertices, "most vertices a model file may bring", "N",
             1, std::uint64_t(1) << 32);
    AddLimit(app, "--max-triangles", limits.maxTriangles, "most triangles a model file may bring",
             "N", 1, std::uint64_t(1) << 32);
    // From 64 MB up to 1048576 MB, which is one terabyte.
    AddLimit(app, "--import-memory", limits.memoryMegabytes,
             "memory in MB the importing process may take", "MB", 64, std::uint64_t(1) << 20);
    AddLimit(app, "--import-seconds", limits.seconds, "time one model file may take to import", "S",
             1, 86400);
}

// The session as a document: a scene opened, its recording, how much undo keeps.
void DeclareDocument(CLI::App& app, Options& options) {
    app.add_option("--open", options.openFile,
                   "open a scene saved with Host.save (or File > Save) before the actions")
        ->type_name("FILE");
    app.add_option("--record", options.recordFile,
                   "keep FILE as a script of what the session does, written again after\n"
                   "every step; `plugin-host FILE` does it all again")
        ->type_name("FILE");
    // Zero is allowed here and for --undo-memory, unlike the import limits, which start at 1 or
    // 64.
    AddLimit(app, "--undo-steps", options.undoSteps, "steps Host.undo() and Edit > Undo go back",
             "N", 0, std::size_t(1) << 20);
    AddLimit(app, "--undo-memory", options.undoMemoryMb,
             "memory in MB the steps that can be undone may hold", "MB", 0, std::size_t(1) << 20);
}

void DeclareDiagnostics(CLI::App& app, Options& options) {
    app.add_flag("--trace", options.trace, "print every graphics call with its arguments");
    app.add_flag("--dump-scene", options.dumpScene,
                 "print the scene's segment tree after everything ran");
    // Kept so that --watch can require it; --watch alone is bad usage.
    CLI::Option* window =
        app.add_flag("--window", options.window,
                     "show the view in a desktop window with menus, the output window, a script\n"
                     "console, the entities and the view objects; the mouse turns the model. The\n"
                     "panels' layout is kept in ~/.config/plugin-host/window.ini (in\n"
                     "$XDG_CONFIG_HOME/plugin-host when that is set)");
    app.add_flag("--watch", options.watch,
                 "with --window: run the scripts again, on a fresh scene and script\n"
                 "engine, whenever one of them changes")
        ->needs(window);
}

} // namespace

// CLI11 lists options in the order they were declared, so the order of these calls is the order in
// the help. The parser keeps references into options, which must therefore stay alive and in place
// until parsing is over.
void DeclareOptions(CLI::App& app, Options& options) {
    DeclareActions(app, options);
    DeclareListing(app, options);
    DeclareView(app, options);
    DeclareModels(app, options);
    DeclareDocument(app, options);
    DeclareDiagnostics(app, options);
    DeclareScriptLimits(app, options);
}

void CollectActions(const CLI::App& app, Options& options) {
    // Counts how many values of each option have been taken. For a.js -e "1" b.js the parse order
    // is script, -e, script, so the counts pick a.js, then the code, then b.js as the second
    // script value.
    std::map<const CLI::Option*, std::size_t> used;
    for (const CLI::Option* option : app.parse_order()) {
        for (const auto& [name, kind] : kActionOptions) {
            // Options are matched by address. A name that app does not declare gives a null
            // pointer, which matches no parsed option and does not throw.
            if (option != app.get_option_no_throw(name))
                continue;
            // The count goes up even if there is no value at that index; the test below then keeps
            // the read inside the results.
            const std::size_t index = used[option]++;
            if (index < option->results().size())
                options.actions.push_back({kind, option->results()[index]});
        }
    }
}

namespace {

// The parser returned refers to options, so the caller has to keep that object in place for as
// long as it uses the parser.
std::unique_ptr<CLI::App> MakeApp(Options& options) {
    auto app = cli::NewApp("plugin-host", kIntro, Footer());
    DeclareOptions(*app, options);
    return app;
}

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    // result is declared before app, so the options that app refers to are still there when app is
    // destroyed.
    const auto app = MakeApp(result.options);
    const cli::Outcome outcome = cli::Parse(*app, arguments);
    result.finished = outcome.finished;
    result.status = outcome.status;
    result.output = outcome.output;
    result.error = outcome.error;
    // After --help or bad usage the list of actions stays empty, since parsing may have stopped
    // before the values were complete.
    if (!outcome.finished)
        CollectActions(*app, result.options);
    return result;
}

} // namespace dorv::pluginhost
