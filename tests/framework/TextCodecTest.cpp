/*
 * Checks the conversions between byte strings and UTF-16 units in both directions. One table of
 * valid and damaged bytes runs through the UTF-8 and the CESU-8 decoder, which must agree; the
 * encoders are then shown to differ on surrogate pairs.
 */
#include <gtest/gtest.h>

#include "platform/framework/TextCodec.h"

namespace {

using namespace dorv::framework;

// One wchar_t holds one UTF-16 unit, so U+1F600 is the pair D83D DE00 even where wchar_t is 32
// bits wide.
std::wstring Units(std::initializer_list<unsigned> units) {
    std::wstring s;
    for (unsigned u : units)
        s.push_back(static_cast<wchar_t>(u));
    return s;
}

TEST(TextCodec, DecodesUtf8AndCesu8ToUtf16Units) {
    struct Case {
        std::string bytes;
        std::wstring units;
    } cases[] = {
        {"abc", L"abc"},
        {"\xC3\xA9", Units({0xE9})},
        {"\xE2\x82\xAC", Units({0x20AC})},
        {"\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},                 // UTF-8
        {"\xED\xA0\xBD\xED\xB8\x80", Units({0xD83D, 0xDE00})},         // CESU-8
        {"\xC0\x80", Units({0xFFFD, 0xFFFD})},                         // overlong
        {"\xE2\x82", Units({0xFFFD, 0xFFFD})},                         // cut short
        {"\xF4\x90\x80\x80", Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})}, // beyond U+10FFFF
        {"a\xFF"
         "b",
         Units({'a', 0xFFFD, 'b'})},
    };
    // In the damaged cases every undecodable byte gives its own 0xFFFD: F4 90 80 80 becomes four
    // units.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units);
        EXPECT_EQ(Cesu8ToUtf16(c.bytes), c.units);
    }
}

TEST(TextCodec, EncodesUtf16ForPeopleAndForTheScriptEngine) {
    const std::wstring smile = Units({'x', 0xD83D, 0xDE00});
    EXPECT_EQ(Utf16ToUtf8(smile), "x\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToCesu8(smile), "x\xED\xA0\xBD\xED\xB8\x80");
    // A lone surrogate has no UTF-8 form, so U+FFFD is written in its place.
    EXPECT_EQ(Utf16ToUtf8(Units({0xDC00, 'a', 0xD800})), "\xEF\xBF\xBD"
                                                         "a\xEF\xBF\xBD");
    EXPECT_EQ(Cesu8ToUtf16(Utf16ToCesu8(Units({0xD800}))), Units({0xD800})); // kept as it is
}

} // namespace
