// Build step: compiles the engine's self-hosted code once and writes it where the engine reads
// it at start (the argument), through a temporary file beside it.
#include "platform/script/SelfHostedCache.h"

#include <js/Initialization.h>
#include <jsapi.h>

#include <cstdio>
#include <string>

namespace {

std::string g_target;

bool Write(JSContext*, JS::SelfHostedCache cache) {
    const std::string temporary = g_target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(cache.data(), 1, cache.size(), file) == cache.size();
    if (std::fclose(file) != 0 || !written ||
        std::rename(temporary.c_str(), g_target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CACHE-FILE\n", argv[0]);
        return 2;
    }
    g_target = argv[1];
    JS::SetProcessBuildIdOp(&dorv::script::EngineBuildId);
    if (!JS_Init())
        return 1;
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    const bool ok = cx && JS::InitSelfHostedCode(cx, nullptr, &Write);
    if (cx)
        JS_DestroyContext(cx);
    JS_ShutDown();
    if (!ok)
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
