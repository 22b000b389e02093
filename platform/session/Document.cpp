/*
 * Keeps a history of steps for a running session and writes what was done as a script. While a
 * step is open, the scene database records into it and the observer callbacks add the model, notes
 * and visibility of before, plus script lines. Closing it keeps it for undo only if something
 * changed. Undo and redo swap the step's contents with the live ones, so the same step then serves
 * the other direction, and the plug-in's objects are built again by running their calls. During
 * that work m_syncing makes the callbacks ignore what they see.
 */
#include "platform/session/Document.h"

#include "platform/session/DocumentState.h"

#include "host/core/IOutputListener.h"
#include "platform/core/HostMenu.h"
#include "platform/core/HostSession.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/ReplaceFileContents.h"
#include "platform/view/HostView3D.h"

#include <cmath>
#include <cstdio>
#include <system_error>

namespace dorv::session {

namespace {

scenedb::Database& Db() {
    return scenedb::Database::Instance();
}

} // namespace

// Counts from zero, so it can run again after Apply has swapped other contents into the step.
// m_held is right only if the old count is subtracted before the swap and the new one added after.
void Document::StepData::Count() {
    bytes = sizeof(StepData) + scene.Bytes() + script.size();
    if (model)
        for (const view::Entity& entity : model->entities)
            bytes += sizeof(view::Entity) + entity.name.size() +
                     entity.renderId.size() * sizeof(std::uint64_t);
    for (const NoteChange& change : notes)
        bytes += sizeof(NoteChange) +
                 (change.other ? sizeof(DorvCore::TextItem3D) +
                                     (change.other->text.size() + change.other->name.size() +
                                      change.other->font.size()) *
                                         sizeof(wchar_t)
                               : 0);
}

Document::Document(DorvCore::HostSession& session, view::HostView3D& view, DorvCore::HostMenu* menu,
                   ModuleLookup modules, DocumentOptions options)
    : m_session(session), m_view(view), m_menu(menu), m_modules(std::move(modules)),
      m_options(std::move(options)), m_plugin(std::make_shared<PluginState>()) {
    // From here the callbacks can arrive. The destructor takes each observer away again, as they
    // all lead to this object.
    framework::SetCallObserver(this);
    m_session.Output().SetObserver(this);
    m_view.SetViewObserver(this);
    if (textnote::TextNoteHolder* holder = Holder())
        holder->SetObserver(this);
    if (m_menu)
        m_menu->SetInvokeObserver(
            [this](const std::wstring& label, bool starting) { MenuInvoked(label, starting); });
}

Document::~Document() {
    // The database records into m_open->scene, which dies with this object, so a step still open
    // must stop recording first.
    if (m_depth > 0)
        Db().StopRecording();
    if (m_menu)
        m_menu->SetInvokeObserver(nullptr);
    if (textnote::TextNoteHolder* holder = Holder())
        holder->SetObserver(nullptr);
    m_view.SetViewObserver(nullptr);
    m_session.Output().SetObserver(nullptr);
    framework::SetCallObserver(nullptr);
    if (!m_fileFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_fileFolder, ignored);
    }
}

// Looked up at each use and null when the view has no such object, so callers test it.
textnote::TextNoteHolder* Document::Holder() const {
    return dynamic_cast<textnote::TextNoteHolder*>(
        m_view.Objects().FindViewObject(textnote::TextNoteHolder::kName));
}

// Copy on write: the steps' before and after states share m_plugin, so a change goes to a fresh
// copy while they hold it. OpenStep stores the state in before, so the first change inside a step
// copies it and before stays as it was. Change the live state only through here.
PluginState& Document::Plugin() {
    if (m_plugin.use_count() > 1)
        m_plugin = std::make_shared<PluginState>(*m_plugin);
    return *m_plugin;
}

bool Document::RecordsSegment(const scenedb::Segment& segment) const {
    // What the view draws again from its own state is not the scene's to take back.
    return !m_view.DrawsItself(segment) && !m_view.AimsLights(segment);
}

// Steps

void Document::BeginStep() {
    if (m_depth++ > 0)
        return;
    // Must come before OpenStep: messages printed since the last step are first stored in the
    // neighbouring steps' states.
    LeaveState();
    OpenStep();
}

void Document::OpenStep() {
    m_open = std::make_unique<StepData>();
    m_open->before = Current();
    Db().StartRecording(
        m_open->scene, [this](const scenedb::Segment& segment) { return RecordsSegment(segment); });
}

// Steps nest by count: with depth 2 the inner end only brings it to 1, and the outer one closes
// the step. An end without a begin is ignored.
void Document::EndStep() {
    if (m_depth == 0 || --m_depth > 0)
        return;
    CloseStep();
}

void Document::CloseStep() {
    Db().StopRecording();
    // With m_open null, Record below writes to the last step done or to the committed script
    // instead of this one.
    std::unique_ptr<StepData> step = std::move(m_open);
    if (!step)
        return;
    step->after = Current();
    // A step without changes leaves the redo steps in place; only its script lines are kept.
    if (!Changed(*step)) {
        // Nothing to take back: what it recorded belongs to the state it leaves as it was.
        std::string script = std::move(step->script);
        step.reset();
        Record(script);
        return;
    }
    step->Count();
    // A real change makes the undone steps unreachable, so their bytes leave the total before they
    // are dropped.
    for (const auto& undone : m_redo)
        m_held -= undone->bytes;
    m_redo.clear();
    m_held += step->bytes;
    m_undo.push_back(std::move(step));
    Limit();
    WriteRecording();
}

bool Document::Changed(const StepData& step) const {
    if (!step.scene.Empty() || step.model || !step.notes.empty() || step.shown)
        return true;
    const PluginState& before = *step.before.plugin;
    const PluginState& after = *step.after.plugin;
    // Objects are compared by position, so a differing count must end the test before the loop
    // indexes both lists.
    if (!SameStyle(before.style, after.style) || before.objects.size() != after.objects.size())
        return true;
    for (std::size_t i = 0; i < before.objects.size(); ++i)
        if (!SameObject(before.objects[i], after.objects[i], false))
            return true;
    return false;
}

Document::State Document::Current() {
    // Comes first because it may replace m_plugin with a copy; the state returned must share the
    // updated one.
    SyncLines();
    return {m_plugin, ViewObjectOrder()};
}

void Document::LeaveState() {
    // The state now is the one after the last step done and before the next to redo: both
    // keep it as it is when it is left (messages printed since belong to it).
    const State now = Current();
    if (!m_undo.empty())
        m_undo.back()->after = now;
    if (!m_redo.empty())
        m_redo.back()->before = now;
}

// m_listeners holds the live lines of each listener; the plug-in state gets them only here, when a
// state is about to be kept.
void Document::SyncLines() {
    for (const auto& [listener, entry] : m_listeners) {
        const auto& [name, lines] = entry;
        const ObjectState* object = m_plugin->Find(name);
        const bool listens = m_session.Output().HasListener(listener);
        // Compared before Plugin() is called, so that an unchanged state is not copied for
        // nothing.
        if (object && (object->listens != listens || object->lines != lines)) {
            // Found again, because Plugin() may have made a copy and object would still point into
            // the shared state.
            ObjectState* live = Plugin().Find(name);
            live->listens = listens;
            live->lines = lines;
        }
    }
}

std::size_t Document::HeldBytes() const {
    return m_held;
}

// Drops the oldest undo steps first, by count and then by memory. Only when none are left do redo
// steps go, from the front, which is the furthest from the present. A single step larger than
// maxBytes is therefore dropped at once and cannot be undone.
void Document::Limit() {
    const auto dropOldest = [this] {
        // The step stays done, so its script moves to the committed text and the recording still
        // has it. With maxSteps 100, the 101st step sends the first one's script there.
        m_committed += m_undo.front()->script;
        m_held -= m_undo.front()->bytes;
        m_undo.pop_front();
    };
    while (m_undo.size() > m_options.maxSteps)
        dropOldest();
    while (!m_undo.empty() && m_held > m_options.maxBytes)
        dropOldest();
    while (!m_redo.empty() && m_held > m_options.maxBytes) {
        m_held -= m_redo.front()->bytes;
        m_redo.pop_front();
    }
}

// Steps done keep their script in the committed text; undone ones vanish with theirs, as their
// effect is not in the session.
void Document::ClearHistory() {
    for (const auto& step : m_undo)
        m_committed += step->script;
    m_undo.clear();
    m_redo.clear();
    m_held = 0;
}

Result<void> Document::Undo() {
    return Move(true);
}

Result<void> Document::Redo() {
    return Move(false);
}

Result<void> Document::Move(bool undoing) {
    // Inside a step, what it did so far is a step of its own, and the rest another.
    const bool inStep = m_depth > 0;
    // If the open step changed something, it becomes the newest undo step and clears m_redo: an
    // undo then takes back just that part, and a redo finds nothing. m_depth stays, so OpenStep
    // below must give the outer EndStep a step to close.
    if (inStep)
        CloseStep();
    auto& from = undoing ? m_undo : m_redo;
    auto& to = undoing ? m_redo : m_undo;
    Result<void> result;
    if (from.empty()) {
        result = Error(undoing ? "nothing to undo" : "nothing to redo");
    } else {
        // Must run before the step is taken out: Rebuild compares against the step's state on this
        // side, which has to be the state as it is now.
        LeaveState();
        std::unique_ptr<StepData> step = std::move(from.back());
        from.pop_back();
        m_held -= step->bytes;
        Apply(*step, undoing);
        step->Count();
        m_held += step->bytes;
        to.push_back(std::move(step));
        Limit();
        WriteRecording();
    }
    if (inStep)
        OpenStep();
    return result;
}

// Expects the step's near side to match the live state, which LeaveState ensures. Each part taken
// from the step is replaced by what was live, ready for the opposite move.
void Document::Apply(StepData& step, bool undoing) {
    m_syncing = true;
    if (undoing)
        step.scene.Undo(Db());
    else
        step.scene.Redo(Db());
    if (step.model) {
        view::ModelState now = m_view.GetModelState();
        m_view.RestoreModelState(std::move(*step.model));
        step.model = std::move(now);
    }
    if (textnote::TextNoteHolder* holder = Holder()) {
        // A note that existed is swapped with the live one. A note the step added is taken out and
        // kept on undo, and put back on redo.
        const auto apply = [holder](NoteChange& change, bool undo) {
            if (change.existed)
                change.other = holder->PutNote(std::move(change.other));
            else if (undo)
                change.other = holder->TakeNote(change.name);
            else
                holder->PutNote(std::move(change.other));
        };
        // Undo runs backwards because one note can change twice. If a step adds a note with text A
        // and then replaces it with B, undo puts A back and keeps B, then removes the note and
        // keeps A. Redo goes forward: A, then B.
        if (undoing)
            for (auto it = step.notes.rbegin(); it != step.notes.rend(); ++it)
                apply(*it, true);
        else
            for (NoteChange& change : step.notes)
                apply(change, false);
        if (step.shown) {
            const bool now = holder->IsShown();
            holder->SetVisible(*step.shown);
            step.shown = now;
        }
    }
    const State& source = undoing ? step.after : step.before;
    const State& target = undoing ? step.before : step.after;
    Rebuild(*source.plugin, *target.plugin);
    // The cast is harmless to the kept state: the step still shares it, so Plugin() copies before
    // the next change.
    m_plugin = std::const_pointer_cast<PluginState>(target.plugin);
    // Follows Rebuild, since the objects to be ordered have to exist.
    Reorder(target.order);
    RefreshView();
    m_syncing = false;
}

// The plug-in's state, built again

Result<void> Document::RunCall(const CallRecord& call) {
    const VELCommandsNamespace::VELStrongModule* module =
        m_modules ? m_modules(call.module) : nullptr;
    if (!module)
        return Error("no plug-in gives the module " + call.module);
    try {
        framework::CallCommand(*module, call.command, call.Arguments());
    } catch (const std::exception& error) {
        return Error(error.what());
    }
    return {};
}

void Document::Rebuild(const PluginState& from, const PluginState& to) {
    // The style is reset by the initial call and then made again from the target's calls in order.
    // When the target has none, the module name comes from the old calls and the reset alone is
    // enough.
    if (!SameStyle(from.style, to.style)) {
        const std::vector<CallRecord>& any = to.style.empty() ? from.style : to.style;
        if (!any.empty()) {
            (void)RunCall(InitialStyleCall(any.front().module));
            for (const CallRecord& call : to.style)
                (void)RunCall(call);
        }
    }
    for (const ObjectState& object : from.objects)
        if (!to.Find(object.name))
            m_view.Objects().Remove(object.name);
    for (const ObjectState& object : to.objects) {
        const ObjectState* now = from.Find(object.name);
        if (now && SameObject(*now, object))
            continue;
        // Only the printed lines differ and both states listen, so refilling the listener is
        // enough and the object stays.
        if (now && SameObject(*now, object, false) && now->listens && object.listens) {
            FeedLines(object.name, object.lines);
            continue;
        }
        m_view.Objects().Remove(object.name);
        BuildObject(object);
    }
}

void Document::BuildObject(const ObjectState& object) {
    // Tells ListenerAdded which object owns a listener registered by these calls. FeedLines then
    // finds it by that name, so the lines can only follow the calls.
    m_buildObject = object.name;
    for (const CallRecord& call : object.calls)
        (void)RunCall(call);
    m_buildObject.clear();
    if (object.listens)
        FeedLines(object.name, object.lines);
}

void Document::FeedLines(const std::string& object, const LineChain& lines) {
    for (auto& [listener, entry] : m_listeners) {
        if (!SameObjectName(entry.first, object) || !m_session.Output().HasListener(listener))
            continue;
        // The listener is called directly, not through the output window, so other listeners and
        // the recording do not get the old lines again.
        listener->OnClear();
        for (const Line& line : LinesOf(lines))
            listener->OnOutput(line.text, line.type);
        entry.second = lines;
    }
}

// Reads the order from the child segments under ViewObjects; the list is empty when the picture or
// that segment is absent.
std::vector<std::string> Document::ViewObjectOrder() const {
    std::vector<std::string> names;
    if (const scenedb::Segment* picture = Db().FindSegment(m_view.GetPictureKey()))
        if (const scenedb::Segment* objects = picture->FindChild("ViewObjects"))
            for (const auto& child : objects->Subsegments())
                names.push_back(child->Name());
    return names;
}

void Document::Reorder(const std::vector<std::string>& order) {
    m_view.Objects().Reorder(order);
    scenedb::Segment* picture = Db().FindSegment(m_view.GetPictureKey());
    scenedb::Segment* objects = picture ? picture->FindChild("ViewObjects") : nullptr;
    if (!objects)
        return;
    // Each object goes to the front in turn, so the last name ends foremost. For the order A, B,
    // C, bringing A, then B, then C forward leaves them as A, B, C.
    for (const std::string& name : order)
        if (scenedb::Segment* child = objects->FindChild(name))
            objects->BringToFront(*child);
}

void Document::RefreshView() {
    int width = 0, height = 0;
    m_view.GetWindowSize(width, height);
    // The camera keeps the view's aspect, when the state it came back from had another (the
    // view was resized since).
    const scenedb::Segment* picture = Db().FindSegment(m_view.GetPictureKey());
    // The conditional yields a temporary copy that this reference keeps alive, so Resize may
    // change the picture's camera meanwhile.
    const auto& camera = picture ? picture->attributes.camera : std::nullopt;
    // A 4 by 3 field gives 1.333 and a 1600 by 900 window 1.778, so the view is resized;
    // differences up to 1e-5 pass as rounding. The tests for positive heights guard the divisions.
    if (camera && camera->fieldHeight > 0 && height > 0 &&
        std::fabs(camera->fieldWidth / camera->fieldHeight - double(width) / height) > 1e-5) {
        // The view's own size: always valid.
        (void)m_view.Resize(width, height);
    }
    m_view.Refresh();
}

// What the host sees

void Document::CallStarting(const framework::ObservedCall& call) {
    if (m_syncing)
        return;
    BeginEvent();
    // Only the outermost event sets the name, so a call made inside another cannot take over the
    // listeners of the first.
    if (m_events == 1) {
        const CallMeaning meaning = MeaningOf(CallRecord::From(call));
        m_callObject = meaning.kind == CallKind::ViewObject ? meaning.object : std::string();
    }
}

void Document::CallEnded(const framework::ObservedCall& call, bool completed) {
    if (m_syncing)
        return;
    std::string script;
    // A call that failed is neither folded into the state nor recorded, but its event still has to
    // end to keep the count balanced.
    if (completed) {
        const CallRecord record = CallRecord::From(call);
        const CallMeaning meaning = MeaningOf(record);
        if (meaning.kind == CallKind::NoteStyle)
            Fold(Plugin(), record, true);
        else if (meaning.kind == CallKind::ViewObject)
            Fold(Plugin(), record, m_view.Objects().FindViewObject(meaning.object) != nullptr);
        script = CallScript(record);
    }
    // Tested before EndEvent lowers the count, so 1 still means the outermost.
    if (m_events == 1)
        m_callObject.clear();
    EndEvent(script, completed);
}

void Document::MenuInvoked(const std::wstring& label, bool starting) {
    if (m_syncing)
        return;
    // The observer runs before and after the item. Calls made in between are nested events, so the
    // recording gets the menu line alone.
    if (starting)
        BeginEvent();
    else
        EndEvent("Host.menu(" + ScriptString(label) + ");", true);
}

void Document::BeginEvent() {
    if (m_events++ == 0 && m_depth == 0) {
        // A call or an event outside any step (a host that drives commands itself) is one.
        m_implicit = 1;
        BeginStep();
    }
}

void Document::EndEvent(const std::string& script, bool completed) {
    if (m_events == 0)
        return;
    if (--m_events > 0)
        return;
    // Recorded before EndStep, while m_open still takes the line; afterwards it would land after
    // the step was closed and written.
    if (completed && !script.empty())
        Record(script);
    if (m_implicit) {
        m_implicit = 0;
        EndStep();
    }
}

void Document::Printed(const std::wstring& text, DorvCore::MessageType type) {
    if (m_syncing)
        return;
    // Each registered listener gets a new chain value, while kept states hold the one they had.
    for (auto& [listener, entry] : m_listeners)
        if (m_session.Output().HasListener(listener))
            entry.second = Append(entry.second, text, type);
    // Inside an event the recorded call prints the text itself when replayed, so a line of its own
    // would print it twice.
    if (m_events == 0)
        Record("print(" + ScriptString(text) + ");");
}

void Document::Cleared() {
    if (m_syncing)
        return;
    for (auto& [listener, entry] : m_listeners)
        if (m_session.Output().HasListener(listener))
            entry.second = nullptr;
    if (m_events == 0)
        Record("Host.clearOutput();");
}

void Document::ListenerAdded(DorvCore::IOutputListener* listener) {
    const std::string& object = m_syncing ? m_buildObject : m_callObject;
    // Registered outside a known object's call: an address already known starts with no lines, an
    // unknown one is not tracked.
    if (object.empty()) {
        if (auto it = m_listeners.find(listener); it != m_listeners.end())
            it->second.second = nullptr;
        return;
    }
    // An object has one listener: one that went with an object built again (unregistered
    // before, so its going was not seen) is forgotten, and its address may come back.
    std::erase_if(m_listeners, [&](const auto& entry) {
        return entry.first != listener && SameObjectName(entry.second.first, object);
    });
    m_listeners[listener] = {object, nullptr};
}

// Outside a rebuild the entry stays, only emptied, because SyncLines needs it to note that the
// object no longer listens.
void Document::ListenerRemoved(DorvCore::IOutputListener* listener) {
    auto it = m_listeners.find(listener);
    if (it == m_listeners.end())
        return;
    // While state is built again, a listener goes with its object.
    if (m_syncing)
        m_listeners.erase(it);
    else
        it->second.second = nullptr;
}

void Document::ModelChanging(const view::ModelState& before) {
    // The first model state seen in a step is the one to return to; later changes must not
    // overwrite it.
    if (!m_syncing && m_open && !m_open->model)
        m_open->model = before;
}

void Document::NoteReplaced(const std::wstring& name,
                            std::unique_ptr<DorvCore::TextItem3D> previous) {
    if (m_syncing || !m_open)
        return;
    // Taken before the move below empties previous; Apply uses it to tell a replaced note from an
    // added one.
    const bool existed = previous != nullptr;
    m_open->notes.push_back({name, std::move(previous), existed});
}

void Document::ShownChanging(bool before) {
    if (!m_syncing && m_open && !m_open->shown)
        m_open->shown = before;
}

void Document::CameraChanged(const scenedb::Camera& camera) {
    // A camera put in place by a step is recorded as the camera it is, so that a recording
    // gives it exactly (whatever the model it was fitted to); inside an event, the event is.
    if (!m_syncing && m_open && m_events == 0)
        Record(CameraScript(camera));
}

void Document::CameraMoved(const std::optional<scenedb::Camera>& before) {
    scenedb::Segment* picture = Db().FindSegment(m_view.GetPictureKey());
    // A drag that ended where it began makes no step.
    if (!picture || picture->attributes.camera == before)
        return;
    Step step(*this);
    // The step starts from the camera of before the drag, and ends with the one it left.
    const std::optional<scenedb::Camera> after = picture->attributes.camera;
    // The old camera is back in place only while the segment is touched, so that the step's scene
    // record starts from it. Touching after the new camera is set would lose the one to return to.
    picture->attributes.camera = before;
    Db().Touch(*picture);
    picture->attributes.camera = after;
    if (after)
        Record(CameraScript(*after));
}

// Recording

void Document::Record(const std::string& line) {
    if (line.empty())
        return;
    // Outside a step, a line joins the last step done, so undoing that step takes the line out of
    // the recording too. With no such step it is committed for good.
    std::string& script = m_open            ? m_open->script
                          : !m_undo.empty() ? m_undo.back()->script
                                            : m_committed;
    script += line;
    if (script.back() != '\n')
        script += '\n';
    // Lines of an open step wait for CloseStep, which writes the file once.
    if (!m_open)
        WriteRecording();
}

// Holds the committed text, then the undo steps from oldest to newest. Undone steps and the one
// still open are left out.
std::string Document::Recording() const {
    std::string text = "// Recorded by plugin-host: `plugin-host THIS-FILE` does it all again on a "
                       "fresh start.\n";
    text += m_committed;
    for (const auto& step : m_undo)
        text += step->script;
    return text;
}

Result<void> Document::RecordTo(const std::string& path) {
    if (path.empty()) {
        m_recordFile.clear();
        return {};
    }
    // A first write that fails restores the earlier file name, so recording goes on there. An
    // empty path only stops writing and leaves the file.
    const std::string previous = std::exchange(m_recordFile, path);
    Result<void> written = scenedb::ReplaceFileContents(path, Recording());
    if (!written)
        m_recordFile = previous;
    return written;
}

void Document::WriteRecording() {
    if (m_recordFile.empty())
        return;
    // A failure is reported but undoes nothing; the path stays set, so the next write tries again
    // with the full text.
    if (Result<void> written = scenedb::ReplaceFileContents(m_recordFile, Recording()); !written)
        std::fprintf(stderr, "plugin-host: the recording %s: %s\n", m_recordFile.c_str(),
                     written.GetError().Reason().c_str());
}

} // namespace dorv::session
