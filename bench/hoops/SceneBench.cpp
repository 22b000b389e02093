/*
 * Times the scene database through its HC_ calls: setting attributes in nested segments, replacing
 * text, deleting one segment among many and flushing children. The calls work on the currently
 * open segment, so each open is paired with a close. The database is a single shared instance, so
 * the benchmarks start with Quiet to drop what an earlier one left. Two benchmarks register
 * themselves statically; main registers the other two once per size.
 */
#include "bench/BenchSize.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void Quiet() {
    auto& db = dorv::scenedb::Database::Instance();
    db.Reset();
    db.GetJournal().Enable(false);
}

// One overlay-like cycle: open a nested segment by name, set attributes, close.
void OpenSetClose(benchmark::State& state) {
    Quiet();
    HC_KEY picture = HC_Open_Segment("/picture");
    HC_Close_Segment();
    for (auto _ : state) {
        // Three opens are matched by three closes, so every iteration starts with nothing open.
        // The attributes land on Output3D, the innermost segment. The first iteration creates the
        // two named segments and later ones find them again.
        HC_Open_Segment_By_Key(picture);
        HC_Open_Segment("ViewObjects");
        HC_Open_Segment("Output3D");
        HC_Set_Visibility("faces, polygons, text, lights, no edges, no lines, no markers");
        HC_Set_Rendering_Options("attribute lock=(visibility)");
        HC_Set_Color("faces = (specular=white, diffuse=wood)");
        HC_Close_Segment();
        HC_Close_Segment();
        HC_Close_Segment();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OpenSetClose);

// 100,000 replacements of the one text item of a segment.
void TextReplacements(benchmark::State& state) {
    Quiet();
    for (auto _ : state) {
        HC_Open_Segment("/text");
        HC_KEY text = 0;
        for (int i = 0; i < 100000; ++i) {
            // The first pass has nothing to delete, so one iteration makes 100,000 insertions and
            // 99,999 deletions.
            if (text)
                HC_Delete_By_Key(text);
            text = HC_Insert_Text_With_Encoding(0, 0, 0, "wcs", L"line one\nline two\n");
        }
        HC_Close_Segment();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(TextReplacements)->Unit(benchmark::kMillisecond);

// n segments under one parent, each including a shared library segment (as views include
// what they show).
HC_KEY Siblings(const char* parent, long n) {
    // The library segment is opened only to get its key and closed at once, so that the parent is
    // not nested inside it.
    HC_KEY shared = HC_Open_Segment("?include library/shared");
    HC_Close_Segment();
    HC_KEY key = HC_Open_Segment(parent);
    for (long i = 0; i < n; ++i) {
        // The parent is still open here, so the relative name makes a child of it, such as
        // "/siblings/child 0".
        HC_Open_Segment(("child " + std::to_string(i)).c_str());
        HC_Include_Segment_By_Key(shared);
        HC_Close_Segment();
    }
    HC_Close_Segment();
    return key;
}

// Making and deleting one segment among n siblings.
void DeleteAmongSiblings(benchmark::State& state) {
    Quiet();
    HC_KEY parent = Siblings("/siblings", state.range(0));
    for (auto _ : state) {
        // The new segment must be made while the parent is open, and both are closed before the
        // deletion. Each iteration ends with the n siblings it began with, so the cost doesn't
        // drift: for n = 100 the deletion always works among 101 children.
        HC_Open_Segment_By_Key(parent);
        HC_KEY doomed = HC_Open_Segment("doomed");
        HC_Close_Segment();
        HC_Close_Segment();
        HC_Delete_By_Key(doomed);
    }
    state.counters["siblings"] = double(state.range(0));
}

// Flushing the subsegments of a segment with n children.
void FlushChildren(benchmark::State& state) {
    Quiet();
    for (auto _ : state) {
        state.PauseTiming();
        // A flush removes the children, so they are built anew for every iteration, with the clock
        // stopped.
        Siblings("/flushed", state.range(0));
        state.ResumeTiming();
        HC_Flush_Contents("/flushed", "segments");
    }
    state.counters["children"] = double(state.range(0));
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    const std::vector<long> sizes =
        tiny ? std::vector<long>{10} : std::vector<long>{100, 1000, 100000};
    // The sizes depend on the tiny flag, so these benchmarks are registered at run time, before
    // RunSpecifiedBenchmarks looks for them.
    for (long n : sizes) {
        benchmark::RegisterBenchmark("DeleteAmongSiblings", DeleteAmongSiblings)->Arg(n);
        auto* flush = benchmark::RegisterBenchmark("FlushChildren", FlushChildren)
                          ->Arg(n)
                          ->Unit(benchmark::kMillisecond);
        if (n >= 100000)
            flush->Iterations(1); // today's walk makes one flush take seconds
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
