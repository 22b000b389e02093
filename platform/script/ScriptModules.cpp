// ES modules: files ending in ".mjs", imported by paths relative to the importing file.
#include "platform/script/EngineImpl.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Modules.h>
#include <js/Promise.h>
#include <js/SourceText.h>

#include <filesystem>

#include "platform/framework/TextCodec.h"

namespace dorv::script {

namespace {

std::string Utf8Of(JSContext* cx, JSString* text) {
    return text ? dorv::framework::Utf16ToUtf8(ToWide(cx, text)) : std::string();
}

// The module record of the file `path`, compiled once per engine; null with an exception.
JSObject* LoadModule(JSContext* cx, const std::string& path, const std::string& specifier,
                     const std::string& importer) {
    ScriptEngine::Impl& impl = ScriptEngine::Impl::Of(cx);
    std::error_code failure;
    std::string key = std::filesystem::weakly_canonical(path, failure).string();
    if (failure)
        key = path;
    if (const auto found = impl.moduleCache.find(key); found != impl.moduleCache.end())
        return *found->second;
    std::string text;
    std::string error;
    if (!ReadSourceFile(path, text, error)) {
        if (error == "cannot read the script")
            error = "no such file";
        JS_ReportErrorUTF8(cx, "cannot load module '%s' (%s) imported from %s: %s",
                           specifier.c_str(), path.c_str(), importer.c_str(), error.c_str());
        return nullptr;
    }
    JS::CompileOptions options(cx);
    options.setFileAndLine(path.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed))
        return nullptr;
    JS::RootedObject module(cx, JS::CompileModule(cx, options, source));
    if (!module)
        return nullptr;
    JSString* name = JS_NewStringCopyN(cx, path.data(), path.size());
    if (!name)
        return nullptr;
    JS::SetModulePrivate(module, JS::StringValue(name));
    impl.moduleCache.emplace(key, std::make_unique<JS::PersistentRootedObject>(cx, module));
    return module;
}

JSObject* ResolveModule(JSContext* cx, JS::HandleValue referencingPrivate,
                        JS::HandleObject request) {
    const std::string specifier = Utf8Of(cx, JS::GetModuleRequestSpecifier(cx, request));
    const std::string importer =
        referencingPrivate.isString() ? Utf8Of(cx, referencingPrivate.toString()) : "<script>";
    if (!specifier.starts_with("./") && !specifier.starts_with("../") &&
        !specifier.starts_with("/")) {
        JS_ReportErrorUTF8(cx,
                           "cannot load module '%s' imported from %s: imports are paths "
                           "relative to the importing file ('./%s')",
                           specifier.c_str(), importer.c_str(), specifier.c_str());
        return nullptr;
    }
    const std::filesystem::path path =
        specifier.starts_with("/")
            ? std::filesystem::path(specifier)
            : (std::filesystem::path(importer).parent_path() / specifier).lexically_normal();
    return LoadModule(cx, path.string(), specifier, importer);
}

bool ModuleMetadata(JSContext* cx, JS::HandleValue modulePrivate, JS::HandleObject meta) {
    if (!modulePrivate.isString())
        return true;
    std::error_code failure;
    const std::string path = Utf8Of(cx, modulePrivate.toString());
    const std::string url = "file://" + std::filesystem::absolute(path, failure).string();
    JS::RootedString text(cx, JS_NewStringCopyN(cx, url.data(), url.size()));
    return text && JS_DefineProperty(cx, meta, "url", text, JSPROP_ENUMERATE);
}

} // namespace

void InstallModuleHooks(JSContext* cx) {
    JS::SetModuleResolveHook(JS_GetRuntime(cx), &ResolveModule);
    JS::SetModuleMetadataHook(JS_GetRuntime(cx), &ModuleMetadata);
}

ScriptResult ScriptEngine::Impl::RunModule(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadSourceFile(path, text, error))
        return ScriptResult::Failed(path + ": " + error);
    JS::RootedValue value(cx);
    ScriptResult result = Guard(
        [&] {
            JS::CompileOptions options(cx);
            options.setFileAndLine(path.c_str(), 1);
            JS::SourceText<mozilla::Utf8Unit> source;
            if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed))
                return false;
            JS::RootedObject module(cx, JS::CompileModule(cx, options, source));
            if (!module)
                return false;
            JSString* name = JS_NewStringCopyN(cx, path.data(), path.size());
            if (!name)
                return false;
            JS::SetModulePrivate(module, JS::StringValue(name));
            return JS::ModuleInstantiate(cx, module) && JS::ModuleEvaluate(cx, module, &value);
        },
        &value);
    // The evaluation promise: rejected when the module (or what it awaited) threw.
    if (result.ok && value.isObject()) {
        JS::RootedObject promise(cx, &value.toObject());
        if (JS::IsPromiseObject(promise) &&
            JS::GetPromiseState(promise) == JS::PromiseState::Rejected) {
            JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
            JS::RootedObject stack(cx, JS::GetPromiseResolutionSite(promise));
            result = Describe(reason, stack);
        }
    }
    if (result.ok)
        result.value = "undefined";
    return result;
}

} // namespace dorv::script
