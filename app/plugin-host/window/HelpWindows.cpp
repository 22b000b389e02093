/*
 * Draws the Help menu and the windows it opens. Menu items and windows share the show flags in
 * WindowState: an item toggles its flag, DrawHelpWindows draws a window while the flag is set, and
 * the window's close button clears it. The commands reference is made from the engine's modules
 * when first needed and kept in WindowState, while its search runs anew in each frame. Both entry
 * points belong inside a Dear ImGui frame, HelpMenu where a menu can be opened.
 */
#include "app/plugin-host/window/Panels.h"

#include "app/cli/CliParse.h"
#include "app/plugin-host/CommandReference.h"
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/HelpText.h"
#include "app/plugin-host/window/LongText.h"

#include "platform/framework/ModuleDescription.h"

#include <imgui.h>

namespace dorv::pluginhost {

namespace {

// Without saved settings the windows' places are not carried over to the next start, where
// CentreNext places them again.
constexpr ImGuiWindowFlags kHelpFlags =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

// Must come right before the window's Begin, since these settings apply to the next window begun.
// A view at x 200 that is 800 wide puts the window's centre at 600. A width of 0 sets no size and
// leaves it to the window, which then sizes itself to its content.
void CentreNext(const Rect& view, ImVec2 size, ImGuiCond condition) {
    ImGui::SetNextWindowPos(
        ImVec2(float(view.x) + float(view.width) / 2, float(view.y) + float(view.height) / 2),
        condition, ImVec2(0.5f, 0.5f));
    if (size.x > 0)
        ImGui::SetNextWindowSize(size, condition);
}

void KeysWindow(WindowState& state, const Rect& view) {
    // Set in every frame, so the window stays in the middle when the view changes size; NoMove
    // below fits with that.
    CentreNext(view, ImVec2(0, 0), ImGuiCond_Always);
    if (ImGui::Begin("Keys and mouse", &state.showKeys,
                     kHelpFlags | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
        // EndTable may be called only when BeginTable returned true, unlike End, which follows
        // every Begin.
        if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_SizingFixedFit)) {
            for (const KeyHelpGroup& group : KeysAndMouse()) {
                // The group's title takes a row of its own in the first column; the keys follow in
                // rows below it.
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::Spacing();
                ImGui::TextDisabled("%s", group.title);
                for (const KeyHelp& key : group.keys) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(key.keys);
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(key.what);
                }
            }
            ImGui::EndTable();
        }
        ImGui::Spacing();
        ImGui::TextDisabled("F1, H or Esc closes this.");
    }
    ImGui::End();
}

void CommandsWindow(WindowState& state, const Rect& view) {
    // Built once, at the first opening with a program present. Without a program the list stays
    // empty and the next frame tries again; once filled, it is not rebuilt for modules that come
    // later.
    if (state.commandSections.empty() && state.program) {
        std::vector<framework::ModuleInfo> modules;
        for (const auto& module : state.program->Engine().GetModules())
            if (module)
                modules.push_back(framework::DescribeModule(*module));
        state.commandSections = SplitSections(CommandReferenceMarkdown(modules));
    }
    CentreNext(view, ImVec2(680, 520), ImGuiCond_Appearing);
    if (ImGui::Begin("Commands reference", &state.showCommands, kHelpFlags)) {
        ImGui::SetNextItemWidth(-1);
        if (ImGui::IsWindowAppearing())
            FocusField(state);
        // The field has no Enter flag, so the list below follows each typed character.
        ImGui::InputTextWithHint("##search", "Search (e.g. ShowNote frame)", state.commandSearch,
                                 sizeof state.commandSearch);
        // These pointers go into commandSections, which must not change before the loop below is
        // done.
        const auto found = FindSections(state.commandSections, state.commandSearch);
        ImGui::TextDisabled("%zu of %zu sections, as docs/commands.md", found.size(),
                            state.commandSections.size());
        // The child scrolls by itself, so the search field and the count stay in view. EndChild is
        // due whatever BeginChild returns.
        ImGui::BeginChild("reference");
        for (const HelpSection* section : found) {
            DrawLongText(section->text, true);
            ImGui::Separator();
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

void HostFunctionsWindow(WindowState& state, const Rect& view) {
    CentreNext(view, ImVec2(700, 440), ImGuiCond_Appearing);
    if (ImGui::Begin("Host functions", &state.showHostFunctions, kHelpFlags)) {
        ImGui::TextWrapped("Scripts call the host through Host; print(...) and console.log(...) "
                           "write to the output window, Demo.help() describes the commands.");
        // ScrollY makes the rows scroll inside the table while the introduction above stays in
        // place.
        if (ImGui::BeginTable("host", 2,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_SizingStretchProp)) {
            for (const HostFunctionHelp& function : HostFunctions()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The fixed-width font is optional; the same test guards the push and the pop, so
                // the font stack stays balanced.
                if (state.mono)
                    ImGui::PushFont(state.mono);
                ImGui::TextUnformatted(function.call);
                if (state.mono)
                    ImGui::PopFont();
                ImGui::TableNextColumn();
                // The text is passed as an argument, not as the format, so that a percent sign in
                // it shows as it is.
                ImGui::TextWrapped("%s", function.what);
            }
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

void AboutWindow(WindowState& state, const Rect& view) {
    CentreNext(view, ImVec2(0, 0), ImGuiCond_Appearing);
    if (ImGui::Begin("About plugin-host", &state.showAbout,
                     kHelpFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("plugin-host %s", cli::Version().c_str());
        ImGui::TextUnformatted("The host of the Demo script commands plug-in: its 3D view, a "
                               "script console and the output window.");
        // A named string keeps the characters alive for the c_str() below; an empty name stands
        // for no file.
        const std::string file = LayoutFile();
        ImGui::TextDisabled("The panels' layout is kept in %s",
                            file.empty() ? "no file (no home folder)" : file.c_str());
    }
    ImGui::End();
}

} // namespace

// The windows are independent of each other, and several can be open in the same frame.
void DrawHelpWindows(WindowState& state, const Rect& view) {
    if (state.showKeys)
        KeysWindow(state, view);
    if (state.showCommands)
        CommandsWindow(state, view);
    if (state.showHostFunctions)
        HostFunctionsWindow(state, view);
    if (state.showAbout)
        AboutWindow(state, view);
}

void HelpMenu(WindowState& state) {
    if (!ImGui::BeginMenu("Help"))
        return;
    // Given a pointer to the flag, MenuItem shows a tick while it is set and flips it when chosen.
    // "F1" is only shown beside the item; Dear ImGui does not act on it.
    ImGui::MenuItem("Keys and mouse", "F1", &state.showKeys);
    ImGui::MenuItem("Commands reference", nullptr, &state.showCommands);
    ImGui::MenuItem("Host functions", nullptr, &state.showHostFunctions);
    ImGui::Separator();
    ImGui::MenuItem("About plugin-host", nullptr, &state.showAbout);
    ImGui::EndMenu();
}

} // namespace dorv::pluginhost
