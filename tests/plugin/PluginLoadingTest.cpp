/*
 * Loads the plug-ins from their built folder into a host and checks what the demo one registers,
 * exports and refuses. The fixture opens the session, enables the menu and hands over a recording
 * script engine before PluginManager loads, because loading passes the script module to that
 * engine. Tests then read the recorder, the menu and the manager's plug-in list, or call the
 * library's exports by name to make further factories and modules. The host is one shared
 * instance, so TearDown shuts it down after each test.
 */
#include "host/core/IOutputListener.h"
#include "host/core/Menu.h"
#include "host/framework/VELStrongModule.h"
#include "host/script/AScriptEngine.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/HostApplication.h"
#include "platform/core/LoadableModule.h"
#include "platform/core/PluginManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DorvCore;
using VELCommandsNamespace::VELStrongModule;

namespace {

// A script engine that keeps what it is given.
struct RecordingEngine : Oskaran::AScriptEngine {
    // modules and services run in step: the same index holds one registration's module and its
    // service set.
    std::vector<std::shared_ptr<VELStrongModule>> modules;
    std::vector<Oskaran::ServiceSetFn> services;
    // When set, registration returns false and records nothing.
    bool refuse = false;
    bool RegisterScriptModule(std::shared_ptr<VELStrongModule> module,
                              Oskaran::ServiceSetFn serviceSet) override {
        if (refuse)
            return false;
        modules.push_back(std::move(module));
        services.push_back(serviceSet);
        return true;
    }
};

struct RecordingListener : IOutputListener {
    std::vector<std::wstring> texts;
    std::vector<MessageType> kinds;
    void OnOutput(const std::wstring& text, const MessageType& kind) override {
        texts.push_back(text);
        kinds.push_back(kind);
    }
    void OnClear() override {}
};

// The host as plugin-host sets it up: a session, a menu, an engine, the plug-in folder.
class PluginLoading : public testing::Test {
protected:
    void SetUp() override {
        HostApplication& host = HostApplication::Instance();
        host.OpenSession();
        host.SetMenuEnabled(true);
        // The host gets the address of a fixture member, which stays valid until after the
        // shutdown in TearDown.
        host.ShellImpl().SetScriptEngine(&engine);
        plugins = std::make_unique<PluginManager>(DORV_PLUGIN_DIR);
        failures = plugins->LoadAll();
    }
    // The order matters: the host stops first, then the engine drops its modules while the library
    // holding their code is still loaded, and the plug-in manager goes last.
    void TearDown() override {
        HostApplication::Instance().Shutdown();
        engine.modules.clear();
        plugins.reset();
    }

    const PluginManager::Plugin& demo() const {
        const auto* plugin = plugins->Find("DorvDemoScriptCommands");
        EXPECT_NE(plugin, nullptr);
        return *plugin;
    }
    // Nothing checks F against the real function, so it has to match the export's signature
    // exactly.
    template <class F> F symbol(const char* name) const {
        return reinterpret_cast<F>(LoadableModule::ExportOf(demo().handle, name));
    }

    RecordingEngine engine;
    std::unique_ptr<PluginManager> plugins;
    std::vector<std::string> failures;
};

} // namespace

TEST_F(PluginLoading, BothModulesLoadDependencyFirstAndTheModuleReachesTheEngineOnce) {
    EXPECT_TRUE(failures.empty()) << failures.front();
    // The demo plug-in names the other as its dependency, so that one has to come first in load
    // order.
    ASSERT_EQ(plugins->Plugins().size(), 2u);
    EXPECT_EQ(plugins->Plugins()[0]->name, "DorvHoopsScriptCommands");
    EXPECT_EQ(plugins->Plugins()[1]->name, "DorvDemoScriptCommands");

    AScriptModulePluginFactory& factory = *demo().factory;
    EXPECT_EQ(factory.Info().getDescription(), L"Demo scripting module");
    EXPECT_EQ(factory.Info().getName(), symbol<const char* (*)()>("GetScriptPluginName")());
    EXPECT_TRUE(factory.IsLoaded());
    EXPECT_EQ(factory.QueryValue(), 0);

    // Two plug-ins load but only one module arrives, the demo plug-in's.
    ASSERT_EQ(engine.modules.size(), 1u);
    const VELStrongModule& module = *engine.modules[0];
    EXPECT_EQ(module.GetName(), "Demo_ScriptStrongCommands");
    EXPECT_EQ(module.GetDescription(), L"Demo_ScriptStrongCommands module");
    EXPECT_EQ(module.GetShortName(), "Demo");
    EXPECT_EQ(engine.services[0],
              &VELServiceSetCollection3DIvuzidApplication::GetServiceSetCollection);
    // The engine holds the only reference the plug-in made.
    EXPECT_EQ(engine.modules[0].use_count(), 1);

    // A second load builds nothing and calls the engine no more.
    EXPECT_EQ(factory.LoadModule(nullptr), 0);
    EXPECT_EQ(engine.modules.size(), 1u);
}

TEST_F(PluginLoading, CommandsRegisterInTableOrderEachFollowedByItsOptionsConstructor) {
    ASSERT_EQ(engine.modules.size(), 1u);
    std::vector<std::string> names;
    std::vector<bool> constructors;
    for (const auto& entry : engine.modules[0]->GetEntries()) {
        names.push_back(entry.name);
        constructors.push_back(entry.isConstructor);
    }
    // Names are compared exactly, so the small first letter of setPicture2D counts. Each name
    // gives two entries, SetOutput3D (false) then SetOutput3DOptions (true), twelve in all.
    const std::vector<std::string> order = {"SetOutput3D",  "setPicture2D",  "ShowNote",
                                            "ApplyTexture", "CreateTexture", "SetNoteProperties"};
    std::vector<std::string> expected;
    std::vector<bool> expectedConstructors;
    for (const std::string& command : order) {
        expected.insert(expected.end(), {command, command + "Options"});
        expectedConstructors.insert(expectedConstructors.end(), {false, true});
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(constructors, expectedConstructors);
}

TEST_F(PluginLoading, TheMenuItemPrintsItsLineOncePerChoiceAsMessageType0) {
    HostMenu& menu = *HostApplication::Instance().Menu();
    ASSERT_EQ(menu.Items().size(), 1u);
    const MenuItem& item = *menu.Items()[0];
    EXPECT_EQ(item.Label(), L"&Demo action");
    EXPECT_EQ(item.Tip(), L"Select to print to output window");
    EXPECT_EQ(item.Style(), 3);

    RecordingListener listener;
    // The session holds the address of a local from here on. The checks below are EXPECTs, which
    // do not return early, so the unregistering at the end is reached.
    HostApplication::Instance().Session()->RegisterOutputCb(&listener);
    EXPECT_TRUE(menu.Invoke(L"&Demo action"));
    EXPECT_TRUE(menu.Invoke(L"&Demo action"));
    const std::wstring line =
        L"Output from DemoMenuAction, set up in DorvDemoScriptCommandsPluginFactory";
    EXPECT_EQ(listener.texts, (std::vector<std::wstring>{line, line}));
    EXPECT_EQ(listener.kinds, (std::vector<MessageType>{MessageType(0), MessageType(0)}));
    HostApplication::Instance().Session()->UnRegisterOutputCb(&listener);
}

TEST_F(PluginLoading, AFactoryWithoutMenuTemplateAddsNothing) {
    auto registerPlugin = symbol<RegisterPluginFn>("RegisterPlugin");
    ASSERT_NE(registerPlugin, nullptr);
    // A second factory beside the manager's; the raw pointer from RegisterPlugin is the caller's
    // to delete.
    std::unique_ptr<AScriptModulePluginFactory> factory(registerPlugin());
    HostApplication::Instance().SetMenuEnabled(false);
    const std::size_t destroyed = dorv::core::MenuActionsDestroyed();
    factory->AddMenuItems(); // no template: quietly nothing, not even an action built and dropped
    EXPECT_EQ(dorv::core::MenuActionsDestroyed(), destroyed);
    HostApplication::Instance().SetMenuEnabled(true);
    EXPECT_FALSE(factory->IsLoaded());
}

TEST_F(PluginLoading, DependenciesAreANewSingleEntryListEachCall) {
    AScriptModulePluginFactory& factory = *demo().factory;
    std::vector<std::wstring> first = factory.GetDependencies();
    EXPECT_EQ(first, (std::vector<std::wstring>{L"DorvHoopsScriptCommands"}));
    first.push_back(L"changed");
    EXPECT_EQ(factory.GetDependencies().size(), 1u);
}

TEST_F(PluginLoading, MarkerNameAndModuleExportsAnswer) {
    EXPECT_EQ(symbol<int (*)()>("GELMONDA_PRISKATE_RVK2_INTERNAL_DemoScriptCommandsPlugin")(), 1);
    auto name = symbol<const char* (*)()>("GetScriptPluginName");
    EXPECT_STREQ(name(), "DorvDemoScriptCommands");
    // Compares addresses, not text: the export returns the same storage on both calls.
    EXPECT_EQ(name(), name());

    using CreateModule = std::shared_ptr<VELStrongModule> (*)();
    // The mangled name carries the function's name, 37 characters long, and its empty parameter
    // list but not the return type, so CreateModule has to state that correctly by itself.
    auto create = symbol<CreateModule>("_Z37CreateAndInitDemoScriptStrongCommandsv");
    ASSERT_NE(create, nullptr);
    auto one = create();
    auto two = create();
    // Each call builds a separate module, unlike a loaded factory, whose second LoadModule builds
    // nothing.
    EXPECT_NE(one, two);
    EXPECT_TRUE(one->IsInitialized());
    EXPECT_EQ(one->GetEntries().size(), two->GetEntries().size());
}

TEST_F(PluginLoading, LoadModuleWithoutEngineFailsAndCanBeRetried) {
    auto registerPlugin = symbol<RegisterPluginFn>("RegisterPlugin");
    std::unique_ptr<AScriptModulePluginFactory> factory(registerPlugin());
    HostApplication::Instance().ShellImpl().SetScriptEngine(nullptr);
    EXPECT_THROW(factory->LoadModule(nullptr), std::exception);
    // The failed try must leave the factory unloaded, or the second call would return 0 without
    // registering anything.
    EXPECT_FALSE(factory->IsLoaded());
    HostApplication::Instance().ShellImpl().SetScriptEngine(&engine);
    EXPECT_EQ(factory->LoadModule(nullptr), 0);
    EXPECT_TRUE(factory->IsLoaded());
    // One module from SetUp and one from this factory; the recording engine does not reject a
    // repeated name.
    EXPECT_EQ(engine.modules.size(), 2u);
}

// An engine that already has a module of the name refuses it: the plug-in did not load.
TEST_F(PluginLoading, AModuleTheEngineRefusesIsAFailureNamingIt) {
    auto registerPlugin = symbol<RegisterPluginFn>("RegisterPlugin");
    std::unique_ptr<AScriptModulePluginFactory> factory(registerPlugin());
    // Set only now, after SetUp has loaded the manager's plug-ins with a willing engine.
    engine.refuse = true;
    try {
        factory->LoadModule(nullptr);
        ADD_FAILURE() << "LoadModule succeeded";
    } catch (const std::exception& e) {
        // The text has to hold the module's short name, so the exception is caught here instead of
        // with EXPECT_THROW.
        EXPECT_NE(std::string(e.what()).find("module 'Demo'"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(factory->IsLoaded());
}
