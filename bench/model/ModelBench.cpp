// A large binary STL (a wavy height field of 1,000,000 triangles): its import through the
// child process, its load into the view's scene database, a frame of it at 800 x 600, and the
// bytes the scene database keeps per triangle.
#include "bench/BenchSize.h"
#include "platform/hoops/Database.h"
#include "platform/model/Importer.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(StlFile());
    return 0;
}
