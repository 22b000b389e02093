// The script engine: one command call with named arguments, and a loop of plain arithmetic.
#include "notes/NoteStyle.h"
#include "notes/SetNoteProperties.h"
#include "platform/script/ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using VELCommandsNamespace::VELStrongModule;

void RegisterDemo(VELStrongModule& module) {
    module.Register(*Dorv::Demo::MakeSetNoteProperties(), &Dorv::Demo::MakeSetNoteProperties);
    module.Register(*Dorv::Demo::MakeSetNotePropertiesOptions(),
                    &Dorv::Demo::MakeSetNotePropertiesOptions);
}

class Engine {
public:
    Engine() {
        auto module = std::make_shared<VELStrongModule>("Demo_ScriptStrongCommands", L"", "Demo",
                                                        &RegisterDemo, nullptr);
        module->Initialize();
        m_engine.SetOutputSink([](const std::wstring&) {});
        m_engine.RegisterScriptModule(module, nullptr);
    }
    void Run(const std::string& code) {
        const auto result = m_engine.RunString(code, "bench.js");
        if (!result.ok)
            throw std::runtime_error(result.message);
    }

private:
    dorv::script::ScriptEngine m_engine;
};

// Each iteration is one script run of one call, as a prompt entry or a -e would make it.
void BM_SetNotePropertiesNamed(benchmark::State& state) {
    Engine engine;
    for (auto _ : state)
        engine.Run("Demo.SetNoteProperties('DejaVu Sans', {textColor: 0xFFFF0000, hasFrame: "
                   "true, textDir: 1})");
    Dorv::Demo::NoteStyle() = Dorv::Demo::NoteStyleRecord();
}
BENCHMARK(BM_SetNotePropertiesNamed)->Unit(benchmark::kMicrosecond);

// A new engine with its glue, as each host start makes one (the library is set up once).
void BM_EngineStart(benchmark::State& state) {
    for (auto _ : state) {
        dorv::script::ScriptEngine engine;
        benchmark::DoNotOptimize(engine.RunString("0").ok);
    }
}
BENCHMARK(BM_EngineStart)->Unit(benchmark::kMillisecond);

void BM_LoopOfAMillionAdditions(benchmark::State& state) {
    Engine engine;
    for (auto _ : state)
        engine.Run("var total = 0; for (var i = 0; i < 1000000; i++) total += i; total");
}
BENCHMARK(BM_LoopOfAMillionAdditions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
