// A large binary STL (a wavy height field of 1,000,000 triangles): its import through the
// child process, its load into the view's scene database, a frame of it at 800 x 600, and the
// bytes the scene database keeps per triangle; then the whole of it as a user runs it, the file
// to a PNG of 800 x 600 by plugin-host beside Debian's f3d (when installed), each a fresh
// process: wall-clock seconds and peak memory (plugin-host's and its importing process's
// added; f3d's own), on an Xvfb server of the benchmark's own for f3d.
#include "bench/BenchSize.h"
#include "platform/hoops/Database.h"
#include "platform/model/Importer.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"
#include "tests/window/XServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int g_cells = 500; // the grid is g_cells x 2 g_cells cells, two triangles each

std::string StlFile() {
    static const std::string file = [] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("dorv-bench-" + std::to_string(getpid()) + ".stl"))
                                     .string();
        const int nx = 2 * g_cells, ny = g_cells;
        auto height = [](int x, int y) {
            return 0.05f * std::sin(x * 0.05f) * std::cos(y * 0.07f) * 20;
        };
        std::ofstream out(path, std::ios::binary);
        out << std::string(80, ' ');
        const std::uint32_t count = std::uint32_t(nx) * std::uint32_t(ny) * 2;
        out.write(reinterpret_cast<const char*>(&count), 4);
        auto facet = [&out](const float(&p)[3][3]) {
            const float normal[3] = {0, 0, 0};
            out.write(reinterpret_cast<const char*>(normal), 12);
            out.write(reinterpret_cast<const char*>(p), 36);
            out.write("\0\0", 2);
        };
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const float x0 = float(x), x1 = float(x + 1), y0 = float(y), y1 = float(y + 1);
                facet({{x0, y0, height(x, y)},
                       {x1, y0, height(x + 1, y)},
                       {x1, y1, height(x + 1, y + 1)}});
                facet({{x0, y0, height(x, y)},
                       {x1, y1, height(x + 1, y + 1)},
                       {x0, y1, height(x, y + 1)}});
            }
        return path;
    }();
    return file;
}

double Triangles() {
    return double(g_cells) * 2 * g_cells * 2;
}

void Import(benchmark::State& state) {
    const std::string file = StlFile();
    for (auto _ : state) {
        const dorv::Result<dorv::model::ModelData> model = dorv::model::ImportModel(file, {});
        if (!model) {
            state.SkipWithError(model.GetError().Reason().c_str());
            return;
        }
        benchmark::DoNotOptimize(model);
    }
    state.counters["triangles"] = Triangles();
}

// Bytes the scene database holds for the shells under the view's model.
double ShellBytes(const dorv::scenedb::Segment& segment) {
    double bytes = 0;
    for (const dorv::scenedb::Item& item : segment.items)
        if (const auto* shell = std::get_if<dorv::scenedb::Shell>(&item.geometry))
            bytes += double(shell->points.capacity() * sizeof(dorv::scenedb::Point) +
                            shell->faces.capacity() * sizeof(int) +
                            shell->normals.capacity() * sizeof(dorv::scenedb::Point) +
                            shell->colors.capacity() * sizeof(dorv::scenedb::Rgb));
    for (const auto& child : segment.Subsegments())
        bytes += ShellBytes(*child);
    return bytes;
}

void LoadIntoView(benchmark::State& state) {
    const std::string file = StlFile();
    dorv::view::HostView3D view(dorv::view::ViewOptions{800, 600, false});
    dorv::view::LoadOptions options;
    options.replace = true;
    for (auto _ : state) {
        std::vector<dorv::view::Entity> added;
        std::string error;
        if (!view.LoadModel(file, options, added, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const auto* picture = dorv::scenedb::Database::Instance().FindSegment(view.GetPictureKey());
    state.counters["triangles"] = Triangles();
    state.counters["db bytes/triangle"] = picture ? ShellBytes(*picture) / Triangles() : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // this process alone, not the importing child
    state.counters["host peak MB"] = double(usage.ru_maxrss) / 1024;
}

void RenderFrame(benchmark::State& state) {
    const std::string file = StlFile();
    dorv::view::HostView3D view(dorv::view::ViewOptions{800, 600, false});
    std::vector<dorv::view::Entity> added;
    std::string error;
    if (!view.LoadModel(file, {}, added, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    dorv::render::RgbaImage frame;
    for (auto _ : state) {
        if (!view.Render(frame, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["triangles"] = Triangles();
}

struct Run {
    double seconds = 0;
    double peakMb = 0; // the largest process of the run
    bool ok = false;
};

// One process to its end, its output gone.
Run Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakMb = double(usage.ru_maxrss) / 1024;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

std::string g_bin;

void Report(benchmark::State& state, const Run& run, double peakMb) {
    state.SetIterationTime(run.seconds);
    state.counters["peak MB"] = peakMb;
    state.counters["triangles"] = Triangles();
}

void PluginHostToPng(benchmark::State& state) {
    const std::string file = StlFile(), png = file + ".ours.png";
    for (auto _ : state) {
        const Run host = Spawn({g_bin + "/plugin-host", "--model", file, "--png", png});
        // The importing process alone: the host's own peak is the run's largest; both count.
        const Run child = Spawn({g_bin + "/model-import", file});
        if (!host.ok || !child.ok) {
            state.SkipWithError("plugin-host or model-import failed");
            return;
        }
        Report(state, host, host.peakMb + child.peakMb);
    }
    std::filesystem::remove(png);
}

void F3dToPng(benchmark::State& state) {
    const std::string file = StlFile(), png = file + ".f3d.png";
    for (auto _ : state) {
        const Run f3d = Spawn({"f3d", "--output=" + png, "--resolution=800,600", file});
        if (!f3d.ok) {
            state.SkipWithError("f3d failed");
            return;
        }
        Report(state, f3d, f3d.peakMb);
    }
    std::filesystem::remove(png);
}

bool HasF3d() {
    return Spawn({"f3d", "--version"}).ok;
}

} // namespace

int main(int argc, char** argv) {
    if (dorv::bench::TakeTiny(argc, argv))
        g_cells = 10;
    dorv::scenedb::Database::Instance().GetJournal().Enable(false);
    benchmark::RegisterBenchmark("ImportBinaryStl", Import)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadBinaryStlIntoView", LoadIntoView)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderBinaryStl800x600", RenderFrame)
        ->Unit(benchmark::kMillisecond);
    g_bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    benchmark::RegisterBenchmark("PluginHostBinaryStlToPng800x600", PluginHostToPng)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    std::unique_ptr<dorv::test::XServer> server;
    if (HasF3d()) {
        server = std::make_unique<dorv::test::XServer>();
        if (server->Running()) {
            setenv("DISPLAY", server->Display().c_str(), 1);
            benchmark::RegisterBenchmark("F3dBinaryStlToPng800x600", F3dToPng)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(StlFile());
    return 0;
}
