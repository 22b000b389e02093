#include "plugin/PluginEntry.h"

#include "host/win32/Module.h"
#include "plugin/DorvDemoScriptCommandsPluginFactory.h"

namespace {

constexpr char kPluginName[] = "DorvDemoScriptCommands";
constexpr unsigned long kProcessAttach = 1;

// Library entry: no thread notifications are wanted.
BOOL LibraryEntry(HMODULE module, unsigned long reason) {
    if (reason == kProcessAttach)
        DisableThreadLibraryCalls(module);
    return 1;
}

} // namespace

#if defined(_WIN32)
// The C runtime's DLL start-up calls this by its plain name.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    static_assert(DLL_PROCESS_ATTACH == kProcessAttach);
    return LibraryEntry(module, reason);
}
#else
// The loader runs this when the module is mapped, as it would DllMain on process attach.
__attribute__((constructor)) static void OnLibraryLoad() {
    static const char self = 0;
    LibraryEntry(reinterpret_cast<HMODULE>(const_cast<char*>(&self)), kProcessAttach);
}
#endif

extern "C" {

DorvCore::AScriptModulePluginFactory* RegisterPlugin() {
    return new Dorv::Demo::DorvDemoScriptCommandsPluginFactory();
}

const char* GetScriptPluginName() {
    return kPluginName;
}

int GELMONDA_PRISKATE_RVK2_INTERNAL_DemoScriptCommandsPlugin() {
    return 1;
}
}
