#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/framework/CommandOptionsConstructor.h"
#include "host/framework/VELStrongModule.h"
#include "host/framework/WeakValue.h"
#include "host/script/AScriptEngine.h"

struct duk_hthread;

namespace dorv::script {

using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// The outcome of running a script: ok, or a one-line message with file and line.
struct ScriptResult {
    bool ok = true;
    std::string message; // "file:line: message" when not ok
    std::string value;   // the script's completion value as text when ok
};

// Where print() and help() write; one call per line of output.
using OutputSink = std::function<void(const std::wstring& text)>;
// A host function callable from scripts; a std::exception becomes a script error.
using HostFunction = std::function<WeakValue(const std::vector<WeakValue>& arguments)>;

// The script engine on Duktape. Every registered module is a global object named by its short
// name with one function per command, `new <Module>.<Command>Options()` for options objects,
// and help().
class DuktapeEngine : public Oskaran::AScriptEngine {
public:
    DuktapeEngine();
    ~DuktapeEngine() override;

    // False when the module is null, its short name is not an identifier, or a global of that
    // name exists already.
    bool RegisterScriptModule(std::shared_ptr<VELStrongModule> module,
                              Oskaran::ServiceSetFn services) override;

    ScriptResult RunString(const std::string& code, const std::string& sourceName = "<eval>");
    ScriptResult RunFile(const std::string& path);

    // Sets where print() goes; without one it goes to standard output.
    void SetOutputSink(OutputSink sink);
    // Adds `object.name(...)` as a global function; the object is created when missing.
    // Arrays arrive as arrays; other objects are refused.
    void AddHostFunction(const std::string& object, const std::string& name, HostFunction function);

    const std::vector<std::shared_ptr<VELStrongModule>>& GetModules() const { return m_modules; }

    // Writes a line to the output sink.
    void Print(const std::wstring& text);

private:
    struct Natives;
    struct HeapDeleter {
        void operator()(duk_hthread* context) const;
    };

    std::unique_ptr<duk_hthread, HeapDeleter> m_context;
    std::vector<std::shared_ptr<VELStrongModule>> m_modules;
    std::vector<HostFunction> m_hostFunctions;
    std::map<int, std::shared_ptr<VELCommandsNamespace::CommandOptionsConstructor>> m_options;
    int m_nextOptionsId = 0;
    OutputSink m_sink;
};

} // namespace dorv::script
