/*
 * Runs the output overlay command against a session with a fake view and checks the text the
 * overlay then shows. A run finds or adds the "Output3D" view object, and the overlay's listener,
 * registered with the session's output, turns printed messages into one text item in its "extra
 * layer" segment. The tests print through the session and read that item back, so they cover the
 * whole path from message to scene. Switching off, clearing the output and destroying the view are
 * checked for what they do to the text and to the registration.
 */
#include "overlays/SetOutput3D.h"
#include "overlays/Output3DCb.h"
#include "overlays/OutputViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"

#include <stdexcept>
#include <string>

using Dorv::Demo::OutputViewObjectHoops;
using Dorv::Demo::SetOutput3D;
using dorv::scenedb::Segment;
using dorv::scenedb::Text;

namespace {

// -1 leaves a setting to its default. Designated initialisers must follow the order of these
// fields.
struct Settings {
    int height = -1;
    int width = -1;
    int posx = -1;
    int posy = -1;
};

class SetOutput3DTest : public dorv::test::SessionTest {
protected:
    // Runs the command, then lets the view drive its objects as it does before drawing.
    bool Run(bool on, Settings s = {}) {
        // A new command for each run, so whatever persists between runs lives in the view object
        // and not in the command.
        SetOutput3D command;
        command.SetOn(on);
        command.SetHeight(s.height);
        command.SetWidth(s.width);
        command.SetPosX(s.posx);
        command.SetPosY(s.posy);
        command.RunImpl();
        // The command's changes are looked at only after the view has updated its objects, as it
        // would before drawing.
        fake->objects.Update();
        return command.GetSuccess();
    }
    OutputViewObjectHoops* Overlay() {
        // Null both when no object has the name and when the object is of another kind.
        return dynamic_cast<OutputViewObjectHoops*>(fake->objects.FindViewObject("Output3D"));
    }
    void Print(const std::wstring& text) { session->PrintMessage(text, DorvCore::MessageInfo); }
    // The marker strings keep a missing layer or a wrong number of items apart from an overlay
    // that is present but empty, which gives u"".
    std::u16string ShownText() {
        Segment* layer = Path("/view/ViewObjects/Output3D/extra layer");
        if (!layer)
            return u"<no layer>";
        const auto texts = ItemsOf<Text>(*layer);
        return texts.size() == 1 ? texts[0]->text : u"<not one text item>";
    }
    bool ShownOnScreen() {
        Segment* layer = Path("/view/ViewObjects/Output3D/extra layer");
        return layer && dorv::scenedb::NetVisible(*layer, "text");
    }
};

TEST_F(SetOutput3DTest, OnAloneShowsSevenLinesInTheUpperLeft) {
    EXPECT_TRUE(Run(true));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(fake->objects.added, 1);
    EXPECT_TRUE(session->Output().HasListener(Overlay()->GetListener()));
    EXPECT_EQ(Overlay()->GetListener()->GetMaxLines(), 7);
    for (int i = 1; i <= 8; ++i)
        Print(L"line " + std::to_wstring(i));
    EXPECT_EQ(ShownText(), u"line 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n");
    const auto window = *SegmentAt("/view/ViewObjects/Output3D/extra layer").attributes.window;
    EXPECT_FLOAT_EQ(window.left, -1);
    EXPECT_FLOAT_EQ(window.right, 0);
    EXPECT_FLOAT_EQ(window.bottom, 0.25f);
    EXPECT_FLOAT_EQ(window.top, 1);
    EXPECT_TRUE(ShownOnScreen());
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(SetOutput3DTest, HeightTwoHundredKeepsTenLines) {
    EXPECT_TRUE(Run(true, {.height = 200}));
    EXPECT_EQ(Overlay()->GetListener()->GetMaxLines(), 10);
}

TEST_F(SetOutput3DTest, SecondRunMovesTheOverlayAndKeepsOneObject) {
    Run(true, {.posx = 10});
    Print(L"kept");
    // left = -1 + 2 * 60 / 100 = 0.2. The default width of 1 would reach 1.2, but the right edge
    // is held at 1, unlike a picture's window, which may run past the edge.
    Run(true, {.posx = 60});
    EXPECT_EQ(fake->objects.added, 1);
    const auto window = *SegmentAt("/view/ViewObjects/Output3D/extra layer").attributes.window;
    EXPECT_NEAR(window.left, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(window.right, 1);
    EXPECT_EQ(ShownText(), u"kept\n");
    EXPECT_EQ(SegmentAt("/view/ViewObjects").Subsegments().size(), 1u);
}

TEST_F(SetOutput3DTest, OffWithoutOverlayChangesNothing) {
    // Off must not create an object just to hide it, so even the parent segment "ViewObjects"
    // stays absent.
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Path("/view/ViewObjects"), nullptr);
}

TEST_F(SetOutput3DTest, OnOffOnReappearsEmptyAndListensAgain) {
    Run(true);
    Print(L"before");
    // Off empties the text and takes the listener out of the output but keeps the object, so
    // GetListener() can still be asked for. What is printed meanwhile is lost to the overlay and
    // does not come back at the next on.
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(ShownText(), u"");
    EXPECT_FALSE(ShownOnScreen());
    EXPECT_FALSE(session->Output().HasListener(Overlay()->GetListener()));
    Print(L"while off");

    EXPECT_TRUE(Run(true));
    EXPECT_TRUE(ShownOnScreen());
    EXPECT_EQ(ShownText(), u"");
    Print(L"after");
    EXPECT_EQ(ShownText(), u"after\n");
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(SetOutput3DTest, ClearingTheOutputWindowEmptiesTheOverlay) {
    Run(true);
    Print(L"one");
    session->Output().Clear();
    EXPECT_EQ(ShownText(), u"");
    Print(L"two");
    EXPECT_EQ(ShownText(), u"two\n");
}

TEST_F(SetOutput3DTest, TheOverlayShowsTheLatestLinesOnceTheWindowsBoundIsPassed) {
    // The output window keeps 5 messages and the overlay 7 lines. After 20 prints the window holds
    // 16 to 20, while the overlay shows 14 to 20, hence i > 13. The overlay therefore cannot
    // refill its text from the window's messages.
    session->Output().SetCapacity(5);
    Run(true);
    std::u16string expected;
    for (int i = 1; i <= 20; ++i) {
        Print(L"line " + std::to_wstring(i));
        if (i > 13)
            for (char c : "line " + std::to_string(i) + "\n")
                expected += static_cast<char16_t>(c);
    }
    EXPECT_EQ(session->Output().Messages().size(), 5u);
    EXPECT_EQ(session->Output().Messages().front().text, L"line 16");
    EXPECT_EQ(ShownText(), expected); // the overlay's seven lines, as without a bound
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(SetOutput3DTest, ListenerOfADestroyedViewIsNeverCalled) {
    Run(true);
    // After RemoveView this pointer serves only as a value to look up; it must not be
    // dereferenced.
    auto* listener = Overlay()->GetListener();
    EXPECT_TRUE(session->Output().HasListener(listener));
    session->RemoveView(fake); // destroys the overlay with its listener
    fake = nullptr;
    EXPECT_FALSE(session->Output().HasListener(listener));
    // Printing and clearing both notify listeners, so either would reach a destroyed one that was
    // still registered.
    Print(L"printed after the view went");
    session->Output().Clear();
    EXPECT_EQ(session->Output().Messages().size(), 0u);
}

// Another kind of object under the overlay's name is refused, on or off, and left as it is.
TEST_F(SetOutput3DTest, AnotherObjectUnderTheNameIsRefusedAndKept) {
    auto* foreign = new dorv::test::ForeignObject();
    fake->objects.AddViewObject("Output3D", foreign);
    for (bool on : {true, false}) {
        SetOutput3D command;
        command.SetOn(on);
        dorv::test::ExpectRefusal(command, "view object 'Output3D' is not an output overlay");
    }
    EXPECT_EQ(fake->objects.FindViewObject("Output3D"), foreign);
    // The one addition counted is the foreign object itself.
    EXPECT_EQ(fake->objects.added, 1);
    EXPECT_EQ(Path("/view/ViewObjects"), nullptr);
}

TEST_F(SetOutput3DTest, RefusedWithoutAHoopsView) {
    class PlainView final : public DorvCore::IView3D {
    public:
        std::string GetViewName() const override { return "plain"; }
    } plain;
    // Two cases with the same refusal: a view of another kind and no view at all. The casts give
    // both list elements one type, without which the loop's list could not be deduced.
    for (DorvCore::IView3D* current :
         {static_cast<DorvCore::IView3D*>(&plain), static_cast<DorvCore::IView3D*>(nullptr)}) {
        session->SetCurrentView(current);
        SetOutput3D command;
        command.SetOn(true);
        dorv::test::ExpectRefusal(command, "not a HOOPS view");
    }
    session->SetCurrentView(fake);
    EXPECT_EQ(Overlay(), nullptr);
}

} // namespace
