#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/LongText.h"
#include "platform/session/Document.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

namespace dorv::pluginhost {

namespace {

int ConsoleHistory(WindowState& state, ImGuiInputTextCallbackData* data) {
    if (state.history.empty())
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

// Tab: the word completed as the terminal prompt completes it, the candidates listed when more
// than one remains. Not while a script runs: the engine is its.
int ConsoleComplete(WindowState& state, ImGuiInputTextCallbackData* data) {
    if (!state.program || state.busy)
        return 0;
    const std::string line(data->Buf, std::size_t(data->BufTextLen));
    const Completion completion =
        CompleteLine(state.program->Engine(), line, std::size_t(data->CursorPos));
    if (completion.line != line) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, completion.line.c_str());
        data->CursorPos = int(std::min<std::size_t>(completion.cursor, data->BufTextLen));
    }
    if (!completion.candidates.empty()) {
        std::string listed;
        for (const std::string& candidate : completion.candidates)
            listed += (listed.empty() ? "" : "  ") + candidate;
        state.console.push_back({ConsoleEntry::Output, listed});
    }
    return 0;
}

int ConsoleCallback(ImGuiInputTextCallbackData* data) {
    auto& state = *static_cast<WindowState*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory)
        return ConsoleHistory(state, data);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion)
        return ConsoleComplete(state, data);
    return 0;
}

// Runs an entry; what it prints shows in the console too, as at the terminal.
void RunConsoleCode(WindowState& state, const std::string& code) {
    state.sceneChanged = true;
    if (!state.program)
        return;
    // An entry is one step of undo.
    const session::Document::Step step(state.program->Document());
    state.consoleCapturing = true;
    auto outcome = state.consoleEntries.Run(state.program->Engine(), code);
    state.consoleCapturing = false;
    if (outcome)
        state.console.push_back(
            {outcome->error ? ConsoleEntry::Error : ConsoleEntry::Value, std::move(outcome->text)});
}

ImVec4 EntryColour(ConsoleEntry::Kind kind) {
    switch (kind) {
    case ConsoleEntry::Input:
        return ImVec4(0.55f, 0.7f, 1, 1);
    case ConsoleEntry::Error:
        return ImVec4(0.95f, 0.4f, 0.35f, 1);
    case ConsoleEntry::Output:
        return ImVec4(0.78f, 0.8f, 0.72f, 1);
    case ConsoleEntry::Value:
        break;
    }
    return ImGui::GetStyleColorVec4(ImGuiCol_Text);
}

} // namespace

void DrawConsolePanel(WindowState& state, const Rect& region) {
    if (!BeginPanel("Console", region, state.layout.console))
        return;
    if (state.mono)
        ImGui::PushFont(state.mono);
    ImGui::BeginChild("transcript", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    // What was typed and the values stay as they are, code-like; messages and errors wrap, so
    // that an error shows whole.
    for (const ConsoleEntry& entry : state.console) {
        ImGui::PushStyleColor(ImGuiCol_Text, EntryColour(entry.kind));
        DrawLongText(entry.text,
                     entry.kind == ConsoleEntry::Error || entry.kind == ConsoleEntry::Output);
        ImGui::PopStyleColor();
    }
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1)
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::TextUnformatted(state.pendingCode.Continuing() ? "..." : ">");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (state.focusConsole) {
        FocusField(state);
        state.focusConsole = false;
    }
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                      ImGuiInputTextFlags_CallbackHistory |
                                      ImGuiInputTextFlags_CallbackCompletion;
    const bool entered = ImGui::InputText("##input", state.consoleInput, sizeof state.consoleInput,
                                          flags, ConsoleCallback, &state);
    if (entered && state.busy) {
        // The line waits in its field until the running script ends.
        state.RefuseWhileBusy();
        FocusField(state, -1);
    } else if (entered) {
        const std::string line = state.consoleInput;
        state.consoleInput[0] = 0;
        // Enter leaves the line: the field takes the keyboard again in the next frame, and what
        // is typed meanwhile waits for it.
        FocusField(state, -1);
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
