#pragma once

#include "host/core/Export.h"

#include <string>
#include <vector>

namespace DorvCore {

// Name and description of a plug-in.
class DORV_HOST_API PluginInfo {
public:
    void setName(const std::string& name) { m_name = name; }
    void setDescription(const std::wstring& description) { m_description = description; }
    const std::string& getName() const { return m_name; }
    const std::wstring& getDescription() const { return m_description; }

private:
    std::string m_name;
    std::wstring m_description;
};

// What a plug-in's RegisterPlugin hands to the host. The host owns it and drives it:
// DescribePlugin, GetDependencies (loaded first), AddMenuItems, then LoadModule.
class DORV_HOST_API AScriptModulePluginFactory {
public:
    AScriptModulePluginFactory();
    virtual ~AScriptModulePluginFactory();
    virtual int QueryValue();
    virtual int LoadModule(void* argument) = 0;
    virtual void DescribePlugin();
    // Called by the host before LoadModule; the base does nothing.
    virtual void doPreLoad();
    virtual std::vector<std::wstring> GetDependencies();
    virtual void AddMenuItems();

    AScriptModulePluginFactory(const AScriptModulePluginFactory&) = delete;
    AScriptModulePluginFactory& operator=(const AScriptModulePluginFactory&) = delete;

    const PluginInfo& Info() const { return m_pluginInfo; }
    bool IsLoaded() const { return m_isLoaded; }

protected:
    void setDescription(const std::wstring& description) {
        m_pluginInfo.setDescription(description);
    }

    PluginInfo m_pluginInfo;
    bool m_isLoaded = false;
};

// Signature of the RegisterPlugin export.
using RegisterPluginFn = AScriptModulePluginFactory* (*)();

} // namespace DorvCore
