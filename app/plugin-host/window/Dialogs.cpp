/*
 * Draws the small windows that ask for a file name and starts what the name is for. Each is drawn
 * while its show flag in WindowState is set; AskForPath clears that flag and returns true in the
 * one frame where a name is given. Running a script, rendering and exporting are queued here,
 * while opening, saving and recording go to WindowState methods that queue the work themselves.
 * Open and Save share one path field, so a name given in one is offered in the other.
 */
#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/ExportFunction.h"

#include "platform/view/HostView3D.h"

#include <imgui.h>

namespace dorv::pluginhost {

namespace {

// A small window asking for a file name; true when it is given (Enter or the button), which
// also closes the window.
template <std::size_t N>
bool AskForPath(WindowState& state, const char* title, const char* prompt, const char* button,
                bool& open, char (&path)[N]) {
    if (!open)
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot of one half places the window's centre, not its corner: on a 1200 x 900 display it
    // lies at (600, 300). This happens only as the window appears, so it can be moved afterwards.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 3), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(460, 0), ImGuiCond_Appearing);
    bool given = false;
    if (ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse)) {
        ImGui::TextUnformatted(prompt);
        ImGui::SetNextItemWidth(-1);
        if (ImGui::IsWindowAppearing())
            FocusField(state);
        // Typing replaces the last name; it stays for editing otherwise.
        const bool enter = ImGui::InputText("##path", path, N,
                                            ImGuiInputTextFlags_EnterReturnsTrue |
                                                ImGuiInputTextFlags_AutoSelectAll);
        // With an empty field neither Enter nor the button counts, and the window stays open.
        given = (ImGui::Button(button) || enter) && path[0];
        ImGui::SameLine();
        // Button stands first so that Cancel is drawn in the frame that gives the name too; ||
        // would skip it after a true given.
        if (ImGui::Button("Cancel") || given)
            open = false;
    }
    // Dear ImGui wants End after every Begin, also when Begin returned false.
    ImGui::End();
    return given;
}

} // namespace

void DrawDialogs(WindowState& state) {
    if (AskForPath(state, "Run script", "Script file (.js, .mjs):", "Run", state.showRunDialog,
                   state.scriptPath)) {
        // The queued action reads lastScript when it runs, so the name is kept outside the
        // editable field.
        state.lastScript = state.scriptPath;
        state.Queue([&state] { state.RunAction({Action::ScriptFile, state.lastScript}); });
    }
    if (AskForPath(state, "Open scene", "Scene file:", "Open", state.showOpenDialog,
                   state.scenePath))
        state.OpenScene(state.scenePath);
    if (AskForPath(state, "Save scene", "Scene file:", "Save", state.showSaveDialog,
                   state.scenePath))
        state.SaveScene(state.scenePath);
    if (AskForPath(state, "Record", "Script file the session is recorded in:", "Record",
                   state.showRecordDialog, state.recordPath))
        state.Record(state.recordPath);
    if (AskForPath(state, "Render to PNG", "PNG file:", "Render", state.showRenderDialog,
                   state.pngPath)) {
        // The lambda takes its own copy, since the field can be edited before the queue gets to
        // it.
        const std::string file = state.pngPath;
        state.Queue([&state, file] {
            const Result<void> rendered =
                state.view ? state.view->RenderToPng(file) : Error("no view");
            state.statusError = !rendered;
            state.status =
                rendered ? "Rendered " + file : "Render failed: " + rendered.GetError().Reason();
        });
    }
    if (AskForPath(state, "Export glTF", "glTF file (.glb, .gltf):", "Export",
                   state.showExportDialog, state.exportPath)) {
        const std::string file = state.exportPath;
        state.Queue([&state, file] {
            const Result<gltf::ExportSummary> written = ExportView(state.view, file);
            state.statusError = !written;
            state.status =
                written ? "Exported " + file : "Export failed: " + written.GetError().Reason();
        });
    }
}

} // namespace dorv::pluginhost
