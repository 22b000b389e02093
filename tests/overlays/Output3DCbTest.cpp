/*
 * Checks the message list behind the output overlay on its own, with nullptr passed to the
 * listener's constructor. Messages go in through OnOutput or AddLine, the oldest entries drop out
 * above the line limit, and GetText joins what is left into one text.
 */
#include "overlays/Output3DCb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Dorv::Demo::Output3DCb;

namespace {

std::wstring Lines(int from, int to) {
    std::wstring text;
    for (int i = from; i <= to; ++i)
        text += L"message " + std::to_wstring(i) + L"\n";
    return text;
}

TEST(Output3DCbTest, KeepsTheLastSevenMessagesOldestFirst) {
    Output3DCb listener(nullptr);
    for (int i = 1; i <= 8; ++i)
        listener.OnOutput(L"message " + std::to_wstring(i), DorvCore::MessageInfo);
    EXPECT_EQ(listener.GetText(), Lines(2, 8));
}

TEST(Output3DCbTest, EmptyAndLoneLineBreakMessagesChangeNothing) {
    Output3DCb listener(nullptr);
    listener.SetMaxLines(2);
    listener.AddLine(L"one");
    listener.AddLine(L"two");
    for (const wchar_t* ignored : {L"", L"\n"})
        listener.AddLine(ignored);
    EXPECT_EQ(listener.GetText(), L"one\ntwo\n");
    // A message that ends with its own line break is followed by an empty line.
    listener.AddLine(L"three\n");
    // "three\n" is one entry, not two, so with a limit of 2 the entry "two" is still there.
    EXPECT_EQ(listener.GetText(), L"two\nthree\n\n");
}

TEST(Output3DCbTest, LineLimitIsAtLeastTwoAndLowersOnTheNextMessage) {
    struct Case {
        int asked;
        int kept;
    };
    for (const Case c : {Case{10, 10}, Case{2, 2}, Case{1, 2}, Case{0, 2}, Case{-5, 2}}) {
        Output3DCb listener(nullptr);
        listener.SetMaxLines(c.asked);
        EXPECT_EQ(listener.GetMaxLines(), c.kept) << c.asked;
    }

    Output3DCb listener(nullptr);
    for (int i = 1; i <= 7; ++i)
        listener.AddLine(L"message " + std::to_wstring(i));
    listener.SetMaxLines(3);
    EXPECT_EQ(listener.Lines().size(), 7u) << "lowering the limit drops nothing by itself";
    // Going from 7 entries to a limit of 3, one new message drops five, 1 to 5, so that 6 to 8
    // remain.
    listener.AddLine(L"message 8");
    EXPECT_EQ(listener.GetText(), Lines(6, 8));
}

TEST(Output3DCbTest, ClearLeavesOneEmptyEntryThatCountsUntilDropped) {
    Output3DCb listener(nullptr);
    listener.SetMaxLines(2);
    listener.AddLine(L"old");
    listener.OnClear();
    EXPECT_EQ(listener.GetText(), L"");
    ASSERT_EQ(listener.Lines().size(), 1u);
    // The empty entry takes one of the two places but adds no line to the text. "b" then pushes
    // out that entry, not "a".
    listener.AddLine(L"a");
    EXPECT_EQ(listener.Lines().size(), 2u);
    EXPECT_EQ(listener.GetText(), L"a\n");
    listener.AddLine(L"b");
    EXPECT_EQ(listener.GetText(), L"a\nb\n");
}

} // namespace
