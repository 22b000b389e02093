#include "app/plugin-host/CommandLine.h"

#include <charconv>

namespace dorv::pluginhost {

namespace {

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

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& options = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                result.error = "option " + argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "-i" || argument == "--interactive") {
            options.interactive = true;
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--trace") {
            options.trace = true;
        } else if (argument == "--dump-scene") {
            options.dumpScene = true;
        } else if (argument == "--plugins") {
            if (!value(options.pluginFolder))
                return result;
        } else if (argument == "--png") {
            if (!value(options.pngFile))
                return result;
        } else if (argument == "--size") {
            if (!value(text))
                return result;
            if (!ParseSize(text, options.width, options.height)) {
                result.error = "--size expects WIDTHxHEIGHT (1 to 8192 each), got '" + text + "'";
                return result;
            }
        } else if (argument == "-e") {
            if (!value(text))
                return result;
            options.actions.push_back({Action::Code, text});
        } else if (argument == "--menu") {
            if (!value(text))
                return result;
            options.actions.push_back({Action::Menu, text});
        } else if (argument.starts_with("-") && argument != "-") {
            result.error = "unknown option " + argument + " (see --help)";
            return result;
        } else {
            options.actions.push_back({Action::ScriptFile, argument});
        }
    }
    if (options.json && !options.list)
        result.error = "--json goes with --list";
    return result;
}

std::string HelpText() {
    return R"(usage: plugin-host [options] [script.js ...]

Loads every plug-in of the plug-in folder, then runs the scripts, code and menu items
in the order given; the output window goes to standard output. With none of them (and no
--list) it runs examples/tour.js, which writes tour.png; then, when standard input is a
terminal, it offers a prompt.

  script.js          run a script file
  -e CODE            run CODE as a script
  --menu LABEL       choose a menu item, e.g. --menu "&Demo action"
  -i, --interactive  the prompt after the actions (with no action it comes by itself
                     when standard input is a terminal)
  --list             list the modules and commands with their properties
  --list --json      the same as a JSON schema
  --plugins DIR      load plug-ins from DIR (default: the plugins folder beside bin/)
  --size WxH         size of the 3D view in pixels (default 800x600)
  --png FILE         render the view to FILE after everything ran
  --trace            print every graphics call with its arguments
  --dump-scene       print the scene's segment tree after everything ran
  -h, --help         this text

Scripts see each module as a global object (Demo.ShowNote(...), Demo.help()), print(...),
and the host: Host.render("file.png"), Host.resize(w, h), Host.entities() (the model's
faces as [name, renderId]), Host.menu("&Demo action"), Host.clearOutput(), Host.scriptDir().

Exit status: 0 when everything ran, 1 when a script failed or a plug-in did not load,
2 for bad command-line use.
)";
}

} // namespace dorv::pluginhost
