#pragma once

#include "plugin/Export.h"

namespace DorvCore {
class AScriptModulePluginFactory;
}

// The exports the host looks up by their plain names.
extern "C" {
// A new factory; the host owns it.
DEMO_EXPORT DorvCore::AScriptModulePluginFactory* RegisterPlugin();
// "DorvDemoScriptCommands", the same static string on every call.
DEMO_EXPORT const char* GetScriptPluginName();
// Marks the library as this plug-in; returns 1.
DEMO_EXPORT int GELMONDA_PRISKATE_RVK2_INTERNAL_DemoScriptCommandsPlugin();
}
