/*
 * Checks the options twin that a property can make of itself: a property with the same name and
 * description that is not tied to the command it came from. A twin is taken from one Probe and
 * then used to set or read the property of that name on another command, passed by the address of
 * its shared_ptr. The tests tell three outcomes apart: success, a quiet false for a value of the
 * wrong type, and an exception for a missing command or a throwing setter.
 */
#include <gtest/gtest.h>

#include "tests/commands/ProbeCommand.h"

namespace {

using Probes::Probe;
using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::StrongTypePropertyBase;
using VELCommandsNamespace::WeakValue;

// The name must be a declared one, because the result of Find is dereferenced without a check.
StrongTypePropertyBase Twin(Probe& probe, const char* name) {
    return probe.GetReflectionInfo().GetProperties().Find(name)->MakeOptionsProperty();
}

TEST(OptionsProperty, TwinsCarryNameAndDescriptionForEveryValueType) {
    Probe probe;
    struct Case {
        const char* name;
        const wchar_t* description;
    } cases[] = {{"label", L"A label"}, {"count", L"A count"}, {"ratio", L"A ratio"},
                 {"flag", L"A flag"},   {"ids", L"Some ids"},  {"color", L"A colour"}};
    for (const Case& c : cases) {
        const StrongTypePropertyBase twin = Twin(probe, c.name);
        ASSERT_TRUE(twin.GetImpl());
        EXPECT_EQ(twin.GetName(), c.name);
        EXPECT_EQ(twin.GetImpl()->GetDescription(), c.description);
        EXPECT_EQ(twin.GetImpl()->NullQueryA(), nullptr);
        EXPECT_EQ(twin.GetImpl()->NullQueryB(), nullptr);
        EXPECT_EQ(twin.GetImpl()->EmptyTextQuery(), "");
    }
}

TEST(OptionsProperty, SetOnCommandAndGetFromCommandReachTheTargetByName) {
    Probe declaring;
    const StrongTypePropertyBase twin = Twin(declaring, "count");
    auto target = std::make_shared<Probe>();
    std::shared_ptr<CommandBase> held = target;

    EXPECT_TRUE(twin.GetImpl()->SetOnCommand(
        &held, std::make_shared<const WeakValue>(WeakValue::FromNumber(21))));
    EXPECT_EQ(target->GetCount(), 21);
    // The declaring probe keeps its default of 3, so the write went to the target alone.
    EXPECT_EQ(declaring.GetCount(), 3);
    // Text does not convert to an int: the call returns false and the earlier 21 stays.
    EXPECT_FALSE(twin.GetImpl()->SetOnCommand(
        &held, std::make_shared<const WeakValue>(WeakValue::FromString(L"x"))));
    EXPECT_EQ(target->GetCount(), 21);

    auto out = std::make_shared<WeakValue>();
    twin.GetImpl()->GetFromCommand(&held, out);
    EXPECT_EQ(*out, WeakValue::FromNumber(21));

    auto kept = std::make_shared<WeakValue>(WeakValue::FromString(L"kept"));
    // A second handle on the same object lets the test check both that the pointer was not
    // replaced and that the value inside was not changed. Reading from a null address is thus a
    // silent no-op, while setting through one throws.
    auto before = kept;
    twin.GetImpl()->GetFromCommand(nullptr, kept);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(*kept, WeakValue::FromString(L"kept"));

    std::shared_ptr<CommandBase> empty;
    // The cast gives both list elements one type, which the braced list needs. An empty shared_ptr
    // is treated like a null address.
    for (std::shared_ptr<CommandBase>* address :
         {static_cast<std::shared_ptr<CommandBase>*>(nullptr), &empty}) {
        try {
            twin.GetImpl()->SetOnCommand(
                address, std::make_shared<const WeakValue>(WeakValue::FromNumber(1)));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Attempted to set property on NULL CommandBase pointer");
        }
    }
}

// What the target's setter throws reaches the caller: a refused value is no quiet false.
TEST(OptionsProperty, SetOnCommandPassesOnWhatTheTargetsSetterThrows) {
    Probe declaring;
    const StrongTypePropertyBase twin = Twin(declaring, "extra");
    std::shared_ptr<CommandBase> held = std::make_shared<Probe>();
    try {
        // -13 is a valid int, so it converts and reaches SetExtra, which throws.
        twin.GetImpl()->SetOnCommand(&held,
                                     std::make_shared<const WeakValue>(WeakValue::FromNumber(-13)));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "extra refused");
    }
}

} // namespace
