#include "app/plugin-host/window/WindowApp.h"

#include "app/plugin-host/EntityValues.h"
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/OutputStreams.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/InputQueue.h"
#include "app/plugin-host/window/PanelLayout.h"
#include "app/plugin-host/window/Panels.h"
#include "app/plugin-host/window/TerminalLines.h"
#include "app/plugin-host/window/UiFonts.h"
#include "app/plugin-host/window/ViewCamera.h"
#include "app/plugin-host/window/WatchedFiles.h"
#include "app/plugin-host/window/WindowState.h"

#include "host/core/IOutputListener.h"
#include "host/core/Utils.h"
#include "platform/core/HostApplication.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/render/GlApi.h"
#include "platform/render/SceneRenderer.h"
#include "platform/script/ScriptEngine.h"
#include "platform/session/Document.h"
#include "platform/view/HostView3D.h"
#include "platform/view/StandardViews.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowTarget.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace dorv::pluginhost {

namespace {

// The picture's own camera attribute, where a step of the window's camera starts from.
std::optional<scenedb::Camera> PictureCamera(scenedb::Key picture) {
    const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(picture);
    return segment ? segment->attributes.camera : std::nullopt;
}

using VELCommandsNamespace::WeakValue;

// The comparison is exact, so a dropped file ending in .JS is taken for a model.
bool IsScript(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".js" || extension == ".mjs";
}

// The standard views on the keys 1 to 7, of the main rows or the keypad: an index into
// view::kStandardViews, or -1.
int StandardViewKey(int key) {
    for (int first : {GLFW_KEY_1, GLFW_KEY_KP_1})
        if (key >= first && key < first + int(view::kStandardViews.size()))
            return key - first;
    return -1;
}

constexpr float kFontSize = 16;
constexpr int kFramesAfterEvent = 3; // ImGui settles hover and popups over a few frames
constexpr float kClickSlop = 3;      // pixels a press may move and still be a click
// While a script runs the window looks at its input this often; it draws a frame (about 10 ms
// of the script's time) at input, at most this often,
constexpr double kBusyTickSeconds = 0.016;
constexpr auto kBusyInputFrames = std::chrono::milliseconds(50);
// and else, once the script has run for a moment, this often for the busy sign.
constexpr auto kBusySignAfter = std::chrono::milliseconds(300);
constexpr auto kBusySignFrames = std::chrono::milliseconds(250);

// Messages and clearing of the output window change what the output overlay shows; the output
// panel scrolls to a new message.
class OutputWatch final : public DorvCore::IOutputListener {
public:
    explicit OutputWatch(WindowState& state) : m_state(state) {}
    void OnOutput(const std::wstring& text, const DorvCore::MessageType& type) override {
        m_state.sceneChanged = true;
        m_state.outputFollow = kFramesAfterEvent;
        if (m_state.consoleCapturing)
            m_state.console.push_back(
                {type == DorvCore::MessageError ? ConsoleEntry::Error : ConsoleEntry::Output,
                 DorvCore::Utils::WstringToString(text)});
    }
    void OnClear() override { m_state.sceneChanged = true; }

private:
    WindowState& m_state;
};

} // namespace

struct WindowApp::Impl {
    window::GlfwWindow& window;
    render::GlApi gl; // the window's own calls, from its context
    ImGuiContext* imgui = nullptr;
    std::unique_ptr<render::SceneRenderer> renderer;
    GLuint viewTexture = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    WindowState state;
    bool eventSeen = false;
    bool shown = false;
    std::vector<std::string> dropped;
    struct KeyPress {
        int key;
        int mods;
    };
    std::vector<KeyPress> keys; // given to the panels in this frame, for the shortcuts
    InputQueue input;           // keys, characters and clicks, in their order
    int viewWidth = 0;
    int viewHeight = 0;
    int barHeight = 0;
    Layout layout; // of this frame
    std::string layoutFile;
    LayoutSettings layoutSaved; // as the file holds it
    // Mouse drag in the view.
    int dragButton = -1;
    ImVec2 pressedAt;
    bool dragged = false;
    std::optional<scenedb::Camera> dragCamera; // the picture's camera when the drag began
    bool inFrame = false;
    std::chrono::steady_clock::time_point lastBusyFrame;
    std::unique_ptr<OutputWatch> watch; // of the attached program's session

    explicit Impl(window::GlfwWindow& w) : window(w) {}

    void SetUp();
    void TearDown();
    void Frame();
    void RenderScene();
    void HandleViewInput();
    void HandleKeys();
    void DrawView();
    void HandleGapDrags(int width, int height);
    void SaveLayout();
    void DrawSelection(ImDrawList& draw, ImVec2 origin);
    void RunDropped();
    void Fit();
    void ShowRequestedView();
    void TakeTerminalLines(TerminalLines& terminal);
    // While a script runs (called by its engine between two of its instructions).
    void BusyTick();
    void DrawBusySign();
    void StopScript();
    // Runs what input and the terminal asked for since the last frame; true when anything ran.
    bool RunPending(TerminalLines* terminal);
    void Detach();
    ConsoleInput terminalPending; // lines of an unfinished entry typed at the terminal
    ConsoleEntries terminalEntries{"<prompt>"};
};

namespace {

// Relies on SetUp storing the Impl in the window's user pointer before it installs a callback;
// nothing else may use that pointer meanwhile.
WindowApp::Impl* ImplOf(GLFWwindow* window) {
    return static_cast<WindowApp::Impl*>(glfwGetWindowUserPointer(window));
}

} // namespace

void WindowApp::Impl::SetUp() {
    GLFWwindow* handle = window.Handle();
    glfwSetWindowUserPointer(handle, this);
    // Installed before ImGui's, which call them in turn.
    glfwSetCursorPosCallback(handle,
                             [](GLFWwindow* w, double, double) { ImplOf(w)->eventSeen = true; });
    glfwSetMouseButtonCallback(handle, [](GLFWwindow* w, int, int action, int) {
        ImplOf(w)->eventSeen = true;
        if (action == GLFW_PRESS)
            ImplOf(w)->input.Push({InputEvent::Click});
    });
    glfwSetScrollCallback(handle,
                          [](GLFWwindow* w, double, double) { ImplOf(w)->eventSeen = true; });
    glfwSetWindowFocusCallback(handle, [](GLFWwindow* w, int) { ImplOf(w)->eventSeen = true; });
    glfwSetCursorEnterCallback(handle, [](GLFWwindow* w, int) { ImplOf(w)->eventSeen = true; });
    glfwSetFramebufferSizeCallback(handle, [](GLFWwindow* w, int, int) {
        ImplOf(w)->eventSeen = true;
        ImplOf(w)->state.sceneChanged = true;
    });
    glfwSetWindowRefreshCallback(handle, [](GLFWwindow* w) { ImplOf(w)->eventSeen = true; });
    glfwSetDropCallback(handle, [](GLFWwindow* w, int count, const char** paths) {
        for (int i = 0; i < count; ++i)
            ImplOf(w)->dropped.emplace_back(paths[i]);
        ImplOf(w)->eventSeen = true;
    });

    IMGUI_CHECKVERSION();
    imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the layout is the host's, kept in a file of its own
    layoutFile = LayoutFile();
    state.layout = layoutSaved = ReadLayout(layoutFile);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0; // panels meet in their regions
    style.FrameRounding = 4;
    style.GrabRounding = 4;
    style.WindowBorderSize = 1;
    style.Colors[ImGuiCol_WindowBg].w = 1;
    const UiFonts fonts = LoadUiFonts(kFontSize);
    // The main menu bar's height: one line of text in a frame.
    barHeight = int(std::ceil(kFontSize + style.FramePadding.y * 2));
    state.mono = fonts.mono;

    window.MakeCurrent();
    window::WindowTarget target(window);
    if (const Result<void> loaded = gl.Load(target); !loaded) {
        window.Release();
        throw std::runtime_error("--window: " + loaded.GetError().Reason());
    }
    ImGui_ImplGlfw_InitForOpenGL(handle, true);
    // Keys and characters go to ImGui from the queue, frame by frame (InputQueue.h).
    glfwSetKeyCallback(handle, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        ImplOf(w)->eventSeen = true;
        ImplOf(w)->input.Push({InputEvent::Key, key, scancode, action, mods});
    });
    glfwSetCharCallback(handle, [](GLFWwindow* w, unsigned codepoint) {
        ImplOf(w)->eventSeen = true;
        ImplOf(w)->input.Push({InputEvent::Char, 0, 0, 0, 0, codepoint});
    });
    ImGui_ImplOpenGL3_Init("#version 130");
    renderer =
        std::make_unique<render::SceneRenderer>(std::make_unique<window::WindowTarget>(window));
    window.Release();
}

// The renderer and the texture are freed while the context is current, and both backends shut down
// before the ImGui context they belong to is destroyed.
void WindowApp::Impl::TearDown() {
    window.MakeCurrent();
    renderer.reset();
    if (viewTexture)
        gl.DeleteTextures(1, &viewTexture);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(imgui);
    window.Release();
}

void WindowApp::Impl::Fit() {
    if (!state.view)
        return;
    const session::Document::Step step(state.program->Document());
    // A size the view refuses is met again, with its message, when the view is drawn.
    (void)state.view->Resize(viewWidth, viewHeight);
    state.view->Fit();
    state.sceneChanged = true;
}

void WindowApp::Impl::ShowRequestedView() {
    if (!state.view)
        return;
    const session::Document::Step step(state.program->Document());
    // A size the view refuses is met again, with its message, when the view is drawn; the
    // views asked for are the menu's own.
    (void)state.view->Resize(viewWidth, viewHeight);
    if (state.viewRequested == "home")
        state.view->Home();
    else
        (void)state.view->SetStandardView(state.viewRequested);
    state.sceneChanged = true;
}

void WindowApp::Impl::RunDropped() {
    std::vector<std::string> paths;
    paths.swap(dropped);
    for (const std::string& path : paths) {
        if (IsScript(path)) {
            state.lastScript = path;
            state.RunAction({Action::ScriptFile, path});
        } else {
            // Anything else is taken for a model, loaded as a script would load it; the path
            // reaches the script as a string literal, never as code.
            const std::string literal =
                nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // The load and the fit to the window are one step.
            const session::Document::Step step(state.program->Document());
            state.RunAction({Action::Code, "Host.loadModel(" + literal + ")"});
            if (!state.statusError)
                state.status = "Loaded " + path;
            Fit();
        }
    }
}

void WindowApp::Impl::TakeTerminalLines(TerminalLines& terminal) {
    bool ended = false;
    for (const std::string& line : terminal.Take(ended)) {
        if (!terminalPending.Continuing() && (line == ".quit" || line == ".exit")) {
            state.quit = true;
            return;
        }
        std::optional<std::string> code = terminalPending.Add(state.program->Engine(), line);
        if (!code)
            continue;
        state.Queue([this, code = *code] {
            state.sceneChanged = true;
            const session::Document::Step step(state.program->Document());
            const auto outcome = terminalEntries.Run(state.program->Engine(), code);
            if (outcome) // above the terminal's prompt
                PrintLine(outcome->error ? stderr : stdout, outcome->text);
        });
    }
}

void WindowApp::Impl::RenderScene() {
    if (!state.view || viewWidth <= 0 || viewHeight <= 0)
        return;
    int width = 0, height = 0;
    state.view->GetWindowSize(width, height);
    if (width != viewWidth || height != viewHeight)
        if (const Result<void> resized = state.view->Resize(viewWidth, viewHeight); !resized) {
            state.status = resized.GetError().Reason();
            state.statusError = true;
        }
    state.view->Update();
    // The window's target leaves the frame in the back buffer.
    if (const auto drawn = renderer->Render(state.view->GetPictureKey(), viewWidth, viewHeight);
        !drawn) {
        state.status = "Cannot draw the view: " + drawn.GetError().Reason();
        state.statusError = true;
        return;
    }
    // Keep the frame as a texture: frames that change only the panels reuse it.
    gl.Disable(GL_SCISSOR_TEST);
    if (!viewTexture)
        gl.GenTextures(1, &viewTexture);
    gl.BindTexture(GL_TEXTURE_2D, viewTexture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, viewWidth, viewHeight, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    textureWidth = viewWidth;
    textureHeight = viewHeight;
}

void WindowApp::Impl::HandleViewInput() {
    ImGuiIO& io = ImGui::GetIO();
    if (!state.view)
        return;
    const ImVec2 origin(float(layout.view.x), float(layout.view.y));
    const ImVec2 mouse(io.MousePos.x - origin.x, io.MousePos.y - origin.y);
    const bool inView =
        mouse.x >= 0 && mouse.y >= 0 && mouse.x < float(viewWidth) && mouse.y < float(viewHeight);
    const scenedb::Key picture = state.view->GetPictureKey();
    if (dragButton < 0 && inView && !io.WantCaptureMouse) {
        for (int button : {ImGuiMouseButton_Left, ImGuiMouseButton_Right, ImGuiMouseButton_Middle})
            if (ImGui::IsMouseClicked(button)) {
                dragButton = button;
                pressedAt = mouse;
                dragged = false;
                dragCamera = PictureCamera(picture);
            }
        if (io.MouseWheel != 0) {
            scenedb::Camera camera;
            if (ReadCamera(picture, camera)) {
                const std::optional<scenedb::Camera> before = PictureCamera(picture);
                WriteCamera(picture, Zoom(camera, io.MouseWheel));
                state.program->Document().CameraMoved(before);
                state.sceneChanged = true;
            }
        }
    }
    if (dragButton < 0)
        return;
    const ImVec2 delta = io.MouseDelta;
    if (std::fabs(mouse.x - pressedAt.x) > kClickSlop ||
        std::fabs(mouse.y - pressedAt.y) > kClickSlop)
        dragged = true;
    if (dragged && (delta.x != 0 || delta.y != 0) && io.MousePos.x > -1e6f) {
        scenedb::Camera camera;
        if (ReadCamera(picture, camera)) {
            if (dragButton == ImGuiMouseButton_Left) {
                const view::Bounds& box = state.view->ModelBounds();
                const scenedb::Point centre{(box.low[0] + box.high[0]) / 2,
                                            (box.low[1] + box.high[1]) / 2,
                                            (box.low[2] + box.high[2]) / 2};
                WriteCamera(picture, Orbit(camera, centre, delta.x, delta.y));
            } else {
                WriteCamera(picture, Pan(camera, delta.x, delta.y, viewHeight));
            }
            state.sceneChanged = true;
        }
    }
    if (!ImGui::IsMouseDown(dragButton)) {
        // The drag's turn, from where it began to where it ended, is one step.
        if (dragged)
            state.program->Document().CameraMoved(dragCamera);
        if (!dragged && dragButton == ImGuiMouseButton_Left) {
            const auto hit = state.view->Pick(pressedAt.x + 0.5f, pressedAt.y + 0.5f);
            state.Select(hit ? hit->entity : -1, io.KeyCtrl, hit ? &hit->point : nullptr);
        }
        dragButton = -1;
    }
}

void WindowApp::Impl::HandleKeys() {
    const bool typing = ImGui::GetIO().WantTextInput;
    std::vector<KeyPress> presses;
    presses.swap(keys);
    for (const KeyPress& press : presses) {
        const bool ctrl = (press.mods & GLFW_MOD_CONTROL) != 0;
        const bool alt = (press.mods & GLFW_MOD_ALT) != 0;
        // A shortcut may open a window whose field takes the keyboard: what is typed after it
        // waits until the window shows (FocusField).
        if (ctrl || alt)
            state.holdInput = true;
        if (state.busy && (press.key == GLFW_KEY_ESCAPE || (ctrl && press.key == GLFW_KEY_C))) {
            StopScript();
        } else if (state.busy && ctrl && press.key == GLFW_KEY_Q) {
            state.quit = true;
            StopScript();
        } else if (press.key == GLFW_KEY_F1 ||
                   (press.key == GLFW_KEY_H && !typing && press.mods == 0)) {
            state.showKeys = !state.showKeys;
        } else if (press.key == GLFW_KEY_ESCAPE && state.showKeys) {
            state.showKeys = false;
        } else if (state.busy && (press.key != GLFW_KEY_F2)) {
            continue; // nothing else runs meanwhile
        } else if (alt && !ctrl) {
            ChooseByMnemonic(state, press.key);
        } else if (ctrl && !alt) {
            const bool shift = (press.mods & GLFW_MOD_SHIFT) != 0;
            if (press.key == GLFW_KEY_Q)
                state.quit = true;
            else if (press.key == GLFW_KEY_O && shift)
                state.showRunDialog = true;
            else if (press.key == GLFW_KEY_O)
                state.showOpenDialog = true;
            else if (press.key == GLFW_KEY_S && shift)
                state.showSaveDialog = true;
            else if (press.key == GLFW_KEY_S)
                SaveOrAsk(state);
            else if (press.key == GLFW_KEY_Z || press.key == GLFW_KEY_Y)
                state.Undo(press.key == GLFW_KEY_Y || shift);
            else if (press.key == GLFW_KEY_R && !state.lastScript.empty())
                state.Queue([this] { state.RunAction({Action::ScriptFile, state.lastScript}); });
        } else if (press.key == GLFW_KEY_F2) {
            state.TogglePanels();
        } else if (press.key == GLFW_KEY_F && !typing && press.mods == 0) {
            state.fitRequested = true;
        } else if (press.key == GLFW_KEY_E && !typing && press.mods == 0) {
            state.edgesToggled = true;
        } else if (press.key == GLFW_KEY_HOME && !typing && press.mods == 0) {
            state.viewRequested = "home";
        } else if (const int standard = StandardViewKey(press.key);
                   standard >= 0 && !typing && press.mods == 0) {
            state.viewRequested = view::kStandardViews[std::size_t(standard)].name;
        }
    }
}

void WindowApp::Impl::DrawSelection(ImDrawList& draw, ImVec2 origin) {
    scenedb::Camera camera;
    scenedb::CameraFrame frame;
    if (state.selection.empty() || !ReadCamera(state.view->GetPictureKey(), camera) ||
        !scenedb::MakeCameraFrame(camera, frame))
        return;
    const auto& entities = state.view->Entities();
    const auto& database = scenedb::Database::Instance();
    for (int index : state.selection) {
        if (index < 0 || std::size_t(index) >= entities.size())
            continue;
        const scenedb::Segment* segment =
            database.FindSegment(entities[std::size_t(index)].segment);
        if (!segment)
            continue;
        int faces = 0;
        view::ForEachFace(*segment, [&faces](const std::vector<scenedb::Point>&) { ++faces; });
        view::ForEachFace(*segment, [&](const std::vector<scenedb::Point>& face) {
            std::vector<ImVec2> points;
            for (const scenedb::Point& p : face) {
                scenedb::Point local;
                if (!scenedb::WorldToLocalWindow(frame, p, local))
                    return;
                points.emplace_back(origin.x + (local.x + 1) / 2 * float(textureWidth),
                                    origin.y + (1 - local.y) / 2 * float(textureHeight));
            }
            if (points.size() < 3)
                return;
            draw.AddConvexPolyFilled(points.data(), int(points.size()), IM_COL32(255, 236, 64, 90));
            // A face has its outline; a mesh's faces only share the fill.
            if (faces == 1)
                draw.AddPolyline(points.data(), int(points.size()), IM_COL32(255, 200, 0, 255),
                                 ImDrawFlags_Closed, 2.5f);
        });
    }
}

void WindowApp::Impl::DrawView() {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    const ImVec2 origin(float(layout.view.x), float(layout.view.y));
    draw.PushClipRect(
        origin, ImVec2(origin.x + float(layout.view.width), origin.y + float(layout.view.height)));
    if (viewTexture) {
        // The texture's rows run bottom up.
        draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(viewTexture)),
                      origin,
                      ImVec2(origin.x + float(textureWidth), origin.y + float(textureHeight)),
                      ImVec2(0, 1), ImVec2(1, 0));
    }
    DrawSelection(draw, origin);
    draw.PopClipRect();
}

namespace {

enum Gap { LeftGap, BottomGap, ConsoleGap, EntitiesGap };

bool Inside(const Rect& rect, ImVec2 point) {
    return !rect.Empty() && point.x >= float(rect.x) && point.y >= float(rect.y) &&
           point.x < float(rect.x + rect.width) && point.y < float(rect.y + rect.height);
}

} // namespace

// The gaps between regions drag to resize them: the left column's width, the bottom row's
// height, and the shares of the two panels in each.
void WindowApp::Impl::HandleGapDrags(int width, int height) {
    const ImGuiIO& io = ImGui::GetIO();
    const Rect gaps[] = {layout.leftSplitter, layout.bottomSplitter, layout.consoleSplitter,
                         layout.entitiesSplitter};
    int hovered = -1;
    for (int gap = 0; gap < 4; ++gap)
        if (!io.WantCaptureMouse && Inside(gaps[gap], io.MousePos))
            hovered = gap;
    if (state.gapDragged < 0 && hovered >= 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        state.gapDragged = hovered;
    const int gap = state.gapDragged >= 0 ? state.gapDragged : hovered;
    if (gap >= 0) {
        ImGui::SetMouseCursor(gap == LeftGap || gap == ConsoleGap ? ImGuiMouseCursor_ResizeEW
                                                                  : ImGuiMouseCursor_ResizeNS);
        const Rect& rect = gaps[gap];
        ImGui::GetBackgroundDrawList()->AddRectFilled(
            ImVec2(float(rect.x), float(rect.y)),
            ImVec2(float(rect.x + rect.width), float(rect.y + rect.height)),
            ImGui::GetColorU32(ImGuiCol_SeparatorHovered));
    }
    if (state.gapDragged < 0)
        return;
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        state.gapDragged = -1;
        return;
    }
    LayoutSettings& settings = state.layout;
    const float x = io.MousePos.x, y = io.MousePos.y;
    const auto side = [](float value, int most) {
        return std::clamp(int(std::lround(value)), kMinRegionSide,
                          std::max(kMinRegionSide, std::min(most, kMaxRegionSide)));
    };
    switch (state.gapDragged) {
    case LeftGap:
        settings.leftWidth = side(x - kLayoutGap / 2.0f, width - kLayoutGap - kMinViewSide);
        break;
    case BottomGap:
        settings.bottomHeight = side(float(height) - y - kLayoutGap / 2.0f,
                                     height - barHeight - kLayoutGap - kMinViewSide);
        break;
    case ConsoleGap:
        settings.consoleShare = std::clamp(x / float(std::max(1, width - kLayoutGap)), 0.1f, 0.9f);
        break;
    case EntitiesGap: {
        const Rect column{0, layout.view.y, 0, layout.view.height};
        settings.entitiesShare = std::clamp(
            (y - float(column.y)) / float(std::max(1, column.height - kLayoutGap)), 0.1f, 0.9f);
        break;
    }
    }
}

void WindowApp::Impl::SaveLayout() {
    if (state.gapDragged >= 0 || state.layout == layoutSaved || layoutFile.empty())
        return;
    layoutSaved = state.layout;
    if (const Result<void> written = WriteLayout(layoutFile, layoutSaved); !written)
        std::fprintf(stderr, "plugin-host: the window's layout is not kept: %s\n",
                     written.GetError().Reason().c_str());
}

void WindowApp::Impl::StopScript() {
    if (state.program)
        state.program->Engine().Interrupt();
    state.stopAsked = true;
}

// The view's top middle: what runs, for how long, and how to stop it.
void WindowApp::Impl::DrawBusySign() {
    if (!state.busy)
        return;
    const float seconds =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - state.busySince).count();
    ImGui::SetNextWindowPos(
        ImVec2(float(layout.view.x) + float(layout.view.width) / 2, float(layout.view.y) + 10),
        ImGuiCond_Always, ImVec2(0.5f, 0));
    constexpr ImGuiWindowFlags kSign =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##busy", nullptr, kSign)) {
        // A turning arc.
        const float radius = ImGui::GetFontSize() * 0.4f;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const ImVec2 centre(at.x + radius, at.y + ImGui::GetFrameHeight() / 2);
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        const float start = seconds * 6.0f;
        draw.PathArcTo(centre, radius, start, start + 4.5f, 16);
        draw.PathStroke(ImGui::GetColorU32(ImGuiCol_ButtonActive), 0, 2.5f);
        ImGui::Dummy(ImVec2(radius * 2 + 4, ImGui::GetFrameHeight()));
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::Text(state.stopAsked ? "Stopping the script..." : "A script is running, %.1f s",
                    double(seconds));
        ImGui::SameLine();
        if (ImGui::Button("Stop"))
            StopScript();
        ImGui::SameLine();
        ImGui::TextDisabled("Esc or Ctrl+C");
    }
    ImGui::End();
}

void WindowApp::Impl::BusyTick() {
    if (inFrame)
        return; // a frame is never drawn inside another
    const auto now = std::chrono::steady_clock::now();
    if (!state.busy) {
        state.busy = true;
        state.stopAsked = false;
        state.busySince = now - std::chrono::milliseconds(16);
        lastBusyFrame = {};
    }
    glfwPollEvents();
    if (window.ShouldClose() && !state.quit) {
        state.quit = true;
        StopScript();
    }
    if (!dropped.empty()) {
        dropped.clear();
        state.RefuseWhileBusy();
        eventSeen = true;
    }
    const auto sinceFrame = now - lastBusyFrame;
    if (eventSeen ? sinceFrame < kBusyInputFrames
                  : now - state.busySince < kBusySignAfter || sinceFrame < kBusySignFrames)
        return;
    eventSeen = false;
    lastBusyFrame = now;
    Frame();
    if (!shown) {
        window.Show();
        shown = true;
    }
}

void WindowApp::Impl::Frame() {
    inFrame = true;
    window.MakeCurrent();
    // A frame while a script runs waits for no display refresh, which would slow the script.
    window.SetSwapInterval(state.busy ? 0 : 1);
    int frameWidth = 0, frameHeight = 0;
    window.FramebufferSize(frameWidth, frameHeight);
    layout = LayOut(state.layout, frameWidth, frameHeight, barHeight);
    const int width = layout.view.width, height = layout.view.height;
    if (width != viewWidth || height != viewHeight) {
        viewWidth = width;
        viewHeight = height;
        state.sceneChanged = true;
    }
    // While a script runs the scene may be half made: the view keeps its last picture.
    if (state.fitRequested && !state.busy) {
        state.fitRequested = false;
        Fit();
    }
    if (!state.viewRequested.empty() && !state.busy) {
        ShowRequestedView();
        state.viewRequested.clear();
    }
    if (state.edgesToggled && state.view && !state.busy) {
        const session::Document::Step step(state.program->Document());
        state.view->SetEdges(!state.view->Edges());
        state.sceneChanged = true;
        state.edgesToggled = false;
    }
    if (state.sceneChanged && !state.busy) {
        state.sceneChanged = false;
        RenderScene();
    }
    // A field takes the keyboard in this frame: the keys wait for the next (FocusField).
    const std::vector<InputEvent> events =
        state.holdInput ? std::vector<InputEvent>() : input.NextFrame();
    state.holdInput = false;
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Key) {
            ImGui_ImplGlfw_KeyCallback(window.Handle(), event.key, event.scancode, event.action,
                                       event.mods);
            if (event.action == GLFW_PRESS)
                keys.push_back({event.key, event.mods});
        } else if (event.kind == InputEvent::Char) {
            ImGui_ImplGlfw_CharCallback(window.Handle(), event.codepoint);
        }
    }
    if (!input.Empty())
        eventSeen = true; // the rest in the next frames
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    DrawMenuBar(state);
    DrawView();
    HandleKeys();
    HandleGapDrags(frameWidth, frameHeight);
    if (state.busy)
        dragButton = -1;
    else
        HandleViewInput();
    DrawEntitiesPanel(state, layout.entities);
    DrawViewObjectsPanel(state, layout.objects);
    DrawConsolePanel(state, layout.console);
    DrawOutputPanel(state, layout.output);
    DrawDialogs(state);
    DrawHelpWindows(state, layout.view);
    DrawBusySign();
    ImGui::Render();
    SaveLayout();
    gl.Viewport(0, 0, frameWidth, frameHeight);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ClearColor(0.12f, 0.13f, 0.15f, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    window.SwapBuffers();
    // Scripts may render pictures off-screen between frames: no context stays current.
    window.Release();
    inFrame = false;
}

WindowApp::WindowApp(window::GlfwWindow& window, int viewWidth, int viewHeight)
    : m_impl(std::make_unique<Impl>(window)) {
    m_impl->SetUp();
    int width = 0, height = 0;
    WindowSizeFor(m_impl->state.layout, viewWidth, viewHeight, m_impl->barHeight, width, height);
    window.SetSize(width, height);
}

WindowApp::~WindowApp() {
    m_impl->Detach();
    m_impl->TearDown();
}

void WindowApp::Impl::Detach() {
    if (watch) {
        if (auto* session = DorvCore::HostApplication::Instance().Session())
            session->Output().RemoveListener(watch.get());
        watch.reset();
    }
    if (state.program) {
        state.program->OnResize(nullptr);
        state.program->Engine().SetBusyHandler(nullptr, 0);
    }
    state.program = nullptr;
    state.view = nullptr;
    state.queued.clear();
    state.busy = false;
}

bool WindowApp::Impl::RunPending(TerminalLines* terminal) {
    if (terminal)
        TakeTerminalLines(*terminal);
    // Work from the last frame, run with no context current.
    std::vector<std::function<void()>> queued;
    queued.swap(state.queued);
    for (auto& work : queued)
        work();
    const bool drops = !dropped.empty();
    if (drops)
        RunDropped();
    if (state.busy) {
        // The run ended: the next frame shows the scene as it left it.
        state.busy = false;
        state.stopAsked = false;
        eventSeen = true;
    }
    return !queued.empty() || drops;
}

void WindowApp::Attach(HostProgram& program) {
    WindowState& state = m_impl->state;
    m_impl->Detach();
    state.program = &program;
    state.view = program.View();
    state.commandSections.clear();
    state.selection.clear();
    // The view is the window's size less the menu bar and the panels: Host.resize sizes the
    // window, so that the next frame keeps the size the script asked for.
    program.OnResize([impl = m_impl.get()](int width, int height) {
        int windowWidth = 0, windowHeight = 0;
        WindowSizeFor(impl->state.layout, width, height, impl->barHeight, windowWidth,
                      windowHeight);
        impl->window.SetSize(windowWidth, windowHeight);
    });
    // Every run of the program's engine keeps the window answering, and Esc stops it.
    program.Engine().SetBusyHandler([impl = m_impl.get()] { impl->BusyTick(); }, kBusyTickSeconds);
    if (auto* session = DorvCore::HostApplication::Instance().Session()) {
        m_impl->watch = std::make_unique<OutputWatch>(state);
        session->Output().AddListener(m_impl->watch.get());
    }
    program.Engine().AddHostFunction("Host", "selection", [&state](const std::vector<WeakValue>&) {
        std::vector<view::Entity> selected;
        if (state.view)
            for (int index : state.selection)
                if (index >= 0 && std::size_t(index) < state.view->Entities().size())
                    selected.push_back(state.view->Entities()[std::size_t(index)]);
        return EntitiesValue(selected);
    });
}

WindowApp::Exit WindowApp::Run(HostProgram& program, WatchedFiles& watched,
                               TerminalLines* terminal) {
    Impl& impl = *m_impl;
    WindowState& state = impl.state;
    if (state.program != &program)
        Attach(program);
    state.sceneChanged = true;
    state.busy = false; // the program's scripts have run
    state.outputFollow = kFramesAfterEvent;
    if (!state.statusError || !program.LastFailure().empty()) {
        state.status = program.LastFailure();
        state.statusError = !state.status.empty();
    }
    Exit exit = Exit::Quit;
    int frames = kFramesAfterEvent;
    while (!state.quit && !impl.window.ShouldClose()) {
        if (frames <= 0) {
            // Idle: sleep until input, or look at the watched files now and then.
            window::WaitEvents(watched.Empty() ? -1 : 0.25);
        } else {
            glfwPollEvents();
        }
        if (watched.Changed()) {
            exit = Exit::Rerun;
            break;
        }
        const bool ran = impl.RunPending(terminal);
        if (impl.eventSeen || state.sceneChanged || ran) {
            impl.eventSeen = false;
            frames = kFramesAfterEvent;
        }
        if (frames > 0) {
            impl.Frame();
            --frames;
            if (!impl.shown) {
                impl.window.Show();
                impl.shown = true;
            }
        }
    }
    impl.Detach();
    return exit;
}

} // namespace dorv::pluginhost
