/*
 * Exercises a whole view from outside: the segments of its built-in model, its size, its redraw
 * counts, its place in a session and the picture it writes. Most checks compare what the view
 * reports with what the scene database, the note holder or a PNG read back from disk holds.
 * Refused calls are checked twice over where it matters, for the reason they give and for the
 * state they leave. Views are made inside the test bodies, so one test can use several with
 * different options.
 */
#include "host/core/SessionMgr.h"
#include "platform/codec/PngFile.h"
#include "platform/core/HostApplication.h"
#include "platform/hoops/Database.h"
#include "platform/textnote/TextNoteHolder.h"
#include "platform/view/HostView3D.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace dorv;

namespace {

using ViewTest = test::SceneTest;

// Climbs from the segment through its parents and looks at the items held directly by each. A
// light in a sibling branch does not count, and a null parent ends the climb with false.
bool LitBy(const scenedb::Segment& segment) {
    for (const scenedb::Segment* s = &segment; s; s = s->Parent())
        for (const scenedb::Item& item : s->items)
            if (std::holds_alternative<scenedb::DistantLight>(item.geometry))
                return true;
    return false;
}

TEST_F(ViewTest, BuiltInModelHasOneLitSegmentAndRenderIdPerFace) {
    view::HostView3D view;
    const auto& entities = view.Entities();
    ASSERT_GE(entities.size(), 12u);
    // Sets drop duplicates, so a set as large as the entity list proves that no two faces share a
    // name, render id or segment.
    std::set<std::string> names;
    std::set<std::vector<std::uint64_t>> ids;
    std::set<scenedb::Key> segments;
    for (const view::Entity& e : entities) {
        SCOPED_TRACE(e.name);
        names.insert(e.name);
        ids.insert(e.renderId);
        segments.insert(e.segment);
        // The key must resolve in the database to a segment with a single polygon, so that a
        // segment stands for one face.
        const scenedb::Segment* face = scenedb::Database::Instance().FindSegment(e.segment);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->items.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<scenedb::Polygon>(face->items.front().geometry));
        EXPECT_TRUE(LitBy(*face));
        EXPECT_EQ(e.renderId.size(), 2u);
    }
    EXPECT_EQ(names.size(), entities.size());
    EXPECT_EQ(ids.size(), entities.size());
    EXPECT_EQ(segments.size(), entities.size());

    // The third option set to false leaves the model out, and with it all entities.
    view::HostView3D empty(view::ViewOptions{800, 600, false});
    EXPECT_TRUE(empty.Entities().empty());
}

TEST_F(ViewTest, SizeDefaultsGivenAndResized) {
    view::HostView3D byDefault;
    int w = 0, h = 0;
    byDefault.GetWindowSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    // Only the width is out of range, yet both sizes fall back: the result is 800 by 600, not 800
    // by 100. The constructor replaces bad sizes, while Resize below refuses them.
    view::HostView3D tooWide(view::ViewOptions{9000, 100});
    tooWide.GetWindowSize(w, h);
    EXPECT_EQ(w, 800) << "out of range: the default";
    EXPECT_EQ(h, 600);

    view::HostView3D view(view::ViewOptions{320, 200});
    view.GetWindowSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);

    ASSERT_TRUE(test::Succeeded(view.Resize(1000, 500)));
    view.GetWindowSize(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 500);
    // Read from the picture segment's own attributes, so this shows that Resize reached the scene.
    // 1000 by 500 gives a ratio of 2.
    const scenedb::Camera& camera =
        *scenedb::Database::Instance().FindSegment(view.GetPictureKey())->attributes.camera;
    EXPECT_FLOAT_EQ(camera.fieldWidth / camera.fieldHeight, 2.0f) << "field follows the aspect";

    // Covers zero and negative sizes and sizes too large, in either direction. One good side does
    // not save the other.
    for (auto [bw, bh] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, 9000}, {100000, 1}}) {
        SCOPED_TRACE(std::to_string(bw) + "x" + std::to_string(bh));
        const Result<void> refused = view.Resize(bw, bh);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.GetError().Reason().find("out of range"), std::string::npos)
            << refused.GetError().Reason();
        // The refused size must leave the last accepted one, 1000 by 500, in force.
        view.GetWindowSize(w, h);
        EXPECT_EQ(w, 1000);
        EXPECT_EQ(h, 500);
    }
}

TEST_F(ViewTest, ARenderRedrawsNoUnchangedNoteAndAResizeRedrawsThemAll) {
    view::HostView3D view(view::ViewOptions{64, 48});
    // The cast to a reference throws if the object under this name is of another type, so the test
    // cannot go on with a wrong holder.
    auto& holder =
        dynamic_cast<textnote::TextNoteHolder&>(*view.Objects().FindViewObject("TextNote"));
    for (int i = 0; i < 3; ++i)
        holder.AddCustomItem(new DorvCore::TextItem3D(
            L"note " + std::to_wstring(i), true, L"text", 0, 0, 0, DorvCore::TextPlusX,
            DorvCore::TextPlusY, true, false, 0, 0, 0, L"", {}, {}));
    const Result<render::RgbaImage> first = view.Render();
    ASSERT_TRUE(test::Succeeded(first));
    // NotesRedrawn is a running total. Taking it after the first render leaves the initial drawing
    // of the notes out of the later comparisons.
    const std::size_t drawn = holder.NotesRedrawn();
    const Result<render::RgbaImage> second = view.Render();
    ASSERT_TRUE(test::Succeeded(second));
    EXPECT_EQ(holder.NotesRedrawn(), drawn) << "nothing changed";
    EXPECT_EQ(first->pixels, second->pixels);
    ASSERT_TRUE(test::Succeeded(view.Resize(80, 48)));
    // No render comes between the resize and this count, so Resize itself redraws the three notes.
    EXPECT_EQ(holder.NotesRedrawn(), drawn + 3) << "placed for the new size";
}

TEST_F(ViewTest, TheSessionsCurrentViewIsAHoopsView) {
    DorvCore::HostApplication& host = DorvCore::HostApplication::Instance();
    DorvCore::HostSession& session = host.OpenSession();
    auto owned = std::make_unique<view::HostView3D>();
    // Keeps a plain pointer for the comparison below, since ownership moves to the session.
    view::HostView3D* view = owned.get();
    session.AddView(std::move(owned));
    DorvCore::IView3D* current =
        DorvCore::SessionMgr::Instance().GetCurrentSession()->GetCurrentView();
    // Goes from the interface that the session hands out to the HOOPS view, which works only if
    // the object really is one. Comparing with the pointer kept above shows it is the same view.
    auto* hoopsView = dynamic_cast<Dorv::HOOPS::View3DHoops*>(current);
    ASSERT_EQ(hoopsView, view);
    EXPECT_NE(hoopsView->GetPictureKey(), 0);
    // A null result here would mean that the view's class does not offer its objects through this
    // interface.
    auto* provider = dynamic_cast<DorvCore::IViewObjectProvider*>(current);
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(provider->GetViewObjects(), nullptr);
    // Closing comes last because the session owns the view that the pointers above refer to.
    host.CloseSession();
}

TEST_F(ViewTest, RenderToPngWritesThePictureAtTheViewsSize) {
    view::HostView3D view(view::ViewOptions{160, 120});
    auto path = std::filesystem::path(::testing::TempDir()) / "dorv-view-test.png";
    ASSERT_TRUE(test::Succeeded(view.RenderToPng(path.string())));
    auto picture = codec::ReadPng(path.string(), codec::Channels::Rgba);
    ASSERT_TRUE(picture) << picture.GetError().Reason();
    // Moves the pixels out of the result, so picture must not be read after this.
    const render::RgbaImage read(std::move(picture).Value());
    EXPECT_EQ(read.width, 160);
    EXPECT_EQ(read.height, 120);
    // The model is there: the centre is not the window colour.
    const std::uint8_t* corner = read.At(0, 0);
    const std::uint8_t* centre = read.At(80, 60);
    // Compares three colour bytes and leaves out the fourth, so a difference in alpha alone would
    // not pass for a drawn model.
    EXPECT_NE(std::vector<int>(corner, corner + 3), std::vector<int>(centre, centre + 3));
    std::filesystem::remove(path);

    // The folder does not exist, so writing fails, and the reason must name the path for the
    // caller to find the mistake.
    const Result<void> refused = view.RenderToPng("/nonexistent-folder/x.png");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.GetError().Reason().find("/nonexistent-folder/x.png"), std::string::npos)
        << refused.GetError().Reason();
}

} // namespace
