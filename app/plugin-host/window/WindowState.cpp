/*
 * Changes the state the window's panels share: which panels show, what work waits, which entities
 * are selected. Queue only stores a closure, while RunAction calls the program directly and turns
 * its result into the status line. RunAction and Select raise sceneChanged before checking for a
 * missing program or view, so it is set even when they do nothing else.
 */
#include "app/plugin-host/window/WindowState.h"

#include "app/plugin-host/CameraJson.h"
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/Mnemonic.h"

#include "host/core/Utils.h"
#include "platform/core/HostApplication.h"
#include "platform/view/HostView3D.h"

#include <algorithm>

namespace dorv::pluginhost {

std::string RenderIdText(const view::Entity& entity) {
    std::string text = "[";
    for (std::size_t i = 0; i < entity.renderId.size(); ++i)
        text += (i ? ", " : "") + std::to_string(entity.renderId[i]);
    return text + "]";
}

void WindowState::TogglePanels() {
    LayoutSettings& shown = layout;
    if (shown.AnyPanel()) {
        // Copied before the flags are cleared, because shown refers to layout itself. Only the
        // four flags are restored later, so region sizes changed meanwhile stay.
        panelsBeforeHiding = shown;
        shown.output = shown.console = shown.entities = shown.objects = false;
        return;
    }
    const LayoutSettings& before = panelsBeforeHiding;
    const bool any = before.AnyPanel();
    shown.output = !any || before.output;
    shown.console = !any || before.console;
    shown.entities = !any || before.entities;
    shown.objects = !any || before.objects;
}

void WindowState::Queue(std::function<void()> work) {
    // Refused work is dropped, not kept for when the script ends.
    if (busy) {
        RefuseWhileBusy();
        return;
    }
    queued.push_back(std::move(work));
}

void WindowState::RefuseWhileBusy() {
    status = "A script is running: nothing else runs until it ends (Esc, Ctrl+C or Stop ends it)";
    statusError = true;
}

void WindowState::RunAction(const Action& action) {
    sceneChanged = true;
    if (!program)
        return;
    const bool ok = program->RunAction(action);
    statusError = !ok;
    // A menu item as it shows, without its mnemonic sign.
    const std::string what =
        action.kind == Action::Menu ? ParseMnemonic(action.text).text : action.text;
    status = ok ? (action.kind == Action::Menu ? "Chose " : "Ran ") + what : program->LastFailure();
}

void WindowState::Select(int entity, bool additive, const scenedb::Point* at) {
    sceneChanged = true;
    if (!view)
        return;
    const auto& entities = view->Entities();
    // The sign is tested before the cast, which would turn -1 into a huge index. An additive miss
    // keeps the selection.
    if (entity < 0 || std::size_t(entity) >= entities.size()) {
        if (!additive)
            selection.clear();
        return;
    }
    const auto found = std::find(selection.begin(), selection.end(), entity);
    // With {4, 7} selected, an additive 7 leaves {4} and prints nothing; a plain 7 leaves {7}.
    if (additive && found != selection.end()) {
        selection.erase(found);
        return;
    }
    if (!additive)
        selection.clear();
    selection.push_back(entity);
    const view::Entity& chosen = entities[std::size_t(entity)];
    std::string line = chosen.name + " renderId " + RenderIdText(chosen);
    if (at)
        line += " at " + PointText(*at);
    if (auto* session = DorvCore::HostApplication::Instance().Session())
        session->PrintMessage(DorvCore::Utils::StringToWstring(line), DorvCore::MessageInfo);
}

} // namespace dorv::pluginhost
