/*
 * Small parsing functions are chained through TRY, so a value travels up through each caller and
 * the first Error ends the chain and comes back unchanged. The tests read the outcome from the
 * last caller, then cover move-only values, added context and scope-end actions.
 */
#include "platform/base/Result.h"
#include "platform/base/ScopeGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dorv {
namespace {

enum class LoadFailure { Missing = 1, Cycle };

Result<int> Parse(const std::string& text) {
    if (text.empty())
        return Error("empty text");
    return std::stoi(text);
}

Result<int> Twice(const std::string& text) {
    const int value = TRY(Parse(text));
    return 2 * value;
}

Result<void> Check(int value) {
    if (value < 0)
        return Error(LoadFailure::Cycle, "negative");
    return {};
}

Result<int> CheckedTwice(const std::string& text) {
    const int value = TRY(Twice(text));
    TRY(Check(value));
    return value;
}

TEST(ResultTest, TryGivesTheValueOrReturnsTheFirstError) {
    EXPECT_EQ(Twice("21").Value(), 42);
    const Result<int> failed = Twice("");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.GetError().Reason(), "empty text");

    EXPECT_EQ(CheckedTwice("4").Value(), 8);
    // Parse gives -4 and Twice gives -8, which Check refuses. The second TRY drops no value, yet
    // still returns that error with its kind.
    const Result<int> negative = CheckedTwice("-4");
    ASSERT_FALSE(negative);
    EXPECT_TRUE(negative.GetError().Is(LoadFailure::Cycle));
    EXPECT_FALSE(negative.GetError().Is(LoadFailure::Missing));
    EXPECT_EQ(negative.GetError().Reason(), "negative");
}

TEST(ResultTest, HoldsMoveOnlyValuesAndKeepsTheKindWhenGivenContext) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
    ASSERT_TRUE(owned);
    // Value on an rvalue gives up the pointer itself; a unique_ptr cannot be copied out.
    const std::unique_ptr<int> taken = std::move(owned).Value();
    EXPECT_EQ(*taken, 7);

    Error error = Error(LoadFailure::Missing, "no such file").Within("plug-ins");
    EXPECT_EQ(error.Reason(), "plug-ins: no such file");
    EXPECT_TRUE(error.Is(LoadFailure::Missing));
}

TEST(ScopeGuardTest, RunsAtScopeEndUnlessDismissed) {
    int undone = 0;
    {
        ScopeGuard undo([&] { ++undone; });
    }
    {
        ScopeGuard undo([&] { ++undone; });
        undo.Dismiss();
    }
    // The first guard ran at its brace and the second was dismissed: 1, not 2.
    EXPECT_EQ(undone, 1);
}

} // namespace
} // namespace dorv
