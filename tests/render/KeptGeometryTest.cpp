// Shells and images stay on the graphics side between frames: uploaded once, again only when
// the scene changes, and every change after a frame shows in the next one.
#include "platform/hoops/ChangeRecord.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/render/SceneRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dorv;

namespace {

constexpr int kW = 120, kH = 90;

// Builds one picture with a mesh in the subsegment "model" and an image directly in the picture,
// so that a test can change either by its key or reopen "model" by name.
class KeptGeometry : public test::SceneTest {
protected:
    void SetUp() override {
        test::SceneTest::SetUp();
        m_picture = HC_Open_Segment("/picture");
        HC_Set_Window(-1, 1, -1, 1);
        HC_Set_Color("windows = white");
        HC_Set_Camera_Projection("orthographic");
        HC_Set_Camera_Field(2, 2);
        HC_Set_Visibility("no edges");
        // Without a light, faces keep their plain colour and a change of normals would not show.
        HC_Insert_Distant_Light(0, 0, -1);
        HC_Open_Segment("model");
        HC_Set_Color("faces = green");
        m_shell = Shell(0);
        HC_Close_Segment();
        std::vector<unsigned char> red(4 * 4 * 3, 0);
        // Three bytes a pixel: setting the first of each three makes the image red.
        for (std::size_t i = 0; i < red.size(); i += 3)
            red[i] = 255;
        m_image = HC_Insert_Image(0.5, 0.5, 0, "rgb", 4, 4, red.data());
        HC_Close_Segment();
    }

    // A square of two triangles, moved right by dx.
    static HC_KEY Shell(float dx) {
        // The square has side 1: x runs from -0.8 to 0.2, and with dx = 0.5 from -0.3 to 0.7.
        const HC_POINT points[] = {{-0.8f + dx, -0.8f, 0},
                                   {0.2f + dx, -0.8f, 0},
                                   {0.2f + dx, 0.2f, 0},
                                   {-0.8f + dx, 0.2f, 0}};
        // Each face is its point count followed by that many indices, so two triangles take 8
        // entries.
        const int faces[] = {3, 0, 1, 2, 3, 0, 2, 3};
        return HC_Insert_Shell(4, points, 8, faces);
    }

    // A failed render is recorded and gives an empty picture, so the test goes on to its other
    // checks.
    render::RgbaImage Draw(render::SceneRenderer& renderer) const {
        dorv::Result<render::RgbaImage> frame = renderer.Render(m_picture, kW, kH);
        EXPECT_TRUE(frame) << frame.GetError().Reason();
        return frame ? std::move(frame).Value() : render::RgbaImage();
    }

    HC_KEY m_picture = 0;
    HC_KEY m_shell = 0;
    HC_KEY m_image = 0;
};

TEST_F(KeptGeometry, AnUnchangedSceneIsUploadedOnceAndDrawnAsByAFreshRenderer) {
    render::SceneRenderer renderer;
    const render::RgbaImage first = Draw(renderer);
    // Upload counts are compared with those after the first frame, not with fixed numbers, so how
    // many uploads one frame takes is left open.
    const render::SceneRenderer::Kept kept = renderer.KeptOnGpu();
    EXPECT_EQ(kept.meshes, 1u);
    EXPECT_EQ(kept.textures, 1u);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Draw(renderer).pixels, first.pixels) << "frame " << frame;
    EXPECT_EQ(renderer.KeptOnGpu().meshUploads, kept.meshUploads);
    EXPECT_EQ(renderer.KeptOnGpu().textureUploads, kept.textureUploads);
}

struct Change {
    const char* name;
    // The shell's key comes by reference because replacing the shell gives it a new one.
    std::function<void(HC_KEY picture, HC_KEY& shell, HC_KEY image)> apply;
};

TEST_F(KeptGeometry, AChangeAfterAFrameShowsInTheNextFrame) {
    const std::vector<Change> changes = {
        {"vertex colours set",
         [](HC_KEY, HC_KEY& shell, HC_KEY) {
             const HC_RGB blue[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
             HC_MSet_Vertex_Colors_By_Value(shell, "faces", 0, "RGB", 4, blue);
         }},
        {"vertex normals set",
         [](HC_KEY, HC_KEY& shell, HC_KEY) {
             // Mostly sideways: the length is about 1.04, so only 0.29 of the normal lies along
             // the light, against 1 for the flat square.
             const HC_POINT away[] = {{1, 0, -0.3f}, {1, 0, -0.3f}, {1, 0, -0.3f}, {1, 0, -0.3f}};
             HC_MSet_Vertex_Normals(shell, 0, 4, away);
         }},
        {"shell replaced by a moved one",
         [](HC_KEY picture, HC_KEY& shell, HC_KEY) {
             // Deleting and inserting, unlike the edits in place above, leaves the renderer with a
             // mesh whose key is gone. The new shell goes into "model" to take its green faces.
             HC_Delete_By_Key(shell);
             HC_Open_Segment_By_Key(picture);
             HC_Open_Segment("model");
             shell = Shell(0.5f);
             HC_Close_Segment();
             HC_Close_Segment();
         }},
        {"picture resized",
         [](HC_KEY, HC_KEY&, HC_KEY image) { HC_Edit_Image_Options(image, "size = (0.5, 0.5)"); }},
        {"picture replaced by a blue one",
         [](HC_KEY picture, HC_KEY&, HC_KEY image) {
             HC_Delete_By_Key(image);
             std::vector<unsigned char> blue(4 * 4 * 3, 0);
             // Starts at 2, the third byte of each pixel, for blue.
             for (std::size_t i = 2; i < blue.size(); i += 3)
                 blue[i] = 255;
             HC_Open_Segment_By_Key(picture);
             HC_Insert_Image(0.5, 0.5, 0, "rgb", 4, 4, blue.data());
             HC_Close_Segment();
         }},
        {"shell hidden",
         [](HC_KEY picture, HC_KEY&, HC_KEY) {
             HC_Open_Segment_By_Key(picture);
             HC_Open_Segment("model");
             // The shell itself is untouched here; only an attribute of its segment changes.
             HC_Set_Visibility("no faces");
             HC_Close_Segment();
             HC_Close_Segment();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Run again for each change, so that the keys passed to apply belong to newly inserted
        // geometry.
        SetUp();
        // One renderer must draw both before and after: what it kept from the first frame is what
        // could be out of date in the second.
        render::SceneRenderer renderer;
        const render::RgbaImage before = Draw(renderer);
        change.apply(m_picture, m_shell, m_image);
        const render::RgbaImage after = Draw(renderer);
        // Without this, a change with no visible effect would pass the comparison below.
        EXPECT_NE(after.pixels, before.pixels);
        // A new renderer has kept nothing, so its picture shows the scene as it is now.
        render::SceneRenderer fresh;
        EXPECT_EQ(after.pixels, Draw(fresh).pixels);
        TearDown();
    }
}

// Undo puts an item's geometry back in place, under the same key.
TEST_F(KeptGeometry, AStepTakenBackAfterAFrameShowsInTheNextFrame) {
    const HC_RGB red[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Set before recording starts, so that undo has colours to put back rather than none.
    HC_MSet_Vertex_Colors_By_Value(m_shell, "faces", 0, "RGB", 4, red);
    render::SceneRenderer renderer;
    const render::RgbaImage before = Draw(renderer);
    scenedb::ChangeRecord step;
    // The filter accepts any segment. Recording spans just the blue colours and is stopped before
    // the step is undone.
    db().StartRecording(step, [](const scenedb::Segment&) { return true; });
    const HC_RGB blue[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    HC_MSet_Vertex_Colors_By_Value(m_shell, "faces", 0, "RGB", 4, blue);
    db().StopRecording();
    const render::RgbaImage changed = Draw(renderer);
    EXPECT_NE(changed.pixels, before.pixels);
    step.Undo(db());
    // The renderer last drew the blue shell, so it must notice that undo changed the colours under
    // the same key; redo tests the other direction.
    EXPECT_EQ(Draw(renderer).pixels, before.pixels);
    step.Redo(db());
    EXPECT_EQ(Draw(renderer).pixels, changed.pixels);
}

TEST_F(KeptGeometry, WhatAFrameNoLongerDrawsIsLetGo) {
    render::SceneRenderer renderer;
    Draw(renderer);
    HC_Delete_By_Key(m_shell);
    HC_Delete_By_Key(m_image);
    // The counts are read after a second frame, the first one drawn without the shell and the
    // image.
    Draw(renderer);
    EXPECT_EQ(renderer.KeptOnGpu().meshes, 0u);
    EXPECT_EQ(renderer.KeptOnGpu().textures, 0u);
}

} // namespace
