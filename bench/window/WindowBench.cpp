// Frames of the tour's scene in the window target, as plugin-host --window draws them, and of a
// 1,000,000-triangle binary STL beside Debian's f3d (when installed) turning the same file in
// its window of the same size: on the DISPLAY given, or on an Xvfb server of its own when there
// is none.
#include "bench/BenchModels.h"
#include "bench/BenchSize.h"
#include "tests/window/XServer.h"

#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/WindowApp.h"
#include "platform/render/SceneRenderer.h"
#include "platform/view/HostView3D.h"
#include "platform/window/GlfwWindow.h"
#include "platform/window/WindowTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Scene {
    std::unique_ptr<dorv::window::GlfwWindow> window;
    std::unique_ptr<dorv::pluginhost::HostProgram> program;
    std::unique_ptr<dorv::render::SceneRenderer> renderer;
    // plugin-host --window's own, for scripts that run while it answers.
    std::unique_ptr<dorv::window::GlfwWindow> appWindow;
    std::unique_ptr<dorv::pluginhost::WindowApp> app;
    long loop = 0;   // additions of the script
    int cells = 500; // of the model's grid (see BenchModels.h)
    std::string model;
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
    if (const dorv::Result<void> resized = view.Resize(width, height); !resized) {
        state.SkipWithError(resized.GetError().Reason().c_str());
        return;
    }
    for (auto _ : state) {
        view.Update();
        if (auto drawn = g_scene->renderer->Render(view.GetPictureKey(), width, height); !drawn) {
            state.SkipWithError(drawn.GetError().Reason().c_str());
            break;
        }
        g_scene->window->SwapBuffers();
    }
    // Mesa draws on threads of its own: frames per second of wall-clock time.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A frame of the big model after the camera turned by a degree, as a drag in the window does:
// the camera change, the view objects' update, the scene walk, the drawing and the swap. The
// model is loaded (and a first frame drawn) before the timing starts.
void ModelFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    g_scene->window->SetSize(width, height);
    dorv::window::WaitEvents(0.1);
    dorv::view::HostView3D& view = *g_scene->program->View();
    if (g_scene->model.empty()) {
        g_scene->model = dorv::bench::WavyStl(g_scene->cells);
        dorv::view::LoadOptions options;
        options.replace = true;
        if (const auto added = view.LoadModel(g_scene->model, options); !added) {
            state.SkipWithError(added.GetError().Reason().c_str());
            return;
        }
    }
    if (const dorv::Result<void> resized = view.Resize(width, height); !resized) {
        state.SkipWithError(resized.GetError().Reason().c_str());
        return;
    }
    if (auto drawn = g_scene->renderer->Render(view.GetPictureKey(), width, height); !drawn) {
        state.SkipWithError(drawn.GetError().Reason().c_str());
        return;
    }
    dorv::scenedb::Camera camera = view.Camera();
    const float step = 3.14159265f / 180;
    for (auto _ : state) {
        // Around the up axis through the target.
        const dorv::scenedb::Point t = camera.target, p = camera.position;
        const float dx = p.x - t.x, dz = p.z - t.z;
        camera.position = {t.x + dx * std::cos(step) - dz * std::sin(step), p.y,
                           t.z + dx * std::sin(step) + dz * std::cos(step)};
        view.PutCamera(camera);
        view.Update();
        if (auto drawn = g_scene->renderer->Render(view.GetPictureKey(), width, height); !drawn) {
            state.SkipWithError(drawn.GetError().Reason().c_str());
            break;
        }
        g_scene->window->SwapBuffers();
    }
    state.counters["triangles"] = dorv::bench::WavyTriangles(g_scene->cells);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// f3d's frames of the same file at the same size in its window, by its own event player: a
// drag of N mouse moves (each turns the camera and renders a frame), then Escape. Each
// iteration runs f3d twice, with N moves and with none, and counts the difference over N as
// the time of a frame, so that loading the file and the first frame are left out.
std::string F3dDrag(int moves) {
    const std::string path = dorv::bench::BenchFile("f3d-drag-" + std::to_string(moves) + ".log");
    std::ofstream log(path);
    log << "# StreamVersion 1.1\nExposeEvent 0 599 0 0 0 0\nMouseMoveEvent 400 300 0 0 0 0\n"
           "LeftButtonPressEvent 400 300 0 0 0 0\n";
    for (int i = 1; i <= moves; ++i)
        log << "MouseMoveEvent " << 400 + (i % 2 ? 4 : -4) << " 300 0 0 0 0\n";
    log << "LeftButtonReleaseEvent 400 300 0 0 0 0\nKeyPressEvent 400 300 0 27 1 Escape\n"
           "KeyReleaseEvent 400 300 0 27 1 Escape\n";
    return path;
}

void F3dModelFrame(benchmark::State& state) {
    const int moves = static_cast<int>(state.range(2));
    if (g_scene->model.empty())
        g_scene->model = dorv::bench::WavyStl(g_scene->cells);
    const std::string none = F3dDrag(0), drag = F3dDrag(moves);
    const std::string size =
        "--resolution=" + std::to_string(state.range(0)) + "," + std::to_string(state.range(1));
    auto f3d = [&](const std::string& log) {
        // It leaves its event loop with status 1 when the player's Escape stops it.
        const dorv::bench::ProcessRun run =
            dorv::bench::Spawn({"f3d", size, "--interaction-test-play=" + log, g_scene->model});
        return run.exitCode == 0 || run.exitCode == 1 ? run.seconds : -1.0;
    };
    for (auto _ : state) {
        const double without = f3d(none), with = f3d(drag);
        if (without < 0 || with < 0) {
            state.SkipWithError("f3d failed");
            break;
        }
        state.SetIterationTime(std::max(0.0, with - without) / moves);
    }
    std::filesystem::remove(none);
    std::filesystem::remove(drag);
    state.counters["triangles"] = dorv::bench::WavyTriangles(g_scene->cells);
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
    auto window = dorv::window::GlfwWindow::Open("window_bench", 1280, 720);
    if (!window) {
        std::fprintf(stderr, "window_bench: %s\n", window.GetError().Reason().c_str());
        return 1;
    }
    scene.window = std::move(window).Value();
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
    auto appWindow = dorv::window::GlfwWindow::Open("plugin-host", 800, 600);
    if (!appWindow) {
        std::fprintf(stderr, "window_bench: %s\n", appWindow.GetError().Reason().c_str());
        return 1;
    }
    scene.appWindow = std::move(appWindow).Value();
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
    if (tiny)
        scene.cells = 10;
    benchmark::RegisterBenchmark("ModelFrame", ModelFrame)
        ->Args({tiny ? 160 : 800, tiny ? 120 : 600})
        ->MinTime(tiny ? 0.001 : 5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (dorv::bench::Spawn({"f3d", "--version"}).ok)
        benchmark::RegisterBenchmark("F3dModelFrame", F3dModelFrame)
            ->Args({tiny ? 160 : 800, tiny ? 120 : 600, tiny ? 2 : 30})
            ->Iterations(tiny ? 1 : 5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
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
    if (!scene.model.empty())
        std::filesystem::remove(scene.model);
    return 0;
}
