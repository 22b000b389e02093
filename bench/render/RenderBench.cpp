// Rendering the built-in model with a text overlay and a picture, as the host draws its view.
#include "bench/BenchSize.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/image/PngFile.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A text overlay in the top-left quarter and a 256 x 256 picture in the bottom right, both in
// windows of their own with a clear pattern, as the overlays build them.
void AddOverlays(HC_KEY picture) {
    HC_Open_Segment_By_Key(picture);
    HC_Open_Segment("ViewObjects");

    HC_Open_Segment("Output3D");
    HC_Open_Segment("extra layer");
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Camera_Position(0, 0, 100);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Camera_Field(2, 2);
    HC_Set_Visibility("no edges");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0, 0, 100);
    HC_Set_Text_Alignment("<^");
    HC_Set_Text_Font("name = typewriter, size=10 px");
    HC_Insert_Text_With_Encoding(0.97, 0.97, 0, "utf16",
                                 u"ApplyTexture: done\nCreateTexture: wood\nSetOutput3D: on\n"
                                 u"ShowNote: note 1\nsetPicture2D: logo\nline six\nline seven\n");
    HC_Open_Segment("bg");
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    HC_Set_Color("faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))");
    const HC_POINT corners[] = {{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    HC_Insert_Polygon(4, corners);
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();

    HC_Open_Segment("Picture2D_logo");
    HC_Set_Window(0.4, 1, -1, -0.3);
    HC_Set_Window_Pattern("clear");
    HC_Set_Camera_Projection("orthographic");
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(255 - x)});
    HC_KEY image = HC_Insert_Image(0, 0, 0, "RGB, name=Picture2D_logo", 256, 256, pixels.data());
    HC_Edit_Image_Options(image, "size = (1.000000, 1.000000)");
    HC_Close_Segment();

    HC_Close_Segment();
    HC_Close_Segment();
}

// A view of the built-in model with the overlays, of the benchmark's first two arguments, and
// its first frame (which also makes the context); null with the benchmark failed otherwise.
std::unique_ptr<dorv::view::HostView3D> FirstFrame(benchmark::State& state,
                                                   dorv::render::RgbaImage& frame) {
    dorv::scenedb::Database::Instance().Reset();
    auto view = std::make_unique<dorv::view::HostView3D>(dorv::view::ViewOptions{
        static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    AddOverlays(view->GetPictureKey());
    std::string error;
    if (!view->Render(frame, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return view;
}

void RenderModel(benchmark::State& state) {
    dorv::render::RgbaImage frame;
    const auto view = FirstFrame(state, frame);
    if (!view)
        return;
    std::string error;
    const double width = double(state.range(0)), height = double(state.range(1));
    for (auto _ : state) {
        view->Render(frame, error);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.counters["pixels/s"] = benchmark::Counter(width * height * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// Writing the frame of RenderModel to a PNG file (args: width, height, then the zlib level,
// filter bits and zlib strategy, or -1 for the writer's default); counter: the file's size.
void WritePng(benchmark::State& state) {
    dorv::render::RgbaImage frame;
    if (!FirstFrame(state, frame))
        return;
    std::string error;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dorv-bench-" + std::to_string(getpid()) + ".png"))
                                 .string();
    dorv::image::PngCompression compression;
    if (state.range(2) >= 0) {
        compression.level = static_cast<int>(state.range(2));
        compression.filters = static_cast<int>(state.range(3));
        compression.strategy = static_cast<int>(state.range(4));
    }
    for (auto _ : state)
        if (!dorv::image::WritePng(path, frame.Rows(), error, compression)) {
            state.SkipWithError(error.c_str());
            break;
        }
    std::error_code ignored;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ignored));
    std::filesystem::remove(path, ignored);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// In a process of its own (--first-frames W H S): the first Host.render to PNG of the process,
// context and shaders included, then a later one; prints both in milliseconds. With S >= 0 the
// renderer's warm-up starts as the view is made and S ms of other work (the scripts, which
// the timings leave out) pass before the first render; S < 0: no warm-up.
int FirstFrames(int width, int height, int scriptMs) {
    dorv::view::HostView3D view(dorv::view::ViewOptions{width, height});
    if (scriptMs >= 0) {
        view.WarmUpRenderer();
        std::this_thread::sleep_for(std::chrono::milliseconds(scriptMs));
    }
    AddOverlays(view.GetPictureKey());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dorv-first-" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    double times[3] = {};
    for (double& t : times) {
        const auto start = std::chrono::steady_clock::now();
        if (!view.RenderToPng(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        t = Milliseconds(std::chrono::steady_clock::now() - start);
    }
    std::remove(path.c_str());
    std::printf("%f %f\n", times[0], std::min(times[1], times[2]));
    return 0;
}

// The first render of fresh processes against a later one of the same process: medians over
// the processes, and the worst first render (args: width, height, processes, and the
// milliseconds of script work the warm-up runs beside, -1 for none).
void FirstRender(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(2));
    std::vector<double> first, later;
    for (auto _ : state) {
        for (int i = 0; i < processes; ++i) {
            const std::string command = "/proc/" + std::to_string(getpid()) +
                                        "/exe --first-frames " + std::to_string(state.range(0)) +
                                        " " + std::to_string(state.range(1)) + " " +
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
    if (argc == 5 && std::string(argv[1]) == "--first-frames")
        return FirstFrames(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    for (int scriptMs : {-1, 0, 200})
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
            ->Args({w, h, -1, 0, 0})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // The settings the default was chosen from (--benchmark_filter=WritePngSettings).
    if (!tiny)
        for (int strategy : {0, 1, 3})
            for (int level : {1, 2, 3, 6})
                for (int filters : {0x08, 0x10, 0x20, 0x30, 0x38, 0x80, 0xf8})
                    benchmark::RegisterBenchmark("WritePngSettings", WritePng)
                        ->Args({1920, 1080, level, filters, strategy})
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
