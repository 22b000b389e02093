/*
 * Loads the user's model files into the view, for scripts and for the command line. Both routes
 * fill the view's load options from ModelSettings, call its LoadModel and send the resulting
 * warnings to the output window. A script's call first passes through the JavaScript wrapper,
 * which checks the options object and flattens it into positional arguments; LoadModelFunction
 * then lets those override the settings for that one call. Failures leave the script route as
 * exceptions and the command-line route as a Result.
 */
#include "app/plugin-host/ModelFunctions.h"

#include "app/plugin-host/EntityValues.h"

#include "host/core/Session.h"
#include "host/core/SessionMgr.h"
#include "host/core/Utils.h"
#include "platform/model/Importer.h"

#include <algorithm>
#include <stdexcept>

namespace dorv::pluginhost {

namespace {

using VELCommandsNamespace::WeakValue;

// What a load left out goes to the output window, as warnings.
void PrintWarnings(const view::HostView3D& view, const std::string& prefix) {
    // With no current session the warnings are dropped, and the load still counts as successful.
    DorvCore::ASession* session = DorvCore::SessionMgr::Instance().GetCurrentSession();
    for (const std::string& warning : view.LoadWarnings()) {
        const std::wstring line = DorvCore::Utils::StringToWstring(prefix + warning);
        if (session)
            session->PrintMessage(line, DorvCore::MessageWarning);
    }
}

} // namespace

// The outer function captures the native Host.loadModel as load before replacing it, so the native
// one must be registered first. Run the script only once: a second wrapper would hand the first
// one a boolean as its options, which it rejects. An empty up and a crease of -1 stand for options
// not given, so {up: "z"} becomes load(path, false, "z", -1). The crease test is written as a
// negated range so that NaN is refused too.
const char* const kLoadModelScript = R"js((function (load) {
    Host.loadModel = function loadModel(path, options) {
        var replace = false, up = "", crease = -1;
        if (options !== undefined) {
            if (options === null || typeof options !== "object" || Array.isArray(options))
                throw new TypeError("Host.loadModel: the second argument is an options object " +
                                    "such as {replace: true}");
            for (var key in options) {
                if (key !== "replace" && key !== "up" && key !== "creaseAngle")
                    throw new TypeError("Host.loadModel: no option '" + key +
                                        "' (replace, up, creaseAngle)");
            }
            if (options.replace !== undefined && typeof options.replace !== "boolean")
                throw new TypeError("Host.loadModel: replace is true or false, not " +
                                    (typeof options.replace === "string"
                                         ? JSON.stringify(options.replace)
                                         : String(options.replace)));
            replace = options.replace === true;
            if (options.up !== undefined)
                up = String(options.up);
            if (options.creaseAngle !== undefined) {
                crease = options.creaseAngle;
                if (typeof crease !== "number" || !(crease >= 0 && crease <= 180))
                    throw new TypeError("Host.loadModel: creaseAngle is a number of degrees " +
                                        "from 0 to 180");
            }
        }
        return load(path, replace, up, crease);
    };
})(Host.loadModel);
)js";

// On false the axis is left untouched, which lets callers put their default in it beforehand.
bool ParseUpAxis(const std::string& text, view::UpAxis& axis) {
    if (text == "y" || text == "Y")
        axis = view::UpAxis::Y;
    else if (text == "z" || text == "Z")
        axis = view::UpAxis::Z;
    else
        return false;
    return true;
}

dorv::script::HostValue LoadModelFunction(view::HostView3D* view, const ModelSettings& settings,
                                          const std::vector<WeakValue>& arguments) {
    if (arguments.empty() || !arguments[0].IsString())
        throw std::invalid_argument("Host.loadModel expects a file name");
    const std::string file = DorvCore::Utils::WstringToString(arguments[0].AsString());
    view::LoadOptions options;
    options.limits = settings.limits;
    options.up = settings.up;
    options.replace = arguments.size() > 1 && arguments[1].AsBool();
    // An empty string is the wrapper's mark for no up option and keeps the axis from the settings.
    if (arguments.size() > 2 && arguments[2].IsString() && !arguments[2].AsString().empty()) {
        const std::string up = DorvCore::Utils::WstringToString(arguments[2].AsString());
        if (!ParseUpAxis(up, options.up))
            throw std::invalid_argument("Host.loadModel: up is \"y\" or \"z\", not \"" + up + "\"");
    }
    options.creaseDegrees = settings.creaseAngle;
    options.pointSize = settings.pointSize;
    // A negative angle, such as the wrapper's -1, keeps the angle from the settings; a larger one
    // than 180 is cut to 180, so 200 loads as 180.
    if (arguments.size() > 3 && arguments[3].IsNumber() && arguments[3].AsNumber() >= 0)
        options.creaseDegrees = std::min(arguments[3].AsNumber(), 180.0);
    // Checked after the arguments, so a wrong argument is reported as such even when there is no
    // view.
    if (!view)
        throw std::runtime_error("Host.loadModel: no view");
    const Result<std::vector<view::Entity>> added = view->LoadModel(file, options);
    if (!added)
        throw std::runtime_error("Host.loadModel: " + added.GetError().Reason());
    PrintWarnings(*view, "Host.loadModel: ");
    return EntitiesValue(added.Value());
}

ModelSettings SettingsOf(const Options& options) {
    ModelSettings settings;
    settings.limits = options.importLimits;
    // The result can be ignored: for text other than y or z, settings.up keeps its initial
    // FromFile.
    ParseUpAxis(options.up, settings.up);
    settings.creaseAngle = options.creaseAngle;
    settings.pointSize = static_cast<float>(options.pointSize);
    return settings;
}

view::ViewOptions ViewOptionsOf(const Options& options) {
    return {options.width, options.height, options.models.empty() || options.builtInModel,
            options.edges};
}

Result<void> LoadModels(view::HostView3D* view, const Options& options) {
    view::LoadOptions load;
    const ModelSettings settings = SettingsOf(options);
    load.up = settings.up;
    load.limits = options.importLimits;
    load.creaseDegrees = settings.creaseAngle;
    load.pointSize = settings.pointSize;
    // Every file gets the same options. The first failure ends the loop, and files loaded before
    // it are not taken out again.
    for (const std::string& file : options.models) {
        // Tested inside the loop, so a missing view is an error only when there is a file to load.
        if (!view)
            return Error("--model '" + file + "': no view");
        if (const Result<std::vector<view::Entity>> added = view->LoadModel(file, load); !added)
            return Error("--model " + added.GetError().Reason());
        PrintWarnings(*view, "--model ");
    }
    return {};
}

Result<std::string> FormatList() {
    const std::vector<std::string> extensions = TRY(model::ImportFormats());
    std::string text =
        "Model files plugin-host reads (--model, Host.loadModel), by file name extension:\n";
    std::string line;
    for (const std::string& extension : extensions) {
        // Breaks before an extension that would make the line too long. The test leaves out the
        // two characters put before each extension: at 70 characters a 6-letter extension still
        // fits and gives 78, or 79 with the indent, while a 7-letter one starts a new line.
        if (line.size() + extension.size() > 76) {
            text += " " + line + "\n";
            line.clear();
        }
        line += " ." + extension;
    }
    // Writes the last, partly filled line; with no extensions the text is the heading alone.
    if (!line.empty())
        text += " " + line + "\n";
    return text;
}

} // namespace dorv::pluginhost
