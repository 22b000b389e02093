/*
 * Runs the ApplyTexture command and checks the HOOPS calls it leaves behind. Apply calls the
 * registered command by name on the fixture's current view; the journal then shows the library
 * calls, view->segments.calls the order in which the segment manager was used, and OpenStack what
 * was left open. Other tests make the view refuse or throw at a chosen step, or run the command
 * object directly to read its result flag.
 */
#include "tests/support/CommandFixture.h"
#include "tests/support/FakeView.h"

#include "textures/ApplyTexture.h"
#include "textures/CreateTexture.h"

#include <gmock/gmock.h>

namespace {

using Dorv::Demo::ApplyTexture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

void Register(VELCommandsNamespace::VELStrongModule& module) {
    module.Register(*Dorv::Demo::MakeApplyTexture(), &Dorv::Demo::MakeApplyTexture);
    module.Register(*Dorv::Demo::MakeApplyTextureOptions(), &Dorv::Demo::MakeApplyTextureOptions);
}

class ApplyTextureTest : public dorv::test::CommandTest {
protected:
    // The journal position is taken last, so that JournalOf(start, ...) leaves out the calls made
    // while setting up.
    void SetUp() override {
        CommandTest::SetUp();
        MakeModule(&Register);
        view = std::make_unique<dorv::test::FakeView>();
        session->SetCurrentView(view.get());
        start = JournalSize();
    }
    // The session was given a bare pointer to the view, which is destroyed later with the fixture,
    // so the pointer is cleared first.
    void TearDown() override {
        session->SetCurrentView(nullptr);
        CommandTest::TearDown();
    }

    // Applies the texture to entity ids 3 and 7. Empty properties are left out of the call
    // altogether, so the command then gets two arguments, not three.
    WeakValue Apply(const std::wstring& name, const std::wstring& properties = L"") {
        dorv::framework::CallArguments arguments;
        arguments.positional = {Ids({3, 7}), S(name)};
        if (!properties.empty())
            arguments.positional.push_back(S(properties));
        return Call("ApplyTexture", arguments);
    }
    // Only a CommandError is caught; another kind of exception passes on and fails the test. "no
    // error" means that the run did not throw, whatever it returned.
    std::string ErrorOf(const std::wstring& name) {
        try {
            Apply(name);
        } catch (const dorv::framework::CommandError& error) {
            return error.what();
        }
        return "no error";
    }

    std::unique_ptr<dorv::test::FakeView> view;
    std::size_t start = 0;
};

TEST_F(ApplyTextureTest, RegistersItsNameDescriptionAndPropertiesInOrder) {
    ApplyTexture command;
    EXPECT_EQ(command.GetName(), "ApplyTexture");
    EXPECT_EQ(command.GetDescription(), L"Apply a texture to an entity (face)");
    const auto& reflection = command.GetReflectionInfo();
    const auto& all = reflection.GetProperties().GetAll();
    ASSERT_EQ(all.size(), 3u);
    const char* names[] = {"renderId", "textureName", "textureProperties"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(VELCommandsNamespace::PropertyBase::GetImplsPtr(all[i])->GetName(), names[i]);
        // Apply passes its arguments by position, so this order is part of how the command is
        // called: ids, then name, then properties.
        EXPECT_EQ(reflection.GetPosition(names[i]), static_cast<int>(i));
    }
}

TEST_F(ApplyTextureTest, SetsTheFixedColourStringWhateverItsProperties) {
    struct Case {
        std::wstring name;
        std::string color;
    } cases[] = {
        {L"wood", "HC_Set_Color(\"faces = (specular=white, diffuse=wood)\")"},
        {L"", "HC_Set_Color(\"faces = (specular=white, diffuse=)\")"},
        {L"Wood Grain", "HC_Set_Color(\"faces = (specular=white, diffuse=Wood Grain)\")"},
    };
    // Three names, each without and with properties, make six runs with one colour call each. Both
    // runs of a name expect the same string, so the properties must not reach it, and an empty
    // name leaves nothing after "diffuse=".
    for (const Case& c : cases)
        for (const std::wstring properties : {L"", L"diffuse = red"}) {
            SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
            const std::size_t from = JournalSize();
            EXPECT_EQ(Apply(c.name, properties), B(true));
            EXPECT_THAT(JournalOf(from, {"HC_Set_Color"}), ElementsAre(c.color));
            EXPECT_TRUE(OpenStack().empty());
        }
}

TEST_F(ApplyTextureTest, TheEntitysFacesTakeTheTextureAsDiffuseColour) {
    ASSERT_EQ(Apply(L"wood"), B(true));
    // The segment is named after the first id, 3, though both ids are handed to the segment
    // manager.
    const auto* face = db().Root().FindChild("view")->FindChild("face 3");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->attributes.color.at("faces").at("diffuse").texture, "wood");
    EXPECT_EQ(view->segments.lastParts, (std::vector<std::uint64_t>{3, 7}));
    EXPECT_EQ(view->segments.lastOrigin, DorvCore::RenderId::OriginModel);
}

TEST_F(ApplyTextureTest, OpensPictureThenEntityAndClosesBothInOrder) {
    ASSERT_EQ(Apply(L"wood"), B(true));
    EXPECT_THAT(view->segments.calls,
                ElementsAre("OpenPicture", "OpenSegment", "CloseAllOpenSegments", "ClosePicture"));
    // "HC_Open" picks up both ways of opening. The colour call must stand between the second open
    // and the first close, as it applies to the segment open at that moment; the two closes are
    // for the face and the picture.
    EXPECT_THAT(JournalOf(start, {"HC_Open", "HC_Close", "HC_Set_Color"}),
                ElementsAre(::testing::StartsWith("HC_Open_Segment_By_Key("),
                            "HC_Open_Segment(\"face 3\")",
                            "HC_Set_Color(\"faces = (specular=white, diffuse=wood)\")",
                            "HC_Close_Segment()", "HC_Close_Segment()"));
    EXPECT_TRUE(OpenStack().empty());
}

TEST_F(ApplyTextureTest, AThrowingOpenSegmentStillClosesEverything) {
    view->segments.throwInOpenSegment = true;
    EXPECT_THAT(ErrorOf(L"wood"), HasSubstr("no such entity"));
    EXPECT_THAT(view->segments.calls,
                ElementsAre("OpenPicture", "OpenSegment", "CloseAllOpenSegments", "ClosePicture"));
    EXPECT_TRUE(JournalOf(start, {"HC_Set_Color"}).empty());
    EXPECT_TRUE(OpenStack().empty());

    // The flag is false after a throwing run, also when an earlier run succeeded.
    ApplyTexture command;
    command.SetTextureName(L"wood");
    view->segments.throwInOpenSegment = false;
    command.RunImpl();
    EXPECT_TRUE(command.GetSuccess());
    view->segments.throwInOpenSegment = true;
    EXPECT_THROW(command.RunImpl(), std::runtime_error);
    EXPECT_FALSE(command.GetSuccess());
    EXPECT_TRUE(OpenStack().empty());
}

// The picture stays open after a refused OpenSegment: a colour set then would colour the whole
// model.
TEST_F(ApplyTextureTest, ARenderIdThatNamesNoFaceChangesNothingAndReturnsFalse) {
    view->segments.refuseOpenSegment = true;
    // A refusal is an ordinary false result, not an error, and the closing calls are still made.
    EXPECT_EQ(Apply(L"wood"), B(false));
    EXPECT_THAT(view->segments.calls,
                ElementsAre("OpenPicture", "OpenSegment", "CloseAllOpenSegments", "ClosePicture"));
    EXPECT_TRUE(JournalOf(start, {"HC_Set_Color"}).empty());
    EXPECT_TRUE(OpenStack().empty());
}

TEST_F(ApplyTextureTest, AThrowingOpenPicturePassesOnWithoutClosing) {
    view->segments.throwInOpenPicture = true;
    EXPECT_THAT(ErrorOf(L"wood"), HasSubstr("picture refused"));
    // The picture did not open, so a ClosePicture here would close a segment that the command had
    // not opened.
    EXPECT_THAT(view->segments.calls, ElementsAre("OpenPicture"));
    EXPECT_TRUE(OpenStack().empty());
}

TEST_F(ApplyTextureTest, WithoutAHoopsViewItFailsBeforeOpeningAnything) {
    dorv::test::PlainView plain;
    dorv::test::ObjectView objects;
    struct Case {
        const char* what;
        DorvCore::IView3D* view;
        bool closeSession;
    } cases[] = {
        {"no session", nullptr, true},
        {"no view", nullptr, false},
        {"a view of another kind", &plain, false},
        {"view objects but no HOOPS view", &objects, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSessionWith(c.view, c.closeSession);
        const std::size_t from = JournalSize();
        EXPECT_EQ(ErrorOf(L"wood"), "ApplyTexture: not a HOOPS view");
        // The journal has not grown, so the view is checked before the first library call.
        EXPECT_EQ(JournalSize(), from);
        EXPECT_TRUE(OpenStack().empty());
    }
    EXPECT_TRUE(view->segments.calls.empty());
    // The first case closed the fixture's session, and TearDown needs a live one to call
    // SetCurrentView on.
    session = &DorvCore::HostApplication::Instance().OpenSession();
}

// A buffer of fixed size would cut the string; the whole name and the closing bracket and quote
// after it have to come through.
TEST_F(ApplyTextureTest, AVeryLongTextureNameMakesTheWholeString) {
    const std::wstring name(100000, L'w');
    ASSERT_EQ(Apply(name), B(true));
    const auto colors = JournalOf(start, {"HC_Set_Color"});
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0], "HC_Set_Color(\"faces = (specular=white, diffuse=" +
                             std::string(100000, 'w') + ")\")");
}

// A command object run again reports the new run's result: a failure after a success is false.
TEST_F(ApplyTextureTest, ARunThatThrowsAfterASuccessReportsFalse) {
    Dorv::Demo::ApplyTexture apply;
    apply.SetRenderId({3, 7});
    apply.SetTextureName(L"wood");
    apply.RunImpl();
    ASSERT_TRUE(apply.GetSuccess());
    view->segments.throwInOpenSegment = true;
    // The flag is still true from the run above, so a run has to clear it, not just set it on
    // success.
    EXPECT_THROW(apply.RunImpl(), std::runtime_error);
    EXPECT_FALSE(apply.GetSuccess());

    Dorv::Demo::CreateTexture create;
    create.SetTextureName(L"wood");
    // A BMP file, which every build reads.
    const std::string file = DORV_EXAMPLES "/pictures/badge.bmp";
    create.SetTextureFile(std::wstring(file.begin(), file.end()));
    create.RunImpl();
    ASSERT_TRUE(create.GetSuccess());
    // The object and texture name stay the same and only the file is now missing, so the flag has
    // to turn false through the failed run itself.
    create.SetTextureFile(L"/no/such/file.bmp");
    EXPECT_ANY_THROW(create.RunImpl());
    EXPECT_FALSE(create.GetSuccess());
    view->segments.throwInOpenSegment = false;
}

} // namespace
