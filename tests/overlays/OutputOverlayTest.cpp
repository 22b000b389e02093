/*
 * Drives the text output overlay against a fake view and checks what it leaves in the scene
 * database. Size and position go in through the setters, a render builds the layer segment with
 * its window, camera and background, and messages given to the overlay's listener become one text
 * item there. The tests read the result in two ways: from the segments themselves and from the
 * journal of scene calls, which also shows what a refresh did not do. Several finish by checking
 * that nothing was printed and that no segment was left open.
 */
#include "overlays/Output3DCb.h"
#include "overlays/OutputViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"

#include <string>
#include <vector>

using Dorv::Demo::OutputViewObjectHoops;
using dorv::scenedb::Polygon;
using dorv::scenedb::Segment;
using dorv::scenedb::Text;

namespace {

class OutputOverlayTest : public dorv::test::OverlayTest {
protected:
    // Null until an overlay named Output3D has been built.
    static Segment* Layer() { return Path("/view/ViewObjects/Output3D/extra layer"); }
    // The 9s lie far outside the window range of -1 to 1, so a missing layer or window fails the
    // caller's comparisons instead of being dereferenced.
    static dorv::scenedb::Window LayerWindow() {
        Segment* layer = Layer();
        EXPECT_NE(layer, nullptr);
        return layer && layer->attributes.window ? *layer->attributes.window
                                                 : dorv::scenedb::Window{9, 9, 9, 9};
    }
};

TEST_F(OutputOverlayTest, WindowFromSizeAndPosition) {
    // Width and height are in pixels, x and y in percent of the view from its top-left corner, and
    // -1 means not given. The expected edges are window coordinates, from -1 to 1 across the view.
    struct Case {
        const char* what;
        int viewWidth, viewHeight, width, height, x, y;
        float left, right, bottom, top;
    };
    // For "size and place", left is -1 + 2 * 0.25 = -0.5 and the width 2 * 400 / 800 = 1, so right
    // is 0.5; top is 1 - 2 * 0.1 = 0.8 and the height 2 * 150 / 600 = 0.5, so bottom is 0.3.
    // Without a width, the right edge stays at the middle for x 30 but goes to the view's edge for
    // x 50. One pixel of 1000 would be 0.002 wide and is raised to 0.02. A view of size 0 gives
    // the default window, whatever size and position were set.
    const Case cases[] = {
        {"nothing given", 800, 600, -1, -1, -1, -1, -1, 0, 0.25f, 1},
        {"x 50 alone", 800, 600, -1, -1, 50, -1, 0, 1, 0.25f, 1},
        {"x 30 alone", 800, 600, -1, -1, 30, -1, -0.4f, 0, 0.25f, 1},
        {"y 50 alone", 800, 600, -1, -1, -1, 50, -1, 0, -1, 0},
        {"wider than the view", 800, 600, 2000, -1, 50, -1, 0, 1, 0.25f, 1},
        {"one pixel of 1000", 1000, 600, 1, -1, -1, -1, -1, -0.98f, 0.25f, 1},
        {"position past 100", 800, 600, -1, -1, 150, -1, 1, 1, 0.25f, 1},
        {"size and place", 800, 600, 400, 150, 25, 10, -0.5f, 0.5f, 0.3f, 0.8f},
        {"view of size 0", 0, 0, 400, 150, 25, 10, -1, 0, 0.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->width = c.viewWidth;
        view->height = c.viewHeight;
        OutputViewObjectHoops overlay(view.get(), "Output3D");
        overlay.SetSize(c.width, c.height);
        overlay.SetPosition(c.x, c.y);
        ASSERT_TRUE(overlay.DoRender());
        const dorv::scenedb::Window w = LayerWindow();
        EXPECT_NEAR(w.left, c.left, 1e-5);
        EXPECT_NEAR(w.right, c.right, 1e-5);
        EXPECT_NEAR(w.bottom, c.bottom, 1e-5);
        EXPECT_NEAR(w.top, c.top, 1e-5);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OutputOverlayTest, PositionsAreKeptWithinMinusOneAndHundred) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    // Too large a position becomes 100; too small a one becomes -1, the value for not given, and
    // not 0.
    overlay.SetPosition(250, -40);
    EXPECT_EQ(overlay.PositionX(), 100);
    EXPECT_EQ(overlay.PositionY(), -1);
}

TEST_F(OutputOverlayTest, HeightSetsTheLineLimit) {
    // The limit is the height divided by the 10 px text size and by 2. The 7 in the last rows is
    // the listener's limit when no usable height has been set; a negative height is stored as -1,
    // but 0 stays 0.
    struct Case {
        int height;
        int storedHeight;
        int limit;
    };
    // 200 / 10 / 2 = 10; 30 / 10 / 2 = 1, raised to 2; 0 and negative leave the limit.
    for (const Case c : {Case{200, 200, 10}, Case{30, 30, 2}, Case{0, 0, 7}, Case{-8, -1, 7}}) {
        SCOPED_TRACE(c.height);
        OutputViewObjectHoops overlay(view.get(), "Output3D");
        overlay.SetSize(-1, c.height);
        EXPECT_EQ(overlay.Height(), c.storedHeight);
        EXPECT_EQ(overlay.GetListener()->GetMaxLines(), c.limit);
    }
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    // A height of 0 keeps the limit already reached and does not bring back the initial 7.
    overlay.SetSize(-1, 200);
    overlay.SetSize(-1, 0);
    EXPECT_EQ(overlay.GetListener()->GetMaxLines(), 10);
}

// The window is clamped to the view, so lines beyond its height would never show.
TEST_F(OutputOverlayTest, TheLineLimitIsBoundedByTheView) {
    view->height = 600;
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    // The height is stored as given and only the limit is bounded; by the height alone it would be
    // 100 million lines.
    overlay.SetSize(-1, 2000000000);
    EXPECT_EQ(overlay.Height(), 2000000000);
    EXPECT_EQ(overlay.GetListener()->GetMaxLines(), 30); // 600 / 10 / 2
    // A taller view shows more of them.
    ASSERT_TRUE(overlay.DoRender());
    view->height = 1000;
    // The limit follows the view at a display, with no new SetSize: 1000 / 10 / 2 = 50.
    overlay.DoDisplay();
    EXPECT_EQ(overlay.GetListener()->GetMaxLines(), 50);
}

TEST_F(OutputOverlayTest, BuildSetsTheLayerUpAndInsertsNoText) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    ASSERT_TRUE(overlay.DoRender());
    EXPECT_TRUE(overlay.IsBuilt());
    // The journal keeps calls as text, so a change in how a number or option string is written
    // fails here just as a changed call does.
    const std::vector<std::string> expected = {
        "HC_Open_Segment(\"ViewObjects\")",
        "HC_Open_Segment(\"Output3D\")",
        "HC_Open_Segment(\"extra layer\")",
        "HC_Set_Window(-1, 0, 0.25, 1)",
        "HC_Set_Window_Pattern(\"clear\")",
        "HC_Set_Window_Frame(\"off\")",
        "HC_Set_Rendering_Options(\"hsra = hardware z-buffer, technology = standard, no lod\")",
        "HC_Set_Color(\"light = white\")",
        "HC_Set_Visibility(\"text\")",
        "HC_Set_Visibility(\"no lines\")",
        "HC_Set_Rendering_Options(\"attribute lock=(visibility)\")",
        "HC_Set_Heuristics(\"no polygon handedness, hidden surfaces\")",
        "HC_Set_Heuristics(\"culling = off\")",
        "HC_Set_Selectability(\"everything=off\")",
        "HC_Set_Camera_Projection(\"orthographic\")",
        "HC_Set_Text_Font(\"name=stroked\")",
        "HC_Set_Camera_Position(0, 0, 100)",
        "HC_Set_Text_Alignment(\"<^\")",
        "HC_Set_Text_Font(\"name = typewriter, size=10 px\")",
        "HC_Open_Segment(\"bg\")",
        "HC_Set_Visibility(\"no shadows\")",
        "HC_Set_Color_By_Value(\"faces\", \"RGB\", 1, 1, 1)",
        "HC_Set_Color(\"faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))\")",
    };
    // In this order, other calls between.
    auto at = Journal().begin();
    for (const std::string& line : expected) {
        // The search resumes at the last match, not after it. That works because the expected
        // lines all differ; a line listed twice in a row would be satisfied by one call.
        at = std::find(at, Journal().end(), line);
        ASSERT_NE(at, Journal().end()) << "missing or out of order: " << line;
    }
    // An empty stack shows that the build closed each segment it opened.
    EXPECT_TRUE(db().OpenStack().empty());
    Segment* layer = Layer();
    ASSERT_NE(layer, nullptr);
    // No message has arrived yet, so the layer has its light and its background rectangle but no
    // text item.
    EXPECT_TRUE(ItemsOf<Text>(*layer).empty());
    EXPECT_EQ(ItemsOf<dorv::scenedb::DistantLight>(*layer).size(), 1u);
    EXPECT_EQ(ItemsOf<Polygon>(SegmentAt("/view/ViewObjects/Output3D/extra layer/bg")).size(), 1u);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// The layer draws in a frame of its own whatever the view's camera and visibility: an
// orthographic camera on +z looking at the origin, lights on, and the text anchored 1.5 % in
// from the window's top-left corner.
TEST_F(OutputOverlayTest, TheLayerKeepsItsOwnCameraLightsAndTextCorner) {
    // These settings are on the picture segment above the layer, which would inherit them if it
    // did not set its own.
    HC_Open_Segment_By_Key(view->picture);
    HC_Set_Camera_Position(3, 4, 50);
    HC_Set_Camera_Target(3, 4, 5);
    HC_Set_Visibility("no lights");
    HC_Close_Segment();
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.Render();
    overlay.GetListener()->OnOutput(L"line", DorvCore::MessageInfo);

    const Segment* layer = Layer();
    ASSERT_NE(layer, nullptr);
    // Must hold before the camera is dereferenced on the next line.
    ASSERT_TRUE(layer->attributes.camera);
    const dorv::scenedb::Camera& camera = *layer->attributes.camera;
    EXPECT_EQ(camera.projection, "orthographic");
    auto xyz = [](const dorv::scenedb::Point& p) { return std::vector<float>{p.x, p.y, p.z}; };
    EXPECT_EQ(xyz(camera.position), (std::vector<float>{0, 0, 100}));
    EXPECT_EQ(xyz(camera.target), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(xyz(camera.up), (std::vector<float>{0, 1, 0}));
    // The picture's "no lights" is overruled by the layer's own setting.
    EXPECT_EQ(layer->attributes.visibility.at("lights"), "on");
    const auto texts = ItemsOf<Text>(*layer);
    ASSERT_EQ(texts.size(), 1u);
    // The scene is left-handed: seen from +z, world x grows to the left.
    EXPECT_NEAR(texts[0]->position.x, 0.97, 1e-5);
    // 1.5 % of a window 2 units high is 0.03, which leaves 1 - 0.03 = 0.97.
    EXPECT_NEAR(texts[0]->position.y, 0.97, 1e-5);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OutputOverlayTest, RefreshReplacesOneTextItemAndTheBackgroundStaysOneRectangle) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.Render();
    overlay.GetListener()->OnOutput(L"first", DorvCore::MessageInfo);
    view->width = 1024; // a new size: window and background again
    overlay.GetListener()->OnOutput(L"second", DorvCore::MessageInfo);

    Segment* layer = Layer();
    ASSERT_NE(layer, nullptr);
    const auto texts = ItemsOf<Text>(*layer);
    // One item holds both lines: a refresh replaces the old text instead of adding a second item
    // over it.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, u"first\nsecond\n");
    // The new width made the overlay draw its background again, and the old rectangle must not
    // remain under the new one.
    EXPECT_EQ(ItemsOf<Polygon>(SegmentAt("/view/ViewObjects/Output3D/extra layer/bg")).size(), 1u);
    // The overlay's segment is drawn after the other view objects.
    EXPECT_EQ(SegmentAt("/view/ViewObjects").Subsegments().back()->Name(), "Output3D");
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OutputOverlayTest, SameTextRefreshMakesNoCallAfterTheKeyCheck) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.Render();
    overlay.GetListener()->OnOutput(L"hello", DorvCore::MessageInfo);
    // Cleared after the first message, so the journal holds only what the repeated display does.
    ClearJournal();
    view->width = 640; // not even a new view size is looked at
    overlay.DoDisplay();
    EXPECT_TRUE(CallsBesidesKeyChecks().empty()) << CallsBesidesKeyChecks().front();
    // The key check has to be there; without it, a display that did nothing at all would pass the
    // line above.
    EXPECT_FALSE(Journal().empty());
}

TEST_F(OutputOverlayTest, ViewSizeOfZeroIsRememberedAndNotRecomputed) {
    view->width = 0;
    view->height = 0;
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.SetSize(300, 100);
    overlay.Render();
    // The default right edge: 300 pixels of a view without width have no share to compute.
    EXPECT_NEAR(LayerWindow().right, 0, 1e-6);
    ClearJournal();
    overlay.GetListener()->OnOutput(L"new text", DorvCore::MessageInfo);
    // The new text forces a real refresh while the view is still 0 by 0, and this size counts as
    // already seen. The "(" in the pattern keeps HC_Set_Window_Pattern and HC_Set_Window_Frame out
    // of the match.
    for (const std::string& line : Journal())
        EXPECT_EQ(line.rfind("HC_Set_Window(", 0), std::string::npos) << line;
    // Proves that the refresh ran to its drawing part, so the missing window call is no accident.
    EXPECT_TRUE(Journalled("HC_Bring_To_Front(\".\")"));
}

TEST_F(OutputOverlayTest, VisibilityOfTheObjectSegment) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.SetVisible(false); // builds first
    ASSERT_TRUE(overlay.IsBuilt());
    Segment* layer = Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(dorv::scenedb::NetVisible(*layer, "text"));
    EXPECT_FALSE(dorv::scenedb::NetVisible(*layer, "faces"));
    overlay.SetVisible(true);
    EXPECT_TRUE(dorv::scenedb::NetVisible(*layer, "text"));
    EXPECT_TRUE(dorv::scenedb::NetVisible(*layer, "faces"));
    // Showing the object again must not switch on the edges, which the layer keeps off.
    EXPECT_FALSE(dorv::scenedb::NetVisible(*layer, "edges"));
}

TEST_F(OutputOverlayTest, NoPictureSegmentBuildsNothing) {
    dorv::test::FakeView bare(false);
    OutputViewObjectHoops overlay(&bare, "Output3D");
    EXPECT_FALSE(overlay.DoRender());
    // After the failed build, the remaining calls must have no effect: no segment, no key and no
    // message.
    overlay.SetVisible(true);
    overlay.DoDisplay();
    overlay.DoClear();
    EXPECT_EQ(overlay.SegmentKey(), 0);
    EXPECT_EQ(Path("/view/ViewObjects"), nullptr);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OutputOverlayTest, SegmentDeletedBehindItsBackLeavesTheOtherObjectsAlone) {
    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.Render();
    // A neighbour with one item, to reveal a clear that deletes more than the overlay's own
    // segment.
    HC_Open_Segment("/view/ViewObjects/other");
    HC_Insert_Distant_Light(0, 0, 1);
    HC_Close_Segment();
    // The overlay still holds the key of a segment that is gone; the two calls below have to
    // notice this before they use it.
    HC_Delete_By_Key(overlay.SegmentKey());

    overlay.GetListener()->OnOutput(L"after", DorvCore::MessageInfo);
    overlay.SetPosition(10, 10); // clears
    ASSERT_NE(Path("/view/ViewObjects/other"), nullptr);
    EXPECT_EQ(SegmentAt("/view/ViewObjects/other").items.size(), 1u);
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
    // The next build puts the kept text back.
    overlay.Render();
    // The message came while there was no segment, so its text must have been kept outside the
    // scene.
    const auto texts = ItemsOf<Text>(*Layer());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, u"after\n");
}

} // namespace
