#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/LongText.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

namespace dorv::pluginhost {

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

void DrawConsolePanel(WindowState& state, const Rect& region) {
    if (!BeginPanel("Console", region, state.layout.console))
        return;
    if (state.mono)
        ImGui::PushFont(state.mono);
    ImGui::BeginChild("transcript", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    for (const ConsoleEntry& entry : state.console) {
        const bool coloured = entry.kind != ConsoleEntry::Value;
        if (coloured)
            ImGui::PushStyleColor(ImGuiCol_Text, entry.kind == ConsoleEntry::Input
                                                     ? ImVec4(0.55f, 0.7f, 1, 1)
                                                     : ImVec4(0.95f, 0.4f, 0.35f, 1));
        DrawLongText(entry.text, false);
        if (coloured)
            ImGui::PopStyleColor();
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
    const bool entered = ImGui::InputText("##input", state.consoleInput, sizeof state.consoleInput,
                                          flags, ConsoleHistory, &state);
    if (entered && state.busy) {
        // The line waits in its field until the running script ends.
        state.RefuseWhileBusy();
        ImGui::SetKeyboardFocusHere(-1);
    } else if (entered) {
        const std::string line = state.consoleInput;
        state.consoleInput[0] = 0;
        // Enter leaves the line: it is taken again in this frame, so that what is typed next
        // goes to it (a frame later the first keys would be lost).
        ImGui::SetKeyboardFocusHere(-1);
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

} // namespace dorv::pluginhost
