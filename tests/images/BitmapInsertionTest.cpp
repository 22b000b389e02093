// InsertBitmapImage and LoadBitmapIntoSegment against the scene database.
#include "images/BitmapInsertion.h"
#include "platform/hoops/Database.h"
#include "tests/support/SceneFixture.h"

// After the scene database's headers: <windows.h> makes SetPrinter a macro.
#include "tests/images/LeakCheck.h"
#include "tests/images/TempBmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Dorv::Demo::InsertBitmapImage;
using Dorv::Demo::LoadBitmapIntoSegment;

// Each test runs in the open segment "/picture" and reports no error.
class Insertion : public dorv::test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Counted before the test body runs and compared in TearDown, so whatever the body creates
        // must be released by then.
        before_ = dorv::test::liveObjects();
        HC_Open_Segment("/picture");
    }
    void TearDown() override {
        // Closes "/picture" before the error count is read. A test that closed one segment too
        // many would leave nothing open here, and this close would then be reported as an error.
        HC_Close_Segment();
        EXPECT_EQ(ErrorCount(), 0u) << db().GetJournal().Text();
        EXPECT_EQ(dorv::test::liveObjects(), before_);
        SceneFixture::TearDown();
    }
    static bool journalHas(const std::string& fragment) {
        const auto& lines = db().GetJournal().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    }
    // The image's size and pixels.
    static std::vector<unsigned char> pixelsOf(HC_KEY key, int& width, int& height) {
        float x, y, z;
        char format[16] = {};
        // Two calls are needed: the first gives the width and height, from which the buffer is
        // sized at three bytes a pixel, and the second fills it.
        HC_Show_Image_Size(key, &x, &y, &z, format, &width, &height);
        std::vector<unsigned char> data(std::size_t(width) * std::size_t(height) * 3);
        HC_Show_Image(key, &x, &y, &z, format, &width, &height, data.data());
        return data;
    }

private:
    std::array<std::size_t, 4> before_{};
};

dorv::test::BmpFields threeByTwo() {
    dorv::test::BmpFields f;
    f.width = 3;
    f.height = 2;
    // Three pixels take 9 bytes, and BMP rows are padded to a multiple of 4, hence the three zeros
    // ending each 12-byte row. With a positive height the bottom row is stored first.
    f.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    return f;
}

TEST_F(Insertion, InsertsANamedRgbImageTopRowFirst) {
    const std::vector<unsigned char> source = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                               11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The source is bottom row first, blue-green-red, without padding. The inserted image starts
    // with the source's second row and has red and blue swapped: 11, 12, 13 becomes 13, 12, 11.
    // The width grows from 3 to 4 by repeating the last pixel of each row, while the height stays
    // 2.
    const HC_KEY key = InsertBitmapImage(3, 2, source.data(), "pic1");
    ASSERT_LT(key, 0);
    EXPECT_TRUE(journalHas("\"RGB, name=pic1\"")) << db().GetJournal().Text();
    int width = 0;
    int height = 0;
    EXPECT_EQ(pixelsOf(key, width, height),
              (std::vector<unsigned char>{13, 12, 11, 16, 15, 14, 19, 18, 17, 19, 18, 17, //
                                          3,  2,  1,  6,  5,  4,  9,  8,  7,  9,  8,  7}));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
}

TEST_F(Insertion, LoadsIntoAnEmptyImageSegmentOnly) {
    dorv::test::TempBmp file(threeByTwo());
    // Starts as a value that is neither a key nor 0, so the checks show that the call really set
    // it.
    HC_KEY key = 5;
    bool flush = false;
    ASSERT_TRUE(LoadBitmapIntoSegment(file.name(), "first", key, flush));
    EXPECT_LT(key, 0);
    // "image" now holds something: without flush nothing is loaded.
    HC_KEY second = 5;
    EXPECT_FALSE(LoadBitmapIntoSegment(file.name(), "second", second, flush));
    EXPECT_EQ(second, 0);
    HC_Open_Segment("image");
    // The refused load must not have removed the segment made by the first one.
    EXPECT_NE(HC_Show_Existence("segment"), 0);
    HC_Close_Segment();
    // With flush "image" is emptied and loaded again.
    flush = true;
    ASSERT_TRUE(LoadBitmapIntoSegment(file.name(), "second", second, flush));
    char status[16] = {};
    // Emptying "image" deleted the first picture, so the key returned for it is now stale.
    HC_Show_Key_Status(key, status);
    EXPECT_STREQ(status, "invalid");
    HC_Show_Key_Status(second, status);
    EXPECT_STREQ(status, "valid");
    EXPECT_TRUE(journalHas("\"RGB, name=second\""));
}

TEST_F(Insertion, RefusalsCloseEverySegmentAndLeaveNoKey) {
    dorv::test::BmpFields topDown = threeByTwo();
    // A negative height marks a top-down bitmap. ReadBitmapFile can read one, but
    // LoadBitmapIntoSegment refuses it.
    topDown.height = -2;
    dorv::test::TempBmp topDownFile(topDown);
    for (const std::wstring& name : {topDownFile.name(), std::wstring(L"/nonexistent/x.bmp")}) {
        HC_KEY key = 5;
        bool flush = true;
        EXPECT_FALSE(LoadBitmapIntoSegment(name, "pic", key, flush));
        EXPECT_EQ(key, 0);
    }
    // Still in "/picture": one close is left for TearDown.
    HC_Open_Segment("image");
    // Opening creates the segment if it is missing, so this works whether or not the refused load
    // made "pic". What counts is that it holds no image.
    HC_Open_Segment("pic");
    EXPECT_EQ(HC_Show_Existence("image"), 0);
    HC_Close_Segment();
    HC_Close_Segment();
}

// A segment name the library refuses opens nothing, so nothing more than "image" is closed: the
// caller's segment stays open, with nothing loaded.
TEST_F(Insertion, ARefusedSegmentNameLeavesTheCallersSegmentOpen) {
    dorv::test::TempBmp file(threeByTwo());
    for (const std::string name : {"", "'unterminated", "a//b"}) {
        SCOPED_TRACE(name);
        HC_KEY key = 5;
        bool flush = true;
        EXPECT_FALSE(LoadBitmapIntoSegment(file.name(), name, key, flush));
        EXPECT_EQ(key, 0);
        // One entry is "/picture" itself. A close too many would leave 0, and a forgotten one
        // would leave 2.
        EXPECT_EQ(db().OpenStack().size(), 1u) << db().GetJournal().Text();
        // The refused name recorded errors that are expected here. They are cleared because
        // TearDown demands a count of 0.
        db().GetErrors().Clear();
    }
    HC_Open_Segment("image");
    // "everything" counts subsegments too, so 0 shows that neither a picture nor a segment for one
    // was left behind.
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    HC_Close_Segment();
}

} // namespace
