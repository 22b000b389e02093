// Printing to the host's output window: time per message and the memory the process holds
// after many messages (resident set growth, read from /proc/self/statm).
#include "bench/BenchSize.h"
#include "platform/core/OutputWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// n prints of a typical command's line into a fresh window; counters: the window's messages
// afterwards and the resident set's growth in MB.
void Prints(benchmark::State& state) {
    const long n = state.range(0);
    double growth = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = ResidentMegabytes();
        state.ResumeTiming();
        {
            DorvCore::OutputWindow output;
            for (long i = 0; i < n; ++i)
                output.Print(L"ApplyTexture: texture 'wood' applied to 3 faces, message " +
                                 std::to_wstring(i),
                             DorvCore::MessageInfo);
            state.PauseTiming();
            kept = output.Messages().size();
            growth = ResidentMegabytes() - before;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["kept"] = double(kept);
    state.counters["MB"] = growth;
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    for (long n : tiny ? std::vector<long>{1000} : std::vector<long>{100000, 1000000})
        benchmark::RegisterBenchmark("Prints", Prints)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
