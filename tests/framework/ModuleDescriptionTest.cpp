/*
 * Checks how the declarations of a command module become descriptions for people and tools. The
 * probe module, with one command of seven properties and an options constructor, is the source
 * throughout. DescribeModule turns it into a ModuleInfo, from which the text and the markdown
 * reference are made, while the schema is made from the module itself. Text and markdown are
 * searched for fragments, and the schema is parsed and looked up by key, so layout outside those
 * fragments may change freely.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/framework/ModuleDescription.h"
#include "platform/framework/ModuleReference.h"
#include "platform/framework/ModuleSchema.h"
#include "tests/commands/ProbeCommand.h"

namespace {

using namespace dorv::framework;

TEST(ModuleDescription, ComesFromTheDeclarationsWithDefaultsOfAFreshCommand) {
    const ModuleInfo info = DescribeModule(*Probes::MakeProbeModule());
    EXPECT_EQ(info.shortName, "Probe");
    ASSERT_EQ(info.commands.size(), 2u);
    const CommandInfo& probe = info.commands[0];
    // Stops the test unless there are seven properties, since the loop below uses their index in a
    // table of seven rows.
    ASSERT_EQ(probe.properties.size(), 7u);
    struct Expected {
        const char* name;
        const char* type;
        bool required;
        // -1 marks a property that has no position and can be given by name only.
        int position;
        WeakValue defaultValue;
    } expected[] = {
        {"label", "string", true, 0, WeakValue::FromString(L"none")},
        {"count", "int", false, 1, WeakValue::FromNumber(3)},
        {"ratio", "double", false, 2, WeakValue::FromNumber(0.5)},
        {"flag", "bool", false, 3, WeakValue::FromBool(false)},
        {"ids", "array of uint64", false, 4, WeakValue::FromArray({})},
        {"color", "int or null", false, 5, WeakValue::Null()},
        {"extra", "int", false, -1, WeakValue::FromNumber(0)},
    };
    for (std::size_t i = 0; i < probe.properties.size(); ++i) {
        const PropertyInfo& p = probe.properties[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type);
        EXPECT_EQ(p.required, expected[i].required);
        EXPECT_EQ(p.position, expected[i].position);
        EXPECT_EQ(p.defaultValue, expected[i].defaultValue);
        // The return value is no part of this list. It is kept apart in returnValue, which is the
        // one marked as output.
        EXPECT_FALSE(p.output);
    }
    EXPECT_TRUE(probe.hasReturnValue);
    EXPECT_EQ(probe.returnValue.name, "returnValue");
    EXPECT_TRUE(probe.returnValue.output);
    EXPECT_TRUE(info.commands[1].isOptionsConstructor);
    EXPECT_EQ(info.commands[1].optionNames.size(), 7u);
}

TEST(ModuleDescription, TextAndSchemaListEveryProperty) {
    const auto module = Probes::MakeProbeModule();
    const std::string text = FormatModuleText(DescribeModule(*module));
    // The required label stands bare and optional parameters stand in brackets. The property extra
    // is missing from the call line because it has no position; it is passed through {options}.
    EXPECT_NE(text.find("Probe.Probe(label, [count], [ratio], [flag], [ids], [color], {options}) "
                        "-> bool"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("extra: int, optional, named only, default 0 - Named only"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("new Probe.ProbeOptions()\n    Options object for Probe\n    fields: label "
                        "count ratio flag ids color extra\n"),
              std::string::npos)
        << text;
    // An unknown command gives empty text, which a caller can test for.
    EXPECT_EQ(FormatCommandText(DescribeModule(*module), "Nope"), "");
}

TEST(ModuleDescription, SchemaHoldsEveryPropertyWithItsPositionAndLimits) {
    const auto module = Probes::MakeProbeModule();
    // parse throws on malformed JSON and at throws on a missing key, so a wrong structure fails
    // the test without a check of its own.
    const auto schema = nlohmann::json::parse(FormatSchemaJson({module}));
    const auto& probe = schema.at("properties").at("Probe").at("properties").at("Probe");
    EXPECT_EQ(probe.at("required"), nlohmann::json::array({"label"}));
    EXPECT_EQ(probe.at("x-positional"),
              nlohmann::json::array({"label", "count", "ratio", "flag", "ids", "color"}));
    EXPECT_EQ(probe.at("properties").at("count").at("type"), "integer");
    // The -1 of a named-only property becomes null in the schema.
    EXPECT_EQ(probe.at("properties").at("extra").at("x-position"), nullptr);
    // The maximum is 2^32 - 1 rather than the largest int, because a colour may come as a packed
    // unsigned number.
    EXPECT_EQ(probe.at("properties").at("color").at("maximum"), 4294967295LL);
    EXPECT_EQ(probe.at("x-returns").at("type"), "boolean");
    const auto& options = schema.at("properties").at("Probe").at("properties").at("ProbeOptions");
    EXPECT_EQ(options.at("x-kind"), "options");
    EXPECT_EQ(options.at("x-fields").size(), 7u);
}

TEST(ModuleDescription, ReferenceHasARowPerPropertyAnExampleAndTheHostsNotes) {
    ModuleInfo info = DescribeModule(*Probes::MakeProbeModule());
    // A bare pipe would end the table cell and a line break would end the row, so the row expected
    // below has them as \| and <br>.
    info.commands[0].properties[1].description = L"with | a pipe\nand a line break";
    // Each note names a module, a command and a property before its text. With an empty property
    // it belongs to the command as a whole.
    const std::string markdown =
        FormatReferenceMarkdown({info},
                                {{"Probe", "Probe", "", "A note on the command."},
                                 {"Probe", "Probe", "color", "packed 0xAARRGGBB."},
                                 {"Other", "Probe", "", "NOT FOR THIS MODULE"}},
                                "# Intro\n\n");
    for (const char* row : {
             "| `label` | string | required | 0 | `\"none\"` | A label |",
             "| `count` | int | optional | 1 | `3` | with \\| a pipe<br>and a line break |",
             "| `extra` | int | optional | named only | `0` | Named only |",
             "Returns bool: Whether it ran",
             "`new Probe.ProbeOptions()`",
             "```js\nProbe.Probe(\"none\", {count: 4})\n```",
             "A note on the command.\n\n`color`: packed 0xAARRGGBB.",
         })
        EXPECT_NE(markdown.find(row), std::string::npos) << row << "\n" << markdown;
    // The stray note names the same command in another module, so matching on the command's name
    // alone would let it in.
    EXPECT_EQ(markdown.find("NOT FOR THIS MODULE"), std::string::npos);
    // The options constructor gets no heading of its own, though its usage line is among the
    // fragments above.
    EXPECT_EQ(markdown.find("### Probe.ProbeOptions"), std::string::npos);
    // The introduction must come first and unchanged, directly followed by the module's heading.
    EXPECT_TRUE(markdown.starts_with("# Intro\n\n## Probe ("));
}

} // namespace
