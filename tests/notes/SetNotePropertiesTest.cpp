/*
 * Runs the SetNoteProperties command by name through a module and checks what it leaves in the
 * note style. NoteStyle() hands out one shared record that the command writes and the tests read
 * back, so SetUp puts it to its initial values before each test. Arguments travel as WeakValue
 * objects, by position, by name or in an options object, and the outcome is a Boolean or a
 * CommandError. Colour unpacking and the declared properties are tested directly, without such a
 * call.
 */
#include <gtest/gtest.h>

#include "host/framework/VELStrongModule.h"
#include "notes/NoteStyle.h"
#include "notes/SetNoteProperties.h"
#include "platform/framework/CommandCall.h"

namespace {

using namespace Dorv::Demo;
using dorv::framework::CallArguments;
using dorv::framework::CallCommand;
using DorvCore::RGBAColor;
using VELCommandsNamespace::Nullable;
using VELCommandsNamespace::PropertyBase;
using VELCommandsNamespace::VELStrongModule;
using VELCommandsNamespace::WeakValue;

// Numbers go in as doubles, for int arguments too, so the calls also exercise the conversion to
// int.
WeakValue N(double v) {
    return WeakValue::FromNumber(v);
}
WeakValue S(const std::wstring& s) {
    return WeakValue::FromString(s);
}
WeakValue B(bool b) {
    return WeakValue::FromBool(b);
}

// The options object is registered beside the command because the last test creates one through
// the module by the command's name.
void RegisterNotes(VELStrongModule& module) {
    module.Register(*MakeSetNoteProperties(), &MakeSetNoteProperties);
    module.Register(*MakeSetNotePropertiesOptions(), &MakeSetNotePropertiesOptions);
}

class SetNotePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record outlives a test, and nothing here puts it back afterwards, so the reset has
        // to come first.
        NoteStyle() = NoteStyleRecord();
        m_module =
            std::make_shared<VELStrongModule>("Notes", L"notes", "Notes", &RegisterNotes, nullptr);
        m_module->Initialize();
    }
    WeakValue Call(CallArguments arguments) {
        return CallCommand(*m_module, "SetNoteProperties", arguments);
    }
    std::shared_ptr<VELStrongModule> m_module;
};

TEST_F(SetNotePropertiesTest, DeclaresItsPropertiesInOrderWithTheirTexts) {
    SetNoteProperties command;
    EXPECT_EQ(command.GetName(), "SetNoteProperties");
    EXPECT_EQ(command.GetDescription(), L"Set text properties for ShowNote command.");
    struct Expected {
        const char* name;
        const wchar_t* description;
        PropertyBase::ArgRequirement requirement;
    } expected[] = {
        {"font", L"Font for the note", PropertyBase::Required},
        {"textColor", L"RGBAColor of the text of Null.", PropertyBase::Optional},
        {"hasFrame", L"Draw a frame around the text", PropertyBase::Optional},
        {"textDir", L"Direction of text string", PropertyBase::Optional},
        {"textUp", L"Up direction of string characters", PropertyBase::Optional},
        {"frameColor", L"RGBAColor of the text frame of Null.", PropertyBase::Optional},
    };
    const auto& reflection = command.GetReflectionInfo();
    const auto& all = reflection.GetProperties().GetAll();
    // Stops the test on another count, since the loop below indexes the six expected entries by
    // the same i.
    ASSERT_EQ(all.size(), 6u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto impl = PropertyBase::GetImplsPtr(all[i]);
        EXPECT_EQ(impl->GetName(), expected[i].name);
        EXPECT_EQ(impl->GetDescription(), expected[i].description);
        EXPECT_EQ(impl->GetRequirement(), expected[i].requirement);
        EXPECT_EQ(impl->GetDirection(), PropertyBase::In);
        EXPECT_EQ(reflection.GetPosition(expected[i].name), static_cast<int>(i));
    }
    EXPECT_EQ(reflection.GetReturnValue()->GetDescription(), L"Boolean true/false");
    EXPECT_EQ(*command.GetWeakReturnValue(), B(false));
}

TEST_F(SetNotePropertiesTest, UnpacksColoursWithoutSignExtension) {
    // Packed as alpha, red, green, blue from the top byte down: 0x80FF0000 gives alpha 0x80 = 128
    // and red 255. As an int that value is negative, and widening its top byte with the sign would
    // give -128 in place of 128.
    struct Case {
        std::uint32_t packed;
        RGBAColor expected;
    } cases[] = {
        {0x80FF0000u, {255, 0, 0, 128}},     {0xFF00FF00u, {0, 255, 0, 255}},
        {0xFFFFFFFFu, {255, 255, 255, 255}}, {0x7F010203u, {1, 2, 3, 127}},
        {0x00000000u, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RGBAColor color{9, 9, 9, 9};
        EXPECT_TRUE(UnpackColor(Nullable<int>(static_cast<int>(c.packed)), color));
        EXPECT_EQ(color, c.expected) << std::hex << c.packed;
    }
    // Null reports false and leaves the target as it was, which lets a caller keep its old colour.
    RGBAColor untouched{9, 9, 9, 9};
    EXPECT_FALSE(UnpackColor(Nullable<int>(), untouched));
    EXPECT_EQ(untouched, RGBAColor(9, 9, 9, 9));
}

TEST_F(SetNotePropertiesTest, StartsFromTheInitialStyle) {
    const NoteStyleRecord& style = NoteStyle();
    EXPECT_EQ(style.font, L"");
    EXPECT_EQ(style.textColor, RGBAColor(0, 0, 0, 255));
    EXPECT_EQ(style.frameColor, RGBAColor(0, 0, 0, 255));
    EXPECT_FALSE(style.framed);
    EXPECT_EQ(style.textDirection, 1);
    EXPECT_EQ(style.upDirection, 2);
}

TEST_F(SetNotePropertiesTest, ARunSetsWhatIsGivenAndKeepsWhatIsLeftOut) {
    // 4294901760 is 0xFFFF0000, opaque red, and exceeds the largest 32-bit int; 0x800000FF is blue
    // with alpha 128. Both colours are accepted as numbers up to 0xFFFFFFFF.
    EXPECT_EQ(Call({{S(L"DejaVu Sans"), N(4294901760.0), B(true), N(7), N(-1), N(0x800000FF)},
                    {},
                    nullptr}),
              B(true));
    NoteStyleRecord& style = NoteStyle();
    EXPECT_EQ(style.font, L"DejaVu Sans");
    EXPECT_EQ(style.textColor, RGBAColor(255, 0, 0, 255));
    EXPECT_EQ(style.frameColor, RGBAColor(0, 0, 255, 128));
    EXPECT_TRUE(style.framed);
    EXPECT_EQ(style.textDirection, 7);
    EXPECT_EQ(style.upDirection, -1);

    // Only the font: the frame flag, directions and colours stay.
    EXPECT_EQ(Call({{S(L"Mono")}, {}, nullptr}), B(true));
    EXPECT_EQ(style.font, L"Mono");
    EXPECT_TRUE(style.framed);
    EXPECT_EQ(style.textDirection, 7);
    EXPECT_EQ(style.upDirection, -1);
    EXPECT_EQ(style.textColor, RGBAColor(255, 0, 0, 255));
    EXPECT_EQ(style.frameColor, RGBAColor(0, 0, 255, 128));

    // Named arguments, null colours, an empty font.
    EXPECT_EQ(Call({{S(L"")}, {{"hasFrame", B(false)}, {"textColor", WeakValue::Null()}}, nullptr}),
              B(true));
    // An empty font counts as given and replaces "Mono"; the null colour counts as left out and
    // keeps the red of the first run.
    EXPECT_EQ(style.font, L"");
    EXPECT_FALSE(style.framed);
    EXPECT_EQ(style.textColor, RGBAColor(255, 0, 0, 255));
}

TEST_F(SetNotePropertiesTest, BadValuesChangeNothing) {
    // The first two cases pass a valid font "x" ahead of the bad value. A command that stored
    // arguments one by one while checking them would leave "x" here.
    NoteStyle().font = L"kept";
    const std::pair<CallArguments, std::string> cases[] = {
        {{{S(L"x"), N(1), B(true), N(2.5)}, {}, nullptr},
         "SetNoteProperties: argument 'textDir' expects an int, got 2.5"},
        {{{S(L"x"), S(L"red")}, {}, nullptr},
         "SetNoteProperties: argument 'textColor' expects an int, a number up to 0xFFFFFFFF or "
         "null, got \"red\""},
        {{{}, {{"hasFrame", B(true)}}, nullptr},
         "SetNoteProperties: missing required argument 'font': expects a string, got nothing"},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            Call(arguments);
            ADD_FAILURE() << "no error for " << message;
        } catch (const dorv::framework::CommandError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    EXPECT_EQ(NoteStyle().font, L"kept");
}

TEST_F(SetNotePropertiesTest, OptionsObjectSetsOnlyItsFields) {
    // Set beforehand to a value other than the initial one, so that an options object writing its
    // unset fields would turn it back to false.
    NoteStyle().framed = true;
    auto options = dorv::framework::CreateOptions(*m_module, "SetNoteProperties");
    dorv::framework::SetOptionField(*options, "textDir", N(3));
    EXPECT_EQ(options->GetOption("textDir"), N(3));
    EXPECT_EQ(Call({{S(L"Mono")}, {}, options}), B(true));
    EXPECT_EQ(NoteStyle().textDirection, 3);
    EXPECT_TRUE(NoteStyle().framed);
    EXPECT_EQ(NoteStyle().font, L"Mono");
}

} // namespace
