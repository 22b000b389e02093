// The document on a view of the host's own, without plug-ins: the window's camera drag as a
// step, and the bounds of what undo keeps.
#include "platform/session/Document.h"

#include "host/hoops/HC.h"
#include "platform/core/HostApplication.h"
#include "platform/hoops/HCExtra.h"
#include "platform/view/HostView3D.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>

#include <memory>

using testing::HasSubstr;

namespace {

class DocumentTest : public dorv::test::SceneTest {
protected:
    void Open(dorv::session::DocumentOptions options = {}) {
        DorvCore::HostSession& session = DorvCore::HostApplication::Instance().OpenSession();
        auto owned = std::make_unique<dorv::view::HostView3D>();
        view = owned.get();
        session.AddView(std::move(owned));
        document = std::make_unique<dorv::session::Document>(session, *view, nullptr, nullptr,
                                                             std::move(options));
    }
    void TearDown() override {
        document.reset();
        DorvCore::HostApplication::Instance().CloseSession();
        dorv::test::SceneTest::TearDown();
    }

    // One step: the colour of a face of the built-in model.
    void Colour(std::size_t face, const char* colour) {
        const dorv::session::Document::Step step(*document);
        HC_Open_Segment_By_Key(view->Entities().at(face).segment);
        HC_Set_Color((std::string("faces = ") + colour).c_str());
        HC_Close_Segment();
    }
    std::string ColourOf(std::size_t face) const {
        const auto* segment = db().FindSegment(view->Entities().at(face).segment);
        const auto& colour = segment->attributes.color;
        const auto faces = colour.find("faces");
        if (faces == colour.end())
            return "none";
        const auto& rgb = faces->second.at("diffuse").rgb;
        return std::to_string(int(rgb.r * 255)) + " " + std::to_string(int(rgb.g * 255)) + " " +
               std::to_string(int(rgb.b * 255));
    }

    dorv::view::HostView3D* view = nullptr;
    std::unique_ptr<dorv::session::Document> document;
};

} // namespace

// The window turns the camera as the mouse moves, outside any step; the drag's end makes the
// whole turn one step, recorded as the camera it left.
TEST_F(DocumentTest, ADragThatEndedIsOneStep) {
    Open();
    const dorv::scenedb::Camera before = view->Camera();
    for (int i = 1; i <= 3; ++i) {
        HC_Open_Segment_By_Key(view->GetPictureKey());
        HC_Set_Camera_Position(before.position.x + i, before.position.y, before.position.z);
        HC_Close_Segment();
    }
    const dorv::scenedb::Camera after = view->Camera();
    document->CameraMoved(before);
    ASSERT_EQ(document->UndoSteps(), 1u);
    EXPECT_THAT(document->Recording(), HasSubstr("Host.camera({position: ["));
    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(view->Camera(), before);
    ASSERT_TRUE(document->Redo());
    EXPECT_EQ(view->Camera(), after);
    EXPECT_FALSE(document->Redo());
}

TEST_F(DocumentTest, UndoKeepsTheNewestStepsTheLimitsAllow) {
    dorv::session::DocumentOptions options;
    options.maxSteps = 3;
    Open(options);
    const char* colours[] = {"red", "green", "blue", "black", "white"};
    for (std::size_t face = 0; face < 5; ++face)
        Colour(face, colours[face]);
    EXPECT_EQ(document->UndoSteps(), 3u);
    while (document->Undo()) {
    }
    // The two oldest can no longer be undone; the three newest are.
    EXPECT_EQ(ColourOf(0), "255 0 0");
    EXPECT_EQ(ColourOf(1), "0 255 0");
    for (std::size_t face = 2; face < 5; ++face)
        EXPECT_EQ(ColourOf(face), "none") << face;
}

TEST_F(DocumentTest, UndoHoldsNoMoreMemoryThanItMay) {
    dorv::session::DocumentOptions options;
    options.maxBytes = 1 << 20;
    Open(options);
    // Each step deletes a shell of 360 KB, which its step keeps for undo.
    std::vector<HC_POINT> points(30000, HC_POINT{0, 0, 0});
    std::vector<int> faces;
    for (int i = 0; i + 2 < 30000; i += 3)
        faces.insert(faces.end(), {3, i, i + 1, i + 2});
    std::vector<HC_KEY> shells;
    HC_Open_Segment_By_Key(view->Entities().front().segment);
    for (int i = 0; i < 6; ++i)
        shells.push_back(
            HC_Insert_Shell(int(points.size()), points.data(), int(faces.size()), faces.data()));
    HC_Close_Segment();
    for (HC_KEY shell : shells) {
        const dorv::session::Document::Step step(*document);
        HC_Delete_By_Key(shell);
        EXPECT_LE(document->HeldBytes(), options.maxBytes);
    }
    EXPECT_EQ(document->UndoSteps(), 2u);
    EXPECT_LE(document->HeldBytes(), options.maxBytes);
    EXPECT_GE(document->HeldBytes(), 2 * points.size() * sizeof(HC_POINT));
    while (document->Undo()) {
    }
    EXPECT_EQ(db().FindItem(shells[3]), nullptr); // its step went first, oldest first
    EXPECT_NE(db().FindItem(shells[4]), nullptr);
    EXPECT_NE(db().FindItem(shells[5]), nullptr);
}
