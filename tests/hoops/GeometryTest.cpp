/*
 * Checks coordinate conversion through a segment's camera and the insertion, reading back and
 * editing of geometry. Inserts return a negative key on success and 0 when the input is refused,
 * and each refusal also adds one error, which the tests count at the end. Stored geometry is then
 * looked up by key to see what was really kept.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/hoops/HCExtra.h"

#include <cmath>
#include <cwchar>

using namespace dorv::scenedb;

using GeometryTest = DatabaseTest;

TEST_F(GeometryTest, LocalWindowCornerMapsToWorldAndBack) {
    HC_Open_Segment("/overlay");
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Position(0, 0, 100);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    // The field is 4 wide and 2 high, so the window's -1 to 1 range spans 2 units to either side
    // of the target and 1 unit up and down. The corner at (-0.97, 0.97) is thus 1.94 units
    // sideways and 0.97 up.
    HC_Set_Camera_Field(4, 2);
    HC_POINT corner{-0.97f, 0.97f, 0};
    HC_POINT world{};
    HC_Compute_Coordinates(".", "local window", &corner, "world", &world);
    // Looking down -z in the left-handed world, screen right is world -x.
    EXPECT_NEAR(world.x, 0.97 * 2, 1e-5);
    EXPECT_NEAR(world.y, 0.97, 1e-5);
    HC_POINT back{};
    HC_Compute_Coordinates(".", "world", &world, "local window", &back);
    // Rescales -1..1 to 0..1: (-0.97 + 1) / 2 = 0.015.
    EXPECT_NEAR((back.x + 1) / 2, 0.015, 1e-6); // 1.5 % in from the left
    EXPECT_NEAR((1 - back.y) / 2, 0.015, 1e-6); // 1.5 % down from the top
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(GeometryTest, PerspectiveRoundTripAndBadSystems) {
    HC_Open_Segment("/p"); // default perspective camera
    // The second point has a depth other than zero, so the round trip must also bring back z,
    // which perspective does not map linearly.
    for (HC_POINT p : {HC_POINT{0.3f, -0.2f, 0}, HC_POINT{-1, 1, 0.5f}}) {
        HC_POINT world{};
        HC_POINT back{};
        HC_Compute_Coordinates(".", "local window", &p, "world", &world);
        HC_Compute_Coordinates(".", "world", &world, "local window", &back);
        EXPECT_NEAR(back.x, p.x, 1e-5);
        EXPECT_NEAR(back.y, p.y, 1e-5);
        EXPECT_NEAR(back.z, p.z, 1e-5);
    }
    HC_POINT origin{};
    // The nines show whether a failed conversion writes to its output; all three calls below must
    // leave them alone.
    HC_POINT out{9, 9, 9};
    HC_Compute_Coordinates(".", "local pixels", &origin, "world", &out);
    HC_Compute_Coordinates("/missing", "world", &origin, "local window", &out);
    // With the eye at the target there is no viewing direction, so this conversion fails like the
    // unknown coordinate system and the missing segment before it.
    HC_Set_Camera_Position(0, 0, 0); // eye at the target
    HC_Compute_Coordinates(".", "world", &origin, "local window", &out);
    HC_Close_Segment();
    EXPECT_EQ(out.x, 9.0f);
    EXPECT_EQ(ErrorCount(), 3u);
}

TEST_F(GeometryTest, ImageRoundTripAndSizeOption) {
    HC_Open_Segment("/i");
    const unsigned char pixels[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    HC_KEY key = HC_Insert_Image(1, 2, 3, "RGB, name=pic1", 2, 2, pixels);
    HC_Close_Segment();
    float x = 0, y = 0, z = 0;
    char format[16] = {};
    int w = 0, h = 0;
    HC_Show_Image_Size(key, &x, &y, &z, format, &w, &h);
    // The format was given as "RGB" and is reported in lower case.
    EXPECT_STREQ(format, "rgb");
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(z, 3.0f);
    unsigned char out[12] = {};
    HC_Show_Image(key, &x, &y, &z, format, &w, &h, out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 12),
              std::vector<unsigned char>(pixels, pixels + 12));

    HC_Edit_Image_Options(key, "size = (0.500000, 0.500000)");
    // This refers to the stored image and is no copy, so the checks after the later edits read its
    // current state.
    const Image& image = std::get<Image>(db().FindItem(key)->geometry);
    ASSERT_TRUE(image.size);
    EXPECT_EQ(image.size->first, 0.5f);
    EXPECT_EQ(image.name, "pic1");
    // The next four calls each fail once: a zero width, a text without a size, and an unknown key
    // used twice. The size set before must remain.
    HC_Edit_Image_Options(key, "size = (0, 1)");
    HC_Edit_Image_Options(key, "rgb");
    HC_Edit_Image_Options(-99999, "size = (1, 1)");
    HC_Show_Image_Size(-99999, &x, &y, &z, format, &w, &h);
    EXPECT_EQ(image.size->first, 0.5f);
    EXPECT_EQ(ErrorCount(), 4u);

    HC_Open_Segment("/i");
    // No columns, no pixels and an unknown format: each returns key 0 and adds one error, raising
    // the count from 4 to 7.
    EXPECT_EQ(HC_Insert_Image(0, 0, 0, "rgb", 0, 2, pixels), 0);
    EXPECT_EQ(HC_Insert_Image(0, 0, 0, "rgb", 2, 2, nullptr), 0);
    EXPECT_EQ(HC_Insert_Image(0, 0, 0, "jpeg", 2, 2, pixels), 0);
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 7u);
}

TEST_F(GeometryTest, WideTextKeepsLineBreaks) {
    HC_Open_Segment("/t");
    // The text is stored as UTF-16 with its line break in place; the unknown encoding and the null
    // text that follow insert nothing.
    HC_KEY key = HC_Insert_Text_With_Encoding(0, 0, 0, "wcs", L"first\nsecond \u00e9");
    EXPECT_EQ(HC_Insert_Text_With_Encoding(0, 0, 0, "klingon", L"x"), 0);
    EXPECT_EQ(HC_Insert_Text_With_Encoding(0, 0, 0, "wcs", nullptr), 0);
    HC_Close_Segment();
    EXPECT_EQ(std::get<Text>(db().FindItem(key)->geometry).text, u"first\nsecond \u00e9");
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(GeometryTest, WideTextTakesUtf16UnitsAndWholeCodePoints) {
    // Script strings reach the host as UTF-16 units: a surrogate pair stays a pair; a whole
    // code point in one unit becomes one.
    const wchar_t pair[] = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), 0};
    // This needs a wchar_t wider than 16 bits; a 16-bit one would cut 0x1F600 down to 0xF600.
    const wchar_t whole[] = {L'a', static_cast<wchar_t>(0x1F600), 0};
    HC_Open_Segment("/t");
    HC_KEY fromPair = HC_Insert_Text_With_Encoding(0, 0, 0, "wcs", pair);
    HC_KEY fromWhole = HC_Insert_Text_With_Encoding(0, 0, 0, "wcs", whole);
    HC_Close_Segment();
    EXPECT_EQ(std::get<Text>(db().FindItem(fromPair)->geometry).text, u"a\U0001F600");
    EXPECT_EQ(std::get<Text>(db().FindItem(fromWhole)->geometry).text, u"a\U0001F600");
}

TEST_F(GeometryTest, PolygonsShellsAndLinesCheckTheirInput) {
    HC_Open_Segment("/g");
    HC_POINT tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_LT(HC_Insert_Polygon(3, tri), 0);
    EXPECT_LT(HC_Insert_Polyline(2, tri), 0);
    // Each face is a point count followed by that many point indices, here a triangle over points
    // 0, 1 and 2. The length passed is the number of ints, 4, not the number of faces.
    int faces[] = {3, 0, 1, 2};
    EXPECT_LT(HC_Insert_Shell(3, tri, 4, faces), 0);
    // Index 7 lies outside the three points given, so the whole shell is refused.
    int badFaces[] = {3, 0, 1, 7};
    EXPECT_EQ(HC_Insert_Shell(3, tri, 4, badFaces), 0);
    EXPECT_EQ(HC_Insert_Polygon(2, tri), 0);
    EXPECT_EQ(HC_Insert_Polygon(3, nullptr), 0);
    HC_POINT nan[3] = {{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(HC_Insert_Polygon(3, nan), 0);
    // A light direction of zero length points nowhere and is refused. With the bad index, the
    // two-point polygon, the null points and the NaN this makes five errors.
    EXPECT_EQ(HC_Insert_Distant_Light(0, 0, 0), 0);
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 5u);
}
