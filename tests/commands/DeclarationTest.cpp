/*
 * Checks what a command records when its properties are declared, and which declarations are
 * refused. Bare declares nothing itself, so the first test can make each declaration from outside
 * and count what is left after the refusals. The other tests read a Probe, whose constructor
 * declares one property for each value type plus a result. They look at the order of the
 * properties, at their positions in the argument list and at the separate return value.
 */
#include <gtest/gtest.h>

#include "tests/commands/ProbeCommand.h"

namespace {

using Probes::Probe;
using VELCommandsNamespace::CommandBase;
using VELCommandsNamespace::IntType;
using VELCommandsNamespace::WStringType;

class Bare : public CommandBase {
public:
    // The name given here is the one that the error messages below show in brackets.
    Bare() { RegisterCommandInfo("Bare", L"bare"); }
    void RunImpl() override {}
    std::size_t SizeOfImpl() const override { return sizeof(Bare); }
    void SetNumber(const int& v) { m_number = v; }
    int GetNumber() const { return m_number; }
    void SetText(const std::wstring& v) { m_text = v; }
    std::wstring GetText() const { return m_text; }

private:
    int m_number = 0;
    std::wstring m_text;
};

TEST(Declaration, MisdeclaredKindsAreRefusedAndRegisterNothing) {
    Bare bare;
    using Number = Dorv::Demo::AccessorFamily<&Bare::SetNumber, &Bare::GetNumber>;
    using Text = Dorv::Demo::AccessorFamily<&Bare::SetText, &Bare::GetText>;
    // int is a primitive type, so declaring it through the non-primitive function must throw; the
    // std::wstring case after it is the reverse. The accessors themselves match their types in
    // both, so only the chosen kind can be the reason.
    try {
        DeclareNonPrimitiveProperty<int, IntType>(
            &bare, "number", L"n", CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            CommandBase::Optional, &Number::StaticSetter, &Number::StaticGetter,
            &Number::SetterWrapper, &Number::GetterWrapper);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You have incorrectly defined a property (number) of strong "
                               "command (Bare) as a non-primitive type.");
    }
    try {
        DeclarePrimitiveProperty<std::wstring, WStringType>(
            &bare, "text", L"t", CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            CommandBase::Optional, &Text::StaticSetter, &Text::StaticGetter, &Text::SetterWrapper,
            &Text::GetterWrapper);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You have incorrectly defined a property (text) of strong "
                               "command (Bare) as a primitive type.");
    }
    // Both refusals must come before anything is stored, or a half-declared property would stay
    // behind.
    EXPECT_EQ(bare.GetReflectionInfo().GetProperties().Size(), 0u);

    // The name was refused above but not used up: the same accessors now register through
    // DeclareInput, and only a second declaration counts as a duplicate.
    Dorv::Demo::DeclareInput<&Bare::SetNumber, &Bare::GetNumber>(&bare, "number", L"n",
                                                                 CommandBase::Optional);
    try {
        Dorv::Demo::DeclareInput<&Bare::SetNumber, &Bare::GetNumber>(&bare, "number", L"n",
                                                                     CommandBase::Optional);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The property (number) of strong command (Bare) is declared twice.");
    }
    // "number" is declared by now and "text" is not, so the error has to name the second argument.
    VELCommandsNamespace::ArgumentList arguments;
    arguments.AddArgument("number");
    arguments.AddArgument("text");
    try {
        bare.RegisterArgList(arguments, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The argument list of strong command (Bare) names the undeclared "
                               "property (text).");
    }
    // Neither the duplicate nor the refused argument list may change the one property already
    // there.
    EXPECT_EQ(bare.GetReflectionInfo().GetProperties().Size(), 1u);
}

TEST(Declaration, PropertiesKeepDeclarationOrderAndTheReturnValueStandsApart) {
    Probe probe;
    const auto& reflection = probe.GetReflectionInfo();
    std::vector<std::string> names;
    for (const auto& p : reflection.GetProperties().GetAll())
        names.push_back(VELCommandsNamespace::PropertyBase::GetImplsPtr(p)->GetName());
    // "extra" comes last because Probe declares it last, although it is missing from the argument
    // list.
    EXPECT_EQ(names, (std::vector<std::string>{"label", "count", "ratio", "flag", "ids", "color",
                                               "extra"}));
    const auto ret = reflection.GetReturnValue();
    ASSERT_TRUE(ret);
    EXPECT_EQ(ret->GetName(), "returnValue");
    EXPECT_EQ(ret->GetDirection(), CommandBase::Out);
    EXPECT_EQ(ret->GetRequirement(), CommandBase::Required);
    EXPECT_EQ(ret->GetDescription(), L"Whether it ran");
    // The result is reachable only through GetReturnValue; a search by its name among the
    // properties finds nothing.
    EXPECT_EQ(reflection.GetProperties().Find("returnValue"), nullptr);
    // Positions are those of the argument list, counted from 0. "color" is the sixth argument and
    // gets 5, while "extra" is declared but not listed and gets -1.
    EXPECT_EQ(reflection.GetPosition("extra"), -1);
    EXPECT_EQ(reflection.GetPosition("color"), 5);
    EXPECT_TRUE(reflection.ContainsOptionalProperties());
}

TEST(Declaration, ReturnValueIsFalseUntilARunCompletes) {
    Probe probe;
    EXPECT_EQ(*probe.GetWeakReturnValue(), VELCommandsNamespace::WeakValue::FromBool(false));
    probe.RunImpl();
    EXPECT_EQ(*probe.GetWeakReturnValue(), VELCommandsNamespace::WeakValue::FromBool(true));
    // The run before left the result true. RunImpl resets it before it throws for 13, so a failed
    // run does not show the old success.
    probe.SetCount(13);
    EXPECT_THROW(probe.RunImpl(), std::runtime_error);
    EXPECT_EQ(*probe.GetWeakReturnValue(), VELCommandsNamespace::WeakValue::FromBool(false));
}

} // namespace
