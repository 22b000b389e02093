// The window's File > Open and Save, Edit > Undo, Redo and Record: the session's document
// (docs/session.md), each between frames and its outcome in the status line.
#include "app/plugin-host/window/WindowState.h"

#include "app/plugin-host/HostProgram.h"
#include "platform/session/Document.h"

namespace dorv::pluginhost {

namespace {

void Report(WindowState& state, const Result<void>& result, const std::string& done) {
    state.sceneChanged = true;
    state.statusError = !result;
    state.status = result ? done : result.GetError().Reason();
}

} // namespace

void WindowState::SaveScene(const std::string& file) {
    // The name is captured by copy: DrawDialogs passes a temporary string made from its field,
    // which is gone once the call returns.
    Queue([this, file] {
        Result<void> saved = program->Document().Save(file);
        // Only a successful save changes the remembered name; after a failure the former one
        // stays.
        if (saved)
            sceneFile = file;
        Report(*this, saved, "Saved " + file);
    });
}

void WindowState::OpenScene(const std::string& file) {
    Queue([this, file] {
        Result<void> opened = program->Document().Open(file);
        // A failed open leaves both the remembered name and the selection as they were.
        if (opened) {
            sceneFile = file;
            selection.clear();
        }
        Report(*this, opened, "Opened " + file);
    });
}

void WindowState::Undo(bool redo) {
    Queue([this, redo] {
        session::Document& document = program->Document();
        Result<void> moved = redo ? document.Redo() : document.Undo();
        // Unlike in OpenScene, the selection is dropped even when there was nothing to undo or
        // redo and the call failed.
        selection.clear();
        Report(*this, moved, redo ? "Redone" : "Undone");
    });
}

void WindowState::Record(const std::string& file) {
    Queue([this, file] {
        Result<void> recording = program->Document().RecordTo(file);
        // An empty name goes to RecordTo like any other, and its success is reported as the end of
        // the recording.
        Report(*this, recording,
               file.empty() ? "Recording stopped" : "Recording the session to " + file);
    });
}

} // namespace dorv::pluginhost
