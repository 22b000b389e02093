// ES modules: files ending in ".mjs", imported by paths relative to the importing file, one
// record per file (its path with links followed), and import() resolving the same way.
#include "platform/script/EngineImpl.h"

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Modules.h>
#include <js/Promise.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>

#include <filesystem>
#include <set>

#include "platform/framework/TextCodec.h"

namespace dorv::script {

namespace {

// The conversion goes through ToWide. Null gives empty text, so engine results that may be null
// can be passed straight in.
std::string Utf8Of(JSContext* cx, JSString* text) {
    return text ? dorv::framework::Utf16ToUtf8(ToWide(cx, text)) : std::string();
}

// The key of a module file: its path with links followed.
std::string ModuleKey(const std::string& path) {
    // With the error_code overload a file system failure does not throw, and the path then serves
    // as its own key. The end of the path need not exist, so a key can be made before the file is
    // read.
    std::error_code failure;
    std::string key = std::filesystem::weakly_canonical(path, failure).string();
    return failure ? path : key;
}

std::string PathOf(JSContext* cx, JS::HandleObject module) {
    const JS::Value name = JS::GetModulePrivate(module);
    return name.isString() ? Utf8Of(cx, name.toString()) : std::string();
}

// Compiles a module file named `path`; null with an exception pending.
JSObject* CompileModuleText(JSContext* cx, const std::string& path, const std::string& text) {
    JS::CompileOptions options(cx);
    options.setFileAndLine(path.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // Borrowed leaves the bytes with the caller, so text must stay alive and unchanged until
    // CompileModule below returns.
    if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed))
        return nullptr;
    JS::RootedObject module(cx, JS::CompileModule(cx, options, source));
    // A failed compile skips the copy, so one null test covers both failures. The bare string
    // pointer is stored at once, as a collection would not see it.
    JSString* name = module ? JS_NewStringCopyN(cx, path.data(), path.size()) : nullptr;
    if (!name)
        return nullptr;
    // The engine hands this value back with the module's own imports, where ResolveModule takes it
    // as the importer's path.
    JS::SetModulePrivate(module, JS::StringValue(name));
    return module;
}

// The module record of the file `path`, compiled once per engine; null with an exception.
JSObject* LoadModule(JSContext* cx, const std::string& path, const std::string& specifier,
                     const std::string& importer) {
    ScriptEngine::Impl& impl = ScriptEngine::Impl::Of(cx);
    const std::string key = ModuleKey(path);
    // Two spellings of a path, or a link and its file, share one record. Import cycles end here
    // too, since a record is stored before its own imports are resolved.
    if (const auto found = impl.moduleCache.find(key); found != impl.moduleCache.end())
        return *found->second;
    const Result<std::string> text = ReadSourceFile(path);
    if (!text) {
        const std::string reason = text.GetError().Is(SourceFailure::Unreadable)
                                       ? "no such file"
                                       : text.GetError().Reason();
        JS_ReportErrorUTF8(cx, "cannot load module '%s' (%s) imported from %s: %s",
                           specifier.c_str(), path.c_str(), importer.c_str(), reason.c_str());
        return nullptr;
    }
    JS::RootedObject module(cx, CompileModuleText(cx, path, text.Value()));
    // A file that did not compile stays uncached, so a later import reads it again.
    if (module)
        impl.moduleCache.emplace(key, std::make_unique<JS::PersistentRootedObject>(cx, module));
    return module;
}

// The path a specifier names, relative to the folder the importer's file is in once links are
// followed; empty when it is no path.
std::string ResolvedPath(const std::string& specifier, const std::string& importer) {
    // A bare name such as util.mjs gives an empty path, which ResolveModule turns into an error
    // suggesting './util.mjs'.
    if (!specifier.starts_with("./") && !specifier.starts_with("../") &&
        !specifier.starts_with("/"))
        return {};
    if (specifier.starts_with("/"))
        return std::filesystem::path(specifier).lexically_normal().string();
    // If /w/run.mjs is a link to /lib/main.mjs, its import './x.mjs' becomes /lib/x.mjs. An
    // importer without a folder, such as <script>, resolves against the process's working
    // directory.
    const std::filesystem::path folder = std::filesystem::path(ModuleKey(importer)).parent_path();
    return (folder / specifier).lexically_normal().string();
}

// Static imports and import() alike: relative to the importing module, or to the classic
// script's file (the folder a user runs in for -e and the prompt).
JSObject* ResolveModule(JSContext* cx, JS::HandleValue referencingPrivate,
                        JS::HandleObject request) {
    const std::string specifier = Utf8Of(cx, JS::GetModuleRequestSpecifier(cx, request));
    const std::string importer =
        referencingPrivate.isString() ? Utf8Of(cx, referencingPrivate.toString()) : "<script>";
    const std::string path = ResolvedPath(specifier, importer);
    if (path.empty()) {
        JS_ReportErrorUTF8(cx,
                           "cannot load module '%s' imported from %s: imports are paths "
                           "relative to the importing file ('./%s')",
                           specifier.c_str(), importer.c_str(), specifier.c_str());
        return nullptr;
    }
    return LoadModule(cx, path, specifier, importer);
}

// Fills import.meta. A module without a stored path gets no url, and that is no error.
bool ModuleMetadata(JSContext* cx, JS::HandleValue modulePrivate, JS::HandleObject meta) {
    if (!modulePrivate.isString())
        return true;
    std::error_code failure;
    const std::string path = Utf8Of(cx, modulePrivate.toString());
    const std::string url = "file://" + std::filesystem::absolute(path, failure).string();
    JS::RootedString text(cx, JS_NewStringCopyN(cx, url.data(), url.size()));
    return text && JS_DefineProperty(cx, meta, "url", text, JSPROP_ENUMERATE);
}

// import(): served once the jobs of the moment have run, as a file arrives later than the
// code that asked for it.
bool ImportDynamically(JSContext* cx, JS::HandleValue referencingPrivate, JS::HandleObject request,
                       JS::HandleObject promise) {
    ScriptEngine::Impl& impl = ScriptEngine::Impl::Of(cx);
    // Nothing is loaded yet. The three values outlive this call, so persistent roots hold them
    // until RunDynamicImports has served the request.
    impl.importQueue.push_back({std::make_unique<JS::PersistentRootedValue>(cx, referencingPrivate),
                                std::make_unique<JS::PersistentRootedObject>(cx, request),
                                std::make_unique<JS::PersistentRootedObject>(cx, promise)});
    return true;
}

// Evaluating a module a second time does not run its body again but gives a promise for its
// outcome. A failed query counts as not pending, and its exception is dropped because the answer
// only feeds an error message.
bool IsPending(JSContext* cx, JS::HandleObject module) {
    JS::RootedValue evaluation(cx);
    if (!JS::ModuleEvaluate(cx, module, &evaluation) || !evaluation.isObject()) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedObject promise(cx, &evaluation.toObject());
    return JS::IsPromiseObject(promise) &&
           JS::GetPromiseState(promise) == JS::PromiseState::Pending;
}

// The innermost module still waiting below `module` (itself when none of its imports waits).
JSObject* WaitingModule(JSContext* cx, JS::HandleObject module, std::set<std::string>& seen) {
    const std::string path = PathOf(cx, module);
    // Null for a file already visited ends import cycles. If a.mjs and b.mjs import each other and
    // both wait, the walk from a enters b, b meets a again and gets null, and b is the answer.
    if (!seen.insert(ModuleKey(path)).second)
        return nullptr;
    JS::RootedObject requested(cx, JS::GetRequestedModules(cx, module));
    uint32_t count = 0;
    if (!requested || !JS::GetArrayLength(cx, requested, &count)) {
        JS_ClearPendingException(cx);
        return module;
    }
    JS::RootedValue entry(cx);
    for (uint32_t i = 0; i < count; ++i) {
        if (!JS_GetElement(cx, requested, i, &entry))
            break;
        // The import is looked up in the cache alone, so building the message loads nothing.
        const std::string specifier = Utf8Of(cx, JS::GetRequestedModuleSpecifier(cx, entry));
        const auto found =
            ScriptEngine::Impl::Of(cx).moduleCache.find(ModuleKey(ResolvedPath(specifier, path)));
        if (found == ScriptEngine::Impl::Of(cx).moduleCache.end())
            continue;
        JS::RootedObject imported(cx, *found->second);
        if (!IsPending(cx, imported))
            continue;
        if (JSObject* inner = WaitingModule(cx, imported, seen))
            return inner;
    }
    // A failed read of the list may have left an exception, which must not outlive this search.
    JS_ClearPendingException(cx);
    return module;
}

} // namespace

// The hooks must be in place before a module is instantiated. Static imports load through
// ResolveModule at once; import() is queued and reaches it from RunDynamicImports.
void InstallModuleHooks(JSContext* cx) {
    JS::SetModuleResolveHook(JS_GetRuntime(cx), &ResolveModule);
    JS::SetModuleMetadataHook(JS_GetRuntime(cx), &ModuleMetadata);
    JS::SetModuleDynamicImportHook(JS_GetRuntime(cx), &ImportDynamically);
}

// Returns whether any requests were waiting. A served module can queue more through import(), so
// false means that nothing is left.
bool ScriptEngine::Impl::RunDynamicImports() {
    if (importQueue.empty())
        return false;
    // The queue is taken out first, because evaluating a module may append to importQueue and
    // invalidate the loop's iterators. New requests wait for the next call.
    std::vector<DynamicImport> queue = std::move(importQueue);
    importQueue.clear();
    for (DynamicImport& request : queue) {
        JS::RootedValue importer(cx, *request.importer);
        JS::RootedObject moduleRequest(cx, *request.request);
        JS::RootedObject promise(cx, *request.promise);
        JS::RootedObject module(cx, ResolveModule(cx, importer, moduleRequest));
        JS::RootedValue evaluation(cx);
        JS::RootedObject evaluated(cx);
        // A module whose body throws still yields an evaluation promise, a rejected one, and takes
        // this branch. The other branch handles failures to resolve, link or start.
        if (module && JS::ModuleInstantiate(cx, module) &&
            JS::ModuleEvaluate(cx, module, &evaluation) && evaluation.isObject()) {
            evaluated = &evaluation.toObject();
            imported.emplace_back(std::make_unique<JS::PersistentRootedObject>(cx, module),
                                  std::make_unique<JS::PersistentRootedObject>(cx, evaluated));
        } else {
            JS::RootedValue error(cx);
            // Failure without an exception means the run was stopped; requests not yet served are
            // dropped with the local queue.
            if (!JS_GetPendingException(cx, &error))
                return true; // stopped
            JS_ClearPendingException(cx);
            // As a rejected promise the error reaches the import() that asked for the module,
            // where script can catch it.
            evaluated = JS::CallOriginalPromiseReject(cx, error);
        }
        if (!evaluated ||
            !JS::FinishDynamicModuleImport(cx, evaluated, importer, moduleRequest, promise))
            JS_ClearPendingException(cx);
    }
    return true;
}

// If /w/main.mjs is held up by /w/dep.mjs, the message names dep.mjs first and adds '(imported by
// /w/main.mjs)'.
ScriptResult ScriptEngine::Impl::Unsettled(JS::HandleObject module) {
    std::set<std::string> seen;
    JS::RootedObject waiting(cx, WaitingModule(cx, module, seen));
    const std::string entry = PathOf(cx, module);
    const std::string path = waiting ? PathOf(cx, waiting) : entry;
    return ScriptResult::Failed(path + ": top-level await never settled" +
                                (path == entry ? "" : " (imported by " + entry + ")"));
}

// Reports the first import still pending, in the order they were served.
ScriptResult ScriptEngine::Impl::UnsettledImports() {
    for (const auto& [module, evaluation] : imported) {
        JS::RootedObject promise(cx, *evaluation);
        if (JS::GetPromiseState(promise) == JS::PromiseState::Pending) {
            JS::RootedObject record(cx, *module);
            return Unsettled(record);
        }
    }
    return {};
}

ScriptResult ScriptEngine::Impl::RunModule(const std::string& path) {
    const Result<std::string> read = ReadSourceFile(path);
    if (!read)
        return ScriptResult::Failed(path + ": " + read.GetError().Reason());
    const std::string& text = read.Value();
    JS::RootedValue value(cx);
    JS::RootedObject module(cx);
    ScriptResult result = Guard(
        [&] {
            // A fresh record each run of the file, the one its imports find: a module that
            // imports the entry back sees this run's.
            module = CompileModuleText(cx, path, text);
            if (!module)
                return false;
            // Assignment replaces the record of an earlier run, where LoadModule's emplace would
            // keep it. It must precede ModuleInstantiate, which resolves the imports.
            moduleCache[ModuleKey(path)] = std::make_unique<JS::PersistentRootedObject>(cx, module);
            return JS::ModuleInstantiate(cx, module) && JS::ModuleEvaluate(cx, module, &value);
        },
        &value);
    // The evaluation promise: rejected when the module (or what it awaited) threw, still
    // pending when an await in it never settled.
    if (result.ok && value.isObject()) {
        // An ok result so far does not mean success: a throw in the module's body sits in this
        // promise.
        JS::RootedObject promise(cx, &value.toObject());
        if (JS::IsPromiseObject(promise) &&
            JS::GetPromiseState(promise) == JS::PromiseState::Rejected) {
            JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
            // A thrown value need not be an Error with a stack, so the place of the rejection is
            // passed along.
            JS::RootedObject stack(cx, JS::GetPromiseResolutionSite(promise));
            result = Describe(reason, stack);
        } else if (JS::IsPromiseObject(promise) &&
                   JS::GetPromiseState(promise) == JS::PromiseState::Pending) {
            result = Unsettled(module);
        }
    }
    if (result.ok)
        result.value = "undefined";
    return result;
}

} // namespace dorv::script
