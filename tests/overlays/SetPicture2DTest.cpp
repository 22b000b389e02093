/*
 * Runs the picture command by name and checks the view object and segment that each name leads to.
 * The command puts "Picture2D_" before the name, finds or adds the view object called that, and
 * passes its settings on; the view's update then builds or moves the picture. Since every setting
 * is handed over on each run, one left out falls back to its default instead of keeping its
 * earlier value. Much of the checking concerns names: odd characters must neither reach another
 * segment nor change how the image is read.
 */
#include "overlays/SetPicture2D.h"
#include "overlays/Picture2DViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"
#include "tests/support/Utf16.h"

#include <filesystem>
#include <stdexcept>
#include <string>

using Dorv::Demo::Picture2DViewObjectHoops;
using Dorv::Demo::SetPicture2D;
using dorv::scenedb::Image;
using dorv::scenedb::Include;
using dorv::scenedb::Segment;
using dorv::test::Wide;
using dorv::test::WriteBmp;

namespace {

// The defaults are what a run hands over for anything left out: -1 for no size or position, an
// empty file, and both switches off.
struct Settings {
    int height = -1;
    int width = -1;
    int posx = -1;
    int posy = -1;
    std::wstring bmpfile;
    bool onback = false;
    bool fitWindow = false;
};

class SetPicture2DTest : public dorv::test::SessionTest {
protected:
    bool Run(const std::wstring& name, bool on, const Settings& s = {}) {
        SetPicture2D command;
        command.SetName(name);
        command.SetOn(on);
        command.SetHeight(s.height);
        command.SetWidth(s.width);
        command.SetPosX(s.posx);
        command.SetPosY(s.posy);
        command.SetBmpFile(s.bmpfile);
        command.SetOnBack(s.onback);
        command.SetFitWindow(s.fitWindow);
        command.RunImpl();
        // RunImpl alone is not enough for the checks that follow: they read the scene after the
        // view has updated its objects.
        fake->objects.Update();
        return command.GetSuccess();
    }
    Picture2DViewObjectHoops* Picture(const std::string& objectName) {
        return dynamic_cast<Picture2DViewObjectHoops*>(fake->objects.FindViewObject(objectName));
    }
    // 0 stands for an unknown name as well as for a picture with no segment built.
    HC_KEY SegmentKeyOf(const std::string& objectName) {
        Picture2DViewObjectHoops* picture = Picture(objectName);
        return picture ? picture->SegmentKey() : 0;
    }
    // The object's segment, found by its exact name among the children of "ViewObjects".
    static Segment* ObjectSegment(const std::string& objectName) {
        Segment* parent = Path("/view/ViewObjects");
        if (!parent)
            return nullptr;
        // Compares whole names instead of asking for a path, because a path lookup would split a
        // name such as "a/b" at the slash.
        for (const auto& child : parent->Subsegments())
            if (child->Name() == objectName)
                return child.get();
        return nullptr;
    }
    std::wstring Bmp(const std::string& name, int w = 8, int h = 4) {
        return Wide(WriteBmp(name, w, h));
    }
};

TEST_F(SetPicture2DTest, NameOnAndFileShowAPictureOverTheWholeView) {
    EXPECT_TRUE(Run(L"logo", true, {.bmpfile = Bmp("logo.bmp")}));
    Picture2DViewObjectHoops* picture = Picture("Picture2D_logo");
    ASSERT_NE(picture, nullptr);
    Segment* segment = ObjectSegment("Picture2D_logo");
    ASSERT_NE(segment, nullptr);
    const dorv::scenedb::Window w = *segment->attributes.window;
    // Exact comparison works here because -1 and 1 have exact float values; the computed edges in
    // other tests need a tolerance.
    EXPECT_EQ(std::make_tuple(w.left, w.right, w.bottom, w.top), std::make_tuple(-1, 1, -1, 1));
    EXPECT_EQ(ItemsOf<Image>(*segment).size(), 1u);
    EXPECT_TRUE(dorv::scenedb::NetVisible(*segment, "images") ||
                dorv::scenedb::NetVisible(*segment, "faces"));
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(SetPicture2DTest, LaterRunsMoveClearOrSwitchBackAsTheirSettingsSay) {
    const std::wstring file = Bmp("a.bmp");
    Run(L"p", true, {.bmpfile = file, .onback = true});
    const HC_KEY built = SegmentKeyOf("Picture2D_p");
    ASSERT_EQ(ItemsOf<Include>(SegmentAt("/view/1")).size(), 1u);

    // Same file, a rectangle: moved, not rebuilt; the left-out onback switches it back.
    Run(L"p", true, {.height = 60, .width = 100, .posx = 10, .posy = 10, .bmpfile = file});
    EXPECT_TRUE(ItemsOf<Include>(SegmentAt("/view/1")).empty());
    EXPECT_NEAR(ObjectSegment("Picture2D_p")->attributes.window->right, -0.55f, 1e-6);

    // The key to compare with is taken after the second run, because switching off onback has
    // already replaced the segment. From here two runs that differ only in posx must share one
    // key, and left becomes -1 + 2 * 20 / 100 = -0.6.
    const HC_KEY moved = SegmentKeyOf("Picture2D_p");
    Run(L"p", true, {.height = 60, .width = 100, .posx = 20, .posy = 10, .bmpfile = file});
    EXPECT_EQ(SegmentKeyOf("Picture2D_p"), moved);
    EXPECT_NEAR(ObjectSegment("Picture2D_p")->attributes.window->left, -0.6f, 1e-6);
    EXPECT_NE(moved, built) << "the on-back switch rebuilt it";

    // Leaving out the file empties it: rebuilt without an image.
    Run(L"p", true);
    EXPECT_NE(SegmentKeyOf("Picture2D_p"), moved);
    EXPECT_TRUE(ItemsOf<Image>(*ObjectSegment("Picture2D_p")).empty());
    EXPECT_EQ(fake->objects.added, 1);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(SetPicture2DTest, OffHidesAShownPictureAndIgnoresAnUnknownOne) {
    Run(L"p", true, {.bmpfile = Bmp("a.bmp")});
    // Success is false for an off run even though the picture was found and hidden. Its image
    // stays in the segment, ready to be shown again.
    EXPECT_FALSE(Run(L"p", false));
    ASSERT_NE(ObjectSegment("Picture2D_p"), nullptr);
    EXPECT_FALSE(dorv::scenedb::NetVisible(*ObjectSegment("Picture2D_p"), "faces"));
    EXPECT_EQ(ItemsOf<Image>(*ObjectSegment("Picture2D_p")).size(), 1u);

    EXPECT_FALSE(Run(L"never", false));
    EXPECT_EQ(Picture("Picture2D_never"), nullptr);
    EXPECT_EQ(fake->objects.added, 1);
}

TEST_F(SetPicture2DTest, NamesDifferingOnlyInHighBytesAddressOnePicture) {
    // Only the low byte of each of these characters goes into the object's name, so U+0161 becomes
    // 0x61 and the second run finds the "abc" picture. Three runs therefore add two objects.
    Run(L"abc", true);
    Run(L"\u0161bc", true); // low byte 0x61, 'a'
    Run(L"xyz", true);
    EXPECT_EQ(fake->objects.added, 2);
    EXPECT_NE(Picture("Picture2D_abc"), nullptr);
    EXPECT_NE(Picture("Picture2D_xyz"), nullptr);
    EXPECT_EQ(SegmentAt("/view/ViewObjects").Subsegments().size(), 2u);
}

TEST_F(SetPicture2DTest, NameIsOneSegmentNameWhateverItHolds) {
    // Each entry means something to a path or option parser. Read as a path from "ViewObjects",
    // "Picture2D_/../../model" would go down one level, up two and end at "/view/model", which is
    // why the model is checked below.
    const std::string names[] = {"a/b",  "..",      "?include library", "/../../model",
                                 "it's", "x, rgba", "\"both' quotes\"", "/"};
    const std::wstring first = Bmp("first.bmp");
    const std::wstring second = Bmp("second.bmp", 12, 4);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string objectName = "Picture2D_" + name;
        EXPECT_TRUE(Run(Wide(name), true, {.bmpfile = first}));
        Segment* segment = ObjectSegment(objectName);
        ASSERT_NE(segment, nullptr);
        EXPECT_TRUE(segment->Subsegments().empty());
        const auto images = ItemsOf<Image>(*segment);
        ASSERT_EQ(images.size(), 1u);
        // The picture's name is also the image's name, so this catches "x, rgba" having its tail
        // taken for a pixel format.
        EXPECT_EQ(images[0]->format, dorv::scenedb::ImageFormat::Rgb);

        // Another file clears and rebuilds: only this picture's own segment goes.
        Run(Wide(name), true, {.bmpfile = second});
        ASSERT_NE(ObjectSegment(objectName), nullptr);
        ASSERT_NE(Path("/view/model"), nullptr);
        // The model keeps its single item, the include library gains nothing and the root still
        // has one child, so no name escaped from "ViewObjects".
        EXPECT_EQ(SegmentAt("/view/model").items.size(), 1u);
        EXPECT_TRUE(db().IncludeLibrary().Subsegments().empty());
        EXPECT_EQ(db().Root().Subsegments().size(), 1u);
    }
    // All the pictures stay in one scene through the loop, so the count also shows that no two
    // names fell together.
    EXPECT_EQ(SegmentAt("/view/ViewObjects").Subsegments().size(), std::size(names));
    EXPECT_TRUE(db().OpenStack().empty());
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// A file name outside the Basic Multilingual Plane reaches the file system whole (through the
// system's CreateFileW on Windows), and so does the picture named with such text.
TEST_F(SetPicture2DTest, NamesOutsideTheBasicPlaneReachTheFileSystemAndTheScene) {
    // The u8 prefix makes the path take these bytes as UTF-8, whatever the system's narrow
    // encoding is.
    const std::filesystem::path file =
        dorv::test::TestFolder() / std::filesystem::path(u8"\U0001F600 \u00e9.bmp");
    dorv::test::WriteBmpAt(file, 6, 2);
    EXPECT_TRUE(Run(dorv::test::Units(u"logo \U0001F600"), true,
                    {.bmpfile = dorv::test::Units(file.u16string())}));
    EXPECT_EQ(fake->objects.added, 1);
    ASSERT_EQ(SegmentAt("/view/ViewObjects").Subsegments().size(), 1u);
    // Taken as the only child instead of by name, since the name does not survive narrowing to
    // bytes in a form worth spelling out here.
    const auto images = ItemsOf<Image>(*SegmentAt("/view/ViewObjects").Subsegments().front());
    ASSERT_EQ(images.size(), 1u);
    // The height of the 6 x 2 file proves that this very file was opened and read.
    EXPECT_EQ(images[0]->height, 2);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// Another kind of object under a picture's name is refused, on or off, and left as it is.
TEST_F(SetPicture2DTest, AnotherObjectUnderTheNameIsRefusedAndKept) {
    auto* foreign = new dorv::test::ForeignObject();
    fake->objects.AddViewObject("Picture2D_p", foreign);
    for (bool on : {true, false}) {
        SetPicture2D command;
        command.SetName(L"p");
        command.SetOn(on);
        // Name and file are both usable, so the kind of the object already there is the one reason
        // left to refuse.
        command.SetBmpFile(Bmp("p.bmp"));
        dorv::test::ExpectRefusal(command, "view object 'Picture2D_p' is not a picture");
    }
    EXPECT_EQ(fake->objects.FindViewObject("Picture2D_p"), foreign);
    EXPECT_EQ(fake->objects.added, 1);
    // Refusal must come before any drawing: not even the parent segment may appear.
    EXPECT_EQ(Path("/view/ViewObjects"), nullptr);
}

TEST_F(SetPicture2DTest, RefusedWithoutAHoopsView) {
    session->SetCurrentView(nullptr);
    // No file is set, and none is needed: a picture without one is accepted when there is a view.
    SetPicture2D command;
    command.SetName(L"p");
    command.SetOn(true);
    dorv::test::ExpectRefusal(command, "not a HOOPS view");
}

} // namespace
