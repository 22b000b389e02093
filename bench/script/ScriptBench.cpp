// The script engine: command calls, options objects, an engine's start, and the workloads of
// workloads/ side by side with node (Debian's nodejs), each timed inside its own process around
// one work() after one to warm up; and whole processes started as a user starts them.
//
//   script_bench [--tiny] [benchmark flags]
//     Workload/ours/<name>, Workload/node/<name>   one work() of workloads/<name>.js
//     Startup/plugin-host, Startup/node            a process that runs "-e 0", start to exit
//     NewOptionsObject                             new Demo.SetOutput3DOptions(), per object
#include "bench/BenchSize.h"
#include "notes/NoteStyle.h"
#include "platform/script/ScriptEngine.h"
#include "plugin/DemoModule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* kNode = "/usr/bin/node";
double g_scale = 1;
int g_runs = 5;

class Engine {
public:
    Engine() {
        m_engine.SetOutputSink([](const std::wstring&) {});
        m_engine.RegisterScriptModule(CreateAndInitDemoScriptStrongCommands(), nullptr);
    }
    void Run(const std::string& code) {
        const auto result = m_engine.RunString(code, "bench.js");
        if (!result.ok)
            throw std::runtime_error(result.message);
    }

private:
    dorv::script::ScriptEngine m_engine;
};

std::string Workload(const std::string& name) {
    std::ifstream file(std::string(DORV_SCRIPT_WORKLOADS) + "/" + name + ".js");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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

// Options objects made in a loop of one script; per_object is the time of one.
void BM_NewOptionsObject(benchmark::State& state) {
    Engine engine;
    const int count = g_scale < 1 ? 100 : 100000;
    engine.Run("function make(n) { for (let i = 0; i < n; i++) new Demo.SetOutput3DOptions(); }");
    for (auto _ : state)
        engine.Run("make(" + std::to_string(count) + ")");
    state.counters["per_object"] =
        benchmark::Counter(double(count) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WorkloadOurs(benchmark::State& state, const std::string& name) {
    Engine engine;
    engine.Run("var SCALE = " + std::to_string(g_scale) + ";");
    engine.Run(Workload(name));
    engine.Run("work()");
    for (auto _ : state) {
        const auto start = Clock::now();
        engine.Run("work()");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void WorkloadNode(benchmark::State& state, const std::string& name) {
    const std::string command =
        std::string(kNode) + " " + DORV_NODE_BENCH + " " + DORV_SCRIPT_WORKLOADS + "/" + name +
        ".js " + std::to_string(state.max_iterations) + " " + std::to_string(g_scale);
    std::vector<double> times;
    if (FILE* child = popen(command.c_str(), "r")) {
        for (double ms = 0; std::fscanf(child, "%lf", &ms) == 1;)
            times.push_back(ms);
        pclose(child);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (next >= times.size()) {
            state.SkipWithError("short output from node");
            return;
        }
        state.SetIterationTime(times[next++] / 1000);
    }
}

// One process from its start to its exit, its output thrown away.
double RunProcess(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Startup(benchmark::State& state, const std::vector<std::string>& command) {
    RunProcess(command); // the files in the page cache
    for (auto _ : state)
        state.SetIterationTime(RunProcess(command));
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = dorv::bench::TakeTiny(argc, argv);
    if (tiny) {
        g_scale = 0.001;
        g_runs = 1;
    }
    const bool node = access(kNode, X_OK) == 0;
    benchmark::RegisterBenchmark("NewOptionsObject", BM_NewOptionsObject)
        ->Unit(benchmark::kMillisecond);
    for (const char* name : {"objects", "sum", "fib", "typed", "sort"}) {
        benchmark::RegisterBenchmark((std::string("Workload/ours/") + name).c_str(), WorkloadOurs,
                                     std::string(name))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(g_runs);
        if (node)
            benchmark::RegisterBenchmark((std::string("Workload/node/") + name).c_str(),
                                         WorkloadNode, std::string(name))
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(g_runs);
    }
    benchmark::RegisterBenchmark("Startup/plugin-host", Startup,
                                 std::vector<std::string>{PLUGIN_HOST, "-e", "0"})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(g_runs * 2);
    if (node)
        benchmark::RegisterBenchmark("Startup/node", Startup,
                                     std::vector<std::string>{kNode, "-e", "0"})
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(g_runs * 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
