/*
 * Runs the ShowNote command against a session whose current view holds an object called
 * "TextNote", and checks what that object receives. The command finds the holder through the view,
 * builds a TextItem3D from its arguments and the shared NoteStyle() record, hands it over and then
 * sets the holder's visibility. Many tests use a holder that just records; later ones put in the
 * host's TextNoteHolder and follow the note into the scene database. Where a link in the chain
 * from session to holder is absent, the run returns false.
 */
#include "tests/support/CommandFixture.h"
#include "tests/support/FakeView.h"
#include "tests/support/Utf16.h"

#include "host/core/TextItem3D.h"
#include "notes/NoteStyle.h"
#include "notes/ShowNote.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/HostView3D.h"

#include <gmock/gmock.h>

#include <variant>

namespace {

using Dorv::Demo::NoteStyle;
using Dorv::Demo::NoteStyleRecord;
using DorvCore::RGBAColor;
using DorvCore::TextItem3D;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

void Register(VELCommandsNamespace::VELStrongModule& module) {
    module.Register(*Dorv::Demo::MakeShowNote(), &Dorv::Demo::MakeShowNote);
    module.Register(*Dorv::Demo::MakeShowNoteOptions(), &Dorv::Demo::MakeShowNoteOptions);
}

// A note holder that keeps the items and records what is asked of it.
class RecordingHolder final : public DorvCore::AViewObject,
                              public DorvCore::ICustomPropertyProvider {
public:
    RecordingHolder() { m_name = "TextNote"; }
    void SetVisible(bool const& on) override {
        // Logged before the base class acts, which then updates what IsShown reports.
        events.push_back(on ? "SetVisible(true)" : "SetVisible(false)");
        AViewObject::SetVisible(on);
    }
    bool DoRender() override { return true; }
    void DoClear() override { events.push_back("Clear"); }
    void DoDisplay() override {}
    void AddCustomItem(TextItem3D* item) override {
        events.push_back("AddCustomItem");
        // The raw pointer becomes owned here, so items stay readable after the command that made
        // them is gone and are freed with the holder.
        items.emplace_back(item);
    }
    std::vector<std::unique_ptr<TextItem3D>> items;
    std::vector<std::string> events;
};

// A "TextNote" object that takes no items.
class PlainObject final : public DorvCore::AViewObject {
public:
    bool DoRender() override { return true; }
    void DoClear() override {}
    void DoDisplay() override {}
};

class ShowNoteTest : public dorv::test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        NoteStyle() = NoteStyleRecord();
        MakeModule(&Register);
        view = std::make_unique<dorv::test::FakeView>();
        holder = new RecordingHolder();
        view->objects.AddViewObject("TextNote", holder);
        session->SetCurrentView(view.get());
    }
    void TearDown() override {
        // The view is a member and goes away after TearDown, so the session must let go of it
        // first.
        session->SetCurrentView(nullptr);
        // Other tests in the process share the record, so changed colours or directions must not
        // stay behind.
        NoteStyle() = NoteStyleRecord();
        CommandTest::TearDown();
    }

    // Arguments go by position: name, on, text, the three position coordinates, the pointer line
    // switch and its three coordinates. Those after the second may be left out.
    WeakValue Show(std::vector<WeakValue> positional) {
        dorv::framework::CallArguments arguments;
        arguments.positional = std::move(positional);
        return Call("ShowNote", arguments);
    }

    std::unique_ptr<dorv::test::FakeView> view;
    RecordingHolder* holder = nullptr;
};

TEST_F(ShowNoteTest, HandsTheHolderAnItemWithEveryFieldAndTheCurrentStyle) {
    NoteStyleRecord& style = NoteStyle();
    // Each style value differs from its initial one, so a field the command failed to copy would
    // show up below.
    style.font = L"serif";
    style.textColor = RGBAColor(255, 0, 0, 255);
    style.frameColor = RGBAColor(0, 0, 255, 128);
    style.framed = true;
    style.textDirection = 7;
    style.upDirection = -1;

    ASSERT_EQ(Show({S(L"n1"), B(true), S(L"Hello"), N(0.1), N(-2.5), N(1e10), B(true), N(4),
                    N(5.000000001), N(6)}),
              B(true));
    ASSERT_EQ(holder->items.size(), 1u);
    const TextItem3D& item = *holder->items[0];
    EXPECT_EQ(item.name, L"n1");
    EXPECT_TRUE(item.shown);
    EXPECT_EQ(item.text, L"Hello");
    // Compared exactly: the coordinates are doubles narrowed to float, so 0.1 becomes 0.1f and
    // 5.000000001 below becomes 5.0f.
    EXPECT_EQ(item.x, 0.1f);
    EXPECT_EQ(item.y, -2.5f);
    EXPECT_EQ(item.z, 1e10f);
    EXPECT_TRUE(item.pointerLine);
    EXPECT_EQ(item.pointX, 4.0f);
    EXPECT_EQ(item.pointY, 5.0f);
    EXPECT_EQ(item.pointZ, 6.0f);
    EXPECT_EQ(item.font, L"serif");
    EXPECT_EQ(item.textColor, RGBAColor(255, 0, 0, 255));
    EXPECT_EQ(item.frameColor, RGBAColor(0, 0, 255, 128));
    EXPECT_TRUE(item.framed);
    EXPECT_EQ(static_cast<int>(item.textDirection), 7);
    EXPECT_EQ(static_cast<int>(item.upDirection), -1);
    EXPECT_THAT(holder->events, ElementsAre("AddCustomItem", "SetVisible(true)"));
}

// The same command object run again reports the new run: no holder any more is false.
TEST_F(ShowNoteTest, ARunThatFailsAfterASuccessReportsFalse) {
    Dorv::Demo::ShowNote command;
    command.SetObjectName(L"n");
    command.SetOn(true);
    command.SetText(L"t");
    command.RunImpl();
    ASSERT_TRUE(command.GetSuccess());
    session->SetCurrentView(nullptr);
    command.RunImpl();
    EXPECT_FALSE(command.GetSuccess());
}

TEST_F(ShowNoteTest, LeftOutArgumentsGiveZeroCoordinatesAndNoPointerLine) {
    ASSERT_EQ(Show({S(L"n"), B(true)}), B(true));
    ASSERT_EQ(holder->items.size(), 1u);
    const TextItem3D& item = *holder->items[0];
    EXPECT_EQ(item.text, L"");
    for (float v : {item.x, item.y, item.z, item.pointX, item.pointY, item.pointZ})
        EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(item.pointerLine);
    // The style before any change: empty font, opaque black, no frame, directions 1 and 2.
    EXPECT_EQ(item.font, L"");
    EXPECT_EQ(item.textColor, RGBAColor(0, 0, 0, 255));
    EXPECT_EQ(item.frameColor, RGBAColor(0, 0, 0, 255));
    EXPECT_FALSE(item.framed);
    EXPECT_EQ(item.textDirection, DorvCore::TextPlusX);
    EXPECT_EQ(item.upDirection, DorvCore::TextPlusY);
}

TEST_F(ShowNoteTest, TheStyleIsCopiedWhenTheNoteIsBuilt) {
    ASSERT_EQ(Show({S(L"before"), B(true)}), B(true));
    // Changed after the first note was handed over, so items[0] must stay black. The second
    // change, to green, does the same for the red of items[1].
    NoteStyle().textColor = RGBAColor(255, 0, 0, 255);
    ASSERT_EQ(Show({S(L"after"), B(true)}), B(true));
    NoteStyle().textColor = RGBAColor(0, 255, 0, 255);
    ASSERT_EQ(holder->items.size(), 2u);
    EXPECT_EQ(holder->items[0]->textColor, RGBAColor(0, 0, 0, 255));
    EXPECT_EQ(holder->items[1]->textColor, RGBAColor(255, 0, 0, 255));
}

TEST_F(ShowNoteTest, OffStillHandsTheItemOverThenHidesAndClears) {
    ASSERT_EQ(Show({S(L"n"), B(false), S(L"gone")}), B(true));
    ASSERT_EQ(holder->items.size(), 1u);
    EXPECT_FALSE(holder->items[0]->shown);
    EXPECT_THAT(holder->events, ElementsAre("AddCustomItem", "SetVisible(false)", "Clear"));
    EXPECT_FALSE(holder->IsShown());
}

TEST_F(ShowNoteTest, TwoRunsWithOneNameHandOverTwoItems) {
    ASSERT_EQ(Show({S(L"same"), B(true), S(L"one")}), B(true));
    ASSERT_EQ(Show({S(L"same"), B(true), S(L"two")}), B(true));
    // The recording holder compares no names, so two items show that the command itself does not
    // merge notes of one name. TextNoteHolder, in a later test, ends up with one.
    ASSERT_EQ(holder->items.size(), 2u);
    EXPECT_EQ(holder->items[0]->text, L"one");
    EXPECT_EQ(holder->items[1]->text, L"two");
}

TEST_F(ShowNoteTest, EachMissingStepEndsTheRunQuietlyWithFalse) {
    dorv::test::PlainView plain;
    dorv::test::ObjectView noContainer;
    noContainer.noContainer = true;
    dorv::test::ObjectView noHolder;
    dorv::test::ObjectView wrongHolder;
    wrongHolder.objects.AddViewObject("TextNote", new PlainObject());
    // Each row breaks the chain one step further along: session, current view, its object list,
    // the container, the named object, and last the interface that takes items. closeSession marks
    // the row in which there is no session to run in.
    struct Case {
        const char* what;
        DorvCore::IView3D* view;
        bool closeSession;
    } cases[] = {
        {"no session", view.get(), true},
        {"no view", nullptr, false},
        {"no view objects", &plain, false},
        {"no container", &noContainer, false},
        {"no TextNote object", &noHolder, false},
        {"a TextNote object that takes no items", &wrongHolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSessionWith(c.view, c.closeSession);
        EXPECT_EQ(Show({S(L"n"), B(true)}), B(false));
        // Without a session there is no output to read, so the check for silence applies to the
        // other rows.
        if (!c.closeSession) {
            EXPECT_TRUE(session->Output().Messages().empty());
        }
    }
    // The first row passes the fixture's own view, so this also shows that with no session its
    // holder is not reached.
    EXPECT_TRUE(holder->items.empty());
    EXPECT_TRUE(holder->events.empty());
    const DorvCore::AViewObject* wrong = wrongHolder.objects.FindViewObject("TextNote");
    ASSERT_NE(wrong, nullptr);
    EXPECT_TRUE(wrong->IsShown());
    // TearDown calls through session, so the member must point to an open session when the body
    // ends.
    session = &DorvCore::HostApplication::Instance().OpenSession();
}

TEST_F(ShowNoteTest, AViewWithViewObjectsButNoHoopsViewReceivesTheNote) {
    dorv::test::ObjectView objects;
    auto* other = new RecordingHolder();
    objects.objects.AddViewObject("TextNote", other);
    session->SetCurrentView(&objects);
    ASSERT_EQ(Show({S(L"n"), B(true), S(L"hi")}), B(true));
    ASSERT_EQ(other->items.size(), 1u);
    EXPECT_EQ(other->items[0]->text, L"hi");
}

TEST_F(ShowNoteTest, ACoordinateBeyondSinglePrecisionIsRefused) {
    try {
        // 1e300 fits a double but lies far beyond the largest float, about 3.4e38. The error must
        // name the argument, and no item may arrive.
        Show({S(L"n"), B(true), S(L""), N(1e300)});
        ADD_FAILURE() << "no error";
    } catch (const dorv::framework::CommandError& error) {
        EXPECT_THAT(error.what(), HasSubstr("positionX"));
    }
    EXPECT_TRUE(holder->items.empty());
}

// A name and a text outside the Basic Multilingual Plane reach the scene as UTF-8 and UTF-16,
// the same on every build.
TEST_F(ShowNoteTest, TextOutsideTheBasicPlaneReachesTheScene) {
    using dorv::test::Units;
    // Added under the name already in use, so the command finds this holder and not the recording
    // one.
    auto* real = new dorv::textnote::TextNoteHolder(*view);
    view->objects.AddViewObject("TextNote", real);
    real->Render();
    ASSERT_EQ(Show({S(Units(u"n\U0001F600")), B(true), S(Units(u"a \U0001F600 b\U00010348"))}),
              B(true));
    const auto* note = db().FindSegment(real->SegmentKey());
    ASSERT_NE(note, nullptr);
    // F0 9F 98 80 is U+1F600 in UTF-8: the segment name is made of bytes, while the text item
    // below keeps UTF-16 units.
    const auto* segment = note->FindChild("n\xF0\x9F\x98\x80");
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->items.size(), 1u);
    EXPECT_EQ(std::get<dorv::scenedb::Text>(segment->items.front().geometry).text,
              u"a \U0001F600 b\U00010348");
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// With the host's holder in a HOOPS view, the note reaches the scene and every segment opened
// is closed again.
TEST_F(ShowNoteTest, TheHostsHolderDrawsTheNote) {
    auto* real = new dorv::textnote::TextNoteHolder(*view);
    view->objects.AddViewObject("TextNote", real);
    real->Render();
    NoteStyle().framed = true;
    ASSERT_EQ(
        Show({S(L"label"), B(true), S(L"Box"), N(0), N(0), N(0), B(true), N(0.5), N(-0.5), N(0)}),
        B(true));
    EXPECT_TRUE(OpenStack().empty());
    const auto* note = db().FindSegment(real->SegmentKey());
    ASSERT_NE(note, nullptr);
    const auto* segment = note->FindChild("label");
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->items.size(), 1u);
    EXPECT_EQ(std::get<dorv::scenedb::Text>(segment->items.front().geometry).text, u"Box");
    // The frame comes from the style's framed flag, the pointer line from the seventh argument.
    EXPECT_NE(segment->FindChild("frame"), nullptr);
    EXPECT_NE(segment->FindChild("pointer line"), nullptr);

    // Off removes the holder's segment from the scene, but the note stays in its list. It is still
    // one note, since the second run had the same name, and it is now marked as hidden.
    ASSERT_EQ(Show({S(L"label"), B(false)}), B(true));
    EXPECT_TRUE(OpenStack().empty());
    EXPECT_EQ(db().FindSegment(real->SegmentKey()), nullptr);
    ASSERT_EQ(real->Notes().size(), 1u);
    EXPECT_FALSE(real->Notes()[0]->shown);
}

} // namespace

namespace {

// The host's own view holds the note holder from its construction on.
TEST_F(ShowNoteTest, TheHostViewHoldsATextNoteHolder) {
    dorv::view::HostView3D hostView(dorv::view::ViewOptions{320, 240, false});
    session->SetCurrentView(&hostView);
    ASSERT_NE(dynamic_cast<dorv::textnote::TextNoteHolder*>(
                  hostView.GetViewObjects()->FindViewObject("TextNote")),
              nullptr);
    ASSERT_EQ(Show({S(L"label"), B(true), S(L"Hi"), N(0), N(1), N(0)}), B(true));
    hostView.Update();
    const auto* picture = db().FindSegment(hostView.GetPictureKey());
    ASSERT_NE(picture, nullptr);
    const auto* objects = picture->FindChild("ViewObjects");
    ASSERT_NE(objects, nullptr);
    const auto* holderSegment = objects->FindChild("TextNote");
    ASSERT_NE(holderSegment, nullptr);
    EXPECT_NE(holderSegment->FindChild("label"), nullptr);
    // hostView is destroyed at the end of this body, before TearDown runs, so the session has to
    // drop it here.
    session->SetCurrentView(nullptr);
}

} // namespace
