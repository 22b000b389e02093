/*
 * Checks the property implementations that a declared command hands out through reflection. Impl
 * fetches one by name and Value wraps a weak value for it. The tests then assign and read through
 * it, compare its wrappers with those of the matching AccessorFamily, and copy from another
 * property. Refused values must leave the command's member as it was. The wrappers must also work
 * on a command other than the one that declared the property.
 */
#include <gtest/gtest.h>

#include "tests/commands/ProbeCommand.h"

namespace {

using Probes::Probe;
using VELCommandsNamespace::AccessorFn;
using VELCommandsNamespace::PropertyBase;
using VELCommandsNamespace::WeakValue;

// The returned pointer shares ownership, so the implementation can outlive the probe, as one test
// below needs.
std::shared_ptr<VELCommandsNamespace::PropertyImplBase> Impl(Probe& probe, const char* name) {
    return probe.GetReflectionInfo().GetProperties().Find(name);
}

std::shared_ptr<WeakValue> Value(WeakValue v) {
    return std::make_shared<WeakValue>(std::move(v));
}

TEST(PropertyImpl, AssignAndCanAssignLeaveTheMemberAloneForABadValue) {
    Probe probe;
    auto count = Impl(probe, "count");
    auto color = Impl(probe, "color");
    // 2.5 is a number but not a whole one, so an int property refuses it. A null value is refused
    // in the same way, with false and no exception.
    EXPECT_FALSE(count->CanAssign(Value(WeakValue::FromNumber(2.5))));
    EXPECT_FALSE(count->Assign(Value(WeakValue::FromNumber(2.5))));
    EXPECT_FALSE(count->Assign(nullptr));
    EXPECT_EQ(probe.GetCount(), 3);
    EXPECT_TRUE(count->CanAssign(Value(WeakValue::FromNumber(8))));
    // CanAssign only answers the question; the member still has its default of 3.
    EXPECT_EQ(probe.GetCount(), 3);
    EXPECT_TRUE(count->Assign(Value(WeakValue::FromNumber(8))));
    EXPECT_EQ(probe.GetCount(), 8);

    // The number is above the largest int but fits in 32 bits, so it is taken as a bit pattern and
    // stored as -16777216.
    EXPECT_TRUE(color->Assign(Value(WeakValue::FromNumber(4278190080.0)))); // 0xFF000000
    EXPECT_FALSE(color->Assign(Value(WeakValue::FromString(L"red"))));
    EXPECT_EQ(probe.GetColor().GetValue(), static_cast<int>(0xFF000000u));

    // Starts empty on purpose: GetValue has to create the value itself. It reads back as the
    // signed -16777216 and not as the number that was assigned.
    std::shared_ptr<WeakValue> out;
    color->GetValue(out);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, WeakValue::FromNumber(static_cast<int>(0xFF000000u)));
}

TEST(PropertyImpl, WrappersAndKindFollowTheValueType) {
    Probe probe;
    using Label = Dorv::Demo::AccessorFamily<&Probe::SetLabel, &Probe::GetLabel>;
    using Count = Dorv::Demo::AccessorFamily<&Probe::SetCount, &Probe::GetCount>;
    auto label = Impl(probe, "label");
    auto count = Impl(probe, "count");
    EXPECT_FALSE(label->IsPrimitive());
    EXPECT_TRUE(count->IsPrimitive());
    // Wrappers of different signatures are kept under one function pointer type, so the expected
    // one needs the same cast before the addresses can be compared.
    EXPECT_EQ(label->GetSetterWrapper(), reinterpret_cast<AccessorFn>(&Label::SetterWrapper));
    EXPECT_EQ(label->GetGetterWrapper(), reinterpret_cast<AccessorFn>(&Label::GetterWrapper));
    EXPECT_EQ(count->GetSetterWrapper(), reinterpret_cast<AccessorFn>(&Count::SetterWrapper));
    EXPECT_EQ(count->GetGetterWrapper(), reinterpret_cast<AccessorFn>(&Count::GetterWrapper));
    // Comparing addresses shows that the property refers to the shared type instance and not to a
    // copy.
    EXPECT_EQ(&label->GetStrongType(), &VELCommandsNamespace::WStringType::GetInstance());
}

TEST(PropertyImpl, WrappersReachACommandOtherThanTheDeclaringOne) {
    auto declaring = std::make_unique<Probe>();
    auto impl = Impl(*declaring, "label");
    declaring.reset(); // like a prototype that is gone
    std::shared_ptr<VELCommandsNamespace::CommandBase> other = std::make_shared<Probe>();
    // Only the wrapper's address and the command's shared_ptr are passed, so nothing here may
    // depend on the declaring probe, which is already destroyed.
    EXPECT_TRUE(impl->GetStrongType().CallSetterWrapper(impl->GetSetterWrapper(), &other,
                                                        WeakValue::FromString(L"reached")));
    EXPECT_EQ(impl->GetStrongType().CallGetterWrapper(impl->GetGetterWrapper(), &other),
              WeakValue::FromString(L"reached"));
}

TEST(PropertyImpl, AssignFromCopiesAPropertyOfTheSameType) {
    Probe source;
    Probe target;
    source.SetIds({4, 5});
    Impl(target, "ids")->AssignFrom(PropertyBase(Impl(source, "ids")));
    EXPECT_EQ(target.GetIds(), (std::vector<std::uint64_t>{4, 5}));

    // Gives the text of the logic_error, or "no error", so that both refusals can be checked in
    // one line each.
    auto message = [&](const PropertyBase& other) {
        try {
            Impl(target, "count")->AssignFrom(other);
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(PropertyBase(std::shared_ptr<VELCommandsNamespace::PropertyImplBase>())),
              "Unset Impl while attempting to down-cast.");
    // A property of another value type is refused instead of being misread.
    EXPECT_EQ(message(PropertyBase(Impl(source, "ratio"))), "Null impl pointer.");
    // Neither refused copy touched the member, which still has its default.
    EXPECT_EQ(target.GetCount(), 3);
}

} // namespace
