/*
 * Tests how a TextNoteHolder keeps named notes and draws them as segments in the scene database. A
 * test hands notes made by Note to AddCustomItem, lets Render or SetVisible build the drawing, and
 * reads it back through HolderSegment, NoteSegment, LineIn and TextOf. The list of notes and the
 * drawing are checked apart, because the list outlives Clear and the segments do not. Segment keys
 * and the NotesRedrawn counter tell a segment that was reused from one drawn again.
 */
#include "tests/support/FakeView.h"
#include "tests/support/SceneFixture.h"

#include "host/core/TextItem3D.h"
#include "platform/hoops/Database.h"
#include "platform/textnote/NoteLayout.h"
#include "platform/textnote/TextNoteHolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

namespace {

using dorv::scenedb::Polyline;
using dorv::scenedb::Segment;
using dorv::scenedb::Text;
using dorv::textnote::TextNoteHolder;
using DorvCore::RGBAColor;
using DorvCore::TextDirection;
using DorvCore::TextItem3D;

// Makes a note at (0.2, 0.1, 0) whose pointer line aims at (1, 1, 0), with red text and a blue
// frame; the tests compare against these numbers. Directions 1 and 2 are ordinary text, read along
// +x with up along +y. AddCustomItem takes over the bare pointer.
TextItem3D* Note(const std::wstring& name, const std::wstring& text, bool framed = false,
                 bool pointer = false, int textDir = 1, int upDir = 2, bool shown = true) {
    return new TextItem3D(name, shown, text, 0.2f, 0.1f, 0.0f, static_cast<TextDirection>(textDir),
                          static_cast<TextDirection>(upDir), framed, pointer, 1.0f, 1.0f, 0.0f,
                          L"serif", RGBAColor(255, 0, 0, 255), RGBAColor(0, 0, 255, 255));
}

// The view has the library's default camera: from (0, 0, -5) at the origin, +x to the right.
class TextNoteHolderTest : public dorv::test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = std::make_unique<dorv::test::FakeView>();
        holder = std::make_unique<TextNoteHolder>(*view);
    }
    // The holder goes before the base class's teardown, because its destructor still deletes a
    // segment in the database. If a test has already reset it, this does nothing.
    void TearDown() override {
        holder.reset();
        SceneFixture::TearDown();
    }

    // Looked up afresh at each call: Clear drops the segment and a later rebuild makes a new one,
    // so an earlier pointer must not be kept.
    const Segment* HolderSegment() const { return db().FindSegment(holder->SegmentKey()); }
    const Segment* NoteSegment(const std::string& name) const {
        const Segment* segment = HolderSegment();
        return segment ? segment->FindChild(name) : nullptr;
    }
    // Gives the polyline only if it is the segment's single item; a null segment, an empty one, a
    // second item or another kind of geometry gives null. The pointer leads into the segment's own
    // item and lasts no longer than it.
    static const Polyline* LineIn(const Segment* segment) {
        if (!segment || segment->items.size() != 1)
            return nullptr;
        return std::get_if<Polyline>(&segment->items.front().geometry);
    }

    std::unique_ptr<dorv::test::FakeView> view;
    std::unique_ptr<TextNoteHolder> holder;
    std::vector<std::string> printed;
};

// Render is not called, so only the list is checked. The second "a" takes slot 0 instead of going
// to the end, and the null pointer adds nothing.
TEST_F(TextNoteHolderTest, KeepsNotesByNameANewOneReplacingTheOldInPlace) {
    holder->AddCustomItem(Note(L"a", L"first"));
    holder->AddCustomItem(Note(L"b", L"second"));
    holder->AddCustomItem(Note(L"a", L"third"));
    holder->AddCustomItem(nullptr);
    ASSERT_EQ(holder->Notes().size(), 2u);
    EXPECT_EQ(holder->Notes()[0]->name, L"a");
    EXPECT_EQ(holder->Notes()[0]->text, L"third");
    EXPECT_EQ(holder->Notes()[1]->text, L"second");
    EXPECT_EQ(holder->Name(), "TextNote");
}

// The empty name is the default of a note's name: it gets a segment like any other.
TEST_F(TextNoteHolderTest, ANoteWithTheEmptyNameIsDrawnToo) {
    holder->Render();
    holder->AddCustomItem(Note(L"", L"EMPTY"));
    holder->AddCustomItem(Note(L"named", L"other"));
    // The segment of the empty name is found under two double quotes, not under an empty string.
    const Segment* note = NoteSegment("\"\"");
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->items.size(), 1u);
    EXPECT_EQ(std::get<Text>(note->items.front().geometry).text, u"EMPTY");
    EXPECT_NE(NoteSegment("named"), nullptr);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(TextNoteHolderTest, DrawsTextFrameAndPointerLineInTheirColours) {
    holder->Render();
    holder->AddCustomItem(Note(L"n", L"Hello", true, true));
    const Segment* note = NoteSegment("n");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(HolderSegment()->Parent()->Name(), "ViewObjects");
    EXPECT_EQ(HolderSegment()->Parent()->Parent()->GetKey(), view->GetPictureKey());

    // The note's own segment holds just the text; frame and pointer line sit in child segments,
    // where each has its own line colour.
    ASSERT_EQ(note->items.size(), 1u);
    const auto& text = std::get<Text>(note->items.front().geometry);
    EXPECT_EQ(text.text, u"Hello");
    EXPECT_FLOAT_EQ(text.position.x, 0.2f);
    EXPECT_FLOAT_EQ(text.position.y, 0.1f);
    EXPECT_EQ(note->attributes.color.at("text").at("diffuse").rgb.r, 1.0f);
    EXPECT_EQ(note->attributes.textFont.at("name"), "serif");
    // The first character follows the reading direction and the second the up direction: "<v" puts
    // the text to the right of its point and above it.
    EXPECT_EQ(note->attributes.textAlignment, "<v");

    const Segment* frameSegment = note->FindChild("frame");
    const Polyline* frame = LineIn(frameSegment);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frameSegment->attributes.color.at("lines").at("diffuse").rgb.b, 1.0f);
    // Four corners and the first one again, which closes the outline. Points 0 and 2 are opposite
    // corners, lower left and upper right.
    ASSERT_EQ(frame->points.size(), 5u);
    EXPECT_FLOAT_EQ(frame->points[0].x, frame->points[4].x);
    EXPECT_FLOAT_EQ(frame->points[0].y, frame->points[4].y);
    // Around the text: its lower-left corner is below and left of the point, the upper-right
    // corner above and right.
    EXPECT_LT(frame->points[0].x, 0.2f);
    EXPECT_LT(frame->points[0].y, 0.1f);
    EXPECT_GT(frame->points[2].x, 0.2f);
    EXPECT_GT(frame->points[2].y, 0.1f);
    for (const auto& p : frame->points)
        EXPECT_NEAR(p.z, 0.0f, 1e-4);

    const Segment* pointerSegment = note->FindChild("pointer line");
    const Polyline* pointer = LineIn(pointerSegment);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointerSegment->attributes.color.at("lines").at("diffuse").rgb.r, 1.0f);
    ASSERT_EQ(pointer->points.size(), 2u);
    // From the frame's lower-left corner.
    EXPECT_NEAR(pointer->points[0].x, frame->points[0].x, 1e-4);
    EXPECT_NEAR(pointer->points[0].y, frame->points[0].y, 1e-4);
    // The far end is the point given to Note, so it is compared exactly; the near end is computed
    // and gets a tolerance.
    EXPECT_EQ(pointer->points[1].x, 1.0f);
    EXPECT_EQ(pointer->points[1].y, 1.0f);
    EXPECT_TRUE(printed.empty());
}

TEST_F(TextNoteHolderTest, WithoutFrameOrPointerLineOnlyTheTextIsDrawn) {
    holder->Render();
    holder->AddCustomItem(Note(L"n", L"plain"));
    const Segment* note = NoteSegment("n");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->FindChild("frame"), nullptr);
    EXPECT_EQ(note->FindChild("pointer line"), nullptr);
}

// The directions are plain integers here so that unlisted values can be tried too. 1 and 4 run
// along +x and -x, 2 and 5 along +y and -y; a pair that makes no sensible layout falls back to
// "<v".
TEST_F(TextNoteHolderTest, DirectionsChooseTheSideTheTextLiesOn) {
    struct Case {
        int text, up;
        const char* alignment;
    } cases[] = {
        {1, 2, "<v"},                // ordinary text
        {4, 2, ">v"},                // read along -x: the text ends at its point
        {1, 5, "<^"},                // up along -y: the text hangs below its point
        {4, 5, ">^"},  {7, 2, "<v"}, // an unlisted value falls back to ordinary text
        {1, 4, "<v"},                // both along x: ordinary text
        {2, 2, "<v"},                // the same direction twice: ordinary text
        {-1, 0, "<v"},               // unlisted values
    };
    holder->Render();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.text) + ", " + std::to_string(c.up));
        // The name stays the same, so each round after the first replaces a note already drawn,
        // and nothing of the previous layout may linger.
        holder->AddCustomItem(Note(L"n", L"Text", true, true, c.text, c.up));
        const Segment* note = NoteSegment("n");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->attributes.textAlignment, c.alignment);
        // The frame lies on the side of the point the directions give; the pointer line starts
        // at its lower-left corner.
        const Polyline* frame = LineIn(note->FindChild("frame"));
        const Polyline* pointer = LineIn(note->FindChild("pointer line"));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(pointer, nullptr);
        // The average of two opposite corners is the frame's middle. For {4, 5} the alignment is
        // ">^", so both comparisons must be true: left of 0.2 and below 0.1. For {4, 2} it is
        // ">v", so only the first may be true.
        const float middleX = (frame->points[0].x + frame->points[2].x) / 2;
        const float middleY = (frame->points[0].y + frame->points[2].y) / 2;
        EXPECT_EQ(middleX < 0.2f, c.alignment[0] == '>');
        EXPECT_EQ(middleY < 0.1f, c.alignment[1] == '^');
        EXPECT_NEAR(pointer->points[0].x, frame->points[0].x, 1e-4);
        EXPECT_NEAR(pointer->points[0].y, frame->points[0].y, 1e-4);
    }
}

// There are two ways of hiding: a note made with shown false gets no segment, while
// SetVisible(false) keeps the segments and switches text and lines off at the holder's segment.
TEST_F(TextNoteHolderTest, HidingHidesEveryNoteAndNotesShownFalseAreNotDrawn) {
    holder->Render();
    holder->AddCustomItem(Note(L"shown", L"a"));
    holder->AddCustomItem(Note(L"hidden", L"b", false, false, 1, 2, false));
    EXPECT_NE(NoteSegment("shown"), nullptr);
    EXPECT_EQ(NoteSegment("hidden"), nullptr);

    holder->SetVisible(false);
    EXPECT_FALSE(holder->IsShown());
    EXPECT_EQ(HolderSegment()->attributes.visibility.at("text"), "off");
    EXPECT_EQ(HolderSegment()->attributes.visibility.at("lines"), "off");
    holder->SetVisible(true);
    EXPECT_EQ(HolderSegment()->attributes.visibility.at("text"), "on");
}

TEST_F(TextNoteHolderTest, ClearingRemovesTheDrawingAndKeepsTheNotes) {
    holder->Render();
    holder->AddCustomItem(Note(L"n", L"a", true));
    // Taken before Clear, after which SegmentKey() is 0 and could no longer tell which segment has
    // to be gone.
    const auto key = holder->SegmentKey();
    holder->SetVisible(false);
    holder->Clear();
    EXPECT_FALSE(holder->IsBuilt());
    EXPECT_FALSE(db().IsValid(key));
    EXPECT_EQ(holder->Notes().size(), 1u);

    // Added while cleared: kept, drawn once the holder is shown again.
    holder->AddCustomItem(Note(L"m", L"b"));
    EXPECT_EQ(holder->SegmentKey(), 0);
    // SetVisible(true) rebuilds without a call to Render, and draws both the note from before
    // Clear and the one added since.
    holder->SetVisible(true);
    EXPECT_TRUE(holder->IsBuilt());
    EXPECT_NE(NoteSegment("n"), nullptr);
    EXPECT_NE(NoteSegment("m"), nullptr);
}

TEST_F(TextNoteHolderTest, TheHolderDeletesItsSegmentWhenDestroyed) {
    holder->Render();
    holder->AddCustomItem(Note(L"n", L"a"));
    const auto key = holder->SegmentKey();
    ASSERT_TRUE(db().IsValid(key));
    holder.reset();
    EXPECT_FALSE(db().IsValid(key));
}

TEST_F(TextNoteHolderTest, WithoutAPictureNothingIsDrawnAndNothingFails) {
    // The picture is deleted after the holder was made, so the holder is left with a view whose
    // key no longer names a segment. The note must still be kept in the list.
    HC_Delete_By_Key(view->GetPictureKey());
    holder->Render();
    EXPECT_FALSE(holder->IsBuilt());
    holder->AddCustomItem(Note(L"n", L"a", true, true));
    holder->SetVisible(true);
    holder->Clear();
    EXPECT_EQ(holder->Notes().size(), 1u);
    EXPECT_TRUE(printed.empty());
}

// A slash separates segment names in a HOOPS path, so it must be taken literally here for the note
// to end up as one child segment.
TEST_F(TextNoteHolderTest, OddNamesAndFontsAreDrawnWithoutErrors) {
    holder->Render();
    auto* note = Note(L"a/b 'c'", L"line one\nline two", true, true);
    note->font = L"my \"font\", size = 99";
    holder->AddCustomItem(note);
    const Segment* segment = NoteSegment("a/b 'c'");
    ASSERT_NE(segment, nullptr);
    // The quotes are dropped and the rest stays one font name. If the comma ended the name, "size
    // = 99" would act as an option and the size below would not be 14 px.
    EXPECT_EQ(segment->attributes.textFont.at("name"), "my font, size = 99");
    EXPECT_EQ(segment->attributes.textFont.at("size"), "14 px");
    EXPECT_TRUE(printed.empty());
}

// Joins the segment's texts in order, each followed by "|", so that two texts cannot pass for one.
// Other geometry is skipped. A missing segment gives a string without the bar, which matches no
// expected text.
std::u16string TextOf(const Segment* segment) {
    if (!segment)
        return u"(no segment)";
    std::u16string all;
    for (const auto& item : segment->items)
        if (const auto* text = std::get_if<Text>(&item.geometry))
            all += text->text + u"|";
    return all;
}

std::u16string U16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Replacing a note must reuse its segment and leave the others and their order alone. Even notes
// start with a frame and multiples of three with a pointer line, so some replacements also have to
// add what was not there.
TEST_F(TextNoteHolderTest, NotesReplacedOneByOneRedrawOnlyTheirOwnSegment) {
    constexpr int kNotes = 12;
    holder->Render();
    auto name = [](int i) {
        std::string text = "n";
        return text.append(std::to_string(i));
    };
    for (int i = 0; i < kNotes; ++i)
        holder->AddCustomItem(Note(std::wstring(L"n") + std::to_wstring(i),
                                   L"old " + std::to_wstring(i), i % 2 == 0, i % 3 == 0));
    std::vector<HC_KEY> keys;
    for (int i = 0; i < kNotes; ++i) {
        const Segment* note = NoteSegment(name(i));
        ASSERT_NE(note, nullptr);
        keys.push_back(note->GetKey());
    }

    for (int replaced = 0; replaced < kNotes; ++replaced) {
        SCOPED_TRACE("replacing " + name(replaced));
        const std::size_t before = holder->NotesRedrawn();
        holder->AddCustomItem(Note(std::wstring(L"n") + std::to_wstring(replaced),
                                   L"new " + std::to_wstring(replaced), true, true));
        EXPECT_EQ(holder->NotesRedrawn() - before, 1u);
        // After note 3 is replaced, notes 0 to 3 read "new" and 4 to 11 still "old". Note 3 has
        // gained a frame, note 5 still has none, and note 6 has the one it started with.
        for (int i = 0; i < kNotes; ++i) {
            const Segment* note = NoteSegment(name(i));
            ASSERT_NE(note, nullptr) << name(i);
            EXPECT_EQ(note->GetKey(), keys[i]) << name(i) << " kept its segment";
            EXPECT_EQ(TextOf(note),
                      U16((i <= replaced ? "new " : "old ") + std::to_string(i) + "|"));
            EXPECT_EQ(note->FindChild("frame") != nullptr, i <= replaced || i % 2 == 0) << name(i);
        }
    }
    // In their first order still, and a refresh (what every render does) redraws nothing.
    std::vector<std::string> order;
    for (const auto& child : HolderSegment()->Subsegments())
        order.push_back(child->Name());
    ASSERT_EQ(order.size(), std::size_t(kNotes));
    // Twelve notes make the order telling: sorted by name, n10 and n11 would come before n2.
    for (int i = 0; i < kNotes; ++i)
        EXPECT_EQ(order[i], name(i));
    const std::size_t before = holder->NotesRedrawn();
    holder->Render();
    holder->Render();
    EXPECT_EQ(holder->NotesRedrawn(), before);
    EXPECT_EQ(holder->Notes().size(), std::size_t(kNotes));
}

// Taking a note out (the newest or another) deletes its segment and keeps the others drawn; a
// note replaced is found by its name after the old one is gone, and taken out as the new one.
TEST_F(TextNoteHolderTest, NotesTakenOutAreNoLongerDrawn) {
    holder->Render();
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
        holder->AddCustomItem(Note(name, std::wstring(L"text ") + name, true, true));
    const HC_KEY bKey = NoteSegment("b")->GetKey();
    holder->AddCustomItem(Note(L"b", L"text b again"));

    EXPECT_NE(holder->TakeNote(L"a"), nullptr); // not the newest: the rest are indexed again
    EXPECT_NE(holder->TakeNote(L"d"), nullptr); // the newest
    EXPECT_EQ(holder->TakeNote(L"a"), nullptr);
    EXPECT_EQ(NoteSegment("a"), nullptr);
    EXPECT_EQ(NoteSegment("d"), nullptr);
    ASSERT_NE(NoteSegment("b"), nullptr);
    EXPECT_EQ(NoteSegment("b")->GetKey(), bKey);
    EXPECT_EQ(TextOf(NoteSegment("b")), U16("text b again|"));
    // "b" stood behind "a" in the list, so finding it here depends on its position having been
    // updated when "a" was taken out.
    ASSERT_NE(holder->FindNote(L"b"), nullptr);
    EXPECT_EQ(holder->FindNote(L"b")->text, L"text b again");
    EXPECT_NE(NoteSegment("c"), nullptr);

    const std::unique_ptr<TextItem3D> b = holder->TakeNote(L"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, L"text b again");
    EXPECT_EQ(NoteSegment("b"), nullptr);
    holder->AddCustomItem(Note(L"a", L"text a back"));
    EXPECT_EQ(TextOf(NoteSegment("a")), U16("text a back|"));
    EXPECT_EQ(HolderSegment()->Subsegments().size(), 2u);
}

TEST_F(TextNoteHolderTest, HiddenAndClearedAsShowNoteFalseDoesThenShownAgain) {
    holder->Render();
    holder->AddCustomItem(Note(L"a", L"first"));
    holder->AddCustomItem(Note(L"b", L"second", true));
    const HC_KEY drawnIn = holder->SegmentKey();

    // ShowNote("b", false): the note replaced by a hidden one, the holder hidden and cleared.
    holder->AddCustomItem(Note(L"b", L"second", true, false, 1, 2, false));
    EXPECT_EQ(NoteSegment("b"), nullptr);
    holder->SetVisible(false);
    holder->Clear();
    EXPECT_FALSE(holder->IsBuilt());
    EXPECT_FALSE(db().IsValid(drawnIn));
    EXPECT_EQ(holder->Notes().size(), 2u);

    // ShowNote("c", true): added, the holder shown: built anew with what is shown.
    std::size_t before = holder->NotesRedrawn();
    // Draws nothing yet, since the holder is cleared; the two redraws counted below come from
    // SetVisible(true).
    holder->AddCustomItem(Note(L"c", L"third"));
    holder->SetVisible(true);
    EXPECT_TRUE(holder->IsBuilt());
    EXPECT_EQ(holder->NotesRedrawn() - before, 2u); // a and c
    EXPECT_EQ(TextOf(NoteSegment("a")), u"first|");
    EXPECT_EQ(NoteSegment("b"), nullptr);
    EXPECT_EQ(TextOf(NoteSegment("c")), u"third|");
    EXPECT_EQ(HolderSegment()->attributes.visibility.at("text"), "on");

    // Hiding one note while built removes its segment only.
    before = holder->NotesRedrawn();
    holder->AddCustomItem(Note(L"a", L"first", false, false, 1, 2, false));
    EXPECT_EQ(NoteSegment("a"), nullptr);
    EXPECT_EQ(TextOf(NoteSegment("c")), u"third|");
    // Removing a segment does not count as a redraw.
    EXPECT_EQ(holder->NotesRedrawn(), before);
    holder->AddCustomItem(Note(L"a", L"back"));
    EXPECT_EQ(TextOf(NoteSegment("a")), u"back|");
    EXPECT_TRUE(printed.empty());
}

// Segment names ignore case, so "Big" and "big" are two notes but one segment. When one of them
// changes, the shared segment has to be left with the text of the other.
TEST_F(TextNoteHolderTest, NamesDifferingInCaseShareOneSegmentAndKeepEachOthersText) {
    holder->Render();
    holder->AddCustomItem(Note(L"Big", L"upper"));
    holder->AddCustomItem(Note(L"big", L"lower"));
    EXPECT_EQ(TextOf(NoteSegment("big")), u"upper|lower|");
    holder->AddCustomItem(Note(L"big", L"replaced"));
    EXPECT_EQ(TextOf(NoteSegment("BIG")), u"upper|replaced|");
    // "big" still needs the segment, so hiding "Big" takes out its text without deleting the
    // segment.
    holder->AddCustomItem(Note(L"Big", L"gone", false, false, 1, 2, false));
    EXPECT_EQ(TextOf(NoteSegment("big")), u"replaced|");
    EXPECT_EQ(HolderSegment()->Subsegments().size(), 1u);
}

} // namespace
