#pragma once

// What the document keeps of each step (Document.h), for its implementation files.

#include "host/core/TextItem3D.h"
#include "platform/hoops/ChangeRecord.h"
#include "platform/session/Document.h"
#include "platform/session/PluginCalls.h"
#include "platform/view/ModelState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorv::session {

// The state of what the host cannot look into, as it was at a point of the history.
struct Document::State {
    std::shared_ptr<const PluginState> plugin;
    std::vector<std::string> order; // the view objects' segments in drawing order
};

// A note the step put into the holder: the note it replaced, or (existed false) none.
struct NoteChange {
    std::wstring name;
    std::unique_ptr<DorvCore::TextItem3D> other;
    bool existed = false;
};

struct Document::StepData {
    scenedb::ChangeRecord scene;
    std::optional<view::ModelState> model; // the other model state, when the step changed it
    std::vector<NoteChange> notes;
    std::optional<bool> shown; // the note holder's other shown flag
    State before;
    State after;
    std::string script;    // its lines of the recording
    std::size_t bytes = 0; // what it holds, as Count found it

    // Counts what it holds again, after it closed or moved.
    void Count();
};

} // namespace dorv::session
