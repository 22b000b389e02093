// A process of its own for render_bench's FirstRender: render_first_frames W H S prints the
// time of its first Host.render to PNG (context and shaders included) and of a later one, in
// milliseconds. It starts as plugin-host does (the same operator new, the view made, the
// renderer's warm-up started); S ms of other work (the scripts, which the timings leave out)
// pass before the first render; S < 0: no warm-up.
#include "bench/render/BenchOverlays.h"
#include "platform/view/HostView3D.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

int FirstFrames(int width, int height, int scriptMs) {
    dorv::view::HostView3D view(dorv::view::ViewOptions{width, height});
    if (scriptMs >= 0) {
        view.WarmUpRenderer();
        std::this_thread::sleep_for(std::chrono::milliseconds(scriptMs));
    }
    dorv::bench::AddOverlays(view.GetPictureKey());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dorv-first-" + std::to_string(getpid()) + ".png"))
                                 .string();
    double times[3] = {};
    for (double& t : times) {
        const auto start = std::chrono::steady_clock::now();
        if (const dorv::Result<void> rendered = view.RenderToPng(path); !rendered) {
            std::fprintf(stderr, "%s\n", rendered.GetError().Reason().c_str());
            return 1;
        }
        t = Milliseconds(std::chrono::steady_clock::now() - start);
    }
    std::remove(path.c_str());
    std::printf("%f %f\n", times[0], std::min(times[1], times[2]));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_first_frames WIDTH HEIGHT SCRIPT_MS\n");
        return 2;
    }
    return FirstFrames(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
}
