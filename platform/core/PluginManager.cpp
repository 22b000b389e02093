/*
 * Finds plug-in files in one folder, loads each by name and runs its factory through the start-up
 * calls. LoadAll collects the names and calls Load for each, and Load recurses through the
 * dependencies with a chain of the names in progress. A plug-in enters the list only after every
 * step has succeeded, so its dependencies stand before it, and the destructor relies on that
 * order.
 */
#include "platform/core/PluginManager.h"

#include "host/core/MessageText.h"
#include "host/core/Utils.h"
#include "platform/core/LoadableModule.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace DorvCore {

namespace {

// For the chain A, B and the last name A this gives "A -> B -> A".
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
    // A plug-in stands after its dependencies in the list, so going backwards unloads it before
    // the modules it needs.
    for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it)
        LoadableModule::Close((*it)->handle);
    for (void* handle : m_resident)
        LoadableModule::Close(handle);
}

const PluginManager::Plugin* PluginManager::Find(const std::string& name) const {
    for (const auto& plugin : m_plugins)
        if (plugin->name == name)
            return plugin.get();
    return nullptr;
}

std::vector<std::string> PluginManager::LoadAll() {
    std::vector<std::string> names;
    // With an error code the iterator's constructor reports an unreadable folder instead of
    // throwing; the loop then has no entries and the check after it returns the reason.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string file = PathText(entry.path().filename());
        const std::string suffix = kSuffix;
        if (file.size() > suffix.size() && file.ends_with(suffix))
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    if (error)
        return {"cannot read plug-in folder " + DorvCore::QuoteForMessage(PathText(m_folder)) +
                ": " + error.message()};
    // A directory lists its entries in no fixed order; sorting makes the order of loading and of
    // the failures repeatable.
    std::sort(names.begin(), names.end());

    std::vector<std::string> failures;
    // A name that an earlier plug-in already pulled in as a dependency succeeds at once and is not
    // loaded again.
    for (const auto& name : names)
        if (dorv::Result<void> loaded = Load(name); !loaded)
            failures.push_back(loaded.GetError().Reason());
    return failures;
}

dorv::Result<void> PluginManager::Load(const std::string& name) {
    std::vector<std::string> chain;
    return LoadWithDependencies(name, chain);
}

dorv::Result<void> PluginManager::LoadWithDependencies(const std::string& name,
                                                       std::vector<std::string>& chain) {
    if (Find(name))
        return {};
    // The chain holds the plug-ins whose dependencies are being loaded right now. Meeting one of
    // them again would recurse without end.
    if (std::find(chain.begin(), chain.end(), name) != chain.end())
        return dorv::Error(PluginFailure::DependencyCycle,
                           "plug-in dependency cycle: " + JoinChain(chain, name));

    const std::string file = name + kSuffix;
    // Going through u8string makes the path read the name as UTF-8 on every system, matching
    // PathText, which made the names in LoadAll.
    const std::filesystem::path path = m_folder / std::u8string(file.begin(), file.end());
    const std::string prefix = "plug-in " + DorvCore::QuoteForMessage(name) + ": ";
    // Loading would block on a FIFO: only a regular file (or a link to one) is opened.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error == std::errc::too_many_symbolic_link_levels)
        return dorv::Error(prefix + DorvCore::QuoteForMessage(PathText(path)) +
                           " is a loop of symbolic links");
    // A missing file is left to the next check, which has its own message.
    if (error && error != std::errc::no_such_file_or_directory)
        return dorv::Error(prefix + "cannot open " + DorvCore::QuoteForMessage(PathText(path)) +
                           ": " + error.message());
    if (!std::filesystem::exists(status))
        return dorv::Error(prefix + "no such file " + DorvCore::QuoteForMessage(PathText(path)));
    if (!std::filesystem::is_regular_file(status))
        return dorv::Error(prefix + DorvCore::QuoteForMessage(PathText(path)) +
                           " is not a regular file");

    dorv::Result<LoadableModule> opened = LoadableModule::Open(path);
    if (!opened)
        return std::move(opened).GetError().Within(prefix + "cannot load " +
                                                   DorvCore::QuoteForMessage(PathText(path)));
    // From here on each return closes the library again, unless Release has taken the handle out.
    LoadableModule module = std::move(opened).Value();
    auto* registerPlugin = reinterpret_cast<RegisterPluginFn>(module.Export("RegisterPlugin"));
    if (!registerPlugin)
        return dorv::Error(prefix + DorvCore::QuoteForMessage(PathText(path)) +
                           " has no export 'RegisterPlugin'");

    bool menuTouched = false;
    try {
        // Declared inside the try block, so on failure the factory is destroyed while its module's
        // code is still loaded.
        std::unique_ptr<AScriptModulePluginFactory> factory(registerPlugin());
        if (!factory)
            return dorv::Error(prefix + "RegisterPlugin returned no factory");
        factory->DescribePlugin();

        chain.push_back(name);
        for (const std::wstring& dependency : factory->GetDependencies()) {
            const std::string dependencyName = Utils::WstringToString(dependency);
            dorv::Result<void> loaded = LoadWithDependencies(dependencyName, chain);
            // A cycle is passed up unchanged, so its message shows the chain once, without a
            // "needs plug-in" for every level.
            if (!loaded && loaded.GetError().Is(PluginFailure::DependencyCycle))
                return loaded;
            if (!loaded)
                return dorv::Error(prefix + "needs plug-in " +
                                   DorvCore::QuoteForMessage(dependencyName) +
                                   ", which failed: " + loaded.GetError().Reason());
        }
        // Popped on success only: a failure makes each caller fail in turn, and Load starts with a
        // fresh chain, so leftover names are not looked at again.
        chain.pop_back();

        // Set before the call, because AddMenuItems may throw after it has already added some
        // items.
        menuTouched = true;
        factory->AddMenuItems();
        factory->doPreLoad();
        factory->LoadModule(nullptr);

        auto plugin = std::make_unique<Plugin>();
        plugin->name = name;
        plugin->path = path;
        plugin->factory = std::move(factory);
        plugin->handle = module.Release();
        m_plugins.push_back(std::move(plugin));
        return {};
    } catch (const std::exception& e) {
        if (menuTouched)
            m_resident.push_back(module.Release());
        return dorv::Error(prefix + e.what());
    } catch (...) {
        if (menuTouched)
            m_resident.push_back(module.Release());
        return dorv::Error(prefix + "unknown exception while loading");
    }
}

} // namespace DorvCore
