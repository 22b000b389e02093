#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    return out;
}

} // namespace

TEST(PluginExports, TheModuleExportsExactlyItsFourEntryPoints) {
    const std::string library = std::string(DORV_PLUGIN_DIR) + "/DorvDemoScriptCommands.Plugin.so";
    std::istringstream table(run("nm -D --defined-only '" + library + "'"));
    std::set<std::string> symbols;
    std::string address, type, name;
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
