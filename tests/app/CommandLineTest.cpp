/*
 * Checks how ParseCommandLine turns an argument list into options and an ordered list of actions.
 * A usable command line comes back with finished false and its options filled in. Help, version
 * and bad use come back with finished true, plus an exit status and the text to print. Cases are
 * passed straight to the parser, so no process is started.
 */
#include "app/plugin-host/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dorv::pluginhost;
using testing::HasSubstr;
using testing::Not;

namespace {

// Reduces the actions to pairs, which can be compared with an expected list in a single assertion
// that covers kind, text and order.
std::vector<std::pair<Action::Kind, std::string>> Actions(const Options& options) {
    std::vector<std::pair<Action::Kind, std::string>> list;
    for (const Action& action : options.actions)
        list.emplace_back(action.kind, action.text);
    return list;
}

} // namespace

TEST(CommandLine, ActionsKeepTheirOrderAndOptionsTheirValues) {
    // Mixes settings between the actions to show that they don't disturb the order. The value
    // after -e may start with a dash, so "-1" is code and not an option. A lone "-" is a script
    // file, and "--" ends the options, which makes "-c.js" a file name.
    const ParseResult parsed =
        ParseCommandLine({"a.js", "-e", "print(1)", "--menu", "&Demo action", "--size", "1024x768",
                          "--png", "out.png", "--plugins=dir", "--trace", "b.js", "-e", "-1",
                          "--menu=x", "-", "--", "-c.js"});
    ASSERT_FALSE(parsed.finished) << parsed.error;
    const Options& o = parsed.options;
    using A = Action;
    EXPECT_EQ(Actions(o),
              (std::vector<std::pair<Action::Kind, std::string>>{{A::ScriptFile, "a.js"},
                                                                 {A::Code, "print(1)"},
                                                                 {A::Menu, "&Demo action"},
                                                                 {A::ScriptFile, "b.js"},
                                                                 {A::Code, "-1"},
                                                                 {A::Menu, "x"},
                                                                 {A::ScriptFile, "-"},
                                                                 {A::ScriptFile, "-c.js"}}));
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    EXPECT_EQ(o.pngFile, "out.png");
    EXPECT_EQ(o.pluginFolder, "dir");
    EXPECT_TRUE(o.trace);
    EXPECT_FALSE(o.list);
    // Not given above, so this is the default, the same number the help text must quote.
    EXPECT_EQ(o.scrollback, 10000u);
    EXPECT_EQ(ParseCommandLine({"--scrollback", "25"}).options.scrollback, 25u);
    // Zero is a legal value here, unlike a zero width in --size.
    EXPECT_EQ(ParseCommandLine({"--scrollback=0"}).options.scrollback, 0u);
}

TEST(CommandLine, FlagsAndTheirLongAndShortNames) {
    // --json is accepted because --list comes with it; alone it is an error, as a case in the next
    // test shows.
    const ParseResult parsed =
        ParseCommandLine({"--list", "--json", "-i", "--dump-scene", "--size=5x7"});
    ASSERT_FALSE(parsed.finished) << parsed.error;
    EXPECT_TRUE(parsed.options.list);
    EXPECT_TRUE(parsed.options.json);
    EXPECT_TRUE(parsed.options.interactive);
    EXPECT_TRUE(parsed.options.dumpScene);
    EXPECT_EQ(parsed.options.width, 5);
    EXPECT_EQ(parsed.options.height, 7);
    // None of these flags counts as an action, so a host that looks for work to do finds an empty
    // list.
    EXPECT_TRUE(parsed.options.actions.empty());
    EXPECT_TRUE(ParseCommandLine({"--interactive"}).options.interactive);
    // An option given again replaces its value, as it always did.
    const ParseResult twice = ParseCommandLine({"--png", "a.png", "--png=b.png", "--size=1x2"});
    ASSERT_FALSE(twice.finished) << twice.error;
    EXPECT_EQ(twice.options.pngFile, "b.png");
}

TEST(CommandLine, BadUseIsOneClearErrorNamingTheOptionWithStatus2) {
    const struct {
        std::vector<std::string> arguments;
        // A part the message must contain. Where it is just the option's name, the rest of the
        // wording is free to change.
        const char* error;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-e"}, "-e"},
        {{"--menu"}, "--menu"},
        {{"--png"}, "--png"},
        {{"--png", ""}, "--png: expects a file name, or - for standard output"},
        {{"--png="}, "--png"},
        {{"--size", "800"}, "--size: expects WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "--size: expects WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "--size: expects WIDTHxHEIGHT"},
        {{"--size=99999x600"}, "--size: expects WIDTHxHEIGHT"},
        {{"--json"}, "--json requires --list"},
        {{"--list=maybe"}, "--list"},
        {{"--scrollback", "-1"}, "--scrollback"},
        {{"--scrollback", "many"}, "--scrollback"},
        {{"--scrollback"}, "--scrollback"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its first argument. Several cases share "--size" or
        // "--scrollback", so the message's text is needed to tell those apart.
        SCOPED_TRACE(c.arguments.front());
        const ParseResult parsed = ParseCommandLine(c.arguments);
        EXPECT_TRUE(parsed.finished);
        EXPECT_EQ(parsed.status, 2);
        EXPECT_THAT(parsed.error, HasSubstr(c.error));
        // An error has to stay on one line, so even a trailing newline fails here.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
        EXPECT_EQ(parsed.output, "");
    }
}

TEST(CommandLine, HelpAndVersionAreAnsweredOnStandardOutputWithStatus0) {
    for (const char* flag : {"--help", "-h"}) {
        // The flag follows a complete -e action, which shows that help wins over work already
        // requested.
        const ParseResult help = ParseCommandLine({"-e", "x", flag});
        EXPECT_TRUE(help.finished);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.error, "");
        EXPECT_THAT(help.output, testing::StartsWith("Usage: plugin-host"));
        // One of these strings spans a line break and its indent, so changing the help's wrapping
        // or column width breaks this check even when the words stay the same.
        for (const char* option :
             {"--menu LABEL", "--size WxH", "--scrollback N", "--version", "--dump-scene",
              "Host.render", "Exit status",
              "0 to\n                        100000000, default 10000", "(1 to 86400, default 60)"})
            EXPECT_THAT(help.output, HasSubstr(option));
        // Values as users read them, not the parser's own notation.
        for (const char* syntax : {"Needs:", "Excludes:", "UINT", "INT in", "REQUIRED", "[0 - "})
            EXPECT_THAT(help.output, Not(HasSubstr(syntax)));
    }
    const ParseResult version = ParseCommandLine({"--version"});
    EXPECT_TRUE(version.finished);
    EXPECT_EQ(version.status, 0);
    // MatchesRegex must match the whole text: one line with a three-part number such as 1.2.3,
    // then a single newline and nothing more.
    EXPECT_THAT(version.output, testing::MatchesRegex("plugin-host [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(CommandLine, ModelFilesAndTheirSettings) {
    // A script sits between the two models to show that --model takes a single value and can be
    // repeated, in both the separate and the "=" form.
    const ParseResult parsed =
        ParseCommandLine({"--model", "a.glb", "s.js", "--model=b.stl", "--up", "z",
                          "--builtin-model", "--max-vertices", "1000", "--max-triangles", "500",
                          "--import-memory", "256", "--import-seconds", "5"});
    ASSERT_FALSE(parsed.finished) << parsed.error;
    const Options& o = parsed.options;
    EXPECT_EQ(o.models, (std::vector<std::string>{"a.glb", "b.stl"}));
    EXPECT_EQ(Actions(o).size(), 1u) << "a --model takes one file, not the script after it";
    EXPECT_EQ(o.up, "z");
    EXPECT_TRUE(o.builtInModel);
    EXPECT_EQ(o.importLimits.maxVertices, 1000u);
    EXPECT_EQ(o.importLimits.maxTriangles, 500u);
    EXPECT_EQ(o.importLimits.memoryMegabytes, 256u);
    EXPECT_EQ(o.importLimits.seconds, 5);
    // Each string is passed as one argument, so the final --model has no file. An import memory of
    // 1 is refused although it is positive, while 256 passes above: the lower limit is more than
    // 1.
    for (const char* bad :
         {"--up=x", "--max-vertices=0", "--import-memory=1", "--import-seconds=0", "--model"}) {
        // These cases check the status only, not the wording of the message.
        const ParseResult refused = ParseCommandLine({bad});
        EXPECT_TRUE(refused.finished) << bad;
        EXPECT_EQ(refused.status, 2) << bad;
    }
}
