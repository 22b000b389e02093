/*
 * Exports the view's scene to a glTF file. ExportView checks the name, refreshes the view and
 * passes what SceneOf collects to the exporter; Host.export wraps it for scripts and turns a
 * failure into an exception. The order matters, since SceneOf reads what the view holds at that
 * moment.
 */
#include "app/plugin-host/ExportFunction.h"

#include "host/core/Utils.h"
#include "platform/textnote/TextNoteHolder.h"

#include <stdexcept>

namespace dorv::pluginhost {

namespace {

using VELCommandsNamespace::WeakValue;

// Byte channels become fractions, 255 to 1 and 51 to 0.2; alpha is dropped.
scenedb::Rgb ColorOf(const DorvCore::RGBAColor& c) {
    return {float(c.r) / 255, float(c.g) / 255, float(c.b) / 255};
}

} // namespace

gltf::SceneToExport SceneOf(view::HostView3D& view) {
    gltf::SceneToExport scene;
    scene.picture = view.GetPictureKey();
    view.GetWindowSize(scene.width, scene.height);
    for (const view::Entity& entity : view.Entities())
        scene.entities.push_back({entity.name, entity.segment});
    // The cast gives null when the view has no note holder under that name, and the scene then
    // goes out without notes.
    const auto* holder = dynamic_cast<const textnote::TextNoteHolder*>(
        view.Objects().FindViewObject(textnote::TextNoteHolder::kName));
    if (holder && holder->IsShown())
        for (const auto& note : holder->Notes()) {
            if (!note->shown)
                continue;
            gltf::ExportNote out;
            out.name = DorvCore::Utils::WstringToString(note->name);
            out.text = DorvCore::Utils::WstringToString(note->text);
            out.anchor = {note->x, note->y, note->z};
            out.pointer = note->pointerLine;
            out.pointTo = {note->pointX, note->pointY, note->pointZ};
            // An exported note has one colour: the frame's when it has a frame, else the text's.
            out.color = ColorOf(note->framed ? note->frameColor : note->textColor);
            scene.notes.push_back(std::move(out));
        }
    return scene;
}

Result<gltf::ExportSummary> ExportView(view::HostView3D* view, const std::string& path) {
    // The test is case-sensitive: part.glb passes, part.GLB is refused.
    if (!(path.ends_with(".glb") || path.ends_with(".gltf")))
        return Error("'" + path + "': the name ends in .glb (binary) or .gltf (text)");
    if (!view)
        return Error("no view");
    // What the renderer would draw now: view objects built and refreshed first.
    view->Update();
    return gltf::ExportScene(SceneOf(*view), path);
}

// A null view is accepted here and becomes an error at the call; any other must stay alive as long
// as scripts can call the function.
void AddExportFunction(script::ScriptEngine& engine, view::HostView3D* view) {
    engine.AddHostFunction("Host", "export", [view](const std::vector<WeakValue>& arguments) {
        if (arguments.empty() || !arguments[0].IsString())
            throw std::invalid_argument("Host.export expects a file name ending in .glb or .gltf");
        const std::string path = DorvCore::Utils::WstringToString(arguments[0].AsString());
        const Result<gltf::ExportSummary> written = ExportView(view, path);
        if (!written)
            throw std::runtime_error("Host.export: " + written.GetError().Reason());
        return WeakValue::FromBool(true);
    });
}

} // namespace dorv::pluginhost
