// ReadBitmapAsRgb on 4096 × 4096 files, beside stb_image decoding the same files to RGB and
// beside one memcpy of the output's bytes into fresh memory.
#include "bench/bitmap/BenchFiles.h"
#include "images/RgbImage.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using dorv::bench::Kind;

std::wstring Wide(const std::string& s) {
    return {s.begin(), s.end()};
}

void ReadAsRgb(benchmark::State& state, Kind kind) {
    const std::wstring name = Wide(dorv::bench::BenchFile(kind));
    for (auto _ : state) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        if (!Dorv::Demo::ReadBitmapAsRgb(name, pixels, width, height)) {
            state.SkipWithError("ReadBitmapAsRgb failed");
            return;
        }
        benchmark::DoNotOptimize(pixels[std::size_t(width) * 3 * std::size_t(height) - 1]);
        delete[] pixels;
    }
}

void StbImage(benchmark::State& state, Kind kind) {
    const std::string& name = dorv::bench::BenchFile(kind);
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(name.c_str(), &width, &height, &channels, 3);
        if (pixels == nullptr) {
            state.SkipWithError(stbi_failure_reason());
            return;
        }
        benchmark::DoNotOptimize(pixels[0]);
        stbi_image_free(pixels);
    }
}

// One copy of the RGB output's size into memory fresh from the system.
void MemcpyFresh(benchmark::State& state) {
    const std::size_t bytes = std::size_t(4096) * 4096 * 3;
    std::vector<unsigned char> source(bytes, 1);
    for (auto _ : state) {
        void* target =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memcpy(target, source.data(), bytes);
        benchmark::DoNotOptimize(static_cast<unsigned char*>(target)[bytes - 1]);
        ::munmap(target, bytes);
    }
}

// One copy into memory the process has already touched.
void MemcpyWarm(benchmark::State& state) {
    const std::size_t bytes = std::size_t(4096) * 4096 * 3;
    std::vector<unsigned char> source(bytes, 1);
    std::vector<unsigned char> target(bytes, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(ReadAsRgb, rgb24, Kind::Rgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAsRgb, rgb32, Kind::Rgb32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAsRgb, pal8, Kind::Indexed8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAsRgb, rle8, Kind::Rle8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StbImage, rgb24, Kind::Rgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StbImage, rgb32, Kind::Rgb32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StbImage, pal8, Kind::Indexed8)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyWarm)->Unit(benchmark::kMillisecond);

// The heap asks for transparent huge pages; the C library reads that setting at start-up only,
// so the process starts itself again once with it.
void RestartWithHugePages(char** argv) {
    if (std::getenv("DORV_BENCH_HUGE_PAGES") != nullptr)
        return;
    std::string tunables = "glibc.malloc.hugetlb=1";
    if (const char* old = std::getenv("GLIBC_TUNABLES"))
        tunables = std::string(old) + ":" + tunables;
    ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    ::setenv("DORV_BENCH_HUGE_PAGES", "1", 1);
    ::execv("/proc/self/exe", argv);
}

} // namespace

int main(int argc, char** argv) {
    RestartWithHugePages(argv);
    // The host's allocator set-up: large blocks come from the heap, and freed memory stays
    // with the process, so that a picture's buffers reuse pages already touched.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Kind kind : {Kind::Rgb24, Kind::Rgb32, Kind::Indexed8, Kind::Rle8})
        std::filesystem::remove(dorv::bench::BenchFile(kind));
    return 0;
}
