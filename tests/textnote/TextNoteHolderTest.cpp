#include "tests/support/FakeView.h"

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

TextItem3D* Note(const std::wstring& name, const std::wstring& text, bool framed = false,
                 bool pointer = false, int textDir = 1, int upDir = 2, bool shown = true) {
    return new TextItem3D(name, shown, text, 0.2f, 0.1f, 0.0f, static_cast<TextDirection>(textDir),
                          static_cast<TextDirection>(upDir), framed, pointer, 1.0f, 1.0f, 0.0f,
                          L"serif", RGBAColor(255, 0, 0, 255), RGBAColor(0, 0, 255, 255));
}

// The view has the library's default camera: from (0, 0, -5) at the origin, +x to the right.
class TextNoteHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().Reset();
        db().GetErrors().SetPrinter([this](const std::string& line) { printed.push_back(line); });
        view = std::make_unique<dorv::test::FakeView>();
        holder = std::make_unique<TextNoteHolder>(*view);
    }
    void TearDown() override {
        EXPECT_TRUE(db().OpenStack().empty());
        holder.reset();
        db().GetErrors().SetPrinter({});
        db().Reset();
    }

    static dorv::scenedb::Database& db() { return dorv::scenedb::Database::Instance(); }
    const Segment* HolderSegment() const { return db().FindSegment(holder->SegmentKey()); }
    const Segment* NoteSegment(const std::string& name) const {
        const Segment* segment = HolderSegment();
        return segment ? segment->FindChild(name) : nullptr;
    }
    static const Polyline* LineIn(const Segment* segment) {
        if (!segment || segment->items.size() != 1)
            return nullptr;
        return std::get_if<Polyline>(&segment->items.front().geometry);
    }

    std::unique_ptr<dorv::test::FakeView> view;
    std::unique_ptr<TextNoteHolder> holder;
    std::vector<std::string> printed;
};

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

TEST_F(TextNoteHolderTest, DrawsTextFrameAndPointerLineInTheirColours) {
    holder->Render();
    holder->AddCustomItem(Note(L"n", L"Hello", true, true));
    const Segment* note = NoteSegment("n");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(HolderSegment()->Parent()->Name(), "ViewObjects");
    EXPECT_EQ(HolderSegment()->Parent()->Parent()->GetKey(), view->GetPictureKey());

    ASSERT_EQ(note->items.size(), 1u);
    const auto& text = std::get<Text>(note->items.front().geometry);
    EXPECT_EQ(text.text, u"Hello");
    EXPECT_FLOAT_EQ(text.position.x, 0.2f);
    EXPECT_FLOAT_EQ(text.position.y, 0.1f);
    EXPECT_EQ(note->attributes.color.at("text").at("diffuse").rgb.r, 1.0f);
    EXPECT_EQ(note->attributes.textFont.at("name"), "serif");
    EXPECT_EQ(note->attributes.textAlignment, "<v");

    const Segment* frameSegment = note->FindChild("frame");
    const Polyline* frame = LineIn(frameSegment);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frameSegment->attributes.color.at("lines").at("diffuse").rgb.b, 1.0f);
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
    EXPECT_NEAR(pointer->points[0].x, 0.2f, 1e-4);
    EXPECT_NEAR(pointer->points[0].y, 0.1f, 1e-4);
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
        holder->AddCustomItem(Note(L"n", L"Text", true, true, c.text, c.up));
        const Segment* note = NoteSegment("n");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->attributes.textAlignment, c.alignment);
        // The pointer line starts at the text's lower-left corner.
        const Polyline* pointer = LineIn(note->FindChild("pointer line"));
        ASSERT_NE(pointer, nullptr);
        const bool leftwards = c.alignment[0] == '>';
        const bool below = c.alignment[1] == '^';
        if (leftwards)
            EXPECT_LT(pointer->points[0].x, 0.19f);
        else
            EXPECT_NEAR(pointer->points[0].x, 0.2f, 1e-4);
        if (below)
            EXPECT_LT(pointer->points[0].y, 0.09f);
        else
            EXPECT_NEAR(pointer->points[0].y, 0.1f, 1e-4);
    }
}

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
    const auto key = holder->SegmentKey();
    holder->SetVisible(false);
    holder->Clear();
    EXPECT_FALSE(holder->IsBuilt());
    EXPECT_FALSE(db().IsValid(key));
    EXPECT_EQ(holder->Notes().size(), 1u);

    // Added while cleared: kept, drawn once the holder is shown again.
    holder->AddCustomItem(Note(L"m", L"b"));
    EXPECT_EQ(holder->SegmentKey(), 0);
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
    HC_Delete_By_Key(view->GetPictureKey());
    holder->Render();
    EXPECT_FALSE(holder->IsBuilt());
    holder->AddCustomItem(Note(L"n", L"a", true, true));
    holder->SetVisible(true);
    holder->Clear();
    EXPECT_EQ(holder->Notes().size(), 1u);
    EXPECT_TRUE(printed.empty());
}

TEST_F(TextNoteHolderTest, OddNamesAndFontsAreDrawnWithoutErrors) {
    holder->Render();
    auto* note = Note(L"a/b 'c'", L"line one\nline two", true, true);
    note->font = L"my \"font\", size = 99";
    holder->AddCustomItem(note);
    const Segment* segment = NoteSegment("a/b 'c'");
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->attributes.textFont.at("name"), "my font, size = 99");
    EXPECT_EQ(segment->attributes.textFont.at("size"), "14 px");
    EXPECT_TRUE(printed.empty());
}

TEST(NoteLayoutTest, BlockSizeFollowsTheLongestLineAndTheLineCount) {
    using namespace dorv::textnote;
    float w = 0, h = 0;
    BlockSizePx(L"ab\nabcd\n", w, h);
    EXPECT_FLOAT_EQ(w, 4 * kAdvancePerChar * kTextSizePx);
    EXPECT_FLOAT_EQ(h, 3 * kLineHeight * kTextSizePx);
    BlockSizePx(L"", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_FLOAT_EQ(h, kLineHeight * kTextSizePx);
}

} // namespace
