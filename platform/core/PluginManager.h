#pragma once

#include "host/core/PluginFactory.h"
#include "platform/base/Result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace DorvCore {

// The kinds of plug-in failure that callers tell apart.
enum class PluginFailure { DependencyCycle = 1 };

// Loads plug-in modules (NAME.Plugin.so, NAME.Plugin.dll on Windows) from one folder and drives
// their factories: RegisterPlugin, DescribePlugin, dependencies first, AddMenuItems, doPreLoad,
// LoadModule. Modules stay loaded until the manager goes; their factories are destroyed first.
class PluginManager {
public:
#if defined(_WIN32)
    static constexpr const char* kSuffix = ".Plugin.dll";
#else
    static constexpr const char* kSuffix = ".Plugin.so";
#endif

    struct Plugin {
        std::string name; // file name without the suffix
        std::filesystem::path path;
        void* handle = nullptr;
        std::unique_ptr<AScriptModulePluginFactory> factory;
    };

    explicit PluginManager(std::filesystem::path folder);
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // Loads every plug-in of the folder, in name order. Returns one line per failure;
    // a failed plug-in leaves the others loading.
    std::vector<std::string> LoadAll();
    // Loads one plug-in by name, with its dependencies; a failure is one line.
    dorv::Result<void> Load(const std::string& name);

    const std::vector<std::unique_ptr<Plugin>>& Plugins() const {
        return m_plugins;
    }
    const Plugin* Find(const std::string& name) const;
    const std::filesystem::path& Folder() const {
        return m_folder;
    }

private:
    dorv::Result<void> LoadWithDependencies(const std::string& name,
                                            std::vector<std::string>& chain);

    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    // Modules that failed after adding menu items: their code stays mapped while the menu
    // may still call it.
    std::vector<void*> m_resident;
};

} // namespace DorvCore
