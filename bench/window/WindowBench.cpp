// Frames of the tour's scene in the window target, as plugin-host --window draws them: on the
// DISPLAY given, or on an Xvfb server of its own when there is none.
#include "bench/BenchSize.h"
#include "tests/window/XServer.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/WindowApp.h"
#include "platform/render/SceneRenderer.h"
#include "platform/view/HostView3D.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowTarget.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct Scene {
    std::unique_ptr<dorv::window::GlfwWindow> window;
    std::unique_ptr<dorv::pluginhost::HostProgram> program;
    std::unique_ptr<dorv::render::SceneRenderer> renderer;
    // plugin-host --window's own, for scripts that run while it answers.
    std::unique_ptr<dorv::window::GlfwWindow> appWindow;
    std::unique_ptr<dorv::pluginhost::WindowApp> app;
    long loop = 0; // additions of the script
};

Scene* g_scene = nullptr;

// What a frame costs when the scene changed: the view objects' update, the scene walk and the
// drawing at the window's size, and the swap.
void TourFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    g_scene->window->SetSize(width, height);
    dorv::window::WaitEvents(0.1);
    dorv::view::HostView3D& view = *g_scene->program->View();
    std::string error;
    if (!view.Resize(width, height, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    dorv::render::RgbaImage none;
    for (auto _ : state) {
        view.Update();
        if (!g_scene->renderer->Render(view.GetPictureKey(), width, height, none, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        g_scene->window->SwapBuffers();
    }
    // Mesa draws on threads of its own: frames per second of wall-clock time.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A script's loop of additions while the window keeps answering (its events looked at every
// 16 ms, a frame with the busy sign at least every 100 ms), against the same loop with no window:
// what the window's liveliness costs a script.
void BusyScript(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    dorv::script::ScriptEngine& engine = g_scene->program->Engine();
    if (windowed)
        g_scene->app->Attach(*g_scene->program);
    else
        engine.SetBusyHandler(nullptr, 0);
    const std::string loop = "(() => { let s = 0; for (let i = 0; i < " +
                             std::to_string(g_scene->loop) + "; ++i) s += i % 7; return s; })()";
    for (auto _ : state) {
        const dorv::script::ScriptResult result = engine.RunString(loop);
        if (!result.ok) {
            state.SkipWithError(result.message.c_str());
            break;
        }
    }
    state.SetLabel(windowed ? "window answering" : "no window");
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    std::unique_ptr<dorv::test::XServer> server;
    if (!std::getenv("DISPLAY")) {
        server = std::make_unique<dorv::test::XServer>();
        if (!server->Running()) {
            std::fputs("window_bench: no DISPLAY and Xvfb did not start\n", stderr);
            return 1;
        }
        setenv("DISPLAY", server->Display().c_str(), 1);
    }
    // The tour writes its picture where it runs.
    const auto folder = std::filesystem::temp_directory_path() / "dorv-window-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    Scene scene;
    std::string error;
    scene.window = dorv::window::GlfwWindow::Open("window_bench", 1280, 720, error);
    if (!scene.window) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        return 1;
    }
    scene.window->Show();
    dorv::pluginhost::Options options;
    options.actions.push_back({dorv::pluginhost::Action::ScriptFile, DORV_EXAMPLES_DIR "/tour.js"});
    scene.program = std::make_unique<dorv::pluginhost::HostProgram>(options);
    if (!scene.program->Start()) {
        std::fputs("window_bench: the tour failed\n", stderr);
        return 1;
    }
    scene.renderer = std::make_unique<dorv::render::SceneRenderer>(
        std::make_unique<dorv::window::WindowTarget>(*scene.window));
    scene.appWindow = dorv::window::GlfwWindow::Open("plugin-host", 800, 600, error);
    if (!scene.appWindow) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        return 1;
    }
    scene.app = std::make_unique<dorv::pluginhost::WindowApp>(*scene.appWindow, 800, 600);
    scene.loop = tiny ? 100000 : 500000000;
    g_scene = &scene;

    auto* bench = benchmark::RegisterBenchmark("TourFrame", TourFrame)
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime();
    if (tiny)
        bench->Args({160, 120});
    else
        bench->Args({1280, 720})->Args({800, 600});
    benchmark::RegisterBenchmark("BusyScript", BusyScript)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Arg(0)
        ->Arg(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The renderer's objects go while the window's context is current.
    scene.window->MakeCurrent();
    scene.renderer.reset();
    scene.window->Release();
    scene.app.reset();
    return 0;
}
