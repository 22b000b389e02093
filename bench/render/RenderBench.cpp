// Rendering the built-in model with a text overlay and a picture, as the host draws its view.
#include "bench/BenchSize.h"
#include "bench/render/BenchOverlays.h"
#include "platform/codec/PngFile.h"
#include "platform/hoops/Database.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A view of the built-in model with the overlays, of the benchmark's first two arguments, and
// its first frame (which also makes the context); null with the benchmark failed otherwise.
std::unique_ptr<dorv::view::HostView3D> FirstFrame(benchmark::State& state,
                                                   dorv::render::RgbaImage& frame) {
    dorv::scenedb::Database::Instance().Reset();
    auto view = std::make_unique<dorv::view::HostView3D>(dorv::view::ViewOptions{
        static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    dorv::bench::AddOverlays(view->GetPictureKey());
    dorv::Result<dorv::render::RgbaImage> first = view->Render();
    if (!first) {
        state.SkipWithError(first.GetError().Reason().c_str());
        return nullptr;
    }
    frame = std::move(first).Value();
    return view;
}

void RenderModel(benchmark::State& state) {
    dorv::render::RgbaImage frame;
    const auto view = FirstFrame(state, frame);
    if (!view)
        return;
    const double width = double(state.range(0)), height = double(state.range(1));
    for (auto _ : state) {
        const auto drawn = view->Render();
        benchmark::DoNotOptimize(drawn ? drawn->pixels.data() : nullptr);
    }
    state.counters["pixels/s"] = benchmark::Counter(width * height * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

std::string BenchPngPath() {
    return (std::filesystem::temp_directory_path() /
            ("dorv-bench-" + std::to_string(getpid()) + ".png"))
        .string();
}

// Writing the frame of RenderModel to a PNG file (args: width, height, then the libdeflate level
// and the row filter, or -1 for the writer's default); counter: the file's size.
void WritePng(benchmark::State& state) {
    dorv::render::RgbaImage frame;
    if (!FirstFrame(state, frame))
        return;
    const std::string path = BenchPngPath();
    dorv::codec::PngCompression compression;
    if (state.range(2) >= 0) {
        compression.level = static_cast<int>(state.range(2));
        compression.filter = static_cast<dorv::codec::PngFilter>(state.range(3));
    }
    for (auto _ : state)
        if (const auto written = dorv::codec::WritePng(path, frame.Rows(), compression); !written) {
            state.SkipWithError(written.GetError().Reason().c_str());
            break;
        }
    std::error_code ignored;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ignored));
    std::filesystem::remove(path, ignored);
}

// One file written by libpng with its default settings. Only plain data lives in this frame, so
// that libpng's longjmp out of it skips no destructor.
bool LibpngWrite(const char* path, const std::uint8_t* data, int width, int height, int channels) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, data + std::size_t(y) * std::size_t(width) * std::size_t(channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The peer: libpng with its defaults (zlib level 6, each row's filter chosen from all five) on
// the same frame, given as it is (RGBA, arg 2 = 4) or as RGB rows made before the clock starts
// (arg 2 = 3).
void WritePngLibpng(benchmark::State& state) {
    dorv::render::RgbaImage frame;
    if (!FirstFrame(state, frame))
        return;
    const int channels = static_cast<int>(state.range(2));
    const std::size_t width = std::size_t(frame.width);
    std::vector<std::uint8_t> rgb(width * std::size_t(frame.height) * 3);
    for (std::size_t p = 0; p < width * std::size_t(frame.height); ++p)
        std::memcpy(&rgb[p * 3], &frame.pixels[p * 4], 3);
    const std::uint8_t* data = channels == 3 ? rgb.data() : frame.pixels.data();
    const std::string path = BenchPngPath();
    for (auto _ : state)
        if (!LibpngWrite(path.c_str(), data, frame.width, frame.height, channels)) {
            state.SkipWithError("libpng failed");
            break;
        }
    std::error_code ignored;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ignored));
    std::filesystem::remove(path, ignored);
}

// The first render of fresh processes (render_first_frames, beside this program) against a
// later one of the same process: medians over the processes, and the worst first render
// (args: width, height, processes, and the milliseconds of script work the warm-up runs
// beside, -1 for no warm-up; 0 is a script that renders at once, 10 about the head start
// plugin-host's own start-up gives the warm-up before a first script line runs).
void FirstRender(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(2));
    std::vector<double> first, later;
    for (auto _ : state) {
        for (int i = 0; i < processes; ++i) {
            const std::string command =
                (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                 "render_first_frames")
                    .string() +
                " " + std::to_string(state.range(0)) + " " + std::to_string(state.range(1)) + " " +
                std::to_string(state.range(3));
            FILE* child = popen(command.c_str(), "r");
            double a = 0, b = 0;
            const bool read = child && std::fscanf(child, "%lf %lf", &a, &b) == 2;
            if (child)
                pclose(child);
            if (!read) {
                state.SkipWithError("the child process gave no times");
                return;
            }
            first.push_back(a);
            later.push_back(b);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["first_ms"] = median(first);
    state.counters["worst_first_ms"] = *std::max_element(first.begin(), first.end());
    state.counters["later_ms"] = median(later);
    state.counters["ratio"] = median(first) / median(later);
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    for (int scriptMs : {-1, 0, 10, 50, 200})
        benchmark::RegisterBenchmark("FirstRender", FirstRender)
            ->Args({tiny ? 64 : 800, tiny ? 48 : 600, tiny ? 1 : 20, scriptMs})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    const std::vector<std::pair<int, int>> sizes =
        tiny ? std::vector<std::pair<int, int>>{{64, 48}}
             : std::vector<std::pair<int, int>>{{800, 600}, {1920, 1080}};
    for (auto [w, h] : sizes) {
        benchmark::RegisterBenchmark("RenderModel", RenderModel)
            ->Args({w, h})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("WritePng", WritePng)
            ->Args({w, h, -1, 0})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (int channels : {4, 3})
            benchmark::RegisterBenchmark("WritePngLibpng", WritePngLibpng)
                ->Args({w, h, channels})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    // The settings the default was chosen from (--benchmark_filter=WritePngSettings): levels and
    // the filters None, Sub, Up and Paeth.
    if (!tiny)
        for (int level : {1, 2, 3, 4, 6})
            for (int filter : {0, 1, 2, 4})
                benchmark::RegisterBenchmark("WritePngSettings", WritePng)
                    ->Args({1920, 1080, level, filter})
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
