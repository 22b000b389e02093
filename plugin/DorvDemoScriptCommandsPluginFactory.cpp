/*
 * Presents the plug-in to the host: its name, description, dependency, menu item and command
 * module. LoadModule builds the module and registers it with the host's script engine, and a
 * loaded flag turns repeated calls into no-ops. AddMenuItems works independently of that and
 * attaches an action that prints a fixed text.
 */
#include "plugin/DorvDemoScriptCommandsPluginFactory.h"

#include "host/core/Menu.h"
#include "host/core/SessionMgr.h"
#include "host/script/AScriptEngine.h"
#include "plugin/DemoMenuAction.h"
#include "plugin/DemoModule.h"
#include "plugin/PluginEntry.h"

#include <memory>
#include <stdexcept>

namespace Dorv::Demo {

namespace {
const wchar_t kDescription[] = L"Demo scripting module";
const wchar_t kDependency[] = L"DorvHoopsScriptCommands";
const wchar_t kMenuLabel[] = L"&Demo action";
const wchar_t kMenuTip[] = L"Select to print to output window";
const wchar_t kMenuText[] =
    L"Output from DemoMenuAction, set up in DorvDemoScriptCommandsPluginFactory";
} // namespace

DorvDemoScriptCommandsPluginFactory::DorvDemoScriptCommandsPluginFactory() {
    // Takes the name from the exported function, so the plug-in info and the export can't
    // disagree.
    m_pluginInfo.setName(GetScriptPluginName());
    m_isLoaded = false;
}

DorvDemoScriptCommandsPluginFactory::~DorvDemoScriptCommandsPluginFactory() = default;

int DorvDemoScriptCommandsPluginFactory::QueryValue() {
    return 0;
}

// Returns 0 both after loading and when already loaded; failures are reported by exceptions.
int DorvDemoScriptCommandsPluginFactory::LoadModule(void*) {
    if (m_isLoaded)
        return 0;
    std::shared_ptr<VELCommandsNamespace::VELStrongModule> module =
        CreateAndInitDemoScriptStrongCommands();
    Oskaran::AScriptEngine* engine = DorvCore::SessionMgr::Instance().GetShell().GetScriptEngine();
    if (!engine)
        throw std::runtime_error("the host has no script engine to load the module into");
    // The engine refuses a module whose name another plug-in's module already has.
    if (!engine->RegisterScriptModule(
            module, &VELServiceSetCollection3DIvuzidApplication::GetServiceSetCollection))
        throw std::runtime_error("the script engine refused module '" + module->GetShortName() +
                                 "': a module of that name is already loaded");
    // Set only after the engine has accepted the module, so a call that threw leaves the flag
    // false and a later call tries again.
    m_isLoaded = true;
    module.reset();
    return 0;
}

void DorvDemoScriptCommandsPluginFactory::DescribePlugin() {
    setDescription(kDescription);
}

std::vector<std::wstring> DorvDemoScriptCommandsPluginFactory::GetDependencies() {
    return {kDependency};
}

// Does nothing when the host has no menu template.
void DorvDemoScriptCommandsPluginFactory::AddMenuItems() {
    DorvCore::AMenuTemplate* menu = DorvCore::SessionMgr::Instance().MenuTemplate();
    if (!menu)
        return;
    // Held by a unique_ptr until the item exists, so the action is freed if building the item
    // throws.
    auto action = std::make_unique<DemoMenuAction>(kMenuText);
    auto item = std::make_unique<DorvCore::MenuItem>(kMenuLabel, action.get(),
                                                     DorvCore::TreeBuilder::ItemCommand);
    static_cast<void>(action.release()); // the item owns it now
    item->SetTip(kMenuTip);
    // The tip is set before this line because the item is given up here and must not be used
    // through this pointer afterwards.
    menu->AddMenuItem(item.release());
}

} // namespace Dorv::Demo
