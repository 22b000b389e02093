/*
 * Builds the small scenes that the golden-image tests draw. The HC_ calls act on the innermost
 * open segment, so each scene opens a root-level segment, fills it and its children, closes every
 * segment it opened and returns the key to render. Attributes set on a segment pass down to
 * children that do not set their own. OpenFlatPicture leaves its segment open for the calling
 * scene to close. Segment names are fixed, so building a scene twice adds to the existing segment
 * unless the database is reset in between.
 */
#include "GoldenScenes.h"

#include "platform/hoops/HCExtra.h"

#include <cstdint>
#include <vector>

namespace dorv::test {

namespace {

// A picture segment with an orthographic camera seeing -1..1 in x and y.
HC_KEY OpenFlatPicture(const char* name, double r, double g, double b) {
    HC_KEY key = HC_Open_Segment(name);
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Color_By_Value("windows", "RGB", r, g, b);
    HC_Set_Camera_Projection("orthographic");
    // The camera looks from z = -5 towards 0, so smaller z is nearer and a pane at z = -1 lies in
    // front of shapes at 0.
    HC_Set_Camera_Position(0, 0, -5);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Camera_Field(2, 2);
    HC_Set_Visibility("no edges");
    return key;
}

void Rect(float x0, float y0, float x1, float y1, float z = 0) {
    const HC_POINT points[] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    HC_Insert_Polygon(4, points);
}

void Triangle(HC_POINT a, HC_POINT b, HC_POINT c) {
    const HC_POINT points[] = {a, b, c};
    HC_Insert_Polygon(3, points);
}

} // namespace

HC_KEY NestedWindows(SceneColor square) {
    HC_KEY key = OpenFlatPicture("/nested windows", 0.95, 0.95, 0.9);
    HC_Set_Color_By_Value("faces", "RGB", square.r, square.g, square.b);
    Rect(-0.8f, -0.8f, 0.8f, 0.8f);

    HC_Open_Segment("blue window");
    HC_Set_Window(-0.9, 0.1, -0.9, 0.4);
    HC_Set_Color_By_Value("windows", "RGB", 0.2, 0.3, 0.8);
    HC_Set_Window_Frame("on");
    HC_Set_Color("faces = red");
    Triangle({-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0, 0.6f, 0});
    HC_Open_Segment("clear window");
    // Windows are given relative to their parent. The upper right quarter of the blue window,
    // -0.9..0.1 by -0.9..0.4, is -0.4..0.1 by -0.25..0.4 in the picture.
    HC_Set_Window(0, 1, 0, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Window_Frame("on");
    HC_Set_Color("faces = yellow");
    Triangle({-1, -1, 0}, {1, -1, 0}, {0, 1, 0});
    HC_Close_Segment();
    HC_Close_Segment();

    HC_Open_Segment("clear top");
    HC_Set_Window(0.2, 0.9, 0.1, 0.9);
    HC_Set_Window_Pattern("clear");
    HC_Set_Color("lines = black");
    const HC_POINT cross1[] = {{-1, -1, 0}, {1, 1, 0}};
    const HC_POINT cross2[] = {{-1, 1, 0}, {1, -1, 0}};
    HC_Insert_Polyline(2, cross1);
    HC_Insert_Polyline(2, cross2);
    HC_Close_Segment();

    HC_Close_Segment();
    return key;
}

HC_KEY TransparentPanes() {
    HC_KEY key = OpenFlatPicture("/transparent panes", 0.7, 0.75, 0.8);
    HC_Open_Segment("shapes");
    HC_Set_Color("faces = black");
    Rect(-0.8f, -0.6f, -0.1f, 0.6f);
    HC_Open_Segment("red");
    HC_Set_Color("faces = red");
    Triangle({0.1f, -0.6f, 0}, {0.8f, -0.6f, 0}, {0.45f, 0.6f, 0});
    HC_Close_Segment();
    HC_Close_Segment();

    HC_Open_Segment("white pane");
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    // Sets the transmission channel alone and leaves the white from the line above as the diffuse
    // colour.
    HC_Set_Color("faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))");
    Rect(-0.9f, 0.1f, 0.9f, 0.8f, -1);
    HC_Close_Segment();

    HC_Open_Segment("blue pane");
    HC_Set_Color("faces = (diffuse = blue, transmission = (r=0.5 g=0.5 b=0.5))");
    // Ends at y = -0.2, below the white pane's lower edge at 0.1, so the two panes do not overlap
    // and their blending order cannot show.
    Rect(-0.5f, -0.8f, 0.5f, -0.2f, -1);
    HC_Close_Segment();
    HC_Close_Segment();
    return key;
}

HC_KEY Images() {
    HC_KEY key = OpenFlatPicture("/images", 0.9, 0.9, 0.9);
    std::vector<std::uint8_t> gradient;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // Three bytes a pixel, row by row. The largest values, 23 * 10 = 230 and 15 * 15 =
            // 225, still fit a byte.
            gradient.push_back(static_cast<std::uint8_t>(x * 10));
            gradient.push_back(static_cast<std::uint8_t>(y * 15));
            gradient.push_back(200);
        }
    HC_Insert_Image(0, 0, 0, "rgb, name = gradient", 24, 16, gradient.data());

    std::vector<std::uint8_t> checker;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.push_back((x + y) % 2 ? 30 : 230);
    HC_KEY small = HC_Insert_Image(-0.6, 0.6, 0, "grey", 8, 8, checker.data());
    HC_Edit_Image_Options(small, "size = (0.300000, 0.300000)");

    std::vector<std::uint8_t> spot;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            int dx = x - 10, dy = y - 10;
            // Opaque inside a radius of 9 around (10, 10): dx = 8, dy = 0 gives 64 and so 255,
            // while dx = 9 gives 81 and so 0.
            int alpha = dx * dx + dy * dy < 81 ? 255 : 0;
            spot.insert(spot.end(), {220, 40, 40, static_cast<std::uint8_t>(alpha)});
        }
    HC_Insert_Image(0.6, -0.5, 0, "rgba", 20, 20, spot.data());
    HC_Close_Segment();
    return key;
}

HC_KEY MultiLineText() {
    HC_KEY key = OpenFlatPicture("/text", 1, 1, 1);
    HC_Open_Segment("top left");
    // Anchors the text by its top left corner, so the lines grow down and right into the picture
    // from (-0.95, 0.95).
    HC_Set_Text_Alignment("<^");
    HC_Set_Text_Font("name = typewriter, size=14 px");
    HC_Insert_Text_With_Encoding(
        -0.95, 0.95, 0, "utf16",
        u"Line one\nSecond, longer line\n\u00c4\u00d6\u00dc \u00df \u20ac");
    HC_Close_Segment();
    HC_Open_Segment("centre");
    HC_Set_Text_Font("name=stroked, size = 20 px");
    HC_Set_Color("text = red");
    HC_Insert_Text_With_Encoding(0, -0.2, 0, "utf16", u"Centred\ntwo lines");
    HC_Close_Segment();
    HC_Open_Segment("bottom right");
    HC_Set_Text_Alignment(">v");
    HC_Set_Text_Font("size = 12 px");
    HC_Set_Color("text = blue");
    HC_Insert_Text_With_Encoding(0.95, -0.95, 0, "utf16", u"right\nbottom");
    HC_Close_Segment();
    HC_Close_Segment();
    return key;
}

HC_KEY TexturedFace() {
    // A segment of its own, outside the returned one, so the source image is not drawn with the
    // scene.
    HC_Open_Segment("/texture source");
    std::vector<std::uint8_t> checker;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Blocks of four pixels: x = 5, y = 2 gives 1 + 0, dark; x = 5, y = 6 gives 1 + 1,
            // light.
            bool dark = (x / 4 + y / 4) % 2 != 0;
            checker.insert(checker.end(), {static_cast<std::uint8_t>(dark ? 120 : 250),
                                           static_cast<std::uint8_t>(dark ? 60 : 230),
                                           static_cast<std::uint8_t>(dark ? 20 : 200)});
        }
    HC_Insert_Image(0, 0, 0, "rgb, name=checker_image", 8, 8, checker.data());
    // The floor is inserted without texture coordinates, so they come from world positions; it
    // spans -2..2, and repeat tiling carries the pattern across it.
    HC_Define_Texture("checker",
                      "tiling=repeat, parameterization source = world, source = checker_image");
    HC_Close_Segment();

    HC_KEY key = HC_Open_Segment("/textured");
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Color_By_Value("windows", "RGB", 0.8, 0.85, 0.9);
    HC_Set_Camera_Projection("perspective");
    HC_Set_Camera_Position(3, 3.5, -5);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_Set_Camera_Field(4, 3);
    HC_Set_Visibility("no edges");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0.3, 1, -0.5);
    HC_Open_Segment("floor");
    HC_Set_Color("faces = (specular=white, diffuse=checker)");
    const HC_POINT floor[] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    HC_Insert_Polygon(4, floor);
    HC_Close_Segment();
    HC_Open_Segment("wall");
    HC_Set_Color("faces = (diffuse = light grey)");
    const HC_POINT wall[] = {{-2, 0, 2}, {2, 0, 2}, {2, 1.5f, 2}, {-2, 1.5f, 2}};
    HC_Insert_Polygon(4, wall);
    HC_Close_Segment();
    HC_Close_Segment();
    return key;
}

HC_KEY OrderIncludeVisibility() {
    HC_Open_Segment("?include library/marker");
    // No colour is set here, so each window that includes the marker shows it in its own face
    // colour.
    Triangle({-0.6f, -0.6f, 0}, {0.6f, -0.6f, 0}, {0, 0.6f, 0});
    HC_Close_Segment();

    HC_KEY key = OpenFlatPicture("/order", 0.95, 0.95, 0.95);
    HC_Open_Segment("a");
    HC_Set_Color("faces = red");
    Rect(-0.9f, 0.1f, -0.1f, 0.9f);
    HC_Close_Segment();
    HC_Open_Segment("b");
    HC_Set_Color("faces = green");
    Rect(-0.5f, 0.3f, 0.3f, 0.7f);
    HC_Close_Segment();
    HC_Open_Segment("c");
    HC_Set_Color("faces = blue");
    Rect(0.0f, 0.2f, 0.8f, 0.8f);
    HC_Close_Segment();
    // All three lie at z = 0, so order decides: red now covers green where they overlap, x from
    // -0.5 to -0.1, while blue still covers green.
    HC_Bring_To_Front("a");

    // Reopening the existing segment is only a way to get its key; nothing is added.
    HC_KEY marker = HC_Open_Segment("?include library/marker");
    HC_Close_Segment();
    HC_Open_Segment("orange window");
    HC_Set_Window(-1, -0.4, -1, -0.2);
    HC_Set_Color("faces = orange, windows = white");
    HC_Include_Segment_By_Key(marker);
    HC_Close_Segment();
    HC_Open_Segment("purple window");
    HC_Set_Window(-0.4, 0.2, -1, -0.2);
    HC_Set_Color("faces = magenta, windows = black");
    HC_Include_Segment_By_Key(marker);
    HC_Close_Segment();

    HC_Open_Segment("locked");
    HC_Set_Visibility("no faces");
    // The lock makes "no faces" win over the child's "faces", so the black rectangle must not
    // appear.
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Open_Segment("child");
    HC_Set_Visibility("faces");
    HC_Set_Color("faces = black");
    Rect(0.3f, -0.9f, 0.9f, -0.3f);
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();
    return key;
}

} // namespace dorv::test
