/*
 * Checks the functions that AccessorFamily builds from a setter and a getter member pointer. They
 * come in two layers: static accessors take a raw command pointer, and wrappers take the address
 * of a shared_ptr to a command. Bad commands make the static layer throw std::invalid_argument,
 * which the wrappers turn into a TranslatedException with the message cut to a fixed length. A
 * null address, a ZEPError pointer and a thrown int come out of the wrappers untranslated. Probe
 * supplies working accessors and Thrower failing ones, while Thrown reduces a call's outcome to a
 * pair that can be compared.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "tests/commands/ProbeCommand.h"

namespace {

using Dorv::Demo::AccessorFamily;
using Probes::Probe;
using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::ZEPError;

// A command whose label setter throws what it is told to.
class Thrower : public CommandBase {
public:
    void RunImpl() override {}
    std::size_t SizeOfImpl() const override { return sizeof(Thrower); }
    // A set zep wins over odd, and with neither set the message is one 'm' for each character of
    // the value. A test can thus choose the message length through the argument: L"xxx" throws
    // "mmm".
    void SetLabel(const std::wstring& value) {
        if (zep)
            throw zep;
        if (odd != 0)
            throw odd;
        throw std::invalid_argument(std::string(value.size(), 'm'));
    }
    std::wstring GetLabel() const { throw std::out_of_range(std::string(5, 'g')); }
    // Not owned: the test that sets it keeps the error alive and frees it.
    ZEPError* zep = nullptr;
    int odd = 0; // thrown as it is when not zero
};

using ProbeCount = AccessorFamily<&Probe::SetCount, &Probe::GetCount>;
using ProbeLabel = AccessorFamily<&Probe::SetLabel, &Probe::GetLabel>;
using ThrowerLabel = AccessorFamily<&Thrower::SetLabel, &Thrower::GetLabel>;

// What a call throws: the exact type's name and the message.
template <class Call> std::pair<std::string, std::string> Thrown(Call&& call) {
    // The handler for invalid_argument must come first, since that type also derives from
    // std::exception. A thrown pointer or int matches neither handler and leaves this function.
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return {"invalid_argument", e.what()};
    } catch (const std::exception& e) {
        // typeid compares the dynamic type exactly, so a class derived from TranslatedException
        // would show under its own name and not as "plain".
        return {typeid(e) == typeid(TranslatedException) ? "plain" : typeid(e).name(), e.what()};
    }
    return {"none", ""};
}

TEST(AccessorFamily, StaticAccessorsCheckTheCommand) {
    // A valid command of the wrong class, which separates the type check from the null check.
    Thrower other;
    const std::pair<std::string, std::string> none{"none", ""};
    EXPECT_EQ(Thrown([] { ProbeCount::StaticSetter(nullptr, 1); }),
              std::make_pair(std::string("invalid_argument"),
                             std::string("null command pointer in set static method")));
    EXPECT_EQ(Thrown([&] { ProbeCount::StaticSetter(&other, 1); }),
              std::make_pair(std::string("invalid_argument"),
                             std::string("invalid command type pointer in set static method")));
    EXPECT_EQ(Thrown([] { ProbeCount::StaticGetter(nullptr); }),
              std::make_pair(std::string("invalid_argument"),
                             std::string("null command pointer in get static method")));
    EXPECT_EQ(Thrown([&] { ProbeCount::StaticGetter(&other); }),
              std::make_pair(std::string("invalid_argument"),
                             std::string("invalid command type pointer in get static method")));
    Probe probe;
    ProbeCount::StaticSetter(&probe, 12);
    EXPECT_EQ(ProbeCount::StaticGetter(&probe), 12);
}

TEST(AccessorFamily, WrappersTranslateToAPlainExceptionExceptForANullAddress) {
    std::shared_ptr<CommandBase> other = std::make_shared<Thrower>();
    // An empty shared_ptr still has an address, so it fails inside the static accessor and the
    // error is translated. A null address gives the same text but stays an invalid_argument, as
    // the cases below show for both.
    std::shared_ptr<CommandBase> empty;
    using Result = std::pair<std::string, std::string>;
    struct Case {
        std::function<void()> call;
        Result expected;
    } cases[] = {
        {[&] { ProbeCount::SetterWrapper(&other, 1); },
         {"plain", "invalid command type pointer in set static method"}},
        {[&] { ProbeCount::GetterWrapper(&other); },
         {"plain", "invalid command type pointer in get static method"}},
        {[&] { ProbeLabel::SetterWrapper(&other, L"x"); },
         {"plain", "invalid command type pointer in set static method"}},
        {[&] { delete ProbeLabel::GetterWrapper(&other); },
         {"plain", "invalid command type pointer in get static method"}},
        {[&] { ProbeCount::SetterWrapper(&empty, 1); },
         {"plain", "null command pointer in set static method"}},
        {[&] { ProbeCount::GetterWrapper(&empty); },
         {"plain", "null command pointer in get static method"}},
        {[] { ProbeCount::SetterWrapper(nullptr, 1); },
         {"invalid_argument", "null command pointer in set static method"}},
        {[] { delete ProbeLabel::GetterWrapper(nullptr); },
         {"invalid_argument", "null command pointer in get static method"}},
        // The getter throws after the copy's allocation; the sanitizer run checks it is freed.
        {[&] { delete ThrowerLabel::GetterWrapper(&other); }, {"plain", "ggggg"}},
    };
    // The message is printed on failure, since the cases have no names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(Thrown(c.call), c.expected) << c.expected.second;
}

TEST(AccessorFamily, MessagesAreCutTo2010Characters) {
    std::shared_ptr<CommandBase> thrower = std::make_shared<Thrower>();
    // The lengths lie on both sides of the limit: 2009 and 2010 pass whole, 2011 and 5000 both
    // come out as 2010 characters, and 0 gives an empty message.
    for (std::size_t length : {0u, 1u, 2009u, 2010u, 2011u, 5000u}) {
        const auto thrown =
            Thrown([&] { ThrowerLabel::SetterWrapper(&thrower, std::wstring(length, L'x')); });
        EXPECT_EQ(thrown.first, "plain");
        EXPECT_EQ(thrown.second, std::string(std::min<std::size_t>(length, 2010), 'm'));
    }
    // The second argument is the greatest length kept: six characters are cut to three, and a text
    // of exactly three stays as it is.
    EXPECT_EQ(ShortenMessage(std::runtime_error("abcdef"), 3), "abc");
    EXPECT_EQ(ShortenMessage(std::runtime_error("abc"), 3), "abc");
}

TEST(AccessorFamily, AZEPErrorPassesAsTheSamePointer) {
    auto thrower = std::make_shared<Thrower>();
    std::shared_ptr<CommandBase> command = thrower;
    // The test keeps ownership, so the wrapper must neither delete the error nor replace it with a
    // copy. Comparing addresses at the end shows the latter.
    auto zep = std::make_unique<ZEPError>("zep");
    thrower->zep = zep.get();
    ZEPError* caught = nullptr;
    try {
        ThrowerLabel::SetterWrapper(&command, L"x");
    } catch (ZEPError* e) {
        caught = e;
    }
    EXPECT_EQ(caught, zep.get());
}

TEST(AccessorFamily, NonPrimitiveGetterWrapperReturnsAFreshCopy) {
    auto probe = std::make_shared<Probe>();
    std::shared_ptr<CommandBase> command = probe;
    ProbeLabel::SetterWrapper(&command, L"one");
    // The getter wrapper of a non-primitive property returns a heap object that the caller must
    // delete, hence the unique_ptr.
    std::unique_ptr<std::wstring> first(ProbeLabel::GetterWrapper(&command));
    std::unique_ptr<std::wstring> second(ProbeLabel::GetterWrapper(&command));
    ASSERT_TRUE(first && second);
    // Two calls give two objects. Changing the first must reach neither the command's own label
    // nor the second copy.
    EXPECT_NE(first.get(), second.get());
    *first = L"changed";
    EXPECT_EQ(probe->GetLabel(), L"one");
    EXPECT_EQ(*second, L"one");
}

TEST(AccessorFamily, ANonStandardExceptionPassesUntouched) {
    auto thrower = std::make_shared<Thrower>();
    std::shared_ptr<CommandBase> command = thrower;
    thrower->odd = 7;
    // Only the handler for int is a pass. Arriving at the catch-all means that the wrapper turned
    // the value into something else, and no exception at all is a failure too.
    try {
        ThrowerLabel::SetterWrapper(&command, L"x");
        ADD_FAILURE() << "no exception";
    } catch (int thrown) {
        EXPECT_EQ(thrown, 7);
    } catch (...) {
        ADD_FAILURE() << "translated";
    }
}

} // namespace
