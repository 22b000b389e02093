// Document::Open: a saved scene read, checked and built beside the session, then put in the
// view's place at once. Anything wrong leaves the session as it was.

#include "platform/session/Document.h"
#include "platform/session/DocumentState.h"
#include "platform/session/FileDigest.h"
#include "platform/session/SceneFile.h"
#include "platform/session/ScenePaths.h"

#include "host/core/MessageText.h"
#include "host/core/Utils.h"
#include "host/framework/VELStrongModule.h"
#include "host/hoops/HC.h"
#include "platform/core/HostSession.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Metafile.h"
#include "platform/model/Importer.h"
#include "platform/view/HostView3D.h"
#include "platform/view/LoadedModel.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace dorv::session {

namespace fs = std::filesystem;
using scenedb::Database;
using scenedb::Key;
using scenedb::Segment;

namespace {

// The cast comes before the shift so that it is done in size_t: 2 << 30 is 2147483648, one more
// than a 32-bit int can hold.
constexpr std::size_t kMaxSceneFile = std::size_t(2) << 30;

std::string Quoted(const std::string& text) {
    return DorvCore::QuoteForMessage(text);
}

Database& Db() {
    return Database::Instance();
}

// A top segment the scene is built in, out of the view's sight; deleted unless committed.
class Staging {
public:
    Staging() {
        static int count = 0;
        // The process id and a count that grows with each staging keep names apart: the second one
        // in process 4321 is "plugin-host open 4321 2". CheckParts refuses a saved root segment of
        // this name.
        m_name = "plugin-host open " + std::to_string(::getpid()) + " " + std::to_string(++count);
        Segment& top = Db().AddSegment(Db().Root(), m_name);
        m_key = top.GetKey();
        // Part looks these four up and dereferences the result without a check, so a name it is
        // asked for has to be in this list.
        for (const char* part : {"picture", "root", "library", "models"})
            Db().AddSegment(top, part);
    }
    // Runs on each way out of Build. After an early error it throws away all that was read so far;
    // after a finished open it removes the shell whose contents were moved out, along with the
    // scratch models.
    ~Staging() {
        if (Db().IsValid(m_key))
            Db().Delete(m_key);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // Found by key at each call, so it may be used only while the staging segment still exists.
    Segment& Top() const { return *Db().FindSegment(m_key); }
    Segment& Part(const char* name) const { return *Top().FindChild(name); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    Key m_key = 0;
};

// Reads a metafile section into a part. An include of what is being built, or of a view's
// picture (where the scene goes, so that it would include itself), is refused.
Result<void> ReadSection(const std::string& text, const Staging& staging, const char* part,
                         const std::set<Key>& pictures) {
    Segment& into = staging.Part(part);
    const Segment& top = staging.Top();
    // Called with the keys a section includes, before anything goes into the part. For each key it
    // climbs from the segment through its parents, so an include of something deep inside a
    // picture is caught as well as one of the picture itself. A key that finds no segment ends the
    // climb at once and is not refused here.
    const auto target = [&](const std::vector<Key>& includes) -> Result<Segment*> {
        for (Key key : includes)
            for (const Segment* s = Db().FindSegment(key); s; s = s->Parent())
                if (s == &top || pictures.count(s->GetKey()))
                    return Error("an include of " + s->Path() + ", which the scene replaces");
        return &into;
    };
    return Within(scenedb::ReadMetafileText(Db(), text, target),
                  std::string("the ") + part + " section");
}

Result<void> CheckParts(const SavedScene& scene, const Staging& staging,
                        const std::set<Key>& pictures) {
    // Works on the staged parts after all sections are read and before LoadModels and Build follow
    // the saved paths; both dereference what SegmentAt returns and count on these checks.
    Segment& picture = staging.Part("picture");
    // View objects are made again from their recorded calls, so a saved copy of what they drew
    // would stand beside the new one.
    for (const auto& child : picture.Subsegments())
        if (IsViewObjectSegment(picture, *child))
            return Error("the picture section holds the view objects' segment " +
                         Quoted(child->Name()));
    // These children end up directly under the database root, where the views' pictures stay and
    // the staging segment still stands at that moment. A child with the name of either would
    // collide with it.
    for (const auto& child : staging.Part("root").Subsegments()) {
        const Segment* existing = Db().Root().FindChild(child->Name());
        if (scenedb::LowerCase(child->Name()) == scenedb::LowerCase(staging.Name()) ||
            (existing && pictures.count(existing->GetKey())))
            return Error("the root section holds a segment of the name of a view " +
                         Quoted(child->Name()));
    }
    for (std::size_t i = 0; i < scene.entities.size(); ++i)
        if (!SegmentAt(picture, scene.entities[i].segment))
            return Error("model.entities[" + std::to_string(i) +
                         "] names no segment of the picture");
    for (const SavedModel& model : scene.models)
        if (!SegmentAt(picture, model.segment))
            return Error("the model file " + Quoted(model.path) + " has no segment in the picture");
    return {};
}

view::UpAxis UpOf(const std::string& up) {
    // Any text other than "y" or "z", the empty one included, leaves the choice to the file.
    return up == "y" ? view::UpAxis::Y : up == "z" ? view::UpAxis::Z : view::UpAxis::FromFile;
}

// Each segment of from's tree gives its items to the segment of the same place in into's.
Result<void> GiveGeometry(Segment& from, Segment& into, const std::string& file) {
    // Only items move; the attributes the picture section gave the target stay as they are. A
    // child in the source without a namesake in the target is an error, while extra children in
    // the target are simply left alone. A failure may come after some items have moved, which does
    // no harm as both trees are staged.
    Db().MoveItems(from, into);
    for (const auto& child : from.Subsegments()) {
        Segment* target = into.FindChild(child->Name());
        if (!target)
            return Error("the model file " + Quoted(file) + " has parts the scene does not know");
        TRY(GiveGeometry(*child, *target, file));
    }
    return {};
}

// Each model file, read again and found unchanged, gives its geometry to its segment in the
// picture being built.
Result<std::vector<view::ModelSource>> LoadModels(const SavedScene& scene, const fs::path& folder,
                                                  const Staging& staging,
                                                  const model::ImportLimits& limits) {
    std::vector<view::ModelSource> sources;
    int index = 0;
    for (const SavedModel& saved : scene.models) {
        // The saved path is taken from the scene file's folder: "../parts/a.stl" beside a scene in
        // /work/scenes becomes /work/parts/a.stl.
        const fs::path file = (folder / fs::path(saved.path)).lexically_normal();
        const std::string name = Quoted(saved.path);
        // With an error code exists does not throw, so a path that cannot be examined is reported
        // as missing.
        std::error_code error;
        if (!fs::exists(file, error))
            return Error("the model file " + name + " it needs is missing (looked for " +
                         Quoted(file.string()) + ")");
        // Compared before the import, because the geometry is matched to the saved segments by
        // name and a changed file could give other parts.
        const std::string digest = TRY(Within(FileDigest(file.string()), "the model file " + name));
        if (digest != saved.digest)
            return Error("the model file " + name + " changed since the scene was saved");
        // The saved crease angle is used, not a current setting, so that meshes are cut into the
        // same faces as when the scene was saved.
        Result<model::ModelData> imported =
            model::ImportModel(file.string(), limits, saved.creaseAngle);
        if (!imported)
            return Error("the model file " + name + ": " + imported.GetError().Reason());
        model::ModelData data = std::move(imported).Value();
        // Each model gets a scratch segment of its own, "model 1", "model 2" and so on, so that
        // equal names inside two files do not meet.
        const Segment& scratch =
            Db().AddSegment(staging.Part("models"), "model " + std::to_string(++index));
        // The scratch segment is open only around the build. It is closed before the result is
        // looked at, so that a failed build does not leave it open.
        HC_Open_Segment_By_Key(scratch.GetKey());
        view::BuildOptions build;
        // Number and load are the saved ones, not new ones, so that the built segments can match
        // the names in the picture section.
        build.number = saved.number;
        build.load = saved.load;
        build.zUp = view::ZUp(file.string(), data.up, UpOf(saved.up));
        build.pointSize = saved.pointSize;
        Result<view::BuiltModel> built =
            view::BuildLoadedModel(data, file.filename().string(), build, {});
        HC_Close_Segment();
        if (!built)
            return std::move(built).GetError().Within("the model file " + name);
        const Key segment = built->segment;
        // Not null: CheckParts has already followed this path in the picture, and moving geometry
        // adds or removes no segments there.
        Segment* target = SegmentAt(staging.Part("picture"), saved.segment);
        TRY(GiveGeometry(*Db().FindSegment(segment), *target, saved.path));
        // The source points to the segment in the picture, not to the scratch one, which is
        // deleted with the staging. The two zeros are placeholders for size and modified, passed
        // to FileStamp on the next line.
        view::ModelSource source{
            file.string(), UpOf(saved.up), saved.number, saved.load, target->GetKey(), 0, 0};
        view::FileStamp(source.file, source.size, source.modified);
        sources.push_back(std::move(source));
    }
    return sources;
}

// Gives one item per saved note, in saved order. The list owns the items until Build hands it to
// the note holder.
std::vector<std::unique_ptr<DorvCore::TextItem3D>> NotesOf(const SavedScene& scene) {
    std::vector<std::unique_ptr<DorvCore::TextItem3D>> notes;
    const auto colour = [](const std::array<std::uint8_t, 4>& c) {
        return DorvCore::RGBAColor(c[0], c[1], c[2], c[3]);
    };
    for (const SavedNote& n : scene.notes)
        notes.push_back(std::make_unique<DorvCore::TextItem3D>(
            n.name, n.shown, n.text, n.position[0], n.position[1], n.position[2],
            static_cast<DorvCore::TextDirection>(n.textDirection),
            static_cast<DorvCore::TextDirection>(n.upDirection), n.framed, n.pointerLine,
            n.pointTo[0], n.pointTo[1], n.pointTo[2], n.font, colour(n.textColor),
            colour(n.frameColor)));
    return notes;
}

} // namespace

// The calls of a saved scene run again only as the host knows them: the note style's for the
// style, an overlay's own for that overlay, each one a call the module would take. A file they
// read is one the scene holds, written out beside the session, or none.
Result<PluginState> Document::CheckCalls(SavedScene& scene, const fs::path& files) {
    // Shared by all calls of the scene: the id of an embedded file and the path it was written to,
    // so that a file named by several calls is written once.
    std::map<int, std::string> written;
    // object: the view object the call must be one of, empty for the note style's.
    const auto bind = [&](CallRecord& call, const std::string& where,
                          const std::string& object) -> Result<void> {
        // Without a module lookup, or when it knows no such module, the scene is refused; a call
        // is never skipped.
        const VELCommandsNamespace::VELStrongModule* module =
            m_modules ? m_modules(call.module) : nullptr;
        if (!module)
            return Error(where + " needs the module " + call.module +
                         ", which no plug-in loaded gives");
        const VELCommandsNamespace::VELStrongModule::Entry* entry = module->Find(call.command);
        if (!entry || entry->isConstructor)
            return Error(where + " calls " + call.module + "." + call.command +
                         ", which the module does not have");
        // The names come from an instance of the command. If the factory gives none, the list
        // stays empty and only named arguments can be matched to inputs.
        std::vector<std::string> positional;
        if (std::shared_ptr<VELCommandsNamespace::CommandBase> command = entry->factory())
            positional = command->GetReflectionInfo().GetPositionalNames();
        // Has to come before MeaningOf and ReplaceFile, since a parsed call has its inputs
        // unfilled and ReplaceFile looks them up by name.
        FillInputs(call, positional);
        const CallMeaning meaning = MeaningOf(call);
        // With no object given only a note style call passes. Otherwise the call must be one of a
        // view object and of this very one, so calls listed under one overlay cannot change
        // another.
        if (object.empty()
                ? meaning.kind != CallKind::NoteStyle
                : meaning.kind != CallKind::ViewObject || !SameObjectName(meaning.object, object))
            return Error(where + (object.empty() ? " are not calls of the note style"
                                                 : " are not calls of that view object"));
        // Paths are replaced before CheckCall, so that the arguments checked are the ones that
        // will run.
        for (const std::string& input : meaning.files)
            TRY(Within(ReplaceFile(call, input, scene, files, written), where));
        try {
            // CheckCall reports by throwing; the catch turns that into an error Result like all
            // the others here.
            framework::CheckCall(*module, call.command, call.Arguments());
        } catch (const std::exception& error) {
            return Error(where + ": " + error.what());
        }
        return {};
    };
    PluginState state;
    for (CallRecord& call : scene.style) {
        // bind changes the call in place, so the copy for the state is taken only after it
        // succeeds.
        TRY(bind(call, "the style's calls", ""));
        state.style.push_back(call);
    }
    for (SavedObject& object : scene.objects) {
        ObjectState built{object.name, {}, object.listens, nullptr};
        for (CallRecord& call : object.calls) {
            TRY(bind(call, "the calls of " + Quoted(object.name), object.name));
            built.calls.push_back(call);
        }
        // The calls are all there is to make the object from, so an empty list cannot be rebuilt.
        if (built.calls.empty())
            return Error("the view object " + Quoted(object.name) + " has no calls");
        std::vector<Line> lines;
        // Only the text of a line is saved, so each comes back as an information message whatever
        // kind it had before.
        for (const std::wstring& text : object.lines)
            lines.push_back({text, DorvCore::MessageInfo});
        built.lines = ChainOf(lines);
        state.objects.push_back(std::move(built));
    }
    return state;
}

Result<void> Document::ReplaceFile(CallRecord& call, const std::string& input,
                                   const SavedScene& scene, const fs::path& files,
                                   std::map<int, std::string>& written) {
    const WeakValue* value = call.Input(input);
    // An input that is absent, not a string or empty names no file and stays as it is.
    if (!value || !value->IsString() || value->AsString().empty())
        return {};
    const std::string path = DorvCore::Utils::WstringToString(value->AsString());
    // Stays empty when no embedded file has this path; the input is then blanked and does not keep
    // the recorded path.
    std::string replacement;
    for (const SavedFile& file : scene.files) {
        if (file.path != path)
            continue;
        if (!written.count(file.id)) {
            fs::create_directories(files);
            std::string base = fs::path(path).filename().string();
            // Slashes, null characters and control characters become underscores, so that the name
            // stays a single plain path component.
            for (char& c : base)
                if (c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
                    c = '_';
            // The id in front keeps files of equal name apart: "logo.png" with ids 1 and 2 becomes
            // "1-logo.png" and "2-logo.png".
            const fs::path target = files / (std::to_string(file.id) + "-" + base);
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
            // Flushing brings out buffered write errors before the path is noted as written. A
            // stream that failed to open ends here too.
            if (!out.flush())
                return Error("cannot write " + Quoted(target.string()));
            written[file.id] = target.string();
        }
        replacement = written[file.id];
        break;
    }
    // Files are named arguments of the overlays' commands, never positional ones.
    const WeakValue given = WeakValue::FromString(DorvCore::Utils::StringToWstring(replacement));
    // The value stands both among the named arguments and among the filled inputs; both are
    // changed so that they agree.
    for (auto* pairs : {&call.named, &call.inputs})
        for (auto& [name, at] : *pairs)
            if (name == input)
                at = given;
    return {};
}

Result<void> Document::Open(const std::string& path) {
    // Made absolute so that the recorded Host.open call finds the file from any working directory,
    // and so that parent_path gives the folder the model paths start from.
    const fs::path file = fs::absolute(path).lexically_normal();
    const std::string text =
        TRY(Within(ReadRegularFile(file.string(), kMaxSceneFile), Quoted(path)));
    SavedScene scene = TRY(Within(ParseSceneFile(text), Quoted(path)));

    // What ran of a step so far is a step of its own: the scene opened starts a new history.
    const bool inStep = m_depth > 0;
    if (inStep)
        CloseStep();
    Result<void> opened = Within(Build(scene, file), Quoted(path));
    // The history is cleared only after a successful build, and the open is recorded after the
    // clearing, so that it is the first entry. A failed open keeps the earlier history.
    if (opened) {
        ClearHistory();
        Record("Host.open(" + ScriptString(DorvCore::Utils::StringToWstring(file.string())) + ");");
    }
    // Reopened after failure as well as success, so that the step the caller is in can still be
    // closed as usual.
    if (inStep)
        OpenStep();
    return opened;
}

Result<void> Document::Build(SavedScene& scene, const fs::path& file) {
    // One temporary folder serves all opens of this document. mkdtemp replaces the six X in the
    // buffer it is given, which is why pattern is a modifiable string.
    if (m_fileFolder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "plugin-host-files-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return Error("cannot make a folder for the scene's files");
        m_fileFolder = pattern;
    }
    // The number goes up before anything else can fail, so each open writes to its own folder,
    // "1", then "2", and does not overwrite files that the current overlays may still read.
    const fs::path files = m_fileFolder / std::to_string(++m_opened);
    // Also rewrites the file inputs inside the scene's calls. It comes before the staging, so a
    // refused call costs no database work.
    const PluginState plugin = TRY(CheckCalls(scene, files));

    Staging staging;
    // Taken once and used both to refuse sections and, further down, to spare the views' pictures
    // when old top segments are deleted.
    const std::set<Key> pictures = PictureKeys(m_session);
    TRY(ReadSection(scene.picture, staging, "picture", pictures));
    TRY(ReadSection(scene.root, staging, "root", pictures));
    TRY(ReadSection(scene.library, staging, "library", pictures));
    TRY(CheckParts(scene, staging, pictures));
    std::vector<view::ModelSource> sources =
        TRY(LoadModels(scene, file.parent_path(), staging, m_options.importLimits));
    Segment& picture = staging.Part("picture");
    view::ModelState model;
    // Both levels are optional; if either is missing, modelSegment keeps its default.
    if (const Segment* lights = picture.FindChild("dorvlights"))
        if (const Segment* segment = lights->FindChild("model"))
            model.modelSegment = segment->GetKey();
    // The dereference relies on CheckParts, which refused any entity whose path leads nowhere.
    for (const SavedEntity& entity : scene.entities)
        model.entities.push_back(
            {entity.name, entity.renderId, SegmentAt(picture, entity.segment)->GetKey()});
    if (scene.bounds) {
        // Adding the low and the high corner as points makes the box span both.
        const auto& b = *scene.bounds;
        model.bounds.Add(b[0], b[1], b[2]);
        model.bounds.Add(b[3], b[4], b[5]);
    }
    model.home = scene.home;
    model.edges = scene.edges;
    model.nextModel = scene.nextModel;
    model.loads = scene.loads;
    model.sources = std::move(sources);

    // Everything is read and checked: the session takes it, and nothing fails from here on.
    m_syncing = true;
    // The note holder is kept, since it is given the saved notes below; the other objects go
    // before the picture they drew in is replaced.
    for (const std::string& name : m_view.Objects().Names())
        if (name != textnote::TextNoteHolder::kName)
            m_view.Objects().Remove(name);
    Segment* view = Db().FindSegment(m_view.GetPictureKey());
    Db().TakeContents(*view, picture);
    // Keys are collected first, because deleting changes the child list being walked. The pictures
    // are spared, as is the staging segment, which still holds the parts to be moved.
    std::vector<Key> old;
    for (const auto& child : Db().Root().Subsegments())
        if (!pictures.count(child->GetKey()) && child.get() != &staging.Top())
            old.push_back(child->GetKey());
    for (Key key : old)
        Db().Delete(key);
    Segment& root = staging.Part("root");
    // The root itself cannot be swapped, so its items, attributes and textures are replaced one by
    // one. This follows the deletion of the old top segments, so the children moved in next do not
    // meet old ones of the same name.
    Db().RemoveItems(Db().Root(), [](const scenedb::Item&) { return true; });
    Db().Root().attributes = std::move(root.attributes);
    Db().Root().textures = std::move(root.textures);
    Db().MoveItems(root, Db().Root());
    // Moving a child takes it out of the list being walked, so the pointers are gathered before
    // the first move.
    std::vector<Segment*> children;
    for (const auto& child : root.Subsegments())
        children.push_back(child.get());
    for (Segment* child : children)
        Db().MoveSegment(*child, Db().Root());
    Db().TakeContents(Db().IncludeLibrary(), staging.Part("library"));

    // Comes after the contents are in the view's picture, as the state holds keys of segments in
    // it.
    m_view.RestoreModelState(std::move(model));
    m_view.PictureReplaced();
    if (textnote::TextNoteHolder* holder = Holder())
        holder->ReplaceAll(NotesOf(scene), scene.notesShown);
    // The state to start from has no objects, since they were removed above, but keeps the style
    // still in force, so Rebuild goes from what is really there.
    PluginState none;
    none.style = m_plugin->style;
    Rebuild(none, plugin);
    m_plugin = std::make_shared<PluginState>(plugin);
    // The saved drawing order can be applied only once Rebuild has made the objects it names.
    Reorder(scene.viewObjects);
    RefreshView();
    m_syncing = false;
    return {};
}

} // namespace dorv::session
