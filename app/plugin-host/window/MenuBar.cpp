/*
 * Draws the main menu bar and turns what is chosen into changes of WindowState: flags for dialogs
 * and view changes, queued actions, or direct calls such as Undo and SaveScene. Items that work on
 * the scene are disabled while state.busy is set; Quit and the panel switches stay available. The
 * Plug-ins menu is rebuilt from the host's menu on each draw, its labels read by ParseMnemonic.
 * ChooseByMnemonic finds the same items from a key, and both ways end in ChooseMenuItem.
 */
#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/window/LongText.h"
#include "app/plugin-host/window/Mnemonic.h"

#include "app/plugin-host/HostProgram.h"
#include "host/core/Utils.h"
#include "platform/core/HostApplication.h"
#include "platform/session/Document.h"
#include "platform/view/HostView3D.h"
#include "platform/view/StandardViews.h"

#include <imgui.h>

#include <cctype>
#include <string>

namespace dorv::pluginhost {

namespace {

using DorvCore::HostApplication;
using DorvCore::Utils;

// A menu item whose label has a mnemonic: the marked letter underlined, the tip on hover.
bool MnemonicItem(const MnemonicLabel& label, const std::string& tip, const char* shortcut,
                  bool enabled) {
    // Taken before MenuItem moves the cursor, since the underline is placed relative to the item's
    // corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string shown = LabelText(label.text);
    // The part before the mark goes through LabelText as well, so separators put into "##" shift
    // both strings alike: for "A##Bc" with the mark at 3, both begin with the same broken-up
    // "A##".
    const std::string before = LabelText(label.text.substr(0, label.mark));
    const bool chosen = ImGui::MenuItem(shown.c_str(), shortcut, false, enabled);
    // A mark beyond the cut gets no line: at byte 250 both strings are cut at 200 bytes and come
    // out equal, so nothing is left to underline.
    if (label.key && shown.size() > before.size() && shown.compare(0, before.size(), before) == 0) {
        const float x0 = ImGui::CalcTextSize(before.c_str()).x;
        const char* letter = shown.c_str() + before.size();
        // ParseMnemonic marks only ASCII letters and digits, so one byte is the whole character.
        const float width = ImGui::CalcTextSize(letter, letter + 1).x;
        const float y = at.y + ImGui::GetFontSize() + 1;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x + x0, y), ImVec2(at.x + x0 + width, y),
                                            ImGui::GetColorU32(ImGuiCol_Text));
    }
    // Without this flag the tip would not show on a disabled item, as all of them are while the
    // host is busy.
    if (!tip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        LongTooltip(tip);
    return chosen;
}

// Queues the action instead of running it in the middle of drawing the menu. The label is copied
// into the call, which then does not depend on the menu item still existing; state is held by
// reference and must outlive the queue. The label goes on as the plug-in gave it, with its "&"
// marks.
void ChooseMenuItem(WindowState& state, const std::wstring& label) {
    state.Queue([&state, label] {
        state.RunAction({Action::Menu, Utils::WstringToString(label)});
    });
}

void FileMenu(WindowState& state) {
    // BeginMenu is true only while the menu is open, and EndMenu may be called only then.
    if (!ImGui::BeginMenu("File"))
        return;
    const bool idle = !state.busy;
    if (ImGui::MenuItem("Open...", "Ctrl+O", false, idle))
        state.showOpenDialog = true;
    if (ImGui::MenuItem("Save", "Ctrl+S", false, idle))
        SaveOrAsk(state);
    if (ImGui::MenuItem("Save as...", "Ctrl+Shift+S", false, idle))
        state.showSaveDialog = true;
    ImGui::Separator();
    if (ImGui::MenuItem("Run script...", "Ctrl+Shift+O", false, idle))
        state.showRunDialog = true;
    // The lambda reads lastScript when it runs, not when the item is chosen.
    if (ImGui::MenuItem("Run again", "Ctrl+R", false, idle && !state.lastScript.empty()))
        state.Queue([&state] { state.RunAction({Action::ScriptFile, state.lastScript}); });
    if (ImGui::MenuItem("Render to PNG...", nullptr, false, idle))
        state.showRenderDialog = true;
    if (ImGui::MenuItem("Export glTF...", nullptr, false, idle))
        state.showExportDialog = true;
    ImGui::Separator();
    // Not tied to idle, so the window can be asked to quit while a script runs.
    if (ImGui::MenuItem("Quit", "Ctrl+Q"))
        state.quit = true;
    ImGui::EndMenu();
}

void EditMenu(WindowState& state) {
    if (!ImGui::BeginMenu("Edit"))
        return;
    const bool idle = !state.busy && state.program;
    // Null while busy or without a program, so the undo steps and the recording file are not read
    // then, and the items that depend on them are disabled.
    const session::Document* document = idle ? &state.program->Document() : nullptr;
    if (ImGui::MenuItem("Undo", "Ctrl+Z", false, document && document->UndoSteps() > 0))
        state.Undo(false);
    if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z", false, document && document->RedoSteps() > 0))
        state.Undo(true);
    ImGui::Separator();
    const bool recording = document && !document->RecordingFile().empty();
    // One item serves both ways: it is checked while a recording file is set, and choosing it then
    // calls Record with an empty name; otherwise it asks for a file.
    if (ImGui::MenuItem(recording ? "Stop recording" : "Record...", nullptr, recording, idle)) {
        if (recording)
            state.Record("");
        else
            state.showRecordDialog = true;
    }
    ImGui::EndMenu();
}

void PluginsMenu(WindowState& state) {
    DorvCore::HostMenu* menu = HostApplication::Instance().Menu();
    // BeginMenu comes last in the condition, so an empty menu is not opened and no return here
    // owes an EndMenu.
    if (!menu || menu->Items().empty() || !ImGui::BeginMenu("Plug-ins"))
        return;
    for (const auto& item : menu->Items()) {
        if (item->Style() == DorvCore::TreeBuilder::ItemSeparator) {
            ImGui::Separator();
            continue;
        }
        const MnemonicLabel label = ParseMnemonic(Utils::WstringToString(item->Label()));
        // ImGui only displays this text and does not react to the keys; "&Demo action" shows
        // "Alt+D".
        const std::string shortcut = label.key ? std::string("Alt+") + label.key : "";
        if (MnemonicItem(label, Utils::WstringToString(item->Tip()), shortcut.c_str(), !state.busy))
            ChooseMenuItem(state, item->Label());
    }
    ImGui::EndMenu();
}

void ViewMenu(WindowState& state) {
    if (!ImGui::BeginMenu("View"))
        return;
    if (ImGui::MenuItem("Fit", "F", false, !state.busy))
        state.fitRequested = true;
    if (ImGui::MenuItem("Reset", "Home", false, !state.busy))
        state.viewRequested = "home";
    if (ImGui::MenuItem("Edges", "E", state.view && state.view->Edges(), !state.busy))
        state.edgesToggled = true;
    int key = 0;
    for (const view::StandardView& standard : view::kStandardViews) {
        std::string label(standard.name);
        // Only the shown label gets the capital; viewRequested receives the name as it stands in
        // the table.
        label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
        // The number shown is the view's place in the table, counted from 1, so reordering the
        // table changes it.
        if (ImGui::MenuItem(label.c_str(), std::to_string(++key).c_str(), false, !state.busy))
            state.viewRequested = standard.name;
    }
    ImGui::Separator();
    // The check mark is set when at least one panel is on.
    if (ImGui::MenuItem("Panels", "F2", state.layout.AnyPanel()))
        state.TogglePanels();
    // This overload flips the bool it points to, so the layout setting changes without further
    // code.
    ImGui::MenuItem("Entities", nullptr, &state.layout.entities);
    ImGui::MenuItem("View objects", nullptr, &state.layout.objects);
    ImGui::MenuItem("Console", nullptr, &state.layout.console);
    ImGui::MenuItem("Output", nullptr, &state.layout.output);
    ImGui::EndMenu();
}

} // namespace

// Saves to the scene's known file, or opens the save dialog when there is none yet.
void SaveOrAsk(WindowState& state) {
    if (state.sceneFile.empty())
        state.showSaveDialog = true;
    else
        state.SaveScene(state.sceneFile);
}

void DrawMenuBar(WindowState& state) {
    if (!ImGui::BeginMainMenuBar())
        return;
    FileMenu(state);
    EditMenu(state);
    PluginsMenu(state);
    ViewMenu(state);
    HelpMenu(state);
    // How the mouse works, at the right end of the bar.
    constexpr const char* kHint =
        "Drag: orbit   Right drag: pan   Wheel: zoom   F: fit   Click: select";
    const float hintWidth = ImGui::CalcTextSize(kHint).x + ImGui::GetStyle().ItemSpacing.x * 2;
    // The hint is left out rather than drawn over the menus: in a window 1000 wide with a hint of
    // 480, it shows only while the menus end before 500.
    if (ImGui::GetWindowWidth() - hintWidth > ImGui::GetCursorPosX() + 20) {
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - hintWidth);
        ImGui::TextDisabled("%s", kHint);
    }
    ImGui::EndMainMenuBar();
}

// Does nothing while busy, like the disabled items in the menu. The key must not be 0, because
// that is what ParseMnemonic gives a label without a mark. When two items share a letter, the
// first in menu order is taken.
void ChooseByMnemonic(WindowState& state, int key) {
    DorvCore::HostMenu* menu = HostApplication::Instance().Menu();
    if (!menu || state.busy)
        return;
    for (const auto& item : menu->Items()) {
        // The GLFW key codes of letters and digits are their upper-case ASCII codes.
        if (ParseMnemonic(Utils::WstringToString(item->Label())).key == key) {
            ChooseMenuItem(state, item->Label());
            return;
        }
    }
}

} // namespace dorv::pluginhost
