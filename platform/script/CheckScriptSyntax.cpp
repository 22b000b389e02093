// js-syntax-check FILE...: compiles each JavaScript file with the engine the host runs, without
// running it, and prints "FILE:LINE:COLUMN: message" for each that does not compile. Exit
// status 1 when one did not, 2 for bad use. The test command runs it on the engine's own
// script files (platform/script/js).
#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr JSClass kGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Why the compilation that just failed failed, as "LINE:COLUMN: message" (line and column
// from 1).
std::string PendingError(JSContext* cx) {
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack))
        return "0:0: the compilation failed (out of memory?)";
    JS::ErrorReportBuilder report(cx);
    if (!report.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects) || !report.report())
        return "0:0: the compilation failed";
    const JSErrorReport* details = report.report();
    const char* message = report.toStringResult().c_str();
    return std::to_string(details->lineno) + ":" + std::to_string(details->column + 1) + ": " +
           (message ? message : "syntax error");
}

// Compiles one file; false after printing why it does not compile.
bool Compiles(JSContext* cx, const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the file\n", path);
        return false;
    }
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    JS::CompileOptions options(cx);
    options.setFileAndLine(path, 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) ||
        !JS::Compile(cx, options, text)) {
        std::fprintf(stderr, "%s:%s\n", path, PendingError(cx).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.js...\n", argv[0]);
        return 2;
    }
    if (!JS_Init())
        return 2;
    int status = 0;
    if (JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes)) {
        if (JS::InitSelfHostedCode(cx)) {
            JS::RealmOptions realmOptions;
            JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr,
                                                           JS::FireOnNewGlobalHook, realmOptions));
            if (global) {
                JSAutoRealm realm(cx, global);
                for (int i = 1; i < argc; ++i)
                    if (!Compiles(cx, argv[i]))
                        status = 1;
            } else {
                status = 2;
            }
        } else {
            status = 2;
        }
        JS_DestroyContext(cx);
    } else {
        status = 2;
    }
    JS_ShutDown();
    return status;
}
