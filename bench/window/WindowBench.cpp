// Frames of the tour's scene in the window target, as plugin-host --window draws them: on the
// DISPLAY given, or on an Xvfb server of its own when there is none.
#include "bench/BenchSize.h"
#include "tests/window/XServer.h"

#include "app/plugin-host/HostProgram.h"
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
    g_scene = &scene;

    auto* bench = benchmark::RegisterBenchmark("TourFrame", TourFrame)
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime();
    if (tiny)
        bench->Args({160, 120});
    else
        bench->Args({1280, 720})->Args({800, 600});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The renderer's objects go while the window's context is current.
    scene.window->MakeCurrent();
    scene.renderer.reset();
    scene.window->Release();
    return 0;
}
