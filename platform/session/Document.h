#pragma once

// The session as a document (docs/session.md): it is saved to a file and opened again, its
// changes are undone and redone step by step, and what it does is recorded as a script.
//
//   session::Document document(session, view, menu, modules, {});
//   {
//       session::Document::Step step(document);   // a script, a menu item, a console entry
//       engine.RunFile("tour.js");
//   }
//   document.Undo();                     // the view as it was before the script
//   document.Save("tour.scene");         // Open() brings it back in another process
//   document.Recording();                // what ran, as a script
//
// The document sees what the host sees: every command call with its arguments (the
// framework's CallObserver), every change of the scene database (its ChangeRecord), the view's
// model state, the host's note holder, the output window and the menu. State the plug-in keeps
// in its own objects (the overlays, the note style) it builds again by running the calls that
// made it (PluginCalls.h).

#include "platform/base/Result.h"
#include "platform/core/OutputWindow.h"
#include "platform/framework/CommandCall.h"
#include "platform/hoops/ChangeRecord.h"
#include "platform/model/ModelData.h"
#include "platform/session/PluginCalls.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/ModelState.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DorvCore {
class HostMenu;
class HostSession;
class IOutputListener;
} // namespace DorvCore

namespace VELCommandsNamespace {
class VELStrongModule;
}

namespace dorv::view {
class HostView3D;
}

namespace dorv::session {

struct SavedScene;

struct DocumentOptions {
    std::size_t maxSteps = 100;        // steps that can be undone (--undo-steps)
    std::size_t maxBytes = 512u << 20; // memory they may hold (--undo-memory)
    model::ImportLimits importLimits;  // for the models of a scene opened
};

// The module of a short name ("Demo"), null when no plug-in gave one.
using ModuleLookup =
    std::function<const VELCommandsNamespace::VELStrongModule*(const std::string& shortName)>;

class Document final : framework::CallObserver,
                       DorvCore::OutputWindow::Observer,
                       view::ViewObserver,
                       textnote::NoteObserver {
public:
    Document(DorvCore::HostSession& session, view::HostView3D& view, DorvCore::HostMenu* menu,
             ModuleLookup modules, DocumentOptions options);
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Everything between the outermost BeginStep and its EndStep is one step. A step that
    // changed nothing (a query, a render, only messages) is none.
    void BeginStep();
    void EndStep();
    class Step {
    public:
        explicit Step(Document& document) : m_document(document) { m_document.BeginStep(); }
        ~Step() { m_document.EndStep(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Document& m_document;
    };

    // A step back and forward. Inside a step (Host.undo() in a script) what the step did so
    // far becomes a step of its own first. The output window keeps its messages.
    Result<void> Undo();
    Result<void> Redo();
    std::size_t UndoSteps() const { return m_undo.size(); }
    std::size_t RedoSteps() const { return m_redo.size(); }
    // Memory the steps hold.
    std::size_t HeldBytes() const;

    // The scene as a file, and back: Open refuses a file it cannot use entirely, leaving the
    // session as it was; it starts a new history.
    Result<void> Save(const std::string& path);
    Result<void> Open(const std::string& path);

    // What the session did, as a script that does it again on a fresh start. RecordTo keeps a
    // file of it, written again after every step.
    std::string Recording() const;
    Result<void> RecordTo(const std::string& path);
    const std::string& RecordingFile() const { return m_recordFile; }
    // A host function that changes the session (Host.loadModel, Host.resize) runs as an event:
    // what it does inside is not recorded apart, and at its end script is, unless it failed
    // or runs inside another event.
    void BeginEvent();
    void EndEvent(const std::string& script, bool completed);
    // The window's camera changed outside a step (a drag ended): one step from the camera
    // before (the picture's own camera attribute then), recorded as Host.camera(...).
    void CameraMoved(const std::optional<scenedb::Camera>& before);

    struct StepData;
    struct State;

private:
    // CallObserver
    void CallStarting(const framework::ObservedCall& call) override;
    void CallEnded(const framework::ObservedCall& call, bool completed) override;
    // OutputWindow::Observer
    void Printed(const std::wstring& text, DorvCore::MessageType type) override;
    void Cleared() override;
    void ListenerAdded(DorvCore::IOutputListener* listener) override;
    void ListenerRemoved(DorvCore::IOutputListener* listener) override;
    // ViewObserver
    void ModelChanging(const view::ModelState& before) override;
    void CameraChanged(const scenedb::Camera& camera) override;
    // NoteObserver
    void NoteReplaced(const std::wstring& name,
                      std::unique_ptr<DorvCore::TextItem3D> previous) override;
    void ShownChanging(bool before) override;
    void MenuInvoked(const std::wstring& label, bool starting);

    textnote::TextNoteHolder* Holder() const;
    void OpenStep();
    Result<void> Move(bool undoing);
    void Apply(StepData& step, bool undoing);
    PluginState& Plugin(); // the live state, copied first when a kept state shares it
    State Current();
    void LeaveState(); // the state now is the one the neighbouring steps keep
    void CloseStep();
    bool Changed(const StepData& step) const;
    void Limit();
    void Record(const std::string& line);
    void WriteRecording();
    void SyncLines();
    // The overlays and the note style as state `to` has them, from state `from`.
    void Rebuild(const PluginState& from, const PluginState& to);
    void BuildObject(const ObjectState& object);
    void FeedLines(const std::string& object, const LineChain& lines);
    void Reorder(const std::vector<std::string>& order);
    std::vector<std::string> ViewObjectOrder() const;
    void RefreshView();
    bool RecordsSegment(const scenedb::Segment& segment) const;
    Result<void> RunCall(const CallRecord& call);
    void ClearHistory();
    // Open's parts (SceneOpen.cpp).
    Result<void> Build(SavedScene& scene, const std::filesystem::path& file);
    Result<PluginState> CheckCalls(SavedScene& scene, const std::filesystem::path& files);
    Result<void> ReplaceFile(CallRecord& call, const std::string& input, const SavedScene& scene,
                             const std::filesystem::path& files,
                             std::map<int, std::string>& written);

    DorvCore::HostSession& m_session;
    view::HostView3D& m_view;
    DorvCore::HostMenu* m_menu;
    ModuleLookup m_modules;
    DocumentOptions m_options;

    std::shared_ptr<PluginState> m_plugin;
    std::deque<std::unique_ptr<StepData>> m_undo; // oldest first
    std::deque<std::unique_ptr<StepData>> m_redo; // next to redo last
    std::size_t m_held = 0;                       // bytes the steps of both hold
    std::unique_ptr<StepData> m_open;             // the step being made
    int m_depth = 0;                              // of BeginStep
    int m_events = 0;          // calls, menu items and events running (the outermost is recorded)
    int m_implicit = 0;        // 1 while a step that an event opened itself is open
    bool m_syncing = false;    // building state again: nothing is a change of the user's
    std::string m_callObject;  // the view object of the call running, if any
    std::string m_buildObject; // the view object being built again
    // Each output listener the document knows: the object it belongs to and its lines.
    std::map<DorvCore::IOutputListener*, std::pair<std::string, LineChain>> m_listeners;

    std::string m_committed; // recorded script of what can no longer be undone
    std::string m_recordFile;
    std::filesystem::path m_fileFolder; // where embedded files of opened scenes are put
    int m_opened = 0;
};

} // namespace dorv::session
