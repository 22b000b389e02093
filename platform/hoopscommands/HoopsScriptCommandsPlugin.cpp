// The module's face to the host: a plug-in with no commands of its own, loaded so that
// plug-ins built on HoopsViewCommandBase find it.
#include "host/core/PluginFactory.h"

namespace {

class HoopsScriptCommandsFactory final : public DorvCore::AScriptModulePluginFactory {
public:
    HoopsScriptCommandsFactory() { m_pluginInfo.setName("DorvHoopsScriptCommands"); }
    void DescribePlugin() override {
        setDescription(L"Base of the script commands on HOOPS views");
    }
    int LoadModule(void*) override {
        m_isLoaded = true;
        return 0;
    }
};

} // namespace

#if defined(_WIN32)
#define DORV_PLUGIN_ENTRY __declspec(dllexport)
#else
#define DORV_PLUGIN_ENTRY __attribute__((visibility("default")))
#endif

extern "C" DORV_PLUGIN_ENTRY DorvCore::AScriptModulePluginFactory* RegisterPlugin() {
    return new HoopsScriptCommandsFactory();
}
