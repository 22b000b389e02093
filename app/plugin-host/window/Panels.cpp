#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/Mnemonic.h"

#include "host/core/Utils.h"
#include "platform/core/HostApplication.h"
#include "platform/view/HostView3D.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

namespace dorv::pluginhost {

namespace {

using DorvCore::HostApplication;
using DorvCore::Utils;

std::string RenderIdText(const view::Entity& entity) {
    std::string text = "[";
    for (std::size_t i = 0; i < entity.renderId.size(); ++i)
        text += (i ? ", " : "") + std::to_string(entity.renderId[i]);
    return text + "]";
}

// A menu item whose label has a mnemonic: the marked letter underlined, the tip on hover.
bool MnemonicItem(const MnemonicLabel& label, const std::string& tip, const char* shortcut) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool chosen = ImGui::MenuItem(label.text.c_str(), shortcut);
    if (label.key) {
        const float x0 = ImGui::CalcTextSize(label.text.c_str(), label.text.c_str() + label.mark).x;
        const char* letter = label.text.c_str() + label.mark;
        const float width = ImGui::CalcTextSize(letter, letter + 1).x;
        const float y = at.y + ImGui::GetFontSize() + 1;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x + x0, y), ImVec2(at.x + x0 + width, y),
                                            ImGui::GetColorU32(ImGuiCol_Text));
    }
    if (!tip.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", tip.c_str());
    return chosen;
}

void ChooseMenuItem(WindowState& state, const std::wstring& label) {
    state.Queue([&state, label] {
        state.RunAction({Action::Menu, Utils::WstringToString(label)});
    });
}

enum class Panel { Output, Console, Entities, ViewObjects };

// Where a panel first appears: the entities and view objects down the left, the output and the
// console along the bottom, the output on the right.
void PlacePanel(Panel panel) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    constexpr float kMargin = 10, kTop = 32, kSide = 240, kBottom = 180;
    const float wide = std::clamp((display.x - 3 * kMargin) / 2, 200.0f, 440.0f);
    const float bottomY = std::max(kTop, display.y - kMargin - kBottom);
    ImVec2 at, size;
    switch (panel) {
    case Panel::Entities:
        at = {kMargin, kTop};
        size = {kSide, 250};
        break;
    case Panel::ViewObjects:
        at = {kMargin, kTop + 250 + kMargin};
        size = {kSide, 118};
        break;
    case Panel::Output:
        at = {std::max(kMargin, display.x - kMargin - wide), bottomY};
        size = {wide, kBottom};
        break;
    case Panel::Console:
        at = {std::max(kMargin, display.x - 2 * (kMargin + wide)), bottomY};
        size = {wide, kBottom};
        break;
    }
    ImGui::SetNextWindowPos(at, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

} // namespace

void WindowState::RunAction(const Action& action) {
    sceneChanged = true;
    if (!program)
        return;
    const bool ok = program->RunAction(action);
    statusError = !ok;
    status = ok ? (action.kind == Action::Menu ? "Chose " + ParseMnemonic(action.text).text
                                               : "Ran " + action.text)
                : program->LastFailure();
}

void WindowState::Select(int entity, bool additive) {
    sceneChanged = true;
    if (!view)
        return;
    const auto& entities = view->Entities();
    if (entity < 0 || std::size_t(entity) >= entities.size()) {
        if (!additive)
            selection.clear();
        return;
    }
    const auto found = std::find(selection.begin(), selection.end(), entity);
    if (additive && found != selection.end()) {
        selection.erase(found);
        return;
    }
    if (!additive)
        selection.clear();
    selection.push_back(entity);
    const view::Entity& chosen = entities[std::size_t(entity)];
    if (auto* session = HostApplication::Instance().Session())
        session->PrintMessage(
            Utils::StringToWstring(chosen.name + " renderId " + RenderIdText(chosen)),
            DorvCore::MessageInfo);
}

void DrawMenuBar(WindowState& state) {
    if (!ImGui::BeginMainMenuBar())
        return;
    if (ImGui::BeginMenu("File")) {
        if (ImGui::MenuItem("Run script...", "Ctrl+O"))
            state.showRunDialog = true;
        if (ImGui::MenuItem("Run again", "Ctrl+R", false, !state.lastScript.empty()))
            state.Queue([&state] { state.RunAction({Action::ScriptFile, state.lastScript}); });
        if (ImGui::MenuItem("Render to PNG..."))
            state.showRenderDialog = true;
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Ctrl+Q"))
            state.quit = true;
        ImGui::EndMenu();
    }
    if (DorvCore::HostMenu* menu = HostApplication::Instance().Menu();
        menu && !menu->Items().empty() && ImGui::BeginMenu("Plug-ins")) {
        for (const auto& item : menu->Items()) {
            if (item->Style() == DorvCore::TreeBuilder::ItemSeparator) {
                ImGui::Separator();
                continue;
            }
            const MnemonicLabel label = ParseMnemonic(Utils::WstringToString(item->Label()));
            const std::string shortcut = label.key ? std::string("Alt+") + label.key : "";
            if (MnemonicItem(label, Utils::WstringToString(item->Tip()), shortcut.c_str()))
                ChooseMenuItem(state, item->Label());
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("View")) {
        if (ImGui::MenuItem("Fit", "F"))
            state.fitRequested = true;
        ImGui::Separator();
        if (ImGui::MenuItem("Hide all panels", "F2"))
            state.HidePanels();
        ImGui::MenuItem("Output", nullptr, &state.showOutput);
        ImGui::MenuItem("Console", nullptr, &state.showConsole);
        ImGui::MenuItem("Entities", nullptr, &state.showEntities);
        ImGui::MenuItem("View objects", nullptr, &state.showObjects);
        ImGui::EndMenu();
    }
    // How the mouse works, at the right end of the bar.
    constexpr const char* kHint =
        "Drag: orbit   Right drag: pan   Wheel: zoom   F: fit   Click: select";
    const float hintWidth = ImGui::CalcTextSize(kHint).x + ImGui::GetStyle().ItemSpacing.x * 2;
    if (ImGui::GetWindowWidth() - hintWidth > ImGui::GetCursorPosX() + 20) {
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - hintWidth);
        ImGui::TextDisabled("%s", kHint);
    }
    ImGui::EndMainMenuBar();
}

void ChooseByMnemonic(WindowState& state, int key) {
    DorvCore::HostMenu* menu = HostApplication::Instance().Menu();
    if (!menu)
        return;
    for (const auto& item : menu->Items()) {
        // The GLFW key codes of letters and digits are their upper-case ASCII codes.
        if (ParseMnemonic(Utils::WstringToString(item->Label())).key == key) {
            ChooseMenuItem(state, item->Label());
            return;
        }
    }
}

void DrawOutputPanel(WindowState& state) {
    if (!state.showOutput)
        return;
    PlacePanel(Panel::Output);
    if (!ImGui::Begin("Output", &state.showOutput)) {
        ImGui::End();
        return;
    }
    auto* session = HostApplication::Instance().Session();
    const float footer = state.status.empty() ? 0 : ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("messages", ImVec2(0, -footer));
    if (session) {
        const auto& messages = session->Output().Messages();
        // Lines wrap at the panel's width; a long window is clipped to what shows, unwrapped.
        constexpr std::size_t kWrapped = 500;
        const bool wrap = messages.size() <= kWrapped;
        auto show = [](const DorvCore::OutputWindow::Message& message, bool wrapped) {
            const std::string text = Utils::WstringToString(message.text);
            const bool error = message.type == DorvCore::MessageError;
            if (error)
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.95f, 0.4f, 0.35f, 1));
            if (wrapped)
                ImGui::TextWrapped("%s", text.c_str());
            else
                ImGui::TextUnformatted(text.c_str());
            if (error)
                ImGui::PopStyleColor();
        };
        if (wrap) {
            for (const auto& message : messages)
                show(message, true);
        } else {
            ImGuiListClipper clipper;
            clipper.Begin(int(messages.size()));
            while (clipper.Step())
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                    show(messages[std::size_t(i)], false);
        }
        if (messages.size() != state.outputShown) {
            state.outputShown = messages.size();
            ImGui::SetScrollHereY(1.0f);
        }
    }
    ImGui::EndChild();
    if (!state.status.empty()) {
        if (state.statusError)
            ImGui::TextColored(ImVec4(0.95f, 0.4f, 0.35f, 1), "%s", state.status.c_str());
        else
            ImGui::TextDisabled("%s", state.status.c_str());
    }
    ImGui::End();
}

namespace {

int ConsoleHistory(ImGuiInputTextCallbackData* data) {
    auto& state = *static_cast<WindowState*>(data->UserData);
    if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory || state.history.empty())
        return 0;
    int& position = state.historyPosition;
    const int count = int(state.history.size());
    if (data->EventKey == ImGuiKey_UpArrow)
        position = position < 0 ? count - 1 : std::max(0, position - 1);
    else if (data->EventKey == ImGuiKey_DownArrow)
        position = position < 0 || position + 1 >= count ? -1 : position + 1;
    data->DeleteChars(0, data->BufTextLen);
    if (position >= 0)
        data->InsertChars(0, state.history[std::size_t(position)].c_str());
    return 0;
}

void RunConsoleCode(WindowState& state, const std::string& code) {
    state.sceneChanged = true;
    if (!state.program)
        return;
    if (auto outcome = RunConsoleEntry(state.program->Engine(), code))
        state.console.push_back(
            {outcome->error ? ConsoleEntry::Error : ConsoleEntry::Value, std::move(outcome->text)});
}

} // namespace

void DrawConsolePanel(WindowState& state) {
    if (!state.showConsole)
        return;
    PlacePanel(Panel::Console);
    if (!ImGui::Begin("Console", &state.showConsole)) {
        ImGui::End();
        return;
    }
    if (state.mono)
        ImGui::PushFont(state.mono);
    ImGui::BeginChild("transcript", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    for (const ConsoleEntry& entry : state.console) {
        switch (entry.kind) {
        case ConsoleEntry::Input:
            ImGui::TextColored(ImVec4(0.55f, 0.7f, 1, 1), "%s", entry.text.c_str());
            break;
        case ConsoleEntry::Value:
            ImGui::TextUnformatted(entry.text.c_str());
            break;
        case ConsoleEntry::Error:
            ImGui::TextColored(ImVec4(0.95f, 0.4f, 0.35f, 1), "%s", entry.text.c_str());
            break;
        }
    }
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1)
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::TextUnformatted(state.pendingCode.Continuing() ? "..." : ">");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (state.focusConsole) {
        ImGui::SetKeyboardFocusHere();
        state.focusConsole = false;
    }
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory;
    if (ImGui::InputText("##input", state.consoleInput, sizeof state.consoleInput, flags,
                         ConsoleHistory, &state)) {
        const std::string line = state.consoleInput;
        state.consoleInput[0] = 0;
        state.focusConsole = true;
        state.console.push_back(
            {ConsoleEntry::Input, (state.pendingCode.Continuing() ? "... " : "> ") + line});
        std::optional<std::string> code;
        if (state.program)
            code = state.pendingCode.Add(state.program->Engine(), line);
        if (code) {
            if (state.history.empty() || state.history.back() != *code)
                state.history.push_back(*code);
            state.historyPosition = -1;
            state.Queue([&state, code = *code] { RunConsoleCode(state, code); });
        }
    }
    if (state.mono)
        ImGui::PopFont();
    ImGui::End();
}

void DrawEntitiesPanel(WindowState& state) {
    if (!state.showEntities || !state.view)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    PlacePanel(Panel::Entities);
    if (!ImGui::Begin("Entities", &state.showEntities)) {
        ImGui::End();
        return;
    }
    const auto& entities = state.view->Entities();
    if (ImGui::BeginTable("entities", 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                              ImGuiTableFlags_Resizable)) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Name");
        ImGui::TableSetupColumn("Render id");
        ImGui::TableHeadersRow();
        for (std::size_t i = 0; i < entities.size(); ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            const bool selected = std::find(state.selection.begin(), state.selection.end(),
                                            int(i)) != state.selection.end();
            if (ImGui::Selectable(entities[i].name.c_str(), selected,
                                  ImGuiSelectableFlags_SpanAllColumns))
                state.Select(int(i), io.KeyCtrl);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(RenderIdText(entities[i]).c_str());
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

void DrawViewObjectsPanel(WindowState& state) {
    if (!state.showObjects || !state.view)
        return;
    PlacePanel(Panel::ViewObjects);
    if (!ImGui::Begin("View objects", &state.showObjects)) {
        ImGui::End();
        return;
    }
    auto& objects = state.view->Objects();
    for (const std::string& name : objects.Names()) {
        DorvCore::AViewObject* object = objects.FindViewObject(name);
        if (!object)
            continue;
        bool shown = object->IsShown();
        if (ImGui::Checkbox(name.c_str(), &shown)) {
            object->SetVisible(shown);
            state.view->Update();
            state.sceneChanged = true;
        }
    }
    ImGui::End();
}

namespace {

// A small window asking for a file name; true when it is given (Enter or the button), which
// also closes the window.
template <std::size_t N>
bool AskForPath(const char* title, const char* prompt, const char* button, bool& open,
                char (&path)[N]) {
    if (!open)
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 3), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(460, 0), ImGuiCond_Appearing);
    bool given = false;
    if (ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse)) {
        ImGui::TextUnformatted(prompt);
        ImGui::SetNextItemWidth(-1);
        if (ImGui::IsWindowAppearing())
            ImGui::SetKeyboardFocusHere();
        // Typing replaces the last name; it stays for editing otherwise.
        const bool enter = ImGui::InputText("##path", path, N,
                                            ImGuiInputTextFlags_EnterReturnsTrue |
                                                ImGuiInputTextFlags_AutoSelectAll);
        given = (ImGui::Button(button) || enter) && path[0];
        ImGui::SameLine();
        if (ImGui::Button("Cancel") || given)
            open = false;
    }
    ImGui::End();
    return given;
}

} // namespace

void DrawDialogs(WindowState& state) {
    if (AskForPath("Run script", "Script file (.js, .mjs):", "Run", state.showRunDialog,
                   state.scriptPath)) {
        state.lastScript = state.scriptPath;
        state.Queue([&state] { state.RunAction({Action::ScriptFile, state.lastScript}); });
    }
    if (AskForPath("Render to PNG", "PNG file:", "Render", state.showRenderDialog, state.pngPath)) {
        const std::string file = state.pngPath;
        state.Queue([&state, file] {
            std::string error;
            const bool ok = state.view && state.view->RenderToPng(file, error);
            state.statusError = !ok;
            state.status = ok ? "Rendered " + file : "Render failed: " + error;
        });
    }
}

} // namespace dorv::pluginhost
