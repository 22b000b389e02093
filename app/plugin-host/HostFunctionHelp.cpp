/*
 * Holds the descriptions of the Host functions in one table and formats them as wrapped plain text
 * or as a Markdown table. Both formatters walk the table in its order, so a new entry shows up in
 * both without further work. The table carries text only: it registers nothing with the script
 * engine, so an entry here does not make a function callable.
 */
#include "app/plugin-host/HostFunctionHelp.h"

#include <algorithm>

namespace dorv::pluginhost {

const std::vector<HostFunctionHelp>& HostFunctions() {
    static const std::vector<HostFunctionHelp> functions = {
        {"entities", "Host.entities()", "the model's faces as {name, renderId}"},
        {"selection", "Host.selection()",
         "with --window: the faces clicked in the window, as Host.entities()"},
        {"render", "Host.render(file)", "render the view to a PNG file"},
        {"resize", "Host.resize(width, height)", "size the view (and the window) in pixels"},
        {"menu", "Host.menu(label)",
         "choose a menu item, as --menu does: Host.menu(\"&Demo action\")"},
        {"loadModel", "Host.loadModel(file[, {replace, up, creaseAngle}])",
         "load a model file into the view; the entities it added"},
        {"camera", "Host.camera([{...}])",
         "get or set position, target, up, projection, fieldWidth, fieldHeight"},
        {"view", "Host.view(name)", "a standard view: front, back, left, right, top, bottom, iso"},
        {"fit", "Host.fit()", "fit the camera to the model"},
        {"edges", "Host.edges([true|false])",
         "show or hide the model's feature edges; without an argument, whether they show"},
        {"pick", "Host.pick(x, y)", "what a pixel shows: {name, renderId, point, normal} or null"},
        {"bounds", "Host.bounds([renderId])", "{min, max, center} of the model or of one entity"},
        {"export", "Host.export(file)",
         "write the model as it looks, the camera and the notes as glTF (.glb or .gltf)"},
        {"boxes", "Host.boxes()",
         "the overlays' windows and the notes' frames as {name, left, top, right, bottom}"},
        {"clearOutput", "Host.clearOutput()", "empty the output window"},
        {"save", "Host.save(file)", "save the scene in a file (docs/session.md)"},
        {"open", "Host.open(file)", "open a saved scene in place of this one"},
        {"undo", "Host.undo()", "a step back; false when there is none"},
        {"redo", "Host.redo()", "a step forward again; false when there is none"},
        {"recording", "Host.recording()", "what the session did, as a script that does it again"},
        {"record", "Host.record(file)", "keep that script in a file, written after every step"},
        {"scriptDir", "Host.scriptDir()", "the folder of the running script file"},
    };
    return functions;
}

std::string HostFunctionsText(std::size_t width) {
    std::size_t column = 0;
    for (const HostFunctionHelp& f : HostFunctions())
        column = std::max(column, std::string(f.call).size());
    // The 4 covers the two-space indent and a gap of two before the description. The cap of 34
    // keeps one long call from pushing all descriptions to the right.
    column = std::min<std::size_t>(column + 4, 34);
    std::string text;
    for (const HostFunctionHelp& f : HostFunctions()) {
        std::string line = "  " + std::string(f.call);
        // A call of up to 30 characters fits before column 34 (2 + 30 + 2); a longer one gets a
        // line of its own, and its description starts on the next.
        if (line.size() + 2 > column) {
            text += line + "\n";
            line.clear();
        }
        line.resize(column, ' ');
        // The description's words, wrapped under its own column.
        std::string word, what = f.what;
        // Runs one step past the end, so that the last word is flushed like those before a space.
        for (std::size_t i = 0; i <= what.size(); ++i) {
            if (i < what.size() && what[i] != ' ') {
                word += what[i];
                continue;
            }
            if (word.empty())
                continue;
            // line.size() > column means that the line already holds a word. A word too long for
            // the width thus goes out whole instead of leaving an empty line before it. With width
            // 80 and column 34, a line has room for 46 characters of description.
            if (line.size() > column && line.size() + 1 + word.size() > width) {
                text += line + "\n";
                line.assign(column, ' ');
            }
            line += (line.size() > column ? " " : "") + word;
            word.clear();
        }
        text += line + "\n";
    }
    return text;
}

std::string HostFunctionsMarkdown() {
    // A table cell ends at a bar, also inside code.
    const auto cell = [](std::string text) {
        // Stepping by 2 passes the backslash and the bar just written; a step of 1 would find the
        // same bar again without end.
        for (std::size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2)
            text.replace(at, 1, "\\|");
        return text;
    };
    std::string text = "| function | what it does |\n|---|---|\n";
    for (const HostFunctionHelp& f : HostFunctions())
        text += "| `" + cell(f.call) + "` | " + cell(f.what) + " |\n";
    return text;
}

} // namespace dorv::pluginhost
