/*
 * Calls a probe command by name through the framework and checks how its arguments are gathered,
 * checked and reported. Values arrive by position, by name or in an options object, and all three
 * ways can fill the same arguments. A refusal is a CommandError whose exact text is compared, so a
 * change of wording or of the probe's argument list shows up here. The probe counts its runs in a
 * static counter, which the first test reads to prove that the calls reached the command.
 */
#include <gtest/gtest.h>

#include "platform/framework/CommandCall.h"
#include "tests/commands/ProbeCommand.h"

namespace {

using dorv::framework::CallArguments;
using dorv::framework::CallCommand;
using dorv::framework::CommandError;
using VELCommandsNamespace::WeakValue;

WeakValue N(double v) {
    return WeakValue::FromNumber(v);
}
WeakValue S(const std::wstring& s) {
    return WeakValue::FromString(s);
}

// Returns the text of the CommandError, or "no error" when the call went through, so a missing
// refusal shows as a plain text mismatch. Other exception types are not caught and fail the test.
// Each call gets its own module.
std::string ErrorOf(const CallArguments& arguments, const std::string& command = "Probe") {
    const auto module = Probes::MakeProbeModule();
    try {
        CallCommand(*module, command, arguments);
    } catch (const CommandError& error) {
        return error.what();
    }
    return "no error";
}

TEST(CommandCall, RunsWithPositionalNamedAndOptionsValues) {
    const auto module = Probes::MakeProbeModule();
    const int before = Probes::Probe::Runs();
    // Positional values follow the declared order: label, count, ratio.
    EXPECT_EQ(CallCommand(*module, "Probe", {{S(L"a"), N(1), N(0.25)}, {}, nullptr}),
              WeakValue::FromBool(true));

    auto options = dorv::framework::CreateOptions(*module, "Probe");
    // The options supply the required label, so the next call needs no positional value, and a
    // named argument can be given beside them.
    dorv::framework::SetOptionField(*options, "count", N(8));
    dorv::framework::SetOptionField(*options, "label", S(L"from options"));
    EXPECT_EQ(CallCommand(*module, "Probe", {{}, {{"extra", N(2)}}, options}),
              WeakValue::FromBool(true));
    // An options object may also come as the last positional value.
    EXPECT_EQ(CallCommand(*module, "Probe", {{WeakValue::FromOptions(options)}, {}, nullptr}),
              WeakValue::FromBool(true));
    // Compared with the count at the start, because other tests in the same process run the probe
    // as well.
    EXPECT_EQ(Probes::Probe::Runs(), before + 3);
}

TEST(CommandCall, UndefinedCountsAsNotGiven) {
    // A default WeakValue is undefined. In the place of the required label it leaves the argument
    // missing; in the place of the optional count, below, the call goes ahead without it.
    EXPECT_EQ(ErrorOf({{WeakValue(), N(1)}, {}, nullptr}),
              "Probe: missing required argument 'label': expects a string, got nothing");
    const auto module = Probes::MakeProbeModule();
    EXPECT_EQ(CallCommand(*module, "Probe", {{S(L"x"), WeakValue()}, {}, nullptr}),
              WeakValue::FromBool(true));
}

TEST(CommandCall, RefusalsAreOneLineNamingCommandArgumentExpectationAndValue) {
    // Each case holds positional values, named values and options, then the full message.
    // 4294967296 is 2^32, which a careless narrowing to int would turn into 0. Strings with a NUL
    // are built with an explicit length, since the constructor would otherwise stop at it. Of the
    // probe's seven arguments only six can be given by position, so `extra` has to be named and a
    // seventh positional value is refused.
    struct Case {
        CallArguments arguments;
        std::string message;
    } cases[] = {
        {{{S(L"a"), N(2.5)}, {}, nullptr}, "Probe: argument 'count' expects an int, got 2.5"},
        {{{S(L"a"), S(L"3")}, {}, nullptr}, "Probe: argument 'count' expects an int, got \"3\""},
        {{{S(L"a")}, {{"count", N(4294967296.0)}}, nullptr},
         "Probe: argument 'count' expects an int, got 4294967296"},
        {{{N(1)}, {}, nullptr}, "Probe: argument 'label' expects a string, got 1"},
        // A NUL would cut the string short where the command hands it on.
        {{{S(std::wstring(L"a\0b", 3))}, {}, nullptr},
         "Probe: argument 'label' expects a string without NUL characters, got \"a\\0b\""},
        {{{}, {{"label", S(std::wstring(L"\0", 1))}}, nullptr},
         "Probe: argument 'label' expects a string without NUL characters, got \"\\0\""},
        {{{S(L"a")}, {{"ids", WeakValue::FromArray({N(-1)})}}, nullptr},
         "Probe: argument 'ids' expects an array of non-negative integers, got [-1]"},
        {{{S(L"a")}, {{"flag", N(1)}}, nullptr}, "Probe: argument 'flag' expects a bool, got 1"},
        {{{S(L"a")}, {{"size", N(3)}}, nullptr},
         "Probe: unknown argument 'size' (takes label, count, ratio, flag, ids, color, extra), "
         "got 3"},
        {{{S(L"a")}, {{"returnValue", WeakValue::FromBool(true)}}, nullptr},
         "Probe: unknown argument 'returnValue' (takes label, count, ratio, flag, ids, color, "
         "extra), got true"},
        {{{S(L"a"), N(1), N(1), WeakValue::FromBool(true), WeakValue::FromArray({}),
           WeakValue::Null(), N(7)},
          {},
          nullptr},
         "Probe: too many arguments: takes at most 6 positional, got 7"},
        {{{}, {{"count", N(1)}}, nullptr},
         "Probe: missing required argument 'label': expects a string, got nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.arguments), c.message);
    // A long name is cut; the rest of the message stays.
    const std::string longName(1000000, 'k');
    // The name is cut at 120 characters and its full length given, which keeps the list of known
    // arguments and the value readable.
    EXPECT_EQ(ErrorOf({{S(L"a")}, {{longName, N(1)}}, nullptr}),
              "Probe: unknown argument '" + std::string(120, 'k') +
                  "...' (1000000 characters) (takes label, count, ratio, flag, ids, color, extra), "
                  "got 1");
    EXPECT_EQ(ErrorOf({{S(L"a")}, {}, nullptr}, "Nope"), "Probe: unknown command 'Nope'");
    // The options type has a name of its own, but it cannot be called as a command.
    EXPECT_EQ(ErrorOf({{S(L"a")}, {}, nullptr}, "ProbeOptions"),
              "Probe: unknown command 'ProbeOptions'");
}

TEST(CommandCall, ExceptionsOutOfRunImplBecomeErrorsWithTheirMessage) {
    // The probe throws on counts 13 and 14, with a different kind of exception for each; both
    // reach the caller as a CommandError with the command's name in front.
    EXPECT_EQ(ErrorOf({{S(L"a"), N(13)}, {}, nullptr}), "Probe: unlucky count");
    // The ZEPError is deleted by the framework; the sanitizer run checks for the leak.
    EXPECT_EQ(ErrorOf({{S(L"a"), N(14)}, {}, nullptr}), "Probe: zep says no");
}

TEST(CommandCall, OptionsFieldsAreCheckedAsArguments) {
    const auto module = Probes::MakeProbeModule();
    auto options = dorv::framework::CreateOptions(*module, "Probe");
    // Setting a field checks it at once, before any command is called, so the error comes from
    // SetOptionField.
    auto error = [&](const std::string& name, const WeakValue& value) {
        try {
            dorv::framework::SetOptionField(*options, name, value);
        } catch (const CommandError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error("count", N(2.5)), "Probe: argument 'count' expects an int, got 2.5");
    EXPECT_EQ(error("label", S(std::wstring(L"x\0", 2))),
              "Probe: argument 'label' expects a string without NUL characters, got \"x\\0\"");
    // An unknown field is reported under the options type's name, a bad value under the command's.
    EXPECT_EQ(error("nope", N(1)),
              "ProbeOptions: unknown option 'nope' (takes label, count, ratio, flag, ids, "
              "color, extra), got 1");
    // No count was ever accepted, so the field still has the 3 it started with.
    EXPECT_EQ(options->GetOption("count"), N(3)); // unchanged by the refusals
    EXPECT_THROW(dorv::framework::CreateOptions(*module, "Nope"), CommandError);
}

} // namespace
