// Undo on a large session: a 1,000,000-triangle model loaded and 1,000 notes shown. Each step
// of the kinds users make (a face's colour as ApplyTexture sets it, a note, a camera move) and
// its undo and redo, with the memory the step keeps; the memory all steps keep, against its
// bound, when steps each keep a whole model (loads in place of the model); and saving the
// scene. What a step costs follows what it changed, not the scene's size.
#include "bench/BenchModels.h"
#include "bench/BenchSize.h"
#include "host/core/TextItem3D.h"
#include "host/hoops/HC.h"
#include "platform/core/HostApplication.h"
#include "platform/hoops/Database.h"
#include "platform/session/Document.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/HostView3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using dorv::session::Document;

int g_cells = 500; // the grid is g_cells x 2 g_cells cells, two triangles each
long g_notes = 1000;

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("dorv-session-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A binary STL height field of 4 g_cells² triangles (BenchModels.h), in the bench's folder.
std::string StlFile() {
    static const std::string file = [] {
        const std::string path = (Folder() / "field.stl").string();
        std::filesystem::rename(dorv::bench::WavyStl(g_cells), path);
        return path;
    }();
    return file;
}

double Triangles() {
    return dorv::bench::WavyTriangles(g_cells);
}

DorvCore::TextItem3D* Note(long i) {
    return new DorvCore::TextItem3D(
        L"note " + std::to_wstring(i), true, L"Note " + std::to_wstring(i),
        float(i % 97) / 97.0f * 2 * float(g_cells), float(i % 89) / 89.0f * float(g_cells), 2,
        DorvCore::TextPlusX, DorvCore::TextPlusY, i % 2 == 0, false, 0, 0, 0, L"",
        DorvCore::RGBAColor(20, 20, 120, 255), DorvCore::RGBAColor(200, 0, 0, 255));
}

// The session every benchmark works on, made once: the model and the notes, and a document.
struct Session {
    Session(std::size_t maxBytes) {
        DorvCore::HostSession& session = DorvCore::HostApplication::Instance().OpenSession();
        auto owned =
            std::make_unique<dorv::view::HostView3D>(dorv::view::ViewOptions{800, 600, false});
        view = owned.get();
        session.AddView(std::move(owned));
        if (const auto added = view->LoadModel(StlFile(), {}); !added) {
            error = added.GetError().Reason();
            return;
        }
        holder = dynamic_cast<dorv::textnote::TextNoteHolder*>(
            view->Objects().FindViewObject(dorv::textnote::TextNoteHolder::kName));
        for (long i = 0; i < g_notes; ++i)
            holder->AddCustomItem(Note(i));
        dorv::session::DocumentOptions options;
        options.maxBytes = maxBytes;
        options.maxSteps = std::size_t(1) << 30; // every step kept, so that each is counted
        document = std::make_unique<Document>(session, *view, nullptr, nullptr, options);
    }
    ~Session() {
        document.reset();
        DorvCore::HostApplication::Instance().CloseSession();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    dorv::view::HostView3D* view = nullptr;
    dorv::textnote::TextNoteHolder* holder = nullptr;
    std::unique_ptr<Document> document;
    std::string error;
};

std::unique_ptr<Session> g_large;

Session& Large() {
    if (!g_large)
        g_large = std::make_unique<Session>(std::size_t(512) << 20);
    return *g_large;
}

// Bytes a scene's geometry takes, what a whole-scene copy per step would keep.
double SceneBytes(const dorv::scenedb::Segment& segment) {
    double bytes = 0;
    for (const dorv::scenedb::Item& item : segment.items)
        bytes += double(dorv::scenedb::GeometryBytes(item.geometry));
    for (const auto& child : segment.Subsegments())
        bytes += SceneBytes(*child);
    return bytes;
}

// One step of a kind: as a user makes it, then undone and redone.
template <class Change> void StepOf(benchmark::State& state, Change change) {
    Session& session = Large();
    if (!session.document) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    Document& document = *session.document;
    long round = 0;
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = document.HeldBytes();
        if (state.range(0) == 2) {
            change(session, ++round); // the change alone, no step
            continue;
        }
        {
            const Document::Step step(document);
            change(session, ++round);
        }
        held += double(document.HeldBytes()) - double(before);
        if (state.range(0) == 1) {
            (void)document.Undo();
            (void)document.Redo();
        }
    }
    const auto* picture =
        dorv::scenedb::Database::Instance().FindSegment(session.view->GetPictureKey());
    state.counters["bytes/step"] = held / double(round);
    state.counters["scene MB"] = picture ? SceneBytes(*picture) / 1048576.0 : 0;
    state.counters["triangles"] = Triangles();
    state.counters["notes"] = double(g_notes);
    static const char* const kLabels[] = {"step", "step, undo, redo", "the change alone"};
    state.SetLabel(kLabels[state.range(0)]);
}

void FaceColour(benchmark::State& state) {
    StepOf(state, [](Session& session, long round) {
        HC_Open_Segment_By_Key(session.view->Entities().front().segment);
        const double shade = double(round % 100) / 100;
        HC_Set_Color_By_Value("faces", "RGB", shade, 0.5, 1 - shade);
        HC_Close_Segment();
    });
}

// A note shown again elsewhere, as ShowNote does with a name it had: the notes stay 1,000.
void NoteMoved(benchmark::State& state) {
    StepOf(state, [](Session& session, long round) {
        DorvCore::TextItem3D* note = Note(round % g_notes);
        note->x += 1;
        session.holder->AddCustomItem(note);
    });
}

void CameraMove(benchmark::State& state) {
    StepOf(state, [](Session& session, long round) {
        dorv::view::CameraChange change;
        const double angle = double(round) * 0.01;
        const auto target = session.view->Camera().target;
        const double distance = 3.0 * g_cells;
        change.position =
            std::array<double, 3>{target.x + distance * std::cos(angle), target.y - distance,
                                  target.z + distance * std::sin(angle)};
        (void)session.view->SetCamera(change);
    });
}

// Loads in place of the model, each step keeping the model it replaced: the memory bound
// holds, the oldest steps going first.
void ModelReplaced(benchmark::State& state) {
    const std::size_t bound = std::size_t(state.range(0)) << 20;
    g_large.reset(); // one session at a time
    Session session(bound);
    if (!session.document) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    dorv::view::LoadOptions options;
    options.replace = true;
    double most = 0;
    for (auto _ : state) {
        const Document::Step step(*session.document);
        (void)session.view->LoadModel(StlFile(), options);
        most = std::max(most, double(session.document->HeldBytes()));
    }
    state.counters["bound MB"] = double(bound) / 1048576.0;
    state.counters["most held MB"] = most / 1048576.0;
    state.counters["steps kept"] = double(session.document->UndoSteps());
}

void Save(benchmark::State& state) {
    Session& session = Large();
    if (!session.document) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    const std::string file = (Folder() / "large.scene").string();
    for (auto _ : state)
        if (dorv::Result<void> saved = session.document->Save(file); !saved) {
            state.SkipWithError(saved.GetError().Reason().c_str());
            return;
        }
    state.counters["file KB"] = double(std::filesystem::file_size(file)) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    if (tiny) {
        g_cells = 10;
        g_notes = 20;
    }
    dorv::scenedb::Database::Instance().GetJournal().Enable(false);
    // Fixed rounds, so that the history each keeps stays within its bound and every step is
    // counted.
    const std::tuple<const char*, void (*)(benchmark::State&), int> steps[] = {
        {"Step/FaceColour", &FaceColour, 2000},
        {"Step/NoteMoved", &NoteMoved, 2000},
        {"Step/CameraMove", &CameraMove, 20}};
    for (const auto& [name, function, rounds] : steps)
        benchmark::RegisterBenchmark(name, function)
            ->Arg(2)
            ->Arg(0)
            ->Arg(1)
            ->Iterations(tiny ? 5 : rounds)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaveScene", Save)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Step/ModelReplaced", ModelReplaced)
        ->Arg(128)
        ->Iterations(12)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_large.reset();
    std::filesystem::remove_all(Folder());
    return 0;
}
