/*
 * Draws the output, entities and view objects panels as fixed ImGui windows in the rectangles the
 * layout gives them. Each opens through BeginPanel and owes an ImGui::End only when that returns
 * true. The contents are read anew on each draw from the host's session or from state.view. What
 * the user does goes back through WindowState: a closed panel clears its layout flag, a clicked
 * row calls Select, and a changed check box marks the scene as changed.
 */
#include "app/plugin-host/window/Panels.h"

#include "app/plugin-host/window/LongText.h"

#include "host/core/Utils.h"
#include "platform/core/HostApplication.h"
#include "platform/view/HostView3D.h"

#include <imgui.h>

#include <algorithm>

namespace dorv::pluginhost {

namespace {

using DorvCore::HostApplication;
using DorvCore::Utils;

} // namespace

void FocusField(WindowState& state, int offset) {
    // ImGui counts offset from the next widget, with -1 for the one just drawn. The focus arrives
    // only in a later frame, so holdInput is raised together with the request.
    ImGui::SetKeyboardFocusHere(offset);
    state.holdInput = true;
}

// Returns true when the caller may draw and must then call ImGui::End. For a hidden panel or an
// empty region no window is begun at all.
bool BeginPanel(const char* title, const Rect& region, bool& shown) {
    if (!shown || region.Empty())
        return false;
    // Set on each draw, so the panel follows its region when a splitter or the window's size
    // changes.
    ImGui::SetNextWindowPos(ImVec2(float(region.x), float(region.y)), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(float(region.width), float(region.height)), ImGuiCond_Always);
    constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoSavedSettings;
    // Passing shown gives the title bar a close button that clears the layout flag.
    if (ImGui::Begin(title, &shown, kFixed))
        return true;
    // ImGui requires End even when Begin returns false, so it is called here and not left to the
    // caller.
    ImGui::End();
    return false;
}

void DrawOutputPanel(WindowState& state, const Rect& region) {
    if (!BeginPanel("Output", region, state.layout.output))
        return;
    auto* session = HostApplication::Instance().Session();
    // Height kept free below the messages for the status line. As a negative child height it means
    // "all but this much"; with no status it is 0 and the child fills the panel.
    const float footer = state.status.empty() ? 0 : ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("messages", ImVec2(0, -footer));
    if (session) {
        const auto& messages = session->Output().Messages();
        // Lines wrap at the panel's width; a long window is clipped to what shows, unwrapped.
        constexpr std::size_t kWrapped = 500, kWrappedBytes = 1 << 20;
        std::size_t bytes = 0;
        for (const auto& message : messages)
            bytes += message.text.size();
        // Wrapped mode lays out every message on each draw, hence the limits on both count and
        // total size: 501 short messages, or a single huge one, switch wrapping off.
        const bool wrap = messages.size() <= kWrapped && bytes <= kWrappedBytes;
        auto show = [](const DorvCore::OutputWindow::Message& message, bool wrapped) {
            const std::string text = Utils::WstringToString(message.text);
            const bool error = message.type == DorvCore::MessageError;
            if (error)
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.95f, 0.4f, 0.35f, 1));
            DrawLongText(text, wrapped);
            if (error)
                ImGui::PopStyleColor();
        };
        if (wrap) {
            for (const auto& message : messages)
                show(message, true);
        } else {
            // The clipper works out the visible range from one row height, which wrapped lines
            // would not share, so messages are drawn unwrapped here.
            ImGuiListClipper clipper;
            clipper.Begin(int(messages.size()));
            while (clipper.Step())
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                    show(messages[std::size_t(i)], false);
        }
        if (state.outputFollow > 0) {
            // Scrolling clamps to the last frame's content: a few frames reach the end.
            --state.outputFollow;
            ImGui::SetScrollHereY(1.0f);
        }
    }
    ImGui::EndChild();
    if (!state.status.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, state.statusError
                                                 ? ImVec4(0.95f, 0.4f, 0.35f, 1)
                                                 : ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The status stays on one line: a longer or multi-line one is cut with an ellipsis.
        ImGui::TextUnformatted(LabelText(state.status, 1000).c_str());
        ImGui::PopStyleColor();
    }
    ImGui::End();
}

void DrawEntitiesPanel(WindowState& state, const Rect& region) {
    const ImGuiIO& io = ImGui::GetIO();
    // The view is tested before BeginPanel, so returning without one leaves no window open.
    if (!state.view || !BeginPanel("Entities", region, state.layout.entities))
        return;
    const auto& entities = state.view->Entities();
    if (ImGui::BeginTable("entities", 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                              ImGuiTableFlags_Resizable)) {
        // Keeps the header row in place while the entities scroll.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Name");
        ImGui::TableSetupColumn("Render id");
        ImGui::TableHeadersRow();
        for (std::size_t i = 0; i < entities.size(); ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The selection holds indices into the entities, the same numbers that Select receives
            // below.
            const bool selected = std::find(state.selection.begin(), state.selection.end(),
                                            int(i)) != state.selection.end();
            // The index as ID keeps rows apart when entities share a name or their labels are cut
            // to the same text.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(LabelText(entities[i].name).c_str(), selected,
                                  ImGuiSelectableFlags_SpanAllColumns))
                state.Select(int(i), io.KeyCtrl);
            ImGui::PopID();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(RenderIdText(entities[i]).c_str());
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

void DrawViewObjectsPanel(WindowState& state, const Rect& region) {
    if (!state.view || !BeginPanel("View objects", region, state.layout.objects))
        return;
    // While a script runs the scene is its own.
    ImGui::BeginDisabled(state.busy);
    auto& objects = state.view->Objects();
    for (const std::string& name : objects.Names()) {
        // Looked up by name on each draw; a name without an object gets no row.
        DorvCore::AViewObject* object = objects.FindViewObject(name);
        if (!object)
            continue;
        // A local copy for the check box to flip; the object changes only through SetVisible
        // below.
        bool shown = object->IsShown();
        // The full name is the ID, because two long names may be cut to the same label.
        ImGui::PushID(name.c_str(), name.c_str() + name.size());
        if (ImGui::Checkbox(LabelText(name).c_str(), &shown)) {
            object->SetVisible(shown);
            state.view->Update();
            state.sceneChanged = true;
        }
        ImGui::PopID();
    }
    ImGui::EndDisabled();
    ImGui::End();
}

} // namespace dorv::pluginhost
