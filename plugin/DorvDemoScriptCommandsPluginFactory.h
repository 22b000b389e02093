#pragma once

#include "host/core/PluginFactory.h"

namespace Dorv::Demo {

// The factory the host obtains from RegisterPlugin: names the plug-in, adds its menu item
// and hands the command module to the script engine once.
class DorvDemoScriptCommandsPluginFactory : public DorvCore::AScriptModulePluginFactory {
public:
    DorvDemoScriptCommandsPluginFactory();
    ~DorvDemoScriptCommandsPluginFactory() override;
    int QueryValue() override;
    int LoadModule(void* argument) override;
    void DescribePlugin() override;
    std::vector<std::wstring> GetDependencies() override;
    void AddMenuItems() override;
};

} // namespace Dorv::Demo
