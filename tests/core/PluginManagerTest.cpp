/*
 * Loads small test plug-ins through the plug-in manager and checks what it registers, in which
 * order, and how it words each failure. Four tests read the folder named by TEST_PLUGIN_DIR, one
 * points below it at a folder that isn't there, and two build a folder of their own holding things
 * that are not libraries. A single load returns a result whose reason is compared as text or by
 * kind, while loading a whole folder returns a list of failure texts. Each test, and each row of a
 * table, makes its own manager, so nothing loaded for one row can satisfy the next.
 */
#include "platform/core/PluginManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

using DorvCore::PluginFailure;
using DorvCore::PluginManager;
using testing::HasSubstr;

namespace {
const std::filesystem::path kFolder = TEST_PLUGIN_DIR;

// The line a failed load gives; empty when it loaded.
std::string Failure(const dorv::Result<void>& loaded) {
    // The error is read only when the result is false. A failed comparison with "" then prints the
    // reason itself.
    return loaded ? std::string() : loaded.GetError().Reason();
}
} // namespace

TEST(PluginManager, LoadsAPluginAndItsDependencyFirst) {
    PluginManager manager(kFolder);
    EXPECT_EQ(Failure(manager.Load("NeedsGood")), "");
    ASSERT_EQ(manager.Plugins().size(), 2u);
    // Only NeedsGood was asked for, yet Good stands at index 0: a dependency is registered before
    // the plug-in that needs it.
    EXPECT_EQ(manager.Plugins()[0]->name, "Good");
    EXPECT_EQ(manager.Plugins()[1]->name, "NeedsGood");
    EXPECT_TRUE(manager.Find("Good")->factory->IsLoaded());
    EXPECT_EQ(manager.Find("Good")->factory->Info().getName(), "Good");
    // Loading again is a no-op.
    EXPECT_EQ(Failure(manager.Load("Good")), "");
    EXPECT_EQ(manager.Plugins().size(), 2u);
}

TEST(PluginManager, EachFailureIsOneLineNamingWhatIsWrong) {
    const struct {
        const char* plugin;
        std::vector<std::string> fragments;
    } cases[] = {
        {"Missing",
         {"plug-in 'Missing'", "no such file", std::string("Missing") + PluginManager::kSuffix}},
        {"NoExport", {"plug-in 'NoExport'", "no export 'RegisterPlugin'"}},
        {"NeedsAbsent", {"plug-in 'NeedsAbsent'", "needs plug-in 'Absent'", "no such file"}},
        {"CycleA", {"dependency cycle", "CycleA -> CycleB -> CycleA"}},
    };
    for (const auto& c : cases) {
        PluginManager manager(kFolder);
        SCOPED_TRACE(c.plugin);
        const dorv::Result<void> loaded = manager.Load(c.plugin);
        ASSERT_FALSE(loaded);
        const std::string failure = loaded.GetError().Reason();
        for (const std::string& fragment : c.fragments)
            EXPECT_THAT(failure, HasSubstr(fragment));
        // The whole reason must be one line, also where it nests another, as NeedsAbsent's does
        // with Absent's missing file.
        EXPECT_EQ(failure.find('\n'), std::string::npos);
        // A plug-in whose load failed must not stay registered.
        EXPECT_EQ(manager.Find(c.plugin), nullptr);
    }
}

TEST(PluginManager, OnlyADependencyCycleIsOfThatKind) {
    const struct {
        const char* plugin;
        bool cycle;
    } cases[] = {{"CycleA", true}, {"CycleB", true}, {"NeedsAbsent", false}, {"NoExport", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        PluginManager manager(kFolder);
        const dorv::Result<void> loaded = manager.Load(c.plugin);
        ASSERT_FALSE(loaded);
        // Entering the cycle from either end gives the same kind. NeedsAbsent also fails over a
        // dependency, but an absent one is no cycle.
        EXPECT_EQ(loaded.GetError().Is(PluginFailure::DependencyCycle), c.cycle);
    }
}

TEST(PluginManager, LoadAllReportsFailuresAndStillLoadsTheRest) {
    PluginManager manager(kFolder);
    const auto failures = manager.LoadAll();
    EXPECT_EQ(failures.size(), 4u); // CycleA, CycleB, NeedsAbsent, NoExport
    EXPECT_NE(manager.Find("Good"), nullptr);
    EXPECT_NE(manager.Find("NeedsGood"), nullptr);
}

TEST(PluginManager, AFileThatIsNoLibraryIsRefusedInOneLine) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("dorv-plugin-manager-broken-" + std::to_string(::getpid()));
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string("Broken") + PluginManager::kSuffix), std::ios::binary)
        << "not a library\n";
    PluginManager manager(folder);
    const std::string failure = Failure(manager.Load("Broken"));
    std::filesystem::remove_all(folder);
    EXPECT_THAT(failure, HasSubstr("plug-in 'Broken': cannot load"));
    // Both characters are searched for, since a system's message text can end in CR LF.
    EXPECT_EQ(failure.find_first_of("\r\n"), std::string::npos) << failure;
    EXPECT_EQ(manager.Find("Broken"), nullptr);
}

TEST(PluginManager, AMissingFolderIsReported) {
    PluginManager manager(kFolder / "nowhere");
    const auto failures = manager.LoadAll();
    // An unreadable folder gives one entry, so it can't be taken for a folder without plug-ins,
    // whose list would be empty.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("cannot read plug-in folder"));
}

#if !defined(_WIN32) // FIFOs are POSIX's
TEST(PluginManager, AModuleThatIsNotARegularFileIsRefusedWithoutBlocking) {
    const std::filesystem::path folder = testing::TempDir() + "plugin-manager-fifo";
    // The name has no process id, so a FIFO left by a broken-off run would make mkfifo fail with
    // EEXIST.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Folder.Plugin.so");
    ASSERT_EQ(::mkfifo((folder / "Pipe.Plugin.so").c_str(), 0600), 0);
    ::alarm(10); // a blocked open fails the test rather than hanging it
    PluginManager manager(folder);
    const auto failures = manager.LoadAll();
    ::alarm(0);
    ASSERT_EQ(failures.size(), 2u);
    // The fixed indexes expect the failures in name order, Folder before Pipe.
    EXPECT_THAT(failures[0], HasSubstr("Folder.Plugin.so' is not a regular file"));
    EXPECT_THAT(failures[1], HasSubstr("Pipe.Plugin.so' is not a regular file"));
    std::filesystem::remove_all(folder);
}
#endif
