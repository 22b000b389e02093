/*
 * Checks that a view's segment manager keeps the database's stack of open segments in balance. The
 * tests open the picture, then faces by render id, and compare the innermost open segment and the
 * stack's depth after each step. The picture has to be open before a face is, and closing it also
 * closes faces left open above it. The manager and the HC calls work on the same global stack, so
 * it must leave alone what its caller opened. Ids that lead to no live face, and a picture that
 * has been deleted, must leave the stack as it was.
 */
#include "host/core/RenderId.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace dorv;
using DorvCore::RenderId;

namespace {

class SegmentManagerTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = std::make_unique<view::HostView3D>();
    }
    // The key of the innermost open segment, or 0 when none is open.
    static scenedb::Key Open() {
        scenedb::Segment* current = scenedb::Database::Instance().Current();
        return current ? current->GetKey() : 0;
    }
    // Compared with a depth taken earlier in the test, so it doesn't matter how many segments were
    // open at the start.
    static std::size_t Depth() { return scenedb::Database::Instance().OpenStack().size(); }
    Dorv::HOOPS::SegmentManager& Manager() { return view->GetHoopsAdapter()->GetSegmentManager(); }
    const view::Entity& Face(const std::string& name) {
        for (const view::Entity& e : view->Entities())
            if (e.name == name)
                return e;
        // A misspelt face name ends the test with this message instead of handing back some other
        // face.
        throw std::runtime_error("no face " + name);
    }
    std::unique_ptr<view::HostView3D> view;
};

RenderId Id(std::vector<std::uint64_t> parts, RenderId::OriginEnum origin = RenderId::OriginModel) {
    return RenderId(parts, origin);
}

TEST_F(SegmentManagerTest, EachCallOpensAndClosesItsOwnSegments) {
    const std::size_t base = Depth();
    Manager().OpenPicture();
    EXPECT_EQ(Open(), view->GetPictureKey());
    EXPECT_EQ(Depth(), base + 1);

    RenderId top = Id(Face("box/top").renderId);
    EXPECT_TRUE(Manager().OpenSegment(top));
    EXPECT_EQ(Open(), Face("box/top").segment);
    RenderId side = Id(Face("prism/side 2").renderId);
    EXPECT_TRUE(Manager().OpenSegment(side));
    EXPECT_EQ(Open(), Face("prism/side 2").segment);
    // The picture and two faces: the second face was opened on top of the first, which stayed
    // open.
    EXPECT_EQ(Depth(), base + 3);

    Manager().CloseAllOpenSegments();
    EXPECT_EQ(Open(), view->GetPictureKey());
    Manager().CloseAllOpenSegments(); // nothing more of its own to close
    EXPECT_EQ(Depth(), base + 1);
    Manager().ClosePicture();
    EXPECT_EQ(Depth(), base);
    // A second close finds no picture of the manager's and changes nothing.
    Manager().ClosePicture();
    EXPECT_EQ(Depth(), base);
}

// The ids fail in different ways: a first number or a second one that doesn't exist, too few or
// too many parts, and an origin other than the model.
TEST_F(SegmentManagerTest, AnUnknownRenderIdLeavesThePictureOpenAndReportsFalse) {
    const std::vector<std::pair<std::vector<std::uint64_t>, RenderId::OriginEnum>> unknown = {
        {{9, 1}, RenderId::OriginModel},    {{1, 99}, RenderId::OriginModel},
        {{}, RenderId::OriginModel},        {{1}, RenderId::OriginModel},
        {{1, 1, 1}, RenderId::OriginModel}, {{1, 1}, RenderId::OriginViewObject},
        {{1, 1}, RenderId::OriginNone},
    };
    const std::size_t base = Depth();
    for (const auto& [parts, origin] : unknown) {
        Manager().OpenPicture();
        RenderId id = Id(parts, origin);
        EXPECT_FALSE(Manager().OpenSegment(id)) << parts.size() << " parts, origin " << origin;
        // The refused id pushed nothing, so the picture is still innermost and a caller's next HC
        // call would land there.
        EXPECT_EQ(Open(), view->GetPictureKey());
        Manager().CloseAllOpenSegments();
        EXPECT_EQ(Open(), view->GetPictureKey());
        Manager().ClosePicture();
        EXPECT_EQ(Depth(), base);
    }
}

TEST_F(SegmentManagerTest, ClosesOnlyWhatItOpened) {
    // A segment the caller opened stays open through the manager's calls.
    scenedb::Key mine = HC_Open_Segment("/caller");
    // The manager has opened nothing yet, so both calls must do nothing, though a segment is open.
    Manager().ClosePicture();
    Manager().CloseAllOpenSegments();
    EXPECT_EQ(Open(), mine);

    // Closing the picture first closes the faces left open above it.
    Manager().OpenPicture();
    RenderId id = Id(Face("pyramid/base").renderId);
    ASSERT_TRUE(Manager().OpenSegment(id));
    // One call takes two segments off the stack, the face and then the picture, and stops at the
    // caller's.
    Manager().ClosePicture();
    EXPECT_EQ(Open(), mine);
    HC_Close_Segment();
}

TEST_F(SegmentManagerTest, AFaceDeletedBehindTheViewIsUnknown) {
    const view::Entity& face = Face("box/front");
    // The view isn't told: its entry for the face, with the render id used below, remains. The
    // manager therefore has to notice that the segment is gone.
    HC_Delete_By_Key(face.segment);
    Manager().OpenPicture();
    RenderId id = Id(face.renderId);
    EXPECT_FALSE(Manager().OpenSegment(id));
    EXPECT_EQ(Open(), view->GetPictureKey());
    Manager().ClosePicture();
}

TEST_F(SegmentManagerTest, PictureKeyIsTheViewsSegmentAndDiesWithTheView) {
    scenedb::Key key = view->GetPictureKey();
    scenedb::Segment* picture = scenedb::Database::Instance().FindSegment(key);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Parent(), &scenedb::Database::Instance().Root());
    ASSERT_TRUE(picture->attributes.window);
    ASSERT_TRUE(picture->attributes.camera);
    EXPECT_EQ(picture->attributes.camera->projection, "perspective");
    scenedb::Segment* lights = picture->FindChild("dorvlights");
    ASSERT_NE(lights, nullptr);
    // The segment may hold other items too, so the distant lights are counted by type.
    int count = 0;
    for (const scenedb::Item& item : lights->items)
        count += std::holds_alternative<scenedb::DistantLight>(item.geometry);
    EXPECT_GE(count, 1);

    // With the picture gone the manager opens nothing.
    const std::size_t base = Depth();
    // Destroying the view deletes its picture segment, so a key kept from before is no longer
    // valid.
    view.reset();
    EXPECT_FALSE(scenedb::Database::Instance().IsValid(key));
    view::HostView3D other;
    // Here the view lives on while its picture is deleted under it. Opening must then push
    // nothing, and the close that follows must not pop a segment of somebody else's.
    HC_Delete_By_Key(other.GetPictureKey());
    other.GetHoopsAdapter()->GetSegmentManager().OpenPicture();
    EXPECT_EQ(Depth(), base);
    other.GetHoopsAdapter()->GetSegmentManager().ClosePicture();
    EXPECT_EQ(Depth(), base);
}

} // namespace
