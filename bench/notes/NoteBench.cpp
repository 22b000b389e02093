// Notes in a view as ShowNote places them (through the view's note holder), rendering a view
// with many notes shown, and the resident memory a note costs shown and rendered.
#include "bench/BenchSize.h"
#include "host/core/TextItem3D.h"
#include "platform/hoops/Database.h"
#include "platform/render/RgbaImage.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/HostView3D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using dorv::textnote::TextNoteHolder;
using dorv::view::HostView3D;

// The journal of calls as plugin-host keeps it: off, unless --trace (on: as the tests have it).
void KeepJournal(bool on) {
    dorv::scenedb::Database::Instance().GetJournal().Enable(on);
}

// Note i, spread over the view; style picks the frame and pointer line (style i by default).
DorvCore::TextItem3D* Note(long i, const std::wstring& text, long style = -1) {
    if (style < 0)
        style = i;
    const float x = static_cast<float>(i % 97) / 97.0f * 6 - 3;
    const float y = static_cast<float>(i % 89) / 89.0f * 4 - 2;
    return new DorvCore::TextItem3D(
        L"note " + std::to_wstring(i), true, text, x, y, 0, DorvCore::TextPlusX,
        DorvCore::TextPlusY, style % 2 == 0, style % 3 == 0, 0, 0, 0, L"",
        DorvCore::RGBAColor(20, 20, 120, 255), DorvCore::RGBAColor(200, 0, 0, 255));
}

TextNoteHolder& Holder(HostView3D& view) {
    return dynamic_cast<TextNoteHolder&>(*view.Objects().FindViewObject(TextNoteHolder::kName));
}

// What ShowNote(name, true) asks of the holder.
void ShowNote(TextNoteHolder& holder, DorvCore::TextItem3D* note) {
    holder.AddCustomItem(note);
    holder.SetVisible(true);
}

// n notes placed in the holder without a drawing per note (the holder cleared first), so that
// any n can be set up.
void PlaceQuietly(HostView3D& view, long n) {
    TextNoteHolder& holder = Holder(view);
    holder.Clear();
    for (long i = 0; i < n; ++i)
        holder.AddCustomItem(Note(i, L"Note " + std::to_wstring(i)));
}

// n distinct notes shown one by one, then the view rendered.
void PlaceAndRender(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        dorv::scenedb::Database::Instance().Reset();
        auto view = std::make_unique<HostView3D>();
        state.ResumeTiming();
        TextNoteHolder& holder = Holder(*view);
        for (long i = 0; i < n; ++i)
            ShowNote(holder, Note(i, L"Note " + std::to_wstring(i)));
        if (const auto frame = view->Render(); !frame)
            state.SkipWithError(frame.GetError().Reason().c_str());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(n);
}

// A fresh view with n notes (the benchmark's argument).
std::unique_ptr<HostView3D> ViewWithNotes(benchmark::State& state) {
    dorv::scenedb::Database::Instance().Reset();
    auto view = std::make_unique<HostView3D>();
    PlaceQuietly(*view, state.range(0));
    return view;
}

// One ShowNote replacing a note among n, the journal off (0) or on (1).
void ShowNoteAmong(benchmark::State& state) {
    const long n = state.range(0);
    KeepJournal(state.range(1) != 0);
    const auto view = ViewWithNotes(state);
    view->Update();
    TextNoteHolder& holder = Holder(*view);
    long round = 0;
    for (auto _ : state)
        ShowNote(holder, Note(n / 2, L"Replaced " + std::to_wstring(++round % 1000), 0));
    state.counters["notes"] = double(n);
    KeepJournal(true);
}

// A frame of 800 x 600 with n notes shown, after a first frame.
void RenderNotes(benchmark::State& state) {
    const auto view = ViewWithNotes(state);
    if (const auto first = view->Render(); !first) {
        state.SkipWithError(first.GetError().Reason().c_str());
        return;
    }
    for (auto _ : state) {
        const auto frame = view->Render();
        benchmark::DoNotOptimize(frame ? frame->pixels.data() : nullptr);
    }
    state.counters["notes"] = double(state.range(0));
}

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// What n notes cost in resident memory, in a fresh view that has drawn a frame before (its
// renderer made): shown (the scene database's segments) and rendered (the frame's peak over
// what they hold shown), per note; and the process's peak. Notes of every style (0), or all
// framed with a pointer line on one in three (1); the journal off, as in plugin-host.
void NoteMemory(benchmark::State& state) {
    const long n = state.range(0);
    const bool framed = state.range(1) != 0;
    KeepJournal(false);
    for (auto _ : state) {
        dorv::scenedb::Database::Instance().Reset();
        auto view = std::make_unique<HostView3D>();
        if (const auto frame = view->Render(); !frame) {
            state.SkipWithError(frame.GetError().Reason().c_str());
            return;
        }
        const long before = StatusKb("VmRSS:");
        TextNoteHolder& holder = Holder(*view);
        for (long i = 0; i < n; ++i)
            ShowNote(holder, Note(i, L"Note " + std::to_wstring(i), framed ? (i % 3) * 2 : i));
        const long shown = StatusKb("VmRSS:");
        // The peak from here on: the frame's.
        std::ofstream("/proc/self/clear_refs") << "5";
        if (const auto frame = view->Render(); !frame) {
            state.SkipWithError(frame.GetError().Reason().c_str());
            return;
        }
        const long peak = StatusKb("VmHWM:");
        state.counters["shown KB/note"] = double(shown - before) / double(n);
        state.counters["rendered KB/note"] = double(peak - shown) / double(n);
        state.counters["peak MB"] = double(peak) / 1024;
    }
    state.counters["notes"] = double(n);
    KeepJournal(true);
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    const std::vector<long> among = tiny ? std::vector<long>{10} : std::vector<long>{10, 10000, 30000};
    const std::vector<long> shown =
        tiny ? std::vector<long>{0, 10} : std::vector<long>{0, 1000, 10000};
    const std::vector<long> placed =
        tiny ? std::vector<long>{10} : std::vector<long>{100, 1000, 10000};
    for (long n : placed)
        benchmark::RegisterBenchmark("PlaceAndRender", PlaceAndRender)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (long n : among)
        for (long journal : {0, 1})
            benchmark::RegisterBenchmark("ShowNoteAmong", ShowNoteAmong)
                ->Args({n, journal})
                ->Unit(benchmark::kMicrosecond);
    for (long n : shown)
        benchmark::RegisterBenchmark("RenderNotes", RenderNotes)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (long framed : {0, 1})
        benchmark::RegisterBenchmark("NoteMemory", NoteMemory)
            ->Args({tiny ? 10 : 30000, framed})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
