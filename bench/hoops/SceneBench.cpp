#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"

#include <benchmark/benchmark.h>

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

} // namespace
