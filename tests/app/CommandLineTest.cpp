#include "app/plugin-host/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dorv::pluginhost;
using testing::HasSubstr;

TEST(CommandLine, ActionsKeepTheirOrderAndOptionsTheirValues) {
    const ParseResult parsed =
        ParseCommandLine({"a.js", "-e", "print(1)", "--menu", "&Demo action", "--size", "1024x768",
                          "--png", "out.png", "--plugins", "dir", "--trace", "b.js"});
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    ASSERT_EQ(o.actions.size(), 4u);
    EXPECT_EQ(o.actions[0].kind, Action::ScriptFile);
    EXPECT_EQ(o.actions[1].kind, Action::Code);
    EXPECT_EQ(o.actions[1].text, "print(1)");
    EXPECT_EQ(o.actions[2].kind, Action::Menu);
    EXPECT_EQ(o.actions[2].text, "&Demo action");
    EXPECT_EQ(o.actions[3].text, "b.js");
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    EXPECT_EQ(o.pngFile, "out.png");
    EXPECT_EQ(o.pluginFolder, "dir");
    EXPECT_TRUE(o.trace);
}

TEST(CommandLine, BadUseIsOneClearError) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-e"}, "option -e needs a value"},
        {{"--size", "800"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "99999x600"}, "--size expects WIDTHxHEIGHT"},
        {{"--json"}, "--json goes with --list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_THAT(ParseCommandLine(c.arguments).error, HasSubstr(c.error));
    }
}
