#include "platform/core/PluginManager.h"

#include "host/core/MessageText.h"
#include "host/core/Utils.h"

#include <algorithm>
#include <dlfcn.h>
#include <exception>
#include <utility>

namespace DorvCore {

namespace {

// Closes a module handle unless released.
struct ModuleHandle {
    void* handle = nullptr;
    ~ModuleHandle() {
        if (handle)
            dlclose(handle);
    }
    void* release() { return std::exchange(handle, nullptr); }
};

std::string JoinChain(const std::vector<std::string>& chain, const std::string& last) {
    std::string text;
    for (const auto& name : chain)
        text += name + " -> ";
    return text + last;
}

} // namespace

PluginManager::PluginManager(std::filesystem::path folder) : m_folder(std::move(folder)) {}

PluginManager::~PluginManager() {
    // Factories live in their modules' code: destroy them all, then unload in reverse order.
    for (auto& plugin : m_plugins)
        plugin->factory.reset();
    for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it)
        if ((*it)->handle)
            dlclose((*it)->handle);
    for (void* handle : m_resident)
        dlclose(handle);
}

const PluginManager::Plugin* PluginManager::Find(const std::string& name) const {
    for (const auto& plugin : m_plugins)
        if (plugin->name == name)
            return plugin.get();
    return nullptr;
}

std::vector<std::string> PluginManager::LoadAll() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = kSuffix;
        if (file.size() > suffix.size() && file.ends_with(suffix))
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    if (error)
        return {"cannot read plug-in folder " + DorvCore::QuoteForMessage(m_folder.string()) +
                ": " + error.message()};
    std::sort(names.begin(), names.end());

    std::vector<std::string> failures;
    for (const auto& name : names)
        if (std::string failure = Load(name); !failure.empty())
            failures.push_back(std::move(failure));
    return failures;
}

std::string PluginManager::Load(const std::string& name) {
    std::vector<std::string> chain;
    return LoadWithDependencies(name, chain);
}

std::string PluginManager::LoadWithDependencies(const std::string& name,
                                                std::vector<std::string>& chain) {
    if (Find(name))
        return {};
    if (std::find(chain.begin(), chain.end(), name) != chain.end())
        return "plug-in dependency cycle: " + JoinChain(chain, name);

    const std::filesystem::path path = m_folder / (name + kSuffix);
    const std::string prefix = "plug-in " + DorvCore::QuoteForMessage(name) + ": ";
    // dlopen would block on a FIFO: only a regular file (or a link to one) is opened.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return prefix + "no such file " + DorvCore::QuoteForMessage(path.string());
    if (!std::filesystem::is_regular_file(status))
        return prefix + DorvCore::QuoteForMessage(path.string()) + " is not a regular file";

    ModuleHandle module{dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)};
    if (!module.handle) {
        const char* reason = dlerror();
        return prefix + "cannot load " + DorvCore::QuoteForMessage(path.string()) + ": " +
               (reason ? reason : "unknown");
    }
    auto* registerPlugin =
        reinterpret_cast<RegisterPluginFn>(dlsym(module.handle, "RegisterPlugin"));
    if (!registerPlugin)
        return prefix + DorvCore::QuoteForMessage(path.string()) +
               " has no export 'RegisterPlugin'";

    bool menuTouched = false;
    try {
        std::unique_ptr<AScriptModulePluginFactory> factory(registerPlugin());
        if (!factory)
            return prefix + "RegisterPlugin returned no factory";
        factory->DescribePlugin();

        chain.push_back(name);
        for (const std::wstring& dependency : factory->GetDependencies()) {
            const std::string dependencyName = Utils::WstringToString(dependency);
            std::string failure = LoadWithDependencies(dependencyName, chain);
            if (failure.starts_with("plug-in dependency cycle"))
                return failure;
            if (!failure.empty())
                return prefix + "needs plug-in " + DorvCore::QuoteForMessage(dependencyName) +
                       ", which failed: " + failure;
        }
        chain.pop_back();

        menuTouched = true;
        factory->AddMenuItems();
        factory->doPreLoad();
        factory->LoadModule(nullptr);

        auto plugin = std::make_unique<Plugin>();
        plugin->name = name;
        plugin->path = path;
        plugin->factory = std::move(factory);
        plugin->handle = module.release();
        m_plugins.push_back(std::move(plugin));
        return {};
    } catch (const std::exception& e) {
        if (menuTouched)
            m_resident.push_back(module.release());
        return prefix + e.what();
    } catch (...) {
        if (menuTouched)
            m_resident.push_back(module.release());
        return prefix + "unknown exception while loading";
    }
}

} // namespace DorvCore
