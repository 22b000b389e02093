// Texts are drawn glyph by glyph into one layer per window: in order, whole across the layer's
// bands, and with no layout kept once no frame draws the text.
#include "platform/hoops/HCExtra.h"
#include "platform/render/SceneRenderer.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace dorv;

namespace {

class TextLayer : public test::SceneTest {
protected:
    // An orthographic picture of w x h pixels, one world unit a hundred pixels, (0, 0) at the
    // top left corner's pixel, y down.
    HC_KEY OpenPicture(int w, int h) {
        m_w = w, m_h = h;
        HC_KEY key = HC_Open_Segment("/picture");
        HC_Set_Window(-1, 1, -1, 1);
        HC_Set_Color("windows = white");
        HC_Set_Camera_Projection("orthographic");
        HC_Set_Camera_Position(w / 200.0, -h / 200.0, -5);
        HC_Set_Camera_Target(w / 200.0, -h / 200.0, 0);
        HC_Set_Camera_Up_Vector(0, 1, 0);
        HC_Set_Camera_Field(w / 100.0, h / 100.0);
        HC_Set_Text_Alignment("<^");
        HC_Set_Text_Font("name = typewriter, size = 20 px");
        return key;
    }
    // A text with its top left at pixel (x, y), in a segment of its own colour (its key).
    static HC_KEY Text(const char* name, const char* color, int x, int y, const char16_t* text) {
        const HC_KEY key = HC_Open_Segment(name);
        HC_Set_Color(("text = " + std::string(color)).c_str());
        HC_Insert_Text_With_Encoding(x / 100.0, -y / 100.0, 0, "utf16", text);
        HC_Close_Segment();
        return key;
    }
    render::RgbaImage Draw(render::SceneRenderer& renderer, HC_KEY key) const {
        dorv::Result<render::RgbaImage> frame = renderer.Render(key, m_w, m_h);
        EXPECT_TRUE(frame) << frame.GetError().Reason();
        return frame ? std::move(frame).Value() : render::RgbaImage();
    }
    int m_w = 0;
    int m_h = 0;
};

TEST_F(TextLayer, ALaterTextIsDrawnOverAnEarlierOne) {
    HC_KEY key = OpenPicture(200, 100);
    Text("under", "red", 20, 20, u"MMMM");
    Text("over", "blue", 20, 20, u"MMMM");
    HC_Close_Segment();
    render::SceneRenderer renderer;
    const render::RgbaImage frame = Draw(renderer, key);
    // Where the glyphs cover a pixel whole, only the later colour shows; where they cover it
    // in part, some of the earlier one shows through.
    int darkest = 3 * 255, r = 0, b = 0, reddest = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.At(x, y);
            if (p[0] + p[1] + p[2] < darkest)
                darkest = p[0] + p[1] + p[2], r = p[0], b = p[2];
            reddest = std::max(reddest, p[0] - p[1]);
        }
    EXPECT_LT(darkest, 3 * 255) << "no text drawn";
    EXPECT_GT(b, 200);
    EXPECT_LT(r, 40);
    EXPECT_GT(reddest, 20);
}

TEST_F(TextLayer, ATextAcrossTheBandsOfALargeViewIsWhole) {
    // Texts at the top left and the right reach past the view's edges, so that the layer is
    // the view's whole width, 3000 pixels, and goes in bands of 1398 rows from its top: one
    // text lies across the first band's lower edge, the same text in the middle of the band.
    HC_KEY key = OpenPicture(3000, 1800);
    Text("corner", "black", -10, -5, u"XX");
    Text("right", "black", 2990, 900, u"XX");
    Text("inside", "black", 100, 700, u"Across\nthe band");
    Text("across", "black", 1100, 1388, u"Across\nthe band");
    HC_Close_Segment();
    render::SceneRenderer renderer;
    const render::RgbaImage frame = Draw(renderer, key);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            const std::uint8_t* inside = frame.At(100 + x, 700 + y);
            const std::uint8_t* across = frame.At(1100 + x, 1388 + y);
            ASSERT_EQ(inside[0], across[0]) << x << ", " << y;
            inked += inside[0] < 128;
        }
    EXPECT_GT(inked, 100);
}

TEST_F(TextLayer, LayoutsAreKeptWhileDrawnAndLetGoAfter) {
    HC_KEY key = OpenPicture(200, 100);
    Text("a", "black", 10, 10, u"First");
    const HC_KEY second = Text("b", "black", 10, 50, u"Second");
    HC_Close_Segment();
    render::SceneRenderer renderer;
    const render::RgbaImage first = Draw(renderer, key);
    EXPECT_EQ(renderer.KeptOnGpu().texts, 2u);
    const std::size_t glyphs = renderer.GlyphsRasterised();
    EXPECT_EQ(Draw(renderer, key).pixels, first.pixels);
    EXPECT_EQ(renderer.GlyphsRasterised(), glyphs);
    HC_Delete_By_Key(second);
    Draw(renderer, key);
    EXPECT_EQ(renderer.KeptOnGpu().texts, 1u);
}

} // namespace
