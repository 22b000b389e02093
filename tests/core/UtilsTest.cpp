/*
 * Converts between wide strings and UTF-8 in both directions, including input that is not well
 * formed. Neither direction reports an error: what cannot be decoded becomes U+FFFD and the text
 * around it is kept.
 */
#include "host/core/Utils.h"

#include <gtest/gtest.h>

using DorvCore::Utils;

TEST(Utils, NarrowsToUtf8AndBack) {
    const struct {
        std::wstring wide;
        std::string narrow;
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"caf\u00e9", "caf\xc3\xa9"},
        {L"\u20ac", "\xe2\x82\xac"},
        {{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}, "\xf0\x9f\x98\x80"},
    };
    // U+1F600 comes back as the pair D83D DE00 even where wchar_t has 32 bits, so wide text is
    // UTF-16 on every platform.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::WstringToString(c.wide), c.narrow);
        EXPECT_EQ(Utils::StringToWstring(c.narrow), c.wide);
    }
    // A whole code point in one unit narrows as well, where a unit holds one (not on Windows).
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(Utils::WstringToString(std::wstring(1, static_cast<wchar_t>(0x1F600))),
                  "\xf0\x9f\x98\x80");
    }
}

TEST(Utils, JoinsSurrogatePairsAndReplacesLoneOnes) {
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(Utils::WstringToString(pair), "\xf0\x9f\x98\x80");
    // D83D is followed by `b` and not by a low surrogate, so it alone is replaced. The expected
    // literal is split because `\xbdb` would read as one escape.
    const std::wstring lone = {L'a', static_cast<wchar_t>(0xD83D), L'b'};
    EXPECT_EQ(Utils::WstringToString(lone), "a\xef\xbf\xbd"
                                            "b");
}

TEST(Utils, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(Utils::StringToWstring("a\xff"
                                     "b"),
              L"a\uFFFDb");
    // A lead byte whose continuation is missing gives one replacement.
    EXPECT_EQ(Utils::StringToWstring("\xc3"), L"\uFFFD");
    // Decoded loosely these bytes would give `/`; instead each is replaced by itself.
    EXPECT_EQ(Utils::StringToWstring("\xc0\xaf"), L"\uFFFD\uFFFD"); // overlong
}
