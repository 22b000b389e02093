/*
 * Drives a 2D picture object against a test view and checks the segment, window, image and include
 * it leaves in the scene database. Setters either store a value or clear what was built, DoRender
 * or SetVisible(true) builds the segment, and DoDisplay brings a built one up to date with the
 * view. Results are read from the scene itself and from the journal of HC_ calls, which is cleared
 * right before the step under test so that earlier calls cannot satisfy or spoil a check.
 */
#include "overlays/Picture2DViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"

#include <string>

using Dorv::Demo::Picture2DViewObjectHoops;
using dorv::scenedb::Image;
using dorv::scenedb::Include;
using dorv::scenedb::Segment;
using dorv::test::Wide;
using dorv::test::WriteBmp;

namespace {

class PictureOverlayTest : public dorv::test::OverlayTest {
protected:
    // Gives null once the segment is gone, so look it up again after a step that may clear the
    // picture instead of keeping the pointer.
    static Segment* Object() { return Path("/view/ViewObjects/Picture2D_p"); }
    // A plain substring search, so a bare call name matches whatever its arguments are. It covers
    // the calls journalled since the last ClearJournal().
    static bool HasJournalLineWith(const std::string& part) {
        for (const std::string& line : Journal())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PictureOverlayTest, WindowIsTheWholeViewUnlessAllFourAreGiven) {
    struct Case {
        const char* what;
        int width, height, x, y;
        float left, right, bottom, top;
    };
    // -1 means not given, and one missing value gives the whole window. Position is a percentage
    // of the view, counted from the upper left, and size is in pixels. For an 800 x 600 view "a
    // rectangle" has left = -1 + 2 * 10 / 100 = -0.8, right = -0.8 + 2 * 100 / 800 = -0.55, top =
    // 1 - 2 * 10 / 100 = 0.8 and bottom = 0.8 - 2 * 60 / 600 = 0.6. A window past the edge is not
    // cut: 0.8 + 2 * 400 / 800 = 1.8.
    const Case cases[] = {
        {"nothing given", -1, -1, -1, -1, -1, 1, -1, 1},
        {"position only", -1, -1, 10, 10, -1, 1, -1, 1},
        {"three of four", 100, 60, 10, -1, -1, 1, -1, 1},
        {"a rectangle", 100, 60, 10, 10, -0.8f, -0.55f, 0.6f, 0.8f},
        {"past the right edge", 400, 100, 90, 0, 0.8f, 1.8f, 1 - 2.0f / 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
        picture.SetSize(c.width, c.height);
        picture.SetPosition(c.x, c.y);
        ASSERT_TRUE(picture.DoRender());
        ASSERT_NE(Object(), nullptr);
        const dorv::scenedb::Window w = *Object()->attributes.window;
        EXPECT_NEAR(w.left, c.left, 1e-5);
        EXPECT_NEAR(w.right, c.right, 1e-5);
        EXPECT_NEAR(w.bottom, c.bottom, 1e-5);
        EXPECT_NEAR(w.top, c.top, 1e-5);
    }
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(PictureOverlayTest, FitSizeIsTheRatioOfTheLongerSideNeverAboveOne) {
    struct Case {
        int imageWidth, imageHeight;
        bool fit;
        int viewWidth, viewHeight;
        const char* size;
        float value;
    };
    // The longer side of the picture picks the side of the view to compare with, and the smaller
    // of the two lengths is divided by the larger. So 400 against 800 gives 0.5, and 1600 against
    // 800 gives 0.5 as well. For the square, 300 / 600 = 0.5 shows that height was used, since the
    // width would give 0.375.
    const Case cases[] = {
        {400, 300, true, 800, 600, "size = (0.500000, 0.500000)", 0.5f},
        {1600, 1200, true, 800, 600, "size = (0.500000, 0.500000)", 0.5f},
        {300, 600, true, 800, 600, "size = (1.000000, 1.000000)", 1},
        // A square picture fits by the view's height.
        {300, 300, true, 800, 600, "size = (0.500000, 0.500000)", 0.5f},
        {400, 300, false, 800, 600, "size = (1.000000, 1.000000)", 1},
        // No size from the view yet: nothing to divide by.
        {400, 300, true, 0, 0, "size = (1.000000, 1.000000)", 1},
        {300, 400, true, -1, -1, "size = (1.000000, 1.000000)", 1},
    };
    for (const Case& c : cases) {
        view->width = c.viewWidth;
        view->height = c.viewHeight;
        const std::string file = WriteBmp("fit.bmp", c.imageWidth, c.imageHeight);
        Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
        picture.SetBitmapFile(Wide(file));
        picture.SetFitWindow(c.fit);
        ClearJournal();
        ASSERT_TRUE(picture.DoRender());
        EXPECT_TRUE(HasJournalLineWith(c.size)) << c.imageWidth << " x " << c.imageHeight;
        // get_if yields null when the item holds another kind of geometry, hence the check before
        // the image is read.
        const auto* image = std::get_if<Image>(&db().FindItem(picture.ImageKey())->geometry);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->size.has_value());
        EXPECT_FLOAT_EQ(image->size->first, c.value);
        EXPECT_EQ(image->width, c.imageWidth);
        EXPECT_EQ(image->name, "Picture2D_p");
    }
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// The picture's segment shows its image only: no text, nothing selectable, the pixels as RGB.
TEST_F(PictureOverlayTest, BuildShowsOnlyTheImageAndNothingIsSelectable) {
    // Turns text and selection on in the segment above, so the picture passes only if it sets its
    // own values over the inherited ones.
    HC_Open_Segment_By_Key(view->picture);
    HC_Set_Visibility("text");
    HC_Set_Selectability("everything=on");
    HC_Close_Segment();
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    // Three different bytes expose a wrong channel order: BMP data keeps blue first, so
    // unconverted pixels would read CC 66 33 instead of 33 66 CC.
    picture.SetBitmapFile(Wide(WriteBmp("rgb.bmp", 4, 1, 0x3366CC)));
    ASSERT_TRUE(picture.DoRender());
    const Segment* object = Object();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->attributes.visibility.at("text"), "off");
    // An empty map would let the loop below pass without checking anything.
    ASSERT_FALSE(object->attributes.selectability.empty());
    for (const auto& [kind, value] : object->attributes.selectability)
        EXPECT_EQ(value, "off") << kind;
    const auto images = ItemsOf<Image>(*object);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->format, dorv::scenedb::ImageFormat::Rgb);
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 4; ++i)
        rgb.insert(rgb.end(), {0x33, 0x66, 0xCC});
    EXPECT_EQ(images[0]->pixels, rgb);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(PictureOverlayTest, SameFileKeepsThePictureAnotherClearsIt) {
    const std::string first = WriteBmp("first.bmp", 8, 4);
    const std::string second = WriteBmp("second.bmp", 12, 4);
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetBitmapFile(Wide(first));
    picture.SetVisible(true);
    const HC_KEY segment = picture.SegmentKey();
    ASSERT_NE(segment, 0);

    ClearJournal();
    // Setting the path already in use must return before it touches the scene: no HC_ call, the
    // same key, still built.
    picture.SetBitmapFile(Wide(first));
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(picture.SegmentKey(), segment);
    EXPECT_TRUE(picture.IsBuilt());

    // A different path deletes the segment at once and zeroes its key. Nothing is drawn again
    // until the next build, which SetVisible(true) triggers here.
    picture.SetBitmapFile(Wide(second));
    EXPECT_EQ(picture.SegmentKey(), 0);
    EXPECT_FALSE(picture.IsBuilt());
    EXPECT_EQ(Object(), nullptr);
    picture.SetVisible(true);
    ASSERT_NE(Object(), nullptr);
    const auto images = ItemsOf<Image>(*Object());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->width, 12);
}

TEST_F(PictureOverlayTest, OnBackIncludesTheLightsInFrontAndRemovesThemWhenSwitchedOff) {
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetOnBack(true);
    picture.SetVisible(true);
    Segment* one = Path("/view/1");
    ASSERT_NE(one, nullptr);
    const auto includes = ItemsOf<Include>(*one);
    ASSERT_EQ(includes.size(), 1u);
    EXPECT_EQ(includes[0]->segment, SegmentAt("/view/dorvlights").GetKey());
    // Segment "1" is brought in front of whatever the view made after it.
    HC_Open_Segment("/view/later");
    HC_Close_Segment();
    // The last subsegment is the one in front, so DoDisplay has to raise "1" again after "later"
    // was added behind its back.
    picture.DoDisplay();
    EXPECT_EQ(SegmentAt("/view").Subsegments().back()->Name(), "1");
    ASSERT_TRUE(one->attributes.window.has_value());
    EXPECT_EQ(one->attributes.windowPattern, "clear");

    picture.DoDisplay(); // a later refresh adds no second include
    EXPECT_EQ(ItemsOf<Include>(*one).size(), 1u);

    // Switching off takes away the include and the window but leaves segment "1" in place, which
    // is why the pointer taken above can still be read.
    picture.SetOnBack(false);
    EXPECT_TRUE(ItemsOf<Include>(*one).empty());
    EXPECT_FALSE(one->attributes.window.has_value());
    EXPECT_EQ(picture.IncludeKey(), 0);
    EXPECT_NE(Path("/view/1"), nullptr) << "segment 1 itself stays";
    // A segment left open would make later HC_ calls land in the wrong place.
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(PictureOverlayTest, NewPositionMovesAShownPictureWithoutRebuilding) {
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetVisible(true);
    const HC_KEY segment = picture.SegmentKey();
    picture.SetSize(100, 60);
    picture.SetPosition(10, 10);
    ClearJournal();
    picture.DoDisplay();
    EXPECT_EQ(picture.SegmentKey(), segment);
    // The quote after the bracket matters: it matches opening a segment by path, as a rebuild
    // would, but not HC_Open_Segment_By_Key.
    EXPECT_FALSE(HasJournalLineWith("HC_Open_Segment(\""));
    EXPECT_NEAR(Object()->attributes.window->left, -0.8f, 1e-6);
}

TEST_F(PictureOverlayTest, UnchangedRefreshMakesNoWindowOrImageCall) {
    const std::string file = WriteBmp("same.bmp", 8, 8);
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetBitmapFile(Wide(file));
    picture.Render();
    // The first display may still have to set the window and the image size; the second one is the
    // unchanged refresh being measured.
    picture.DoDisplay();
    ClearJournal();
    picture.DoDisplay();
    EXPECT_FALSE(HasJournalLineWith("HC_Set_Window"));
    EXPECT_FALSE(HasJournalLineWith("HC_Edit_Image_Options"));
    // The journal need not be cleared again, because the two checks above have just shown that it
    // holds neither call.
    view->width = 1000; // a new view size does
    picture.DoDisplay();
    EXPECT_TRUE(HasJournalLineWith("HC_Set_Window"));
    EXPECT_TRUE(HasJournalLineWith("HC_Edit_Image_Options"));
}

TEST_F(PictureOverlayTest, UnreadableFileBuildsWithoutImage) {
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetBitmapFile(L"/nonexistent/picture.bmp");
    // A failed read must not stop the build: the segment exists, the image key stays 0 and no
    // segment is left open.
    picture.SetVisible(true);
    ASSERT_NE(Object(), nullptr);
    EXPECT_TRUE(ItemsOf<Image>(*Object()).empty());
    EXPECT_EQ(picture.ImageKey(), 0);
    EXPECT_TRUE(db().OpenStack().empty());
}

TEST_F(PictureOverlayTest, HiddenPictureKeepsItsSegments) {
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetOnBack(true);
    picture.SetVisible(true);
    // Hiding works through visibility alone, so the segment and the include under "/view/1"
    // survive it.
    picture.SetVisible(false);
    ASSERT_NE(Object(), nullptr);
    EXPECT_FALSE(dorv::scenedb::NetVisible(*Object(), "faces"));
    EXPECT_EQ(ItemsOf<Include>(SegmentAt("/view/1")).size(), 1u);
}

TEST_F(PictureOverlayTest, SegmentDeletedBehindItsBackLeavesTheOtherObjectsAlone) {
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetVisible(true);
    // A sibling with one light acts as witness: if clearing worked on the parent instead of the
    // lost segment, the light would go too.
    HC_Open_Segment("/view/ViewObjects/other");
    HC_Insert_Distant_Light(0, 0, 1);
    HC_Close_Segment();
    // From here the picture holds a key whose segment no longer exists. The next clear has to cope
    // with that, print nothing and reset the key to 0.
    HC_Delete_By_Key(picture.SegmentKey());

    picture.SetFitWindow(true); // clears
    ASSERT_NE(Path("/view/ViewObjects/other"), nullptr);
    EXPECT_EQ(SegmentAt("/view/ViewObjects/other").items.size(), 1u);
    EXPECT_EQ(picture.SegmentKey(), 0);
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

} // namespace
