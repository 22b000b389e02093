/*
 * Checks how a module collects its commands and how an options object works on a command by
 * property name. A module is built with a registration callback, which Initialize runs to fill the
 * entries; the options constructor then wraps a shared command and reads and writes that command
 * directly.
 */
#include <gtest/gtest.h>

#include "tests/commands/ProbeCommand.h"

namespace {

using VELCommandsNamespace::CommandOptionsConstructor;
using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// The callback is passed as a plain function, which cannot carry state, so the count lives outside
// it and the test sets it to zero first.
int g_callbacks = 0;
void CountingRegistration(VELStrongModule& module) {
    ++g_callbacks;
    Probes::RegisterProbes(module);
}

TEST(Module, InitializeRunsTheCallbackOnceAndKeepsNamesAndFactories) {
    g_callbacks = 0;
    VELStrongModule module("Probe_Module", L"Probe module", "Probe", &CountingRegistration,
                           nullptr);
    // Construction alone registers nothing. The second Initialize must do nothing, or the callback
    // count would be 2 and the entries would be registered twice.
    EXPECT_TRUE(module.GetEntries().empty());
    module.Initialize();
    module.Initialize();
    EXPECT_EQ(g_callbacks, 1);
    ASSERT_EQ(module.GetEntries().size(), 2u);
    EXPECT_EQ(module.GetEntries()[0].name, "Probe");
    EXPECT_FALSE(module.GetEntries()[0].isConstructor);
    EXPECT_EQ(module.GetEntries()[1].name, "ProbeOptions");
    EXPECT_TRUE(module.GetEntries()[1].isConstructor);
    EXPECT_EQ(module.Find("Probe")->factory, &Probes::MakeProbe);
    EXPECT_EQ(module.Find("Nope"), nullptr);
    EXPECT_THROW(module.Register(*Probes::MakeProbe(), &Probes::MakeProbe), std::logic_error);
}

TEST(Module, OptionsConstructorSetsAndReadsItsTargetByName) {
    auto target = Probes::MakeProbe();
    CommandOptionsConstructor options(target);
    EXPECT_TRUE(options.IsAConstructor());
    EXPECT_EQ(options.GetName(), "ProbeOptions");
    EXPECT_EQ(options.GetOptionProperties().size(), 7u); // inputs only, no returnValue
    EXPECT_FALSE(options.HasOption("returnValue"));

    EXPECT_TRUE(options.SetOption("count", WeakValue::FromNumber(9)));
    EXPECT_EQ(static_cast<Probes::Probe&>(*target).GetCount(), 9);
    // 9.5 is no whole number, so the int property refuses it and keeps the 9 set before.
    EXPECT_FALSE(options.SetOption("count", WeakValue::FromNumber(9.5)));
    EXPECT_EQ(static_cast<Probes::Probe&>(*target).GetCount(), 9);
    EXPECT_FALSE(options.SetOption("nope", WeakValue::FromNumber(1)));

    // This bypasses the options object. GetOption still sees the new label because it reads the
    // target, but GetSetOptions lists just the names set successfully through SetOption, so
    // neither label nor nope appears there.
    static_cast<Probes::Probe&>(*target).SetLabel(L"direct");
    EXPECT_EQ(options.GetOption("label"), WeakValue::FromString(L"direct"));
    EXPECT_EQ(options.GetSetOptions(), std::vector<std::string>{"count"});
}

} // namespace
