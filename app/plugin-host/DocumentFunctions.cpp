/*
 * Gives scripts the session as a document: saving, opening, stepping back and forward, and
 * recording. AddDocumentFunctions hooks small lambdas into the script engine; the ones that take a
 * file name get it through PathArgument, hand it to the document and turn a failed Result into an
 * exception that names the function. LoadModelScript stands apart: it only writes the text of a
 * Host.loadModel call and loads nothing itself.
 */
#include "app/plugin-host/DocumentFunctions.h"

#include "host/core/Utils.h"
#include "platform/session/CallRecord.h"
#include "platform/session/Document.h"

#include <filesystem>
#include <stdexcept>

namespace dorv::pluginhost {

namespace {

using VELCommandsNamespace::WeakValue;
using Arguments = std::vector<WeakValue>;

// Throws std::invalid_argument when the first argument is missing, not a string or empty, so the
// callers below need no check of their own; further arguments are ignored.
std::string PathArgument(const Arguments& arguments, const char* function) {
    if (arguments.empty() || !arguments[0].IsString() || arguments[0].AsString().empty())
        throw std::invalid_argument(std::string(function) + " expects a file name");
    return DorvCore::Utils::WstringToString(arguments[0].AsString());
}

} // namespace

std::string LoadModelScript(const std::string& path, bool replace, const std::string& up) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // lexically_normal works on the text alone: /work/a/../b.stl becomes /work/b.stl without a
    // look at the disk, so links are not resolved. If absolute failed, the path stays as given.
    const std::string file = error ? path : absolute.lexically_normal().string();
    std::string options;
    if (replace)
        options += "replace: true";
    if (!up.empty())
        options += std::string(options.empty() ? "" : ", ") +
                   "up: " + session::ScriptString(DorvCore::Utils::StringToWstring(up));
    return "Host.loadModel(" + session::ScriptString(DorvCore::Utils::StringToWstring(file)) +
           (options.empty() ? "" : ", {" + options + "}") + ");";
}

// The lambdas keep a reference to document, so it must outlive the last script call to them.
void AddDocumentFunctions(script::ScriptEngine& engine, session::Document& document) {
    engine.AddHostFunction("Host", "save", [&document](const Arguments& arguments) {
        const std::string file = PathArgument(arguments, "Host.save");
        if (Result<void> saved = document.Save(file); !saved)
            throw std::runtime_error("Host.save: " + saved.GetError().Reason());
        return WeakValue::FromBool(true);
    });
    engine.AddHostFunction("Host", "open", [&document](const Arguments& arguments) {
        const std::string file = PathArgument(arguments, "Host.open");
        if (Result<void> opened = document.Open(file); !opened)
            throw std::runtime_error("Host.open: " + opened.GetError().Reason());
        return WeakValue::FromBool(true);
    });
    // False when there is no step to go.
    engine.AddHostFunction("Host", "undo", [&document](const Arguments&) {
        return WeakValue::FromBool(static_cast<bool>(document.Undo()));
    });
    engine.AddHostFunction("Host", "redo", [&document](const Arguments&) {
        return WeakValue::FromBool(static_cast<bool>(document.Redo()));
    });
    engine.AddHostFunction("Host", "recording", [&document](const Arguments&) {
        return WeakValue::FromString(DorvCore::Utils::StringToWstring(document.Recording()));
    });
    engine.AddHostFunction("Host", "record", [&document](const Arguments& arguments) {
        const std::string file = PathArgument(arguments, "Host.record");
        if (Result<void> recording = document.RecordTo(file); !recording)
            throw std::runtime_error("Host.record: " + recording.GetError().Reason());
        return WeakValue::FromBool(true);
    });
}

} // namespace dorv::pluginhost
