// A minimal plug-in for the loader's tests. TEST_PLUGIN_DEPENDENCIES lists the plug-ins it
// needs, TEST_PLUGIN_NO_EXPORT leaves out RegisterPlugin.
#include "host/core/Menu.h"
#include "host/core/PluginFactory.h"
#include "host/core/SessionMgr.h"

#include <string>
#include <vector>

namespace {

class TestFactory final : public DorvCore::AScriptModulePluginFactory {
public:
    TestFactory() { m_pluginInfo.setName(TEST_PLUGIN_NAME); }
    int LoadModule(void*) override {
        m_isLoaded = true;
        return 0;
    }
    std::vector<std::wstring> GetDependencies() override { return {TEST_PLUGIN_DEPENDENCIES}; }
};

} // namespace

#ifndef TEST_PLUGIN_NO_EXPORT
#if defined(_WIN32)
#define TEST_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TEST_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
extern "C" TEST_PLUGIN_EXPORT DorvCore::AScriptModulePluginFactory* RegisterPlugin() {
    return new TestFactory();
}
#endif
