/*
 * Lists the plug-in library's dynamic symbols with nm and compares their names, as a set, with the
 * four entry points expected.
 */
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

TEST(PluginExports, TheModuleExportsExactlyItsFourEntryPoints) {
    const std::string library = std::string(DORV_PLUGIN_DIR) + "/DorvDemoScriptCommands.Plugin.so";
    std::istringstream table(dorv::test::RunShell("nm -D --defined-only '" + library + "'").out);
    std::set<std::string> symbols;
    std::string address, type, name;
    // Each defined symbol prints as address, type and name, so three reads take one row.
    while (table >> address >> type >> name)
        symbols.insert(name);
    const std::set<std::string> expected = {
        "RegisterPlugin",
        "GetScriptPluginName",
        "GELMONDA_PRISKATE_RVK2_INTERNAL_DemoScriptCommandsPlugin",
        "_Z37CreateAndInitDemoScriptStrongCommandsv",
    };
    EXPECT_EQ(symbols, expected);
}
