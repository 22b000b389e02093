/*
 * Exercises the option-text parser and the number formatting and parsing helpers without opening a
 * database. Each text goes through ParseOptions, and the resulting options are printed by
 * ValueText, so one string comparison checks names, values, nesting and order together. Malformed
 * text must come back as an error carrying a reason.
 */
#include "platform/hoops/AttributeOptions.h"
#include "platform/hoops/Options.h"

#include <gtest/gtest.h>

using namespace dorv::scenedb;

namespace {
std::string Canonical(const char* text) {
    auto options = ParseOptions(text);
    if (!options)
        return "error";
    // ValueText takes one option, so the parsed options are wrapped in a nameless list option.
    // That is why each expected text has an outer pair of parentheses and empty input gives "()".
    Option all;
    all.isList = true;
    all.list = options.Value();
    return ValueText(all);
}
} // namespace

TEST(OptionGrammar, ParsesTheTable) {
    struct Case {
        const char* text;
        const char* canonical;
    };
    // Names and unquoted values are lowered and runs of blanks shrink to one, while quoted text
    // keeps its case. Commas between items are optional on input, and empty items such as those in
    // "a,,b," vanish.
    const Case cases[] = {
        {"faces = (specular=white, diffuse=wood)", "(faces = (specular = white, diffuse = wood))"},
        {"  FACES=(Specular = White ,Diffuse=Wood)  ",
         "(faces = (specular = white, diffuse = wood))"},
        {"faces = (transmission = (r=0.9 g=0.9 b=0.9))",
         "(faces = (transmission = (r = 0.9, g = 0.9, b = 0.9)))"},
        {"no   edges, no lines", "(no edges, no lines)"},
        {"hsra = hardware   z-buffer, technology = standard, no lod",
         "(hsra = hardware z-buffer, technology = standard, no lod)"},
        {"attribute lock=(visibility)", "(attribute lock = (visibility))"},
        {"size = (1.000000, 1.000000)", "(size = (1.000000, 1.000000))"},
        {"name = typewriter, size=10 px", "(name = typewriter, size = 10 px)"},
        {"a,,b,", "(a, b)"},
        {"", "()"},
        {"name = 'Mixed Case'", "(name = Mixed Case)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Canonical(c.text), c.canonical) << c.text;
}

TEST(OptionGrammar, RejectsMalformedText) {
    // The last three literals join into one deeply nested text.
    for (const char* text : {"faces = (red", "faces = red)", "= red", "no", "no faces = on",
                             "faces = ", "name = 'open", "a = (b) c",
                             "x = ((((((((((((((((((("
                             "((((((((((((((((1))))))))"
                             "))))))))))))))))))))))))"}) {
        SCOPED_TRACE(text);
        auto options = ParseOptions(text);
        ASSERT_FALSE(options);
        EXPECT_FALSE(options.GetError().Reason().empty());
    }
}

TEST(OptionGrammar, NumbersFormatShortest) {
    EXPECT_EQ(FormatNumber(-0.55f), "-0.55");
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(100), "100");
    // Negative zero loses its sign.
    EXPECT_EQ(FormatNumber(-0.0), "0");
    double value = 0;
    for (const char* bad : {"", "1e", "nan", "inf", "1.5x", "--1"})
        EXPECT_FALSE(ParseNumber(bad, value)) << bad;
    EXPECT_TRUE(ParseNumber(" +2.5e1 ", value));
    EXPECT_DOUBLE_EQ(value, 25);
}
