/*
 * Drives the message log through its public calls and checks three things: the messages it keeps,
 * those it echoes to a sink callback, and those it hands to registered listeners. A recording
 * listener stores each text and kind it receives, and the tests compare those records with the
 * log's own list. Listeners are registered by address, and each test builds its own window and
 * listeners, so no state passes from one test to the next.
 */
#include "platform/core/OutputWindow.h"
#include "host/core/IOutputListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DorvCore;

namespace {

struct RecordingListener : IOutputListener {
    std::vector<std::wstring> seen;
    std::vector<MessageType> kinds;
    int clears = 0;
    // Called once the text and kind are recorded, so a test can call back into the window in the
    // middle of a delivery. Calling an empty std::function throws, hence the check before the
    // call.
    std::function<void()> onOutput;
    void OnOutput(const std::wstring& text, const MessageType& kind) override {
        seen.push_back(text);
        kinds.push_back(kind);
        if (onOutput)
            onOutput();
    }
    void OnClear() override { ++clears; }
};

} // namespace

TEST(OutputWindow, KeepsMessagesEchoesThemAndCallsListeners) {
    OutputWindow output;
    std::vector<std::wstring> echoed;
    output.SetSink([&](const std::wstring& text, MessageType) { echoed.push_back(text); });
    RecordingListener listener;
    output.AddListener(&listener);

    output.Print(L"one", MessageInfo);
    output.Print(L"two", MessageError);

    EXPECT_EQ(output.Messages().size(), 2u);
    EXPECT_EQ(echoed, (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(listener.seen, (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(listener.kinds, (std::vector<MessageType>{MessageInfo, MessageError}));
}

TEST(OutputWindow, KeepsTheLatestMessagesUpToItsCapacityAndTellsListenersOfEvery) {
    OutputWindow output;
    EXPECT_EQ(output.Capacity(), 10000u);
    output.SetCapacity(3);
    RecordingListener listener;
    output.AddListener(&listener);
    // Five messages go into room for three: m1 and m2 drop out, m3 becomes the front and m5, the
    // only error, the back. The listener still counts five, because delivery does not depend on
    // what is kept.
    for (int i = 1; i <= 5; ++i)
        output.Print(L"m" + std::to_wstring(i), i == 5 ? MessageError : MessageInfo);
    ASSERT_EQ(output.Messages().size(), 3u);
    EXPECT_EQ(output.Messages().front().text, L"m3");
    EXPECT_EQ(output.Messages().back().text, L"m5");
    EXPECT_EQ(output.Messages().back().type, MessageError);
    EXPECT_EQ(listener.seen.size(), 5u);

    output.SetCapacity(1); // a smaller capacity drops the oldest at once
    ASSERT_EQ(output.Messages().size(), 1u);
    EXPECT_EQ(output.Messages().front().text, L"m5");
    output.SetCapacity(0);
    // With capacity 0 nothing is stored, yet the listener still gets the text.
    output.Print(L"m6", MessageInfo);
    EXPECT_TRUE(output.Messages().empty());
    EXPECT_EQ(listener.seen.back(), L"m6");
}

TEST(OutputWindow, ListenerRegisteredTwiceIsCalledOnceAndOneRemovalRemovesIt) {
    OutputWindow output;
    RecordingListener listener;
    output.AddListener(&listener);
    output.AddListener(&listener);
    output.Print(L"once", MessageInfo);
    EXPECT_EQ(listener.seen.size(), 1u);

    output.RemoveListener(&listener);
    output.Print(L"gone", MessageInfo);
    EXPECT_EQ(listener.seen.size(), 1u);
    EXPECT_FALSE(output.HasListener(&listener));
}

TEST(OutputWindow, ClearEmptiesAndTellsListeners) {
    OutputWindow output;
    RecordingListener listener;
    output.AddListener(&listener);
    output.Print(L"text", MessageInfo);
    output.Clear();
    EXPECT_TRUE(output.Messages().empty());
    EXPECT_EQ(listener.clears, 1);
}

TEST(OutputWindow, ListenerThatRemovesAnotherDuringAMessageIsSafe) {
    OutputWindow output;
    RecordingListener first, second;
    // The removal happens while Print is still delivering. `second` comes after `first`, so it
    // must miss even the message under way; looping over a copied list without checking it again
    // would fail here.
    first.onOutput = [&] { output.RemoveListener(&second); };
    output.AddListener(&first);
    output.AddListener(&second);
    output.Print(L"text", MessageInfo);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_TRUE(second.seen.empty());
}
