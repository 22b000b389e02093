#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/framework/VELStrongModule.h"
#include "host/framework/WeakValue.h"
#include "host/script/AScriptEngine.h"
#include "platform/script/HostValue.h"

namespace dorv::script {

using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// The outcome of running a script: ok, or a one-line message with its place.
struct ScriptResult {
    bool ok = true;
    std::string message;             // "file:line:column: message" when not ok
    std::vector<std::string> frames; // the script's own frames when not ok, innermost first
    std::string value;               // the completion value as text when ok
    // When not ok: the error as its class and message ("TypeError: x is not a function"; a
    // thrown value that is no error as its text), and its place apart (file empty when the
    // error has none; line and column from 1).
    std::string error;
    std::string file;
    long line = 0;
    long column = 0;

    // A failure without a place: its message is the error.
    static ScriptResult Failed(const std::string& message) {
        ScriptResult result;
        result.ok = false;
        result.message = message;
        result.error = message;
        return result;
    }
};

// Where print(), console and help() write; one call per line of output.
using OutputSink = std::function<void(const std::wstring& text)>;
// A host function callable from scripts; a std::exception becomes a script error.
using HostFunction = std::function<HostValue(const std::vector<WeakValue>& arguments)>;

// The script engine: JavaScript (ES2022) with modules, promises and console. Every registered
// module is a global object named by its short name with one function per command,
// `new <Module>.<Command>Options()` for options objects, and help(). One engine at a time
// per thread.
class ScriptEngine : public Oskaran::AScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine() override;

    // False when the module is null, its short name is not an identifier, or a global of that
    // name exists already.
    bool RegisterScriptModule(std::shared_ptr<VELStrongModule> module,
                              Oskaran::ServiceSetFn services) override;

    // Runs a classic script, then the jobs it queued (promise reactions).
    ScriptResult RunString(const std::string& code, const std::string& sourceName = "<eval>");
    // Runs a file: a module when its name ends in ".mjs" (imports relative to it), else a
    // classic script.
    ScriptResult RunFile(const std::string& path);
    // Runs an entry of the prompt, its first line numbered firstLine; the value is shown as
    // console.log shows it and kept in `_`. An entry with `await` outside functions runs as
    // the body of an async function whose declarations stay global, and its value is what it
    // settled to.
    ScriptResult RunEntry(const std::string& code, const std::string& sourceName = "<prompt>",
                          long firstLine = 1);
    // False while the code is the start of a longer unit (an open brace, an unended string).
    bool IsCompilableUnit(const std::string& code);
    // Names completing `text`, an identifier or a dotted chain of them ("Demo.Sh"), each as
    // the whole completed text ("Demo.ShowNote"), sorted. Nothing is called to find them.
    std::vector<std::string> Completions(const std::string& text);

    // Sets where print() goes; without one it goes to standard output.
    void SetOutputSink(OutputSink sink);
    // Adds `object.name(...)` as a global function; the object is created when missing.
    // Arrays arrive as arrays; other objects are refused.
    void AddHostFunction(const std::string& object, const std::string& name, HostFunction function);

    const std::vector<std::shared_ptr<VELStrongModule>>& GetModules() const;

    // Writes a line to the output sink.
    void Print(const std::wstring& text);

    // A run longer than this many seconds stops with an "interrupted" error; 0: no limit, and
    // more than 1e9 (31 years) counts as 1e9.
    void SetTimeLimit(double seconds);
    // A run stops with an out-of-memory error when the process's resident memory passes this
    // many bytes; 0: no limit. The script heap may hold half of it (the engine's own most,
    // 4 GB, when that is more or the limit is 0): past that the engine throws its out-of-memory
    // value, which a script can catch, and a run that does not fails with "out of memory: the
    // script heap reached its limit of N MB".
    void SetMemoryLimit(std::size_t bytes);
    // Stops the running script at its next instruction with an "interrupted" error. Safe to
    // call from a signal handler or another thread.
    void Interrupt();
    // True while a run is going on; safe to call from a signal handler.
    bool IsRunning() const;
    // While a run goes on, calls `handler` about every `seconds` on this thread, between two
    // instructions of the script (a native call finishes first): a window pumps its events and
    // draws there, and may call Interrupt(). No script runs on this engine meanwhile: a run
    // asked for from the handler fails. An empty handler: none.
    void SetBusyHandler(std::function<void()> handler, double seconds);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace dorv::script
