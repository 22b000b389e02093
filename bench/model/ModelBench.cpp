// A large binary STL (a wavy height field of 1,000,000 triangles): its import through the
// child process, its load into the view's scene database, a frame of it at 800 x 600, and the
// bytes the scene database keeps per triangle; then the whole of it as a user runs it, the file
// to a PNG of 800 x 600 by plugin-host beside Debian's f3d (when installed), each a fresh
// process: wall-clock seconds and peak memory (plugin-host's and its importing process's
// added; f3d's own), on an Xvfb server of the benchmark's own for f3d; and the same for an OBJ
// of the same field with 200,704 triangles (its points shared, as OBJ files have them).
#include "bench/BenchModels.h"
#include "bench/BenchSize.h"
#include "platform/hoops/Database.h"
#include "platform/model/Importer.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"
#include "tests/window/XServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

int g_cells = 500;    // the STL's grid: 1,000,000 triangles
int g_objCells = 224; // the OBJ's: 200,704 triangles

std::vector<std::string> g_made; // files to remove at the end

std::string StlFile() {
    static const std::string file = g_made.emplace_back(dorv::bench::WavyStl(g_cells));
    return file;
}

std::string ObjFile() {
    static const std::string file = g_made.emplace_back(dorv::bench::WavyObj(g_objCells));
    return file;
}

double Triangles() {
    return dorv::bench::WavyTriangles(g_cells);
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
    // Capacity is counted rather than size, so spare room in the vectors shows in the result.
    // Other kinds of item and the segments' own bookkeeping are left out.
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
        if (const auto added = view.LoadModel(file, options); !added) {
            state.SkipWithError(added.GetError().Reason().c_str());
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
    if (const auto added = view.LoadModel(file, {}); !added) {
        state.SkipWithError(added.GetError().Reason().c_str());
        return;
    }
    for (auto _ : state) {
        if (const auto frame = view.Render(); !frame) {
            state.SkipWithError(frame.GetError().Reason().c_str());
            return;
        }
    }
    state.counters["triangles"] = Triangles();
}

using dorv::bench::ProcessRun;
using dorv::bench::Spawn;

std::string g_bin;

void Report(benchmark::State& state, const ProcessRun& run, double peakMb, double triangles) {
    state.SetIterationTime(run.seconds);
    state.counters["peak MB"] = peakMb;
    state.counters["triangles"] = triangles;
}

// plugin-host from the model file to a PNG of 800 x 600 (arg: 0 the STL, 1 the OBJ).
void PluginHostToPng(benchmark::State& state) {
    const bool obj = state.range(0) == 1;
    const std::string file = obj ? ObjFile() : StlFile(), png = file + ".ours.png";
    for (auto _ : state) {
        const ProcessRun host = Spawn({g_bin + "/plugin-host", "--model", file, "--png", png});
        // The importing process alone: the host's own peak is the run's largest; both count.
        const ProcessRun child = Spawn({g_bin + "/model-import", file});
        if (!host.ok || !child.ok) {
            state.SkipWithError("plugin-host or model-import failed");
            return;
        }
        Report(state, host, host.peakMb + child.peakMb,
               dorv::bench::WavyTriangles(obj ? g_objCells : g_cells));
    }
    state.SetLabel(obj ? "OBJ" : "binary STL");
    std::filesystem::remove(png);
}

void F3dToPng(benchmark::State& state) {
    const bool obj = state.range(0) == 1;
    const std::string file = obj ? ObjFile() : StlFile(), png = file + ".f3d.png";
    for (auto _ : state) {
        const ProcessRun f3d = Spawn({"f3d", "--output=" + png, "--resolution=800,600", file});
        if (!f3d.ok) {
            state.SkipWithError("f3d failed");
            return;
        }
        Report(state, f3d, f3d.peakMb, dorv::bench::WavyTriangles(obj ? g_objCells : g_cells));
    }
    state.SetLabel(obj ? "OBJ" : "binary STL");
    std::filesystem::remove(png);
}

bool HasF3d() {
    return Spawn({"f3d", "--version"}).ok;
}

} // namespace

int main(int argc, char** argv) {
    if (dorv::bench::TakeTiny(argc, argv))
        g_cells = g_objCells = 10;
    dorv::scenedb::Database::Instance().GetJournal().Enable(false);
    benchmark::RegisterBenchmark("ImportBinaryStl", Import)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadBinaryStlIntoView", LoadIntoView)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderBinaryStl800x600", RenderFrame)
        ->Unit(benchmark::kMillisecond);
    g_bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    // Paired: ours, then f3d, on the same file (arg 0 the STL, 1 the OBJ).
    std::unique_ptr<dorv::test::XServer> server;
    const bool f3d = HasF3d();
    if (f3d) {
        server = std::make_unique<dorv::test::XServer>();
        if (server->Running())
            setenv("DISPLAY", server->Display().c_str(), 1);
    }
    for (int obj : {0, 1}) {
        benchmark::RegisterBenchmark(
            obj ? "PluginHostObjToPng800x600" : "PluginHostBinaryStlToPng800x600", PluginHostToPng)
            ->Arg(obj)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        if (f3d && server->Running())
            benchmark::RegisterBenchmark(obj ? "F3dObjToPng800x600" : "F3dBinaryStlToPng800x600",
                                         F3dToPng)
                ->Arg(obj)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& file : g_made)
        std::filesystem::remove(file);
    return 0;
}
