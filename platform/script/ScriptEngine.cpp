/*
 * Hosts SpiderMonkey for one thread: sets up a context, a global and a script kernel, then runs
 * source text under a watchdog and turns the outcome into a ScriptResult. A run goes through
 * Impl::Guard, which starts the watchdog, calls the compile-and-execute step, drains promise jobs
 * and dynamic imports, and picks the failure to report. While script executes, OnInterrupt is
 * where the busy handler gets its turn and where a stop takes hold. Failure and Describe then
 * build the message with help from the kernel. Host modules and functions are reached by their
 * index in vectors kept in Impl, so those indexes must stay stable.
 */
#include "platform/script/EngineImpl.h"

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Promise.h>
#include <js/ScriptPrivate.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <jsfriendapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

#include "platform/framework/TextCodec.h"
#include "platform/script/SelfHostedCache.h"
#include "platform/script/js/ScriptKernel.js.h"
#include "platform/script/js/ValueFormatScript.js.h"

namespace dorv::script {

namespace {

// Name, flags and class operations; the three further members stay null.
constexpr JSClass kGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The engine library is set up once per process and shut down at its end; the build's cache
// of the self-hosted code stays with it.
class EngineLibrary {
public:
    EngineLibrary() {
        // The build id callback goes in before the self-hosted cache is used, since the engine
        // checks cached code against the build that made it. JS_Init has to succeed before a
        // context is created.
        JS::SetProcessBuildIdOp(&EngineBuildId);
        if (!JS_Init())
            throw std::runtime_error("cannot initialise the script engine");
        m_selfHosted = ReadSelfHostedCache(DORV_SELFHOSTED_CACHE);
    }
    ~EngineLibrary() { JS_ShutDown(); }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    // The result is a view into m_selfHosted, not a copy. It stays valid because the one
    // EngineLibrary is static and its vector is not changed after construction.
    JS::SelfHostedCache SelfHosted() const {
        return JS::SelfHostedCache(m_selfHosted.data(), m_selfHosted.size());
    }

private:
    std::vector<std::uint8_t> m_selfHosted;
};

// The local static is built by the first engine of the process, with the language guarding against
// two threads doing so together. If the constructor throws, the exception reaches that caller and
// the next call tries again.
EngineLibrary& EnsureEngineLibrary() {
    static EngineLibrary runtime;
    return runtime;
}

// Set once a context exists and cleared by Teardown, so a thread may create a new engine after the
// previous one is destroyed, while a second one alongside it is refused.
thread_local bool t_engineOnThread = false;

// The busy handler at a tick; what it throws goes no further.
void CallBusyHandler(ScriptEngine::Impl& impl) {
    // TakeTick is asked first, so it is called even when no handler is set or one may not run now.
    // A handler is not entered while the engine's own code runs or from within itself.
    if (!impl.watchdog->TakeTick() || !impl.busy || impl.ownCode || impl.inBusy)
        return;
    // Guard reads this flag too: a run requested by the handler fails instead of re-entering the
    // interrupted script.
    impl.inBusy = true;
    try {
        impl.busy();
    } catch (...) {
    }
    impl.inBusy = false;
}

// The return value decides how the script goes on: true resumes it, false with a pending exception
// throws something the script can catch, and false without one ends it past its catch and finally
// blocks. Failure relies on that last form to recognise a stop.
bool OnInterrupt(JSContext* cx) {
    ScriptEngine::Impl& impl = ScriptEngine::Impl::Of(cx);
    if (impl.ThrowIfHeapExhausted())
        return false; // a catchable exception
    // There is no watchdog yet while the constructor evaluates the kernel, and none any more
    // during teardown.
    if (!impl.watchdog)
        return true;
    // The handler runs before Pending is read, so an Interrupt() it makes takes effect at this
    // same interrupt.
    CallBusyHandler(impl);
    if (impl.watchdog->Pending() == Watchdog::Reason::None)
        return true;
    if (impl.ownCode)
        return true; // the engine describing the stop
    // The stack must be taken here, while the script's frames still exist; by the time Failure
    // runs they are unwound. Only the first interrupt of a stop records it, and Guard empties the
    // text before the next run.
    if (impl.stoppedAt.empty()) {
        JS::RootedObject stack(cx);
        JS::RootedString text(cx);
        if (JS::CaptureCurrentStack(cx, &stack, JS::StackCapture(JS::MaxFrames(32))) && stack &&
            JS::BuildStackString(cx, nullptr, stack, &text) && text)
            impl.stoppedAt = dorv::framework::Utf16ToUtf8(ToWide(cx, text));
        // With no stack to be had, a lone newline makes the text non-empty, so later interrupts of
        // the same stop don't try to capture again.
        if (impl.stoppedAt.empty())
            impl.stoppedAt = "\n";
    }
    return false;
}

// Keeps the list of rejected promises that nobody handles. A promise is added when it rejects
// without a handler and taken out if one is attached later, so `const p = Promise.reject(1);
// p.catch(f)` leaves nothing for Guard to report. Entries are persistent roots because the
// collector does not scan this vector.
void TrackRejection(JSContext* cx, bool, JS::HandleObject promise,
                    JS::PromiseRejectionHandlingState state, void* data) {
    auto& unhandled = static_cast<ScriptEngine::Impl*>(data)->unhandled;
    if (state == JS::PromiseRejectionHandlingState::Unhandled) {
        unhandled.push_back(std::make_unique<JS::PersistentRootedObject>(cx, promise));
        return;
    }
    // Promises are matched by identity. Both sides read the object's current address from a root,
    // which the collector updates when it moves the object.
    std::erase_if(unhandled, [&](const auto& entry) { return entry->get() == promise.get(); });
}

// Compiles and runs classic script source, named `name` in its errors, for its value; its
// import() calls resolve relative to that name.
bool EvaluateSource(JSContext* cx, std::string_view source, const char* name,
                    JS::MutableHandleValue result) {
    JS::CompileOptions options(cx);
    options.setFileAndLine(name, 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    // Borrowed means the text is not copied, so `source` has to stay alive until compilation is
    // done.
    if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed))
        return false;
    JS::RootedScript script(cx, JS::Compile(cx, options, text));
    // A failed compile skips making the string, so the single test of `path` covers both failures.
    // The exception stays pending for the caller to report.
    JS::RootedString path(cx, script ? JS_NewStringCopyZ(cx, name) : nullptr);
    if (!path)
        return false;
    // The private value has to be in place before execution, because an import() in the script's
    // top-level code may need it at once.
    JS::SetScriptPrivate(script, JS::StringValue(path));
    return JS_ExecuteScript(cx, script, result);
}

// Compiles and runs glue source that evaluates to a function.
bool EvaluateGlue(JSContext* cx, const char* source, JS::MutableHandleValue result) {
    return EvaluateSource(cx, source, "<kernel>", result);
}

// Accepts letters, digits and underscore, with no digit in front: "Demo_2" passes, while "2Demo",
// "a-b" and the empty string do not. The cast is needed because isalnum is undefined for negative
// char values, which bytes of UTF-8 text can be.
bool IsIdentifier(const std::string& name) {
    bool identifier = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return identifier;
}

// Text with each NUL written as \0: a line of the output window, or a message, ends at none.
std::wstring VisibleNul(std::wstring text) {
    // The search resumes two places on, behind the backslash and zero just written. In the three
    // characters a, NUL, b the NUL at 1 becomes two characters and the search goes on at 3, the b.
    for (std::size_t at = text.find(L'\0'); at != std::wstring::npos; at = text.find(L'\0', at + 2))
        text.replace(at, 1, L"\\0");
    return text;
}

// Rounds down to whole megabytes: 1572864 bytes, one and a half, give "1 MB".
std::string FormatSize(std::size_t bytes) {
    constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
    return std::to_string(bytes / kMegabyte) + " MB";
}

} // namespace

// Jobs that fail hand their exception here; the engine reports the first of a run.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct JobPreparer final : js::ScriptEnvironmentPreparer {
    explicit JobPreparer(JSContext* cx) : context(cx), failed(cx), failedStack(cx) {}
    // The engine calls this to run a job in the realm of its global. A closure that fails without
    // an exception was stopped, not thrown out of, and is left for Guard to find through the
    // watchdog.
    void invoke(JS::HandleObject global, Closure& closure) override {
        JSAutoRealm realm(context, global);
        if (closure(context) || !JS_IsExceptionPending(context))
            return;
        JS::ExceptionStack stack(context);
        // Stealing takes the exception off the context along with its stack, so the next job
        // starts with nothing pending.
        if (!JS::StealPendingExceptionStack(context, &stack))
            return;
        // Undefined marks the slot as free. Later failures of the same run are dropped until Guard
        // calls Clear.
        if (failed.isUndefined()) {
            failed = stack.exception();
            failedStack = stack.stack();
        }
    }
    void Clear() {
        failed.setUndefined();
        failedStack = nullptr;
    }
    JSContext* context;
    JS::PersistentRootedValue failed;
    JS::PersistentRootedObject failedStack;
};
#pragma GCC diagnostic pop

ScriptEngine::Impl::Impl(ScriptEngine& engine) : owner(engine) {
    if (t_engineOnThread)
        throw std::logic_error("one script engine at a time per thread");
    const EngineLibrary& runtime = EnsureEngineLibrary();
    cx = JS_NewContext(UINT32_MAX);
    if (!cx)
        throw std::runtime_error("cannot create the script engine's context");
    // Set only after the context exists: Teardown returns early without one and would leave the
    // thread marked for good.
    t_engineOnThread = true;
    JS_SetContextPrivate(cx, this);
    // The destructor does not run for an object whose constructor throws, so the catch block has
    // to release what was set up so far.
    try {
        // Job queues and self-hosted code belong to the context and must be ready before the first
        // global is created.
        if (!js::UseInternalJobQueues(cx) || !JS::InitSelfHostedCode(cx, runtime.SelfHosted()))
            throw std::runtime_error("cannot set up the script engine");
        ConfigureJit(cx);
        ConfigureHeap();
        jobs = std::make_unique<JobPreparer>(cx);
        js::SetScriptEnvironmentPreparer(cx, jobs.get());
        JS_AddInterruptCallback(cx, &OnInterrupt);
        JS::SetPromiseRejectionTrackerCallback(cx, &TrackRejection, this);
        InstallModuleHooks(cx);

        JS::RealmOptions realmOptions;
        global = std::make_unique<JS::PersistentRootedObject>(
            cx,
            JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, realmOptions));
        if (!*global)
            throw std::runtime_error("cannot create the script engine's global object");
        // The realm stays entered for the engine's whole life, so the other methods can use the
        // context without entering it themselves. Teardown leaves it again through oldRealm.
        oldRealm = JS::EnterRealm(cx, *global);
        if (!JS::InitRealmStandardClasses(cx))
            throw std::runtime_error("cannot set up the script engine's builtins");

        // Both glue scripts evaluate to factories. The first gets the natives alone and returns
        // the show function; the second gets the natives and that function and returns the kernel
        // object. Hence the one-element subarray for the first call, with slot 1 filled in only
        // afterwards.
        JS::RootedObject natives(cx, JS_NewPlainObject(cx));
        JS::RootedValue inspectFactory(cx);
        JS::RootedValue kernelFactory(cx);
        JS::RootedValue show(cx);
        JS::RootedValue made(cx);
        if (!natives || !DefineNatives(cx, natives) ||
            !EvaluateGlue(cx, kValueFormatScript, &inspectFactory) ||
            !EvaluateGlue(cx, kScriptKernel, &kernelFactory))
            throw std::runtime_error("script kernel: " + Failure().message);
        JS::RootedValueArray<2> arguments(cx);
        arguments[0].setObject(*natives);
        if (!JS_CallFunctionValue(cx, nullptr, inspectFactory,
                                  JS::HandleValueArray::subarray(arguments, 0, 1), &show))
            throw std::runtime_error("script kernel: " + Failure().message);
        arguments[1].set(show);
        if (!JS_CallFunctionValue(cx, nullptr, kernelFactory, arguments, &made) || !made.isObject())
            throw std::runtime_error("script kernel: " + Failure().message);
        kernel = std::make_unique<JS::PersistentRootedObject>(cx, &made.toObject());
        if (!TakeParser())
            throw std::runtime_error("script parser: " + Failure().message);

        // Attributes of 0 leave print and console out of enumeration of the global, unlike modules
        // and host objects, which are defined with JSPROP_ENUMERATE.
        JS::RootedValue function(cx);
        if (!JS_GetProperty(cx, *kernel, "print", &function) ||
            !JS_DefineProperty(cx, *global, "print", function, 0) ||
            !JS_GetProperty(cx, *kernel, "console", &function) ||
            !JS_DefineProperty(cx, *global, "console", function, 0))
            throw std::runtime_error("script kernel: " + Failure().message);
        // Created last, so the setup above runs without limits. The lambda holds the raw context,
        // which is why Teardown resets the watchdog before anything else.
        watchdog =
            std::make_unique<Watchdog>([context = cx] { JS_RequestInterruptCallback(context); });
    } catch (...) {
        Teardown();
        throw;
    }
}

ScriptEngine::Impl::~Impl() {
    Teardown();
}

// Releases things in dependency order: first the watchdog, whose callback uses the context, then
// the holders of script values, then the realm. Persistent roots must be gone before
// JS_DestroyContext. A second call does nothing because cx is null by then.
void ScriptEngine::Impl::Teardown() {
    if (!cx)
        return;
    watchdog.reset();
    unhandled.clear();
    importQueue.clear();
    imported.clear();
    moduleCache.clear();
    kernel.reset();
    promptHelpers.reset();
    parser.reset();
    if (global) {
        // A holder with a null object means creating the global failed, in which case no realm was
        // entered and there is none to leave.
        if (*global)
            JS::LeaveRealm(cx, oldRealm);
        global.reset();
    }
    jobs.reset();
    // Options objects are finalized here and free what they hold.
    JS_DestroyContext(cx);
    cx = nullptr;
    t_engineOnThread = false;
}

// Calls a kernel function by name with the kernel as `this`. On false an exception may be pending,
// and the caller must clear it or turn it into a result with Failure.
bool ScriptEngine::Impl::CallKernel(const char* name, const JS::HandleValueArray& arguments,
                                    JS::MutableHandleValue result) {
    JS::RootedValue function(cx);
    return JS_GetProperty(cx, *kernel, name, &function) &&
           JS_CallFunctionValue(cx, *kernel, function, arguments, result);
}

// Conversion can run the script's own toString and can throw, as it does for a symbol. The
// exception is cleared and a fixed text returned, so this can be used while another error is being
// described.
std::string ScriptEngine::Impl::ToText(JS::HandleValue value) {
    JS::RootedString text(cx, JS::ToString(cx, value));
    if (!text) {
        JS_ClearPendingException(cx);
        return "unprintable value";
    }
    return dorv::framework::Utf16ToUtf8(VisibleNul(ToWide(cx, text)));
}

std::string ScriptEngine::Impl::Show(JS::HandleValue value) {
    const OwnCode own(*this);
    JS::RootedValue shown(cx);
    // If the formatter throws or returns something other than a string, plain string conversion
    // takes its place.
    if (!CallKernel("show", JS::HandleValueArray(value), &shown) || !shown.isString()) {
        JS_ClearPendingException(cx);
        return ToText(value);
    }
    return ToText(shown);
}

ScriptResult ScriptEngine::Impl::Describe(JS::HandleValue error, JS::HandleObject stack) {
    // Checked before the kernel is called, since describing an error runs script and allocates,
    // which may fail again when memory is short.
    if (IsOutOfMemory(error))
        return OutOfMemoryFailure();
    const OwnCode own(*this);
    ScriptResult result;
    result.ok = false;
    JS::RootedValueArray<2> arguments(cx);
    arguments[0].set(error);
    JS::RootedString stackText(cx);
    // Without a stack the second argument stays undefined.
    if (stack && JS::BuildStackString(cx, nullptr, stack, &stackText) && stackText)
        arguments[1].setString(stackText);
    JS::RootedValue described(cx);
    bool array = false;
    JS::RootedObject parts(cx);
    if (!CallKernel("describeError", arguments, &described) || !described.isObject() ||
        !JS::IsArrayObject(cx, described, &array) || !array) {
        JS_ClearPendingException(cx);
        result.message = ToText(error); // "unprintable value" when even that fails
        return result;
    }
    // The kernel's array holds, in order, the message text, file, line, column, frames and the
    // error as class and message. Each slot is read on its own, so one that can't be read leaves
    // its default and the rest still count.
    parts = &described.toObject();
    JS::RootedValue part(cx);
    std::string text, file;
    double line = 0, column = 0;
    if (JS_GetElement(cx, parts, 0, &part))
        text = ToText(part);
    if (JS_GetElement(cx, parts, 1, &part))
        file = ToText(part);
    if (JS_GetElement(cx, parts, 2, &part) && part.isNumber())
        line = part.toNumber();
    if (JS_GetElement(cx, parts, 3, &part) && part.isNumber())
        column = part.toNumber();
    if (JS_GetElement(cx, parts, 4, &part) && part.isObject()) {
        JS::RootedObject frames(cx, &part.toObject());
        uint32_t count = 0;
        JS::GetArrayLength(cx, frames, &count);
        JS::RootedValue frame(cx);
        for (uint32_t i = 0; i < count; ++i)
            if (JS_GetElement(cx, frames, i, &frame))
                result.frames.push_back(ToText(frame));
    }
    // Stands in when slot 5 can't be read.
    result.error = text;
    if (JS_GetElement(cx, parts, 5, &part))
        result.error = ToText(part);
    JS_ClearPendingException(cx);
    std::string place = file;
    if (!file.empty() && line > 0) {
        result.file = file;
        result.line = static_cast<long>(line);
        result.column = static_cast<long>(column > 0 ? column : 1);
        place += ":" + std::to_string(result.line) + ":" + std::to_string(result.column);
    }
    result.message = place.empty() ? text : place + ": " + text;
    // The hint is worked out separately for each string, because the kernel may return different
    // texts for the two.
    result.error += SuggestForMissingCommand(result.error, modules);
    result.message += SuggestForMissingCommand(text, modules);
    return result;
}

// Call it right after an engine call returned false: it consumes the pending exception and leaves
// none behind. With none pending it takes the failure for a stop and words it from the watchdog's
// reason.
ScriptResult ScriptEngine::Impl::Failure() {
    if (JS_IsExceptionPending(cx)) {
        // Out of memory is sorted out before the stack is stolen, so it gets its own message
        // without going through the kernel.
        if (JS_IsThrowingOutOfMemory(cx)) {
            JS_ClearPendingException(cx);
            return OutOfMemoryFailure();
        }
        JS::ExceptionStack stack(cx);
        if (!JS::StealPendingExceptionStack(cx, &stack)) {
            JS_ClearPendingException(cx);
            return ScriptResult::Failed("unprintable error");
        }
        JS::RootedValue error(cx, stack.exception());
        JS::RootedObject where(cx, stack.stack());
        return Describe(error, where);
    }
    // Stopped by the watchdog, or by the engine itself (no exception).
    const OwnCode own(*this);
    std::string text = "the script was stopped";
    // During construction the watchdog is still null, and the general text is used.
    switch (watchdog ? watchdog->Pending() : Watchdog::Reason::None) {
    case Watchdog::Reason::Interrupted:
        text = "interrupted";
        break;
    case Watchdog::Reason::TimedOut: {
        char seconds[32];
        // %g drops trailing zeros, so limits of 10 and 2.5 read "10 s" and "2.5 s".
        std::snprintf(seconds, sizeof seconds, "%g", watchdog->TimeLimit());
        text = std::string("interrupted: the script ran longer than ") + seconds + " s";
        break;
    }
    case Watchdog::Reason::OutOfMemory:
        text = "out of memory: the process passed the scripts' memory limit of " +
               FormatSize(watchdog->MemoryLimit());
        break;
    case Watchdog::Reason::None:
        break;
    }
    JS::RootedValue message(cx);
    // A stop has no exception object, so the kernel gets the text as the error and the stack saved
    // by OnInterrupt, from which it works out the place.
    JS::RootedString stack(cx, JS_NewStringCopyZ(cx, stoppedAt.c_str()));
    JS::RootedString textValue(cx, JS_NewStringCopyZ(cx, text.c_str()));
    if (!stack || !textValue)
        return ScriptResult::Failed(text);
    JS::RootedValueArray<2> arguments(cx);
    arguments[0].setString(textValue);
    arguments[1].setString(stack);
    JS::RootedValue described(cx);
    // Starts as a failure without a place, and stays one unless file, line and column can all be
    // read and the line is above 0.
    ScriptResult result = ScriptResult::Failed(text);
    if (CallKernel("describeError", arguments, &described) && described.isObject()) {
        JS::RootedObject parts(cx, &described.toObject());
        JS::RootedValue file(cx), line(cx), column(cx);
        if (JS_GetElement(cx, parts, 1, &file) && JS_GetElement(cx, parts, 2, &line) &&
            JS_GetElement(cx, parts, 3, &column) && line.isNumber() && line.toNumber() > 0 &&
            column.isNumber()) {
            result.file = ToText(file);
            result.line = static_cast<long>(line.toNumber());
            result.column = static_cast<long>(column.toNumber());
            result.message = ToText(file) + ":" + ToText(line) + ":" + ToText(column) + ": " + text;
        }
    }
    JS_ClearPendingException(cx);
    return result;
}

ScriptResult ScriptEngine::Impl::Guard(const std::function<bool()>& run,
                                       JS::MutableHandleValue value) {
    // Reached when the busy handler asks for a run: the interrupted script is still on the stack.
    if (inBusy)
        return ScriptResult::Failed("a script is running: it must end before another runs");
    if (runDepth > 0) {
        // A run inside a run (a host function running script): the outer run keeps the
        // watchdog and drains the jobs.
        ++runDepth;
        const bool ok = run();
        --runDepth;
        return ok ? ScriptResult{} : Failure();
    }
    ++runDepth;
    // Lowers the depth on the way out even if something below throws; otherwise later runs would
    // be taken for nested ones.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{runDepth};
    stoppedAt.clear();
    SizeHeapForRun();
    watchdog->Begin();
    ScriptResult result;
    if (!run())
        result = Failure();
    // Jobs can ask for imports and imports can queue jobs, so the two alternate until no import
    // work is left. A pending stop ends the loop.
    do
        js::RunJobs(cx);
    while (watchdog->Pending() == Watchdog::Reason::None && RunDynamicImports());
    // From here each check applies only while the result is still ok, which sets the order of
    // precedence: the run's own failure, the first failed job, a stop during the jobs, the oldest
    // unhandled rejection, then imports that never settled.
    if (result.ok && !jobs->failed.isUndefined()) {
        JS::RootedValue error(cx, jobs->failed);
        JS::RootedObject stack(cx, jobs->failedStack);
        result = Describe(error, stack);
    }
    jobs->Clear();
    if (result.ok && watchdog->Pending() != Watchdog::Reason::None)
        result = Failure(); // stopped while its jobs ran
    if (result.ok && !unhandled.empty()) {
        JS::RootedObject promise(cx, *unhandled.front());
        JS::RootedValue error(cx, JS::GetPromiseResult(promise));
        // The site where the promise was settled serves as the stack, as no exception is pending
        // that could supply one.
        JS::RootedObject stack(cx, JS::GetPromiseResolutionSite(promise));
        result = Describe(error, stack);
    }
    unhandled.clear();
    if (result.ok)
        result = UnsettledImports();
    importQueue.clear(); // what a stopped run asked for goes with it
    imported.clear();
    watchdog->End();
    // A failed run hands back no value, even if its script completed and only a job failed later.
    if (!result.ok)
        value.setUndefined();
    // Pending is read after End, so this depends on End leaving the reason in place.
    RecoverAfterRun(outOfMemory.happened || watchdog->Pending() == Watchdog::Reason::OutOfMemory);
    return result;
}

ScriptEngine::ScriptEngine() : m_impl(std::make_unique<Impl>(*this)) {}

ScriptEngine::~ScriptEngine() = default;

bool ScriptEngine::RegisterScriptModule(std::shared_ptr<VELStrongModule> module,
                                        Oskaran::ServiceSetFn /*services*/) {
    if (!module || !IsIdentifier(module->GetShortName()))
        return false;
    JSContext* cx = m_impl->cx;
    const std::string& shortName = module->GetShortName();
    bool taken = false;
    // The lookup includes the global's prototype chain, so inherited names such as "toString"
    // count as taken as well as "console" or an earlier module.
    if (!JS_HasProperty(cx, *m_impl->global, shortName.c_str(), &taken) || taken) {
        JS_ClearPendingException(cx);
        return false;
    }
    std::vector<WeakValue> commands;
    std::vector<WeakValue> constructors;
    for (const auto& entry : module->GetEntries()) {
        const std::wstring name = dorv::framework::Utf8ToUtf16(entry.name);
        if (!entry.isConstructor) {
            commands.push_back(WeakValue::FromString(name));
            continue;
        }
        // An options constructor "<Command>Options" belongs to command "<Command>".
        const std::string suffix = "Options";
        if (entry.name.size() <= suffix.size())
            continue;
        // "ShowNoteOptions" has 15 characters and the suffix 7, so the first 8, "ShowNote", name
        // the command. A name no longer than the suffix leaves no command and was skipped above.
        const std::string target = entry.name.substr(0, entry.name.size() - suffix.size());
        constructors.push_back(
            WeakValue::FromArray({WeakValue::FromString(name),
                                  WeakValue::FromString(dorv::framework::Utf8ToUtf16(target))}));
    }
    JS::RootedValueArray<3> arguments(cx);
    // The kernel is given the index the module will have once it is appended below. A failed
    // registration appends nothing, so the next module gets the same number; removing or
    // reordering modules would break the bound ones.
    arguments[0].setNumber(static_cast<double>(m_impl->modules.size()));
    JS::RootedValue bound(cx);
    const bool ok =
        HostValueToScript(cx, WeakValue::FromArray(std::move(commands)), arguments[1]) &&
        HostValueToScript(cx, WeakValue::FromArray(std::move(constructors)), arguments[2]) &&
        m_impl->CallKernel("bind", arguments, &bound) &&
        JS_DefineProperty(cx, *m_impl->global, shortName.c_str(), bound, JSPROP_ENUMERATE);
    if (!ok) {
        JS_ClearPendingException(cx);
        return false;
    }
    m_impl->modules.push_back(std::move(module));
    return true;
}

ScriptResult ScriptEngine::Impl::Evaluate(const std::string& code, const std::string& sourceName,
                                          bool shown) {
    JS::RootedValue value(cx);
    ScriptResult result =
        Guard([&] { return EvaluateSource(cx, code, sourceName.c_str(), &value); }, &value);
    // The text is made after Guard has drained the jobs, so it includes their changes: `const a =
    // [1]; Promise.resolve().then(() => a.push(2)); a` gives "1,2".
    if (result.ok)
        result.value = shown ? Show(value) : ToText(value);
    return result;
}

ScriptResult ScriptEngine::RunString(const std::string& code, const std::string& sourceName) {
    return m_impl->Evaluate(code, sourceName, false);
}

ScriptResult ScriptEngine::RunEntry(const std::string& code, const std::string& sourceName,
                                    long firstLine) {
    return m_impl->EvaluateEntry(code, sourceName, firstLine);
}

ScriptResult ScriptEngine::RunFile(const std::string& path) {
    // The ending is compared case-sensitively, and a path that is just ".mjs" counts as a classic
    // script.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".mjs") == 0)
        return m_impl->RunModule(path);
    const Result<std::string> text = ReadSourceFile(path);
    if (!text)
        return ScriptResult::Failed(path + ": " + text.GetError().Reason());
    return RunString(text.Value(), path);
}

bool ScriptEngine::IsCompilableUnit(const std::string& code) {
    // Nothing is executed here. The engine's verdict on the plain text is only an input, and
    // EntryIsComplete gives the final answer.
    return m_impl->EntryIsComplete(
        code, JS_Utf8BufferIsCompilableUnit(m_impl->cx, *m_impl->global, code.data(), code.size()));
}

// The let/const bindings of earlier entries live in the global lexical scope, not on the global
// object: their names, read without touching their values.
std::vector<WeakValue> ScriptEngine::Impl::LexicalNames() {
    std::vector<WeakValue> names;
    JS::RootedObject scope(cx, JS_GlobalLexicalEnvironment(*global));
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    // Listing the ids avoids reading bindings, which would throw for one that is not initialised
    // yet. If listing fails the result is empty.
    if (!scope || !JS_Enumerate(cx, scope, &ids)) {
        JS_ClearPendingException(cx);
        return names;
    }
    JS::RootedValue name(cx);
    for (std::size_t i = 0; i < ids.length(); ++i)
        if (ids[i].isString()) {
            name.setString(ids[i].toString());
            names.push_back(WeakValue::FromString(dorv::framework::Utf8ToUtf16(ToText(name))));
        }
    return names;
}

void ScriptEngine::SetOutputSink(OutputSink sink) {
    m_impl->sink = std::move(sink);
}

const std::vector<std::shared_ptr<VELStrongModule>>& ScriptEngine::GetModules() const {
    return m_impl->modules;
}

void ScriptEngine::Print(const std::wstring& text) {
    std::wstring rest = text;
    // Only one final newline is dropped: "a\n" prints one line, "a\n\n" prints "a" and a blank
    // one, and empty text prints a single blank line.
    if (!rest.empty() && rest.back() == L'\n')
        rest.pop_back();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = rest.find(L'\n', start);
        const std::wstring line =
            VisibleNul(rest.substr(start, end == std::wstring::npos ? end : end - start));
        if (m_impl->sink)
            m_impl->sink(line);
        else
            std::printf("%s\n", dorv::framework::Utf16ToUtf8(line).c_str());
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

void ScriptEngine::AddHostFunction(const std::string& object, const std::string& name,
                                   HostFunction function) {
    JSContext* cx = m_impl->cx;
    // The id is the function's position in hostFunctions, and the kernel is given it for the
    // script-side wrapper. Entries are not taken out when a later step fails, so ids already given
    // out keep their meaning.
    const std::size_t id = m_impl->hostFunctions.size();
    m_impl->hostFunctions.push_back(std::move(function));
    JS::RootedValue holder(cx);
    if (!JS_GetProperty(cx, *m_impl->global, object.c_str(), &holder))
        JS_ClearPendingException(cx);
    // An existing object is extended, so several functions can share one holder. A missing
    // property, or one that is not an object, is replaced by a new object.
    if (!holder.isObject()) {
        JSObject* made = JS_NewPlainObject(cx);
        if (!made)
            throw std::runtime_error("cannot add host function " + object + "." + name);
        // Stored in the rooted value before the next engine call, which could otherwise collect
        // the new object.
        holder.setObject(*made);
        if (!JS_DefineProperty(cx, *m_impl->global, object.c_str(), holder, JSPROP_ENUMERATE))
            throw std::runtime_error("cannot add host function " + object + "." + name);
    }
    JS::RootedObject target(cx, &holder.toObject());
    JS::RootedValueArray<2> arguments(cx);
    arguments[0].setNumber(static_cast<double>(id));
    JS::RootedString functionName(cx, JS_NewStringCopyZ(cx, name.c_str()));
    if (!functionName)
        throw std::runtime_error("cannot add host function " + object + "." + name);
    arguments[1].setString(functionName);
    JS::RootedValue made(cx);
    if (!m_impl->CallKernel("hostFunction", arguments, &made) ||
        !JS_DefineProperty(cx, target, name.c_str(), made, JSPROP_ENUMERATE)) {
        JS_ClearPendingException(cx);
        throw std::runtime_error("cannot add host function " + object + "." + name);
    }
}

void ScriptEngine::SetTimeLimit(double seconds) {
    // Negative values and NaN both fail the comparison and become 0, no limit.
    m_impl->watchdog->SetTimeLimit(seconds > 0 ? seconds : 0);
}

void ScriptEngine::SetMemoryLimit(std::size_t bytes) {
    m_impl->watchdog->SetMemoryLimit(bytes);
    // With 2 GB the script heap is held to 1 GB while the watchdog watches the whole process for 2
    // GB. A script that allocates too much therefore tends to meet the catchable heap error first.
    m_impl->SetHeapLimit(bytes / 2);
}

void ScriptEngine::Interrupt() {
    m_impl->watchdog->Interrupt();
}

bool ScriptEngine::IsRunning() const {
    return m_impl->watchdog->Running();
}

void ScriptEngine::SetBusyHandler(std::function<void()> handler, double seconds) {
    m_impl->busy = std::move(handler);
    // The stored handler is tested because `handler` has been moved from. Without one the interval
    // is 0, whatever `seconds` says.
    m_impl->watchdog->SetTickInterval(m_impl->busy ? seconds : 0);
}

Result<std::string> ReadSourceFile(const std::string& path) {
    struct stat status {};
    // Checking the type before opening matters: fopen can succeed on a folder and would block on a
    // named pipe without a writer.
    if (::stat(path.c_str(), &status) != 0)
        return Error(SourceFailure::Unreadable, "cannot read the script");
    if (!S_ISREG(status.st_mode))
        return Error(SourceFailure::NotAFile, S_ISDIR(status.st_mode)
                                                  ? "is a folder, not a script"
                                                  : "is not a regular file, not a script");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return Error(SourceFailure::Unreadable, "cannot read the script");
    std::string text;
    char buffer[65536];
    std::size_t read = 0;
    // fread returns 0 both at the end and on an error, so the loop can't tell them apart; ferror
    // does so below and must be asked before fclose. An empty file gives an empty string, not a
    // failure.
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return Error(SourceFailure::Unreadable, "cannot read the script");
    return text;
}

} // namespace dorv::script
