// The bitmap reader (ReadBitmapAsRgb) on the nine formats, beside stb_image, SDL2_image,
// GdkPixbuf and Pillow, the peers' large blocks on huge pages as the reader's are
// (HugePageMalloc.h), each given the file the same way (read whole with pread; ours through its
// file mapping).
//
//   bench_bitmap [--tiny] [benchmark flags]
//     Warm/<peer>/<format>    decodes in a loop; counter same = 1 when the RGB bytes equal ours
//     First/<peer>/<format>   the first decode of each of 20 fresh processes (--processes N):
//                             median and worst milliseconds, minor page faults of the decode
//                             (median), and the worst run's user, system and waiting time
//     First/pages/<format>    no decoder: as many fresh bytes on huge pages as the reader
//                             touches (10 a pixel: section, output, RGB array) written once, in
//                             20 fresh processes; what the system alone costs, worst case included
//     Memory/<peer>/<format>  in a fresh process: the resident set's growth at the peak of one
//                             decode and after the picture is freed
//     Pillow runs in /usr/bin/python3, timed inside Python around the decode alone.
#include "bench/BenchSize.h"
#include "bench/bitmap/BenchFiles.h"
#include "bench/bitmap/HugePageMalloc.h"
#include "bench/bitmap/Peers.h"
#include "platform/codec/DibFormat.h"
#include "platform/codec/DibRows.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dorv::bench::Kind;
using dorv::bench::Peer;

const char* kPython = "/usr/bin/python3";
std::string g_self;   // this executable
std::string g_pillow; // pillow_bench.py
int g_processes = 20;

std::map<Kind, std::uint32_t>& OurCrcs() {
    static std::map<Kind, std::uint32_t> crcs;
    return crcs;
}

std::uint32_t OurCrc(Kind kind) {
    auto it = OurCrcs().find(kind);
    if (it == OurCrcs().end())
        it = OurCrcs()
                 .emplace(kind, dorv::bench::Decode(Peer::Ours, dorv::bench::BenchFile(kind)).Crc())
                 .first;
    return it->second;
}

void Warm(benchmark::State& state, Peer peer, Kind kind) {
    const std::string& path = dorv::bench::BenchFile(kind);
    {
        dorv::bench::Decoded first = dorv::bench::Decode(peer, path);
        if (!first.Valid()) {
            state.SkipWithError("refuses");
            return;
        }
        state.counters["same"] = first.Crc() == OurCrc(kind) ? 1 : 0;
    }
    for (auto _ : state) {
        dorv::bench::Decoded decoded = dorv::bench::Decode(peer, path);
        benchmark::DoNotOptimize(decoded.Valid());
    }
}

// Lines of a child's standard output.
std::vector<std::string> Run(const std::string& command) {
    std::vector<std::string> lines;
    if (FILE* child = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, child))
            lines.emplace_back(line);
        pclose(child);
    }
    return lines;
}

std::string PillowCommand(int reps, const std::string& path) {
    return std::string(kPython) + " " + g_pillow + " " + std::to_string(reps) + " " + path;
}

void WarmPillow(benchmark::State& state, Kind kind) {
    const std::string& path = dorv::bench::BenchFile(kind);
    const auto lines = Run(PillowCommand(int(state.max_iterations) + 1, path));
    if (lines.empty() || lines[0].rfind("refused", 0) == 0) {
        state.SkipWithError(lines.empty() ? "no output from Python" : "refuses");
        return;
    }
    std::size_t next = 1; // the first decode warms up
    bool same = true;
    for (auto _ : state) {
        double ms = 0;
        unsigned long crc = 0;
        if (next >= lines.size() || std::sscanf(lines[next++].c_str(), "%lf %lu", &ms, &crc) != 2) {
            state.SkipWithError("short output from Python");
            return;
        }
        same = same && crc == OurCrc(kind);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["same"] = same ? 1 : 0;
}

// The row conversion alone, on rows of the file that stay in cache, without the memory traffic of
// a whole picture (565 against 555, the colour-table formats against the direct ones).
void Rows(benchmark::State& state, Kind kind) {
    FILE* f = std::fopen(dorv::bench::BenchFile(kind).c_str(), "rb");
    std::vector<std::uint8_t> bytes(1 << 16);
    const std::size_t got = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f)
        std::fclose(f);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + 14);
    const auto format = dorv::codec::ParseDibFormat(*info, got - 14);
    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 10, 4);
    if (!format || offset + format->stride * 4 > got) {
        state.SkipWithError("no format");
        return;
    }
    std::vector<std::uint32_t> row(std::size_t(format->width));
    for (auto _ : state)
        for (int y = 0; y < 4; ++y) {
            dorv::codec::ConvertRow(*format,
                                    bytes.data() + offset + format->stride * std::size_t(y),
                                    row.data(), row.size());
            benchmark::DoNotOptimize(row.data());
        }
    state.SetItemsProcessed(state.iterations() * 4 * format->width);
}

struct FirstDecode {
    double ms = 0;
    long faults = 0;
    double userMs = 0;
    double systemMs = 0;
};

double Milliseconds(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Fresh memory on huge pages, 10 bytes for each pixel of the file's picture, written once.
bool TouchFreshPages(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char header[26] = {};
    const bool read = f != nullptr && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (f != nullptr)
        std::fclose(f);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, header + 18, 4);
    std::memcpy(&height, header + 22, 4);
    if (!read || width <= 0 || height == 0)
        return false;
    const std::size_t bytes = std::size_t(width) * std::size_t(std::abs(height)) * 10;
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    std::memset(memory, 1, bytes);
    benchmark::DoNotOptimize(memory);
    ::munmap(memory, bytes);
    return true;
}

// In a fresh process (--first PEER FILE): one decode, its time and minor page faults.
int FirstInThisProcess(const std::string& peer, const std::string& path) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    bool valid = false;
    if (peer == "pages")
        valid = TouchFreshPages(path);
    else
        valid = dorv::bench::Decode(dorv::bench::PeerNamed(peer), path).Valid();
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    if (!valid)
        return 1;
    std::printf("%f %ld %f %f\n", std::chrono::duration<double, std::milli>(end - start).count(),
                after.ru_minflt - before.ru_minflt,
                Milliseconds(after.ru_utime) - Milliseconds(before.ru_utime),
                Milliseconds(after.ru_stime) - Milliseconds(before.ru_stime));
    return 0;
}

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:").
long StatusKb(const char* field) {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, std::strlen(field)) == 0)
                kb = std::atol(line + std::strlen(field));
        std::fclose(f);
    }
    return kb;
}

// In a fresh process (--memory PEER FILE): the resident set's growth at the peak of one decode
// and after the picture is freed, in MB.
int MemoryInThisProcess(const std::string& peer, const std::string& path) {
    const long before = StatusKb("VmRSS:");
    {
        dorv::bench::Decoded decoded = dorv::bench::Decode(dorv::bench::PeerNamed(peer), path);
        if (!decoded.Valid())
            return 1;
    }
    std::printf("%f %f\n", double(StatusKb("VmHWM:") - before) / 1024,
                double(StatusKb("VmRSS:") - before) / 1024);
    return 0;
}

void Memory(benchmark::State& state, Peer peer, Kind kind) {
    const std::string command =
        g_self + " --memory " + PeerName(peer) + " " + dorv::bench::BenchFile(kind);
    double peak = 0, kept = 0;
    for (auto _ : state) {
        const auto lines = Run(command);
        if (lines.empty() || std::sscanf(lines[0].c_str(), "%lf %lf", &peak, &kept) != 2) {
            state.SkipWithError("refuses");
            return;
        }
    }
    state.counters["peak_MB"] = peak;
    state.counters["after_free_MB"] = kept;
}

void First(benchmark::State& state, const std::string& peer, Kind kind) {
    const std::string& path = dorv::bench::BenchFile(kind);
    const std::string command =
        peer == "Pillow" ? PillowCommand(-1, path) : g_self + " --first " + peer + " " + path;
    std::vector<FirstDecode> runs;
    for (auto _ : state)
        for (int i = 0; i < g_processes; ++i) {
            const auto lines = Run(command);
            FirstDecode run;
            if (lines.empty() || std::sscanf(lines[0].c_str(), "%lf %ld %lf %lf", &run.ms,
                                             &run.faults, &run.userMs, &run.systemMs) < 2) {
                state.SkipWithError("refuses");
                return;
            }
            runs.push_back(run);
        }
    std::sort(runs.begin(), runs.end(),
              [](const FirstDecode& a, const FirstDecode& b) { return a.ms < b.ms; });
    std::vector<long> faults;
    for (const auto& run : runs)
        faults.push_back(run.faults);
    std::sort(faults.begin(), faults.end());
    const double median = runs[runs.size() / 2].ms;
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = runs.back().ms;
    state.counters["worst/median"] = runs.back().ms / median;
    state.counters["faults"] = double(faults[faults.size() / 2]);
    // Where the worst run's time went: its own code, the system on its behalf, or waiting for a
    // processor (what the rest of the machine took). Pillow gives its decode's time only.
    const FirstDecode& worst = runs.back();
    state.counters["worst_user_ms"] = worst.userMs;
    state.counters["worst_system_ms"] = worst.systemMs;
    state.counters["worst_waiting_ms"] = worst.ms - worst.userMs - worst.systemMs;
}

} // namespace

int main(int argc, char** argv) {
    dorv::bench::RestartWithHugePageMalloc(argv);
    if (argc == 4 && std::strcmp(argv[1], "--first") == 0)
        return FirstInThisProcess(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0)
        return MemoryInThisProcess(argv[2], argv[3]);
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    // --processes N: fresh processes of each First benchmark (20 unless given).
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--processes") == 0) {
            g_processes = std::max(1, std::atoi(argv[i + 1]));
            for (int k = i; k + 2 <= argc; ++k)
                argv[k] = argv[k + 2];
            argc -= 2;
            break;
        }
    g_self = "/proc/" + std::to_string(getpid()) + "/exe";
    g_pillow = DORV_PILLOW_BENCH;
    if (tiny) {
        dorv::bench::SetBenchFileSide(64);
        g_processes = 1;
    }
    const bool pillow =
        access(kPython, X_OK) == 0 &&
        std::system((std::string(kPython) + " -c 'import PIL' 2>/dev/null").c_str()) == 0;
    for (Kind kind : dorv::bench::kAllKinds) {
        const std::string name = dorv::bench::KindName(kind);
        for (Peer peer : dorv::bench::kCompiledPeers)
            benchmark::RegisterBenchmark(
                ("Warm/" + std::string(PeerName(peer)) + "/" + name).c_str(), Warm, peer, kind)
                ->Unit(benchmark::kMillisecond);
        if (pillow)
            benchmark::RegisterBenchmark(("Warm/Pillow/" + name).c_str(), WarmPillow, kind)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(tiny ? 1 : 10);
    }
    for (Kind kind : dorv::bench::kAllKinds) {
        const std::string name = dorv::bench::KindName(kind);
        std::vector<std::string> peers;
        for (Peer peer : dorv::bench::kCompiledPeers)
            peers.emplace_back(PeerName(peer));
        if (pillow)
            peers.emplace_back("Pillow");
        peers.emplace_back("pages");
        for (const std::string& peer : peers)
            benchmark::RegisterBenchmark(("First/" + peer + "/" + name).c_str(), First, peer, kind)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    for (Kind kind :
         {Kind::Rgb555, Kind::Rgb565, Kind::Rgb24, Kind::Indexed8, Kind::Indexed4, Kind::Mono1})
        benchmark::RegisterBenchmark(("Rows/" + std::string(dorv::bench::KindName(kind))).c_str(),
                                     Rows, kind);
    for (Kind kind : dorv::bench::kAllKinds)
        for (Peer peer : dorv::bench::kCompiledPeers)
            benchmark::RegisterBenchmark(
                ("Memory/" + std::string(PeerName(peer)) + "/" + dorv::bench::KindName(kind))
                    .c_str(),
                Memory, peer, kind)
                ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dorv::bench::RemoveBenchFiles();
    return 0;
}
