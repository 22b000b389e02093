#pragma once

// The engine's state on SpiderMonkey, shared by the files of platform/script.

#include "platform/base/Result.h"
#include <jsapi.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/script/ScriptEngine.h"
#include "platform/script/Watchdog.h"

namespace dorv::script {

struct JobPreparer;

struct ScriptEngine::Impl {
    explicit Impl(ScriptEngine& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Drops every root, then the context; safe to call twice.
    void Teardown();

    static Impl& Of(JSContext* cx) { return *static_cast<Impl*>(JS_GetContextPrivate(cx)); }

    // Runs `run` (which returns false with an exception pending, or after a stop), then the
    // job queue; the result describes the first failure.
    ScriptResult Guard(const std::function<bool()>& run, JS::MutableHandleValue value);
    // The uncaught exception (or the stop) of a failed run.
    ScriptResult Failure();
    // A result for a value thrown in a job or by a promise nobody handled.
    ScriptResult Describe(JS::HandleValue error, JS::HandleObject stack);
    // Calls kernel.<name>(arguments...); false with an exception pending on failure.
    bool CallKernel(const char* name, const JS::HandleValueArray& arguments,
                    JS::MutableHandleValue result);
    std::string Show(JS::HandleValue value);
    ScriptResult Evaluate(const std::string& code, const std::string& sourceName, bool shown);
    // A prompt entry (PromptEntry.cpp): `_`, and top-level await.
    ScriptResult EvaluateEntry(const std::string& code, const std::string& sourceName,
                               long firstLine);
    // Whether an entry is whole, given whether it is as a script: one with top-level await
    // is judged as the body of an async function.
    bool EntryIsComplete(const std::string& code, bool asScript);
    // Takes Reflect.parse for the prompt; false with an exception pending.
    bool TakeParser();
    // The prompt's helpers, made at the first entry; null when they cannot be made.
    JSObject* PromptHelpers();
    std::string ToText(JS::HandleValue value);
    // Names of the global let/const bindings.
    std::vector<WeakValue> LexicalNames();
    // The value of one of them; false while it is uninitialised (ScriptCompletion.cpp).
    bool LexicalValue(const std::string& name, JS::MutableHandleValue value);

    ScriptResult RunModule(const std::string& path);
    // Loads, links and runs the modules import() asked for since the last call, and settles
    // their promises; false when there were none (ScriptModules.cpp).
    bool RunDynamicImports();
    // A failure naming the module whose top-level await never settled, when one of the
    // modules import() ran in this run is still waiting; else a success.
    ScriptResult UnsettledImports();
    // The failure of a module whose evaluation is still waiting once every job has run.
    ScriptResult Unsettled(JS::HandleObject module);

    // The heap: its size from the memory limit, and running out of it (ScriptMemory.cpp).
    void ConfigureHeap();
    // The most the script heap may hold; 0: the engine's own most.
    void SetHeapLimit(std::size_t bytes);
    // Sizes the heap for the run that starts: the limit, or, while the heap is still full after
    // running out, what it holds plus a little so that an entry can let go of what fills it.
    void SizeHeapForRun();
    // After a run that ran out of memory (and while memory stays full): what it held goes back
    // to the system.
    void RecoverAfterRun(bool outOfMemoryRun);
    // The message of a run that ran out of the engine's memory, with its place.
    ScriptResult OutOfMemoryFailure();
    // At an interrupt check: throws the engine's out-of-memory value when a collection found the
    // heap full, and says so.
    bool ThrowIfHeapExhausted();
    // True when `error` is the engine's own out-of-memory value of this run.
    bool IsOutOfMemory(JS::HandleValue error);

    ScriptEngine& owner;
    JSContext* cx = nullptr;
    JS::Realm* oldRealm = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> global;
    std::unique_ptr<JS::PersistentRootedObject> kernel;
    std::unique_ptr<JS::PersistentRootedObject> parser;        // Reflect.parse, for the prompt
    std::unique_ptr<JS::PersistentRootedObject> promptHelpers; // js/PromptEntryScript.js
    std::vector<std::shared_ptr<VELStrongModule>> modules;
    std::vector<HostFunction> hostFunctions;
    OutputSink sink;
    // Module records by canonical path (links followed).
    std::map<std::string, std::unique_ptr<JS::PersistentRootedObject>> moduleCache;
    // import() calls waiting to be served: the importer's private value, the request and the
    // promise the call returned.
    struct DynamicImport {
        std::unique_ptr<JS::PersistentRootedValue> importer;
        std::unique_ptr<JS::PersistentRootedObject> request;
        std::unique_ptr<JS::PersistentRootedObject> promise;
    };
    std::vector<DynamicImport> importQueue;
    // The modules import() ran in this run, each with its evaluation's promise.
    std::vector<std::pair<std::unique_ptr<JS::PersistentRootedObject>,
                          std::unique_ptr<JS::PersistentRootedObject>>>
        imported;
    // Rejected promises without a handler yet.
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> unhandled;
    std::unique_ptr<Watchdog> watchdog;
    std::unique_ptr<JobPreparer> jobs; // where failing jobs leave their exception
    std::string stoppedAt;             // the stack where a stop happened
    std::function<void()> busy;        // called at the watchdog's ticks while a run goes on
    bool inBusy = false;
    // Where the engine last ran out of memory in this run; filled without allocating.
    struct OutOfMemoryPlace {
        bool happened = false;
        char file[512] = {};
        unsigned line = 0;
        unsigned column = 0;
    } outOfMemory;
    std::size_t heapLimit = 0;  // bytes the script heap may hold
    std::size_t heapCap = 0;    // what the engine is told, the limit or a little more
    bool memoryFull = false;    // a run ran out of memory and what it left still fills it
    bool heapExhausted = false; // a collection left the heap nearly full
    bool ownCode = false;       // the engine's own script code runs, which no stop interrupts
    int runDepth = 0;           // runs under way, a run inside a host function counting twice

    // Marks the engine's own script code for as long as it lives.
    class OwnCode {
    public:
        explicit OwnCode(Impl& impl) : m_impl(impl), m_was(impl.ownCode) {
            impl.ownCode = true;
            if (impl.watchdog)
                impl.watchdog->SetQuiet(true);
        }
        ~OwnCode() {
            m_impl.ownCode = m_was;
            if (m_impl.watchdog)
                m_impl.watchdog->SetQuiet(m_was);
        }
        OwnCode(const OwnCode&) = delete;
        OwnCode& operator=(const OwnCode&) = delete;

    private:
        Impl& m_impl;
        bool m_was;
    };
};

// Sets the compilers' options for the host's use (ScriptJit.cpp).
void ConfigureJit(JSContext* cx);
// Defines the natives the kernel calls on `natives`.
bool DefineNatives(JSContext* cx, JS::HandleObject natives);
// Adds the option names of an options object (a proxy the kernel made) and says whether it is
// one; no script code runs.
bool OptionNamesOf(JSContext* cx, JS::HandleObject object, std::vector<std::string>& names);
// A host value as a script value; false with an exception pending.
bool HostValueToScript(JSContext* cx, const HostValue& value, JS::MutableHandleValue out);
// The module hooks of the runtime.
void InstallModuleHooks(JSContext* cx);
// Text of a string value as UTF-16 units.
std::wstring ToWide(JSContext* cx, JSString* text);
JSString* NewString(JSContext* cx, const std::wstring& text);
// What to add to an error that calls a command a module lacks ("TypeError: Demo.ShowNtoe is not
// a function"): the module and the nearest commands; empty for any other error.
std::string SuggestForMissingCommand(const std::string& message,
                                     const std::vector<std::shared_ptr<VELStrongModule>>& modules);
// Why a script file could not be read: it is not there (or cannot be opened), or it is not a
// regular file.
enum class SourceFailure { Unreadable = 1, NotAFile };
// A file's text.
Result<std::string> ReadSourceFile(const std::string& path);

} // namespace dorv::script
