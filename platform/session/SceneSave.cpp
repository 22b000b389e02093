// Document::Save: the session's scene as one file (SceneFile.h).

#include "platform/session/Document.h"
#include "platform/session/DocumentState.h"
#include "platform/session/FileDigest.h"
#include "platform/session/SceneFile.h"
#include "platform/session/ScenePaths.h"

#include "host/core/MessageText.h"
#include "host/core/Utils.h"
#include "platform/core/HostSession.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"
#include "platform/hoops/ReplaceFileContents.h"
#include "platform/view/HostView3D.h"

#include <filesystem>
#include <set>

namespace dorv::session {

namespace fs = std::filesystem;

namespace {

// The limit ReadRegularFile gets for one embedded file: 256 << 20 is 268,435,456 bytes, or 256
// MiB. It holds per file, not for the scene's total.
constexpr std::size_t kMaxEmbeddedFile = std::size_t(256) << 20;

std::string Quoted(const std::string& text) {
    return DorvCore::QuoteForMessage(text);
}

// FromFile leaves the switch and is saved as empty text, which keeps it apart from a chosen axis.
const char* UpText(view::UpAxis up) {
    switch (up) {
    case view::UpAxis::Y:
        return "y";
    case view::UpAxis::Z:
        return "z";
    case view::UpAxis::FromFile:
        break;
    }
    return "";
}

// The model files, each as a path from the scene's folder and with its digest.
Result<void> SaveModels(const view::ModelState& model, const scenedb::Segment& picture,
                        const fs::path& folder, SavedScene& scene) {
    for (const view::ModelSource& source : model.sources) {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        // The scene stores the file's present size and digest beside segment names taken from the
        // loaded model. A file that is gone or has another stamp would pair the two wrongly, so it
        // ends the save.
        if (!view::FileStamp(source.file, size, modified))
            return Error("the model file " + Quoted(source.file) +
                         " is gone; the scene refers to it, so load it again first");
        if (size != source.size || modified != source.modified)
            return Error("the model file " + Quoted(source.file) +
                         " changed since it was loaded; load it again first");
        SavedModel saved;
        // Works on the path text alone: /work/models/a.hmf seen from /work/scenes gives
        // ../models/a.hmf. The result is empty when no relative path exists, as between two
        // Windows drives, and the file's own path is stored then.
        saved.path = fs::path(source.file).lexically_relative(folder).generic_string();
        if (saved.path.empty())
            saved.path = fs::path(source.file).generic_string();
        saved.up = UpText(source.up);
        saved.number = source.number;
        saved.load = source.load;
        // The segment is stored by its names below the picture, not by its key; a failure here
        // ends the save.
        saved.segment = TRY(NamesBelow(picture, source.segment));
        saved.size = size;
        saved.digest = TRY(Within(FileDigest(source.file), Quoted(source.file)));
        saved.creaseAngle = source.creaseDegrees;
        saved.pointSize = source.pointSize;
        scene.models.push_back(std::move(saved));
    }
    return {};
}

// Without a holder the scene keeps its defaults. Hidden notes are saved too, with their flag, and
// the order of Notes() is kept.
void SaveNotes(const textnote::TextNoteHolder* holder, SavedScene& scene) {
    if (!holder)
        return;
    scene.notesShown = holder->IsShown();
    for (const auto& note : holder->Notes()) {
        SavedNote saved;
        saved.name = note->name;
        saved.shown = note->shown;
        saved.text = note->text;
        saved.position = {note->x, note->y, note->z};
        saved.textDirection = note->textDirection;
        saved.upDirection = note->upDirection;
        saved.framed = note->framed;
        saved.pointerLine = note->pointerLine;
        saved.pointTo = {note->pointX, note->pointY, note->pointZ};
        saved.font = note->font;
        const auto colour = [](const DorvCore::RGBAColor& c) {
            return std::array<std::uint8_t, 4>{c.r, c.g, c.b, c.a};
        };
        saved.textColor = colour(note->textColor);
        saved.frameColor = colour(note->frameColor);
        scene.notes.push_back(std::move(saved));
    }
}

// Searches depth first and stops at the first image. Null counts as no image, so the result of
// FindChild can be passed straight in.
bool ShowsAnImage(const scenedb::Segment* segment) {
    if (!segment)
        return false;
    for (const scenedb::Item& item : segment->items)
        if (std::holds_alternative<scenedb::Image>(item.geometry))
            return true;
    for (const auto& child : segment->Subsegments())
        if (ShowsAnImage(child.get()))
            return true;
    return false;
}

// The files the overlays read (their pictures) go into the scene: the file opened elsewhere
// shows them without them. One the overlay could not read either is left out.
Result<void> SaveObjects(const PluginState& plugin, const scenedb::Segment* viewObjects,
                         SavedScene& scene) {
    scene.style = plugin.style;
    // Keyed by path across all objects, so a file that several calls read is embedded once.
    std::map<std::string, int> embedded;
    for (const ObjectState& object : plugin.objects) {
        SavedObject saved{object.name, object.calls, object.listens, {}};
        for (const Line& line : LinesOf(object.lines))
            saved.lines.push_back(line.text);
        for (const CallRecord& call : object.calls) {
            for (const std::string& input : MeaningOf(call).files) {
                const WeakValue* value = call.Input(input);
                // An input that is absent, not a string or empty names no file, so there is
                // nothing to embed.
                if (!value || !value->IsString() || value->AsString().empty())
                    continue;
                const std::string path = DorvCore::Utils::WstringToString(value->AsString());
                if (embedded.count(path))
                    continue;
                Result<std::string> bytes = ReadRegularFile(path, kMaxEmbeddedFile);
                if (!bytes) {
                    // An image in the object's segment means a picture was read earlier and would
                    // be lost from the saved scene, so the save stops. The test covers the whole
                    // object: with one image showing, any unreadable file of that object ends the
                    // save.
                    if (ShowsAnImage(viewObjects ? viewObjects->FindChild(object.name) : nullptr))
                        return Error("the picture " + Quoted(object.name) + " shows the file " +
                                     Quoted(path) +
                                     ", which cannot be read now: " + bytes.GetError().Reason());
                    continue;
                }
                // Ids count from 1 in the order of scene.files, so this must be taken before the
                // push_back: the first file gets 1, the third 3.
                const int id = int(scene.files.size()) + 1;
                embedded[path] = id;
                scene.files.push_back({id, path, std::move(bytes).Value()});
            }
        }
        scene.objects.push_back(std::move(saved));
    }
    return {};
}

} // namespace

// Gathers the whole scene in memory and writes it in the last statement, so an error on the way
// leaves an earlier file at this path as it was.
Result<void> Document::Save(const std::string& path) {
    // Made absolute so that parent_path() gives a real folder even for a bare file name;
    // SaveModels needs it to form the relative model paths.
    const fs::path file = fs::absolute(path).lexically_normal();
    const scenedb::Segment* picture =
        scenedb::Database::Instance().FindSegment(m_view.GetPictureKey());
    if (!picture)
        return Error("the view has no picture to save");
    SyncLines();
    SavedScene scene;
    m_view.GetWindowSize(scene.width, scene.height);
    // One snapshot serves the models, linked segments, entities and bounds, so that they agree
    // with each other.
    const view::ModelState model = m_view.GetModelState();
    TRY(Within(SaveModels(model, *picture, file.parent_path(), scene), Quoted(path)));
    std::set<scenedb::Key> linked;
    for (const view::ModelSource& source : model.sources)
        linked.insert(source.segment);

    scenedb::MetafileOptions pictureOptions;
    // View objects stay out of the picture's text: notes and overlay objects are stored as data of
    // their own below, and their order goes into viewObjects.
    pictureOptions.skip = [picture](const scenedb::Segment& s) {
        return IsViewObjectSegment(*picture, s);
    };
    // A model file's geometry comes from the file again; what the session gave its parts
    // (colours, textures) is the scene's.
    pictureOptions.withoutGeometry = [&linked](const scenedb::Segment& s) {
        // The walk starts at the segment itself, so a model's top segment counts as well as a part
        // several levels below it.
        for (const scenedb::Segment* up = &s; up; up = up->Parent())
            if (linked.count(up->GetKey()))
                return true;
        return false;
    };
    scene.picture = scenedb::WriteMetafileText(*picture, pictureOptions);
    scenedb::Database& db = scenedb::Database::Instance();
    const std::set<scenedb::Key> pictures = PictureKeys(m_session);
    scenedb::MetafileOptions rootOptions;
    rootOptions.skip = [&pictures](const scenedb::Segment& s) {
        // True only for a picture directly under the root: it has a parent, but no grandparent.
        // This view's picture is already in scene.picture, and those of other views are not part
        // of this scene.
        return s.Parent() && !s.Parent()->Parent() && pictures.count(s.GetKey());
    };
    scene.root = scenedb::WriteMetafileText(db.Root(), rootOptions);
    scene.library = scenedb::WriteMetafileText(db.IncludeLibrary());

    for (const view::Entity& entity : model.entities)
        scene.entities.push_back(
            {entity.name, entity.renderId, TRY(NamesBelow(*picture, entity.segment))});
    scene.home = model.home;
    scene.edges = model.edges;
    scene.nextModel = model.nextModel;
    scene.loads = model.loads;
    // Stored as low x, y, z and then high x, y, z. Empty bounds are left unset, so their corner
    // values never reach the file.
    if (!model.bounds.empty)
        scene.bounds =
            std::array<float, 6>{model.bounds.low[0],  model.bounds.low[1],  model.bounds.low[2],
                                 model.bounds.high[0], model.bounds.high[1], model.bounds.high[2]};
    SaveNotes(Holder(), scene);
    // ViewObjects may not exist; SaveObjects then takes it that no image is shown and leaves out
    // files it cannot read.
    TRY(Within(SaveObjects(*m_plugin, picture->FindChild("ViewObjects"), scene), Quoted(path)));
    scene.viewObjects = ViewObjectOrder();
    return Within(scenedb::ReplaceFileContents(file, WriteSceneFile(scene)), Quoted(path));
}

} // namespace dorv::session
