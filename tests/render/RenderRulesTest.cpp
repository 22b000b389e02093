// The drawing rules, checked on pixels of small pictures built through HC_ calls.
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/render/SceneRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

using namespace dorv;

namespace {

// One unit of the window is 100 pixels across and 80 down, which the pixel numbers in the tests
// below rely on.
constexpr int kW = 200, kH = 160;

// Ints rather than bytes, so that the failure messages print numbers instead of characters.
struct Rgb8 {
    int r, g, b;
};

// Shared by the tests, so it keeps what earlier ones left in it; a test that counts cached things
// makes its own.
render::SceneRenderer& Renderer() {
    static render::SceneRenderer renderer;
    return renderer;
}

class RenderRules : public test::SceneTest {
protected:
    // A picture with an orthographic camera seeing -1..1; white window, no edges.
    HC_KEY OpenPicture() {
        // The segment is left open for the test to fill, and the test must close it. The key stays
        // usable afterwards for Draw.
        HC_KEY key = HC_Open_Segment("/picture");
        HC_Set_Window(-1, 1, -1, 1);
        HC_Set_Color("windows = white");
        HC_Set_Camera_Projection("orthographic");
        HC_Set_Camera_Position(0, 0, -5);
        HC_Set_Camera_Target(0, 0, 0);
        HC_Set_Camera_Up_Vector(0, 1, 0);
        HC_Set_Camera_Field(2, 2);
        // Outlines would otherwise colour pixels near the borders of the faces.
        HC_Set_Visibility("no edges");
        return key;
    }
    // Goes into whichever segment is open. The camera sits at z = -5, so a smaller z is nearer to
    // the eye.
    static void Rect(float x0, float y0, float x1, float y1, float z = 0) {
        const HC_POINT p[] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
        HC_Insert_Polygon(4, p);
    }
    // Works on an open picture too; some tests draw, change the scene and draw again before
    // closing it.
    render::RgbaImage Draw(HC_KEY key) {
        dorv::Result<render::RgbaImage> frame = Renderer().Render(key, kW, kH);
        EXPECT_TRUE(frame) << frame.GetError().Reason();
        return frame ? std::move(frame).Value() : render::RgbaImage();
    }
    // The pixel at local window coordinates of the whole picture.
    static Rgb8 At(const render::RgbaImage& f, double x, double y) {
        // (0.5, 0.5) in a 200 x 160 picture is pixel (150, 40), as y points up here and down in
        // the picture. x = 1 would give 200 and is clamped to 199.
        int px = std::clamp(int((x + 1) / 2 * f.width), 0, f.width - 1);
        int py = std::clamp(int((1 - y) / 2 * f.height), 0, f.height - 1);
        const std::uint8_t* p = f.At(px, py);
        return {p[0], p[1], p[2]};
    }
};

// The default of 3 levels leaves room for rounding in the blend and the shading.
void ExpectNear(Rgb8 actual, Rgb8 expected, const char* what, int tolerance = 3) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << what << ": red " << actual.r;
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << what << ": green " << actual.g;
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << what << ": blue " << actual.b;
}

TEST_F(RenderRules, TransmissionLetsItsShareThrough) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("faces = black");
    Rect(-1, -1, 0, 1);
    HC_Open_Segment("red");
    HC_Set_Color("faces = red");
    Rect(0, -1, 1, 1);
    HC_Close_Segment();
    HC_Open_Segment("pane");
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    // Adds transmission to the white set just before, so both calls are needed. One tenth of white
    // is left: 25.5 over black, and over red 0.9 * 255 + 25.5 = 255 in the red channel.
    HC_Set_Color("faces = (transmission = (r=0.9 g=0.9 b=0.9))");
    // Nearer to the eye than the two faces at z = 0, and ending at y = 0.5, so the sample at y =
    // 0.8 misses it.
    Rect(-0.8f, -0.5f, 0.8f, 0.5f, -1);
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    ExpectNear(At(f, -0.5, 0), {26, 26, 26}, "10 % white over black");
    ExpectNear(At(f, 0.5, 0), {255, 26, 26}, "10 % white over red");
    ExpectNear(At(f, -0.5, 0.8), {0, 0, 0}, "black outside the pane");
    // The pixel lies within the pane: a face that lets light through must still leave the finished
    // picture opaque.
    EXPECT_EQ(f.At(100, 80)[3], 255);
}

TEST_F(RenderRules, ConcavePolygonsLeaveTheirNotchEmpty) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("faces = black");
    // Starting at a corner that does not see the whole outline, so a fan would fill the notch.
    const HC_POINT l[] = {{0.8f, 0, 0},     {0, 0, 0},         {0, 0.8f, 0},
                          {-0.8f, 0.8f, 0}, {-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}};
    HC_Insert_Polygon(6, l);
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    // A fan from (0.8, 0) would include the triangle to (0, 0) and (0, 0.8), which holds this
    // point since 0.3 + 0.3 is less than 0.8.
    ExpectNear(At(f, 0.3, 0.3), {255, 255, 255}, "the notch");
    ExpectNear(At(f, -0.4, 0.4), {0, 0, 0}, "upper arm");
    ExpectNear(At(f, 0.4, -0.4), {0, 0, 0}, "lower arm");
}

TEST_F(RenderRules, WindowsNestWithTheirPatterns) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("faces = red");
    // Fills the whole picture, so what a subwindow shows tells whether it painted its own
    // background.
    Rect(-1, -1, 1, 1);
    HC_Open_Segment("solid");
    HC_Set_Window(-1, 0, -1, 0); // bottom-left quarter
    HC_Set_Color("windows = blue");
    HC_Open_Segment("inner");
    // Measured in the parent window, so it covers -0.5 to 0 of the picture both ways. The sample
    // at -0.3 falls inside, the one at -0.8 outside.
    HC_Set_Window(0, 1, 0, 1); // top-right quarter of its parent
    HC_Set_Color("windows = green");
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Open_Segment("clear");
    HC_Set_Window(0, 1, 0, 1);
    // The window holds no geometry of its own, so the red seen there can only come from the
    // picture's face.
    HC_Set_Window_Pattern("clear");
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    ExpectNear(At(f, -0.8, -0.8), {0, 0, 255}, "solid window");
    ExpectNear(At(f, -0.3, -0.3), {0, 255, 0}, "its subwindow");
    ExpectNear(At(f, 0.5, 0.5), {255, 0, 0}, "clear window shows the parent");
    ExpectNear(At(f, -0.5, 0.5), {255, 0, 0}, "the parent");
}

TEST_F(RenderRules, SiblingsDrawInOrderAndBringToFrontIsLast) {
    HC_KEY key = OpenPicture();
    for (const char* name : {"red", "green", "blue"}) {
        HC_Open_Segment(name);
        // The segment names double as colour names.
        HC_Set_Color((std::string("faces = ") + name).c_str());
        // The three squares share their place and depth, so drawing order alone decides which is
        // seen.
        Rect(-0.5f, -0.5f, 0.5f, 0.5f);
        HC_Close_Segment();
    }
    HC_Close_Segment(); // the picture
    render::RgbaImage before = Draw(key);
    ExpectNear(At(before, 0, 0), {0, 0, 255}, "last sibling in front");
    // Reopened because the name given to the next call is looked up in the open segment.
    HC_Open_Segment_By_Key(key);
    HC_Bring_To_Front("red");
    HC_Close_Segment();
    ExpectNear(At(Draw(key), 0, 0), {255, 0, 0}, "brought to front");
}

TEST_F(RenderRules, VisibilityLockOverridesWhatIsBelow) {
    HC_KEY key = OpenPicture();
    // Each row is a parent's visibility, whether it is locked, and what the child asks for. In the
    // third, the locked "faces" wins over the child's "no faces", so the square is shown.
    struct Case {
        const char* parent;
        bool lock;
        const char* child;
        bool shown;
    } cases[] = {{"no faces", true, "faces", false},
                 {"no faces", false, "faces", true},
                 {"faces", true, "no faces", true},
                 {"no geometry", true, "everything", false}};
    float x = -1;
    for (const Case& c : cases) {
        // Gives "case -10", "case -5", "case 0" and "case 5": distinct names, so no case reopens
        // the segment of another.
        HC_Open_Segment(("case " + std::to_string(int(x * 10))).c_str());
        HC_Set_Visibility(c.parent);
        if (c.lock)
            HC_Set_Rendering_Options("attribute lock=(visibility)");
        HC_Open_Segment("child");
        HC_Set_Visibility(c.child);
        HC_Set_Color("faces = black");
        // Each case has a strip 0.5 wide. The square spans x + 0.1 to x + 0.4 and is sampled at
        // its middle, x + 0.25.
        Rect(x + 0.1f, -0.5f, x + 0.4f, 0.5f);
        HC_Close_Segment();
        HC_Close_Segment();
        x += 0.5f;
    }
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    // The second loop must step through x exactly as the first did, or it samples another case's
    // strip.
    x = -1;
    for (const Case& c : cases) {
        Rgb8 pixel = At(f, x + 0.25, 0);
        // Red alone tells black from the white window.
        EXPECT_EQ(pixel.r == 0, c.shown) << c.parent << (c.lock ? " locked, " : ", ") << c.child;
        x += 0.5f;
    }
}

TEST_F(RenderRules, IncludesDrawWhereIncludedWithTheIncludersAttributes) {
    // Built outside the picture and without a colour, so it is seen just where it is included and
    // takes the colour set there.
    HC_KEY shared = HC_Open_Segment("?include library/square");
    Rect(-0.5f, -0.5f, 0.5f, 0.5f);
    HC_Close_Segment();
    HC_KEY key = OpenPicture();
    HC_Open_Segment("left");
    // The square spans half of this window: -0.75 to -0.25 across the picture and -0.5 to 0.5 up
    // it.
    HC_Set_Window(-1, 0, -1, 1);
    HC_Set_Color("faces = red");
    HC_Include_Segment_By_Key(shared);
    HC_Close_Segment();
    HC_Open_Segment("right");
    HC_Set_Window(0, 1, -1, 1);
    HC_Set_Color("faces = blue");
    HC_Include_Segment_By_Key(shared);
    // Opening "." opens the current segment once more, so three closes follow: for ".", for
    // "right" and for the picture.
    HC_Include_Segment_By_Key(HC_Open_Segment(".")); // itself: a cycle is skipped
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    ExpectNear(At(f, -0.5, 0), {255, 0, 0}, "left include");
    ExpectNear(At(f, 0.5, 0), {0, 0, 255}, "right include");
    ExpectNear(At(f, -0.9, 0.9), {255, 255, 255}, "outside the square");
}

TEST_F(RenderRules, DistantLightsShadeFacesAndNoLightMeansUnlit) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("faces = white");
    // A sibling of "lit", so the light inserted there does not reach it.
    HC_Open_Segment("unlit");
    Rect(-1, -1, 0, 1);
    HC_Close_Segment();
    HC_Open_Segment("lit");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0, 0, -1); // towards the camera: faces it fully
    HC_Open_Segment("facing");
    Rect(0, 0, 1, 1);
    HC_Close_Segment();
    HC_Open_Segment("slanted"); // tilted 60 degrees away from the light
    // Rises 1.732 in z for 1 in y, the tangent of 60 degrees. The cosine to the light is 0.5,
    // while seen from the front the face fills the lower right quarter.
    const HC_POINT p[] = {{0, -1, 0}, {1, -1, 0}, {1, 0, 1.732f}, {0, 0, 1.732f}};
    HC_Insert_Polygon(4, p);
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    ExpectNear(At(f, -0.5, 0), {255, 255, 255}, "unlit face keeps its colour");
    Rgb8 facing = At(f, 0.5, 0.5), slanted = At(f, 0.5, -0.5);
    EXPECT_GT(facing.r, 240);
    // The limits are loose on purpose of the check: they ask for a clear drop that still leaves
    // light, not for one exact shade.
    EXPECT_LT(slanted.r, facing.r - 40) << "a slanted face is darker";
    EXPECT_GT(slanted.r, 60) << "but not black";
}

// Lights shine into the windows below them, and lights of a window's own join them there: a
// window's faces once took their lights by the index of another window's (reading past them).
TEST_F(RenderRules, LightsReachTheWindowsBelowThemAndJoinTheirOwn) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("faces = white, light = white");
    HC_Insert_Distant_Light(0, 0, -1); // towards the camera
    HC_Open_Segment("slanted");        // lit by the picture's light
    // Tilted by 60 degrees, so the picture's light meets it at a cosine of 0.5. It is the measure
    // for the face with two lights.
    const HC_POINT p[] = {{-1, -1, 0}, {0, -1, 0}, {0, 0, 1.732f}, {-1, 0, 1.732f}};
    HC_Insert_Polygon(4, p);
    HC_Close_Segment();
    HC_Open_Segment("inset"); // its right half
    HC_Set_Window(0, 1, -1, 1);
    // The inset gets a camera of its own, so coordinates from -1 to 1 fill the right half alone.
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Camera_Position(0, 0, -5);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Camera_Field(2, 2);
    HC_Open_Segment("inherited");
    Rect(-1, 0, 1, 1); // facing the picture's light
    HC_Close_Segment();
    HC_Open_Segment("own");
    HC_Insert_Distant_Light(0, 1, 0); // from above, beside the picture's
    // The same tilt as the first face. Its normal towards the eye is (0, 0.87, -0.5), so this
    // light meets it at a cosine of 0.87 on top of the picture's 0.5.
    const HC_POINT q[] = {{-1, -1, 0}, {1, -1, 0}, {1, 0, 1.732f}, {-1, 0, 1.732f}};
    HC_Insert_Polygon(4, q);
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    // The inset's centre line is x = 0.5 in the picture, so the last two samples fall in its upper
    // and lower half.
    const Rgb8 slanted = At(f, -0.5, -0.5), facing = At(f, 0.5, 0.5), both = At(f, 0.5, -0.5);
    EXPECT_GT(facing.r, 240) << "the picture's light reaches into the window";
    EXPECT_LT(slanted.r, facing.r - 40);
    EXPECT_GT(both.r, slanted.r + 20) << "the window's own light adds to the picture's";
}

TEST_F(RenderRules, SpecularColourAddsAHighlight) {
    HC_KEY key = OpenPicture();
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0, 0, -1); // mirrored straight into the camera
    // 0.4 * 255 = 102, the exact value expected where the light faces the surface fully.
    HC_Set_Color_By_Value("faces", "RGB", 0.4, 0.4, 0.4);
    HC_Open_Segment("matt");
    Rect(-1, -1, 0, 1);
    HC_Close_Segment();
    HC_Open_Segment("shiny");
    // Sets the highlight alone; the grey still comes from the picture, so the two halves differ in
    // nothing else.
    HC_Set_Color("faces = (specular = white)");
    Rect(0, -1, 1, 1);
    HC_Close_Segment();
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    ExpectNear(At(f, -0.5, 0), {102, 102, 102}, "fully lit, no highlight");
    EXPECT_GT(At(f, 0.5, 0).r, 200) << "highlight";
}

TEST_F(RenderRules, ImagesSitCentredOnTheirPointAtTheirSize) {
    HC_KEY key = OpenPicture();
    // Three bytes a pixel, zero at first, so setting the first of each three gives pure red.
    std::vector<std::uint8_t> red(20 * 10 * 3);
    for (std::size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    HC_Insert_Image(0, 0, 0, "rgb", 20, 10, red.data());
    // (-0.5, 0.5) is pixel (50, 40).
    HC_KEY scaled = HC_Insert_Image(-0.5, 0.5, 0, "rgb", 20, 10, red.data());
    // Fractions of the window: 0.5 * 200 = 100 pixels wide and 0.25 * 160 = 40 high.
    HC_Edit_Image_Options(scaled, "size = (0.5, 0.25)");
    HC_Close_Segment();
    render::RgbaImage f = Draw(key);
    // Green must be 0 as well, since the white background also has 255 in red.
    auto red_at = [&](int x, int y) { return f.At(x, y)[0] == 255 && f.At(x, y)[1] == 0; };
    // Natural size: 20 x 10 pixels around the centre (100, 80).
    EXPECT_TRUE(red_at(90, 75));
    // The image covers columns 90 to 109 and rows 75 to 84. The checks sit on its outermost pixels
    // and on the ones just beyond, so a shift by one pixel fails.
    EXPECT_TRUE(red_at(109, 84));
    EXPECT_FALSE(red_at(89, 80));
    EXPECT_FALSE(red_at(110, 80));
    EXPECT_FALSE(red_at(100, 74));
    EXPECT_FALSE(red_at(100, 85));
    // Half the window wide, a quarter high, around (50, 40): 100 x 40 pixels.
    EXPECT_TRUE(red_at(2, 22));
    EXPECT_TRUE(red_at(97, 58));
    // Rows 20 to 59 are covered, so 18 and 62 lie just outside. The left border coincides with the
    // picture's and is not tested.
    EXPECT_FALSE(red_at(50, 18));
    EXPECT_FALSE(red_at(50, 62));
}

// The box of pixels that are not white.
struct Box {
    // Starts inside out, so the first pixel found sets all four sides; x1 stays -1 when there is
    // none, which the tests check.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
// Looks at the red channel alone, which suits black on white; pure red ink would go unnoticed. The
// sides are inclusive.
Box InkBox(const render::RgbaImage& f) {
    Box box;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.At(x, y)[0] < 200) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return box;
}

TEST_F(RenderRules, TextHangsFromItsAnchorByItsAlignment) {
    struct Case {
        const char* alignment;
        int anchorX, anchorY; // where the text's box must touch
    } cases[] = {{"<^", 40, 40}, {">v", 160, 120}};
    for (const Case& c : cases) {
        // Removes the text of the case before, which would widen the ink box.
        scenedb::Database::Instance().Reset();
        HC_KEY key = OpenPicture();
        HC_Set_Text_Alignment(c.alignment);
        HC_Set_Text_Font("name = typewriter, size = 16 px");
        // Turns the anchor's pixel into window coordinates: (40, 40) becomes (-0.6, 0.5) and (160,
        // 120) becomes (0.6, -0.5).
        double x = c.anchorX / 100.0 - 1, y = 1 - c.anchorY / 80.0;
        // Lines of different length: the longer one decides the width of the block.
        HC_Insert_Text_With_Encoding(x, y, 0, "utf16", u"HH\nHHHH");
        HC_Close_Segment();
        Box box = InkBox(Draw(key));
        SCOPED_TRACE(c.alignment);
        ASSERT_GE(box.x1, 0) << "no text drawn";
        // One line of capitals at 16 px is lower than this, so both lines must be there.
        EXPECT_GT(box.y1 - box.y0, 20) << "two lines";
        if (c.alignment[0] == '<') {
            EXPECT_NEAR(box.x0, c.anchorX, 3);
            // More room than across: the ink of an H starts below the top of its line.
            EXPECT_NEAR(box.y0, c.anchorY, 5);
        } else {
            EXPECT_NEAR(box.x1, c.anchorX, 3);
            EXPECT_NEAR(box.y1, c.anchorY, 6);
        }
    }
}

TEST_F(RenderRules, GlyphsAreRasterisedOnceAndDrawnTheSameFromTheCache) {
    HC_KEY key = OpenPicture();
    HC_Set_Text_Alignment("<^");
    HC_Set_Text_Font("name = typewriter, size = 16 px");
    HC_Insert_Text_With_Encoding(-0.9, 0.9, 0, "utf16", u"abcabc\nabc");
    HC_Insert_Text_With_Encoding(-0.9, 0.2, 0, "utf16", u"cab"); // the same glyphs again
    HC_Open_Segment("larger");
    // A glyph is kept per size, so a and b count again at 24 px.
    HC_Set_Text_Font("name = typewriter, size = 24 px");
    HC_Insert_Text_With_Encoding(-0.9, -0.3, 0, "utf16", u"ab");
    HC_Close_Segment();
    HC_Close_Segment();

    // A fresh renderer, so that no earlier test's glyphs are cached.
    render::SceneRenderer renderer;
    const dorv::Result<render::RgbaImage> first = renderer.Render(key, kW, kH);
    ASSERT_TRUE(first) << first.GetError().Reason();
    EXPECT_EQ(renderer.GlyphsRasterised(), 5u); // a, b, c at 16 px; a, b at 24 px
    const dorv::Result<render::RgbaImage> second = renderer.Render(key, kW, kH);
    ASSERT_TRUE(second) << second.GetError().Reason();
    EXPECT_EQ(renderer.GlyphsRasterised(), 5u) << "the second frame draws from the cache";
    EXPECT_EQ(first->pixels, second->pixels);
    // Two blank pictures would be equal as well, so this makes sure that there was text to
    // compare.
    ASSERT_GE(InkBox(second.Value()).x1, 0) << "no text drawn";
}

TEST_F(RenderRules, ProjectionAgreesWithComputeCoordinates) {
    // Not built with OpenPicture, which would make the projection orthographic.
    HC_KEY key = HC_Open_Segment("/perspective");
    HC_Set_Color("windows = white, faces = black");
    HC_Set_Camera_Position(3, 2, -6);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    // 2.5 to 2 is the ratio of 200 to 160 pixels, so the field fits the picture without being
    // stretched.
    HC_Set_Camera_Field(2.5, 2);
    HC_Set_Visibility("no edges");
    // A small square around a point off the axis; its picture must centre where the
    // coordinate conversion puts the point.
    const HC_POINT point{0.6f, 0.5f, 0.3f};
    const float d = 0.04f;
    const HC_POINT square[] = {{point.x - d, point.y - d, point.z},
                               {point.x + d, point.y - d, point.z},
                               {point.x + d, point.y + d, point.z},
                               {point.x - d, point.y + d, point.z}};
    HC_Insert_Polygon(4, square);
    HC_POINT local{};
    // Must run while the segment is open, since "." stands for it and its camera.
    HC_Compute_Coordinates(".", "world", &point, "local window", &local);
    HC_Close_Segment();
    Box box = InkBox(Draw(key));
    double x = (local.x + 1) / 2 * kW, y = (1 - local.y) / 2 * kH;
    // The box is inclusive, so pixels 100 to 103 reach from 100 to 104 and their centre is 102;
    // hence the + 1.
    EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0, x, 1.5);
    EXPECT_NEAR((box.y0 + box.y1 + 1) / 2.0, y, 1.5);
}

TEST_F(RenderRules, BadRequestsFailWithAMessage) {
    HC_KEY key = OpenPicture();
    // Geometry that must not crash the walk: a shell with indices out of range.
    const HC_POINT points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The first face names point 7 of 3. The second announces four points with only three indices
    // left in the list.
    const int faces[] = {3, 0, 1, 7, 4, 0, 1, 2};
    HC_Insert_Shell(3, points, 8, faces);
    // Nesting far deeper than anything drawn, and a very long line of text.
    for (int i = 0; i < 2000; ++i)
        HC_Open_Segment("deeper");
    // Sits at the very bottom of the nesting, so there is something to draw after the deepest
    // descent.
    HC_Insert_Polygon(3, points);
    for (int i = 0; i < 2000; ++i)
        HC_Close_Segment();
    std::u16string longText(100000, u'W');
    HC_Insert_Text_With_Encoding(0, 0, 0, "utf16", longText.c_str());
    HC_Close_Segment();
    // Odd content must not fail the frame; the requests refused below have a bad size or key.
    const dorv::Result<render::RgbaImage> frame = Renderer().Render(key, 20, 20);
    EXPECT_TRUE(frame) << frame.GetError().Reason();
    struct Case {
        HC_KEY key;
        // No width, a negative height, a width far too large, and a key that belongs to no
        // segment.
        int w, h;
    } cases[] = {{key, 0, 10}, {key, 10, -1}, {key, 20000, 10}, {-999999, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " at " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        const dorv::Result<render::RgbaImage> refused = Renderer().Render(c.key, c.w, c.h);
        // Stops the test here, since a successful result has no error to read below.
        ASSERT_FALSE(refused);
        EXPECT_FALSE(refused.GetError().Reason().empty());
    }
}

} // namespace

namespace {

// Shells drawn as meshes: a square seen whole, as one face of four points or as two triangles.
HC_KEY Square(bool quad) {
    const HC_POINT points[] = {
        {-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0.8f, 0.8f, 0}, {-0.8f, 0.8f, 0}};
    // One face of four points takes 5 entries, two triangles take 8; the counts passed below must
    // match.
    const int quadFaces[] = {4, 0, 1, 2, 3};
    const int triangles[] = {3, 0, 1, 2, 3, 0, 2, 3};
    return quad ? HC_Insert_Shell(4, points, 5, quadFaces)
                : HC_Insert_Shell(4, points, 8, triangles);
}

TEST_F(RenderRules, ShellPointColoursTakeThePlaceOfTheFaceColour) {
    HC_KEY key = OpenPicture();
    for (bool quad : {false, true}) {
        // The picture stays open between the rounds, so the first shell has to be removed before
        // the second is drawn.
        HC_Flush_Contents(".", "geometry");
        HC_Set_Color("faces = green");
        const HC_KEY shell = Square(quad);
        // In the order of the points: 0 and 3 on the left are red, 1 and 2 on the right blue. At x
        // = -0.7 a sixteenth of the way is done, so about 239 red and 16 blue are expected.
        const HC_RGB colors[] = {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}};
        HC_MSet_Vertex_Colors_By_Value(shell, "faces", 0, "RGB", 4, colors);
        const render::RgbaImage frame = Draw(key);
        ExpectNear(At(frame, -0.7, 0), {240, 15, 15}, "near the red points", 24);
        ExpectNear(At(frame, 0.7, 0), {15, 15, 240}, "near the blue points", 24);
        ExpectNear(At(frame, 0.95, 0.95), {255, 255, 255}, "outside");
    }
    HC_Close_Segment();
}

TEST_F(RenderRules, ShellPointNormalsShadeAFlatShellAsACurvedOne) {
    HC_KEY key = OpenPicture();
    HC_Insert_Distant_Light(0, 0, -1);
    HC_Set_Color("faces = white");
    const HC_KEY shell = Square(false);
    const render::RgbaImage flat = Draw(key);
    // Its own normal faces the light: lit alike all over.
    ExpectNear(At(flat, -0.7, 0), At(flat, 0.7, 0), "flat", 2);
    // Interpolated halfway, these give (0, 0, -0.2), straight at the light; at x = -0.7 they give
    // (-0.875, 0, -0.2), mostly sideways.
    const HC_POINT normals[] = {{-1, 0, -0.2f}, {1, 0, -0.2f}, {1, 0, -0.2f}, {-1, 0, -0.2f}};
    HC_MSet_Vertex_Normals(shell, 0, 4, normals);
    // Drawn by the renderer that has already drawn the flat shell, so the new normals must also
    // reach what it kept.
    const render::RgbaImage curved = Draw(key);
    HC_Close_Segment();
    // Normals turned away from the light at both sides, towards it in the middle.
    EXPECT_GT(At(curved, 0, 0).r, At(curved, -0.7, 0).r + 40);
    EXPECT_GT(At(curved, 0, 0).r, At(curved, 0.7, 0).r + 40);
}

TEST_F(RenderRules, ShellPointAttributesOutsideTheShellAreRefused) {
    HC_KEY key = OpenPicture();
    const HC_KEY shell = Square(false);
    const HC_RGB colors[2] = {};
    const HC_POINT normals[2] = {};
    // A reference to the live list, so the size read after the calls includes their errors.
    const auto& errors = scenedb::Database::Instance().GetErrors().Errors();
    const std::size_t before = errors.size();
    // Points 3 and 4 of a shell that has 0 to 3. The next calls start before the first point, name
    // a segment instead of a shell, and colour edges rather than faces.
    HC_MSet_Vertex_Colors_By_Value(shell, "faces", 3, "RGB", 2, colors);
    HC_MSet_Vertex_Normals(shell, -1, 2, normals);
    HC_MSet_Vertex_Normals(key, 0, 1, normals);
    HC_MSet_Vertex_Colors_By_Value(shell, "edges", 0, "RGB", 1, colors);
    HC_Close_Segment();
    EXPECT_EQ(errors.size(), before + 4);
    const auto& stored =
        std::get<scenedb::Shell>(scenedb::Database::Instance().FindItem(shell)->geometry);
    // Point 3 does exist, so this also shows that a range partly outside is refused whole, not
    // stored up to the limit.
    EXPECT_TRUE(stored.colors.empty());
    EXPECT_TRUE(stored.normals.empty());
}

TEST_F(RenderRules, ShellEdgesFollowItsFaces) {
    HC_KEY key = OpenPicture();
    HC_Set_Visibility("edges, no faces");
    HC_Set_Color("edges = black");
    // One face of four points, so its outline has no diagonal.
    Square(true);
    HC_Close_Segment();
    const render::RgbaImage frame = Draw(key);
    // The outline, not the diagonal a triangulation would add.
    int darkest = 255;
    // The side at x = 0.8 falls near column 180. Scanning about four columns to either side and
    // keeping the darkest allows for where exactly the thin line lands.
    for (double x = 0.76; x <= 0.84; x += 0.01)
        darkest = std::min(darkest, At(frame, x, 0).r);
    EXPECT_LT(darkest, 200) << "no side";
    // Both diagonals are sampled, as a square can be split along either.
    ExpectNear(At(frame, 0.3, 0.3), {255, 255, 255}, "on the diagonal");
    ExpectNear(At(frame, -0.3, 0.3), {255, 255, 255}, "on the other diagonal");
}

} // namespace
