/*
 * Builds two overlays under the picture's ViewObjects segment: lines of text over a see-through
 * panel, and an image generated in memory. The HC_ calls act on the innermost open segment, so the
 * order of opens and closes decides which overlay an attribute belongs to. Every segment opened
 * here is closed before the function returns.
 */
#include "bench/render/BenchOverlays.h"

#include "platform/hoops/HCExtra.h"

#include <cstdint>
#include <vector>

namespace dorv::bench {

void AddOverlays(HC_KEY picture) {
    HC_Open_Segment_By_Key(picture);
    HC_Open_Segment("ViewObjects");

    HC_Open_Segment("Output3D");
    HC_Open_Segment("extra layer");
    // Window coordinates run from -1 to 1, so this covers the left 62.5% of the width and the top
    // half.
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Camera_Position(0, 0, 100);
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    // A 2 x 2 field around the origin spans -1 to 1, which the panel's corners below match.
    HC_Set_Camera_Field(2, 2);
    HC_Set_Visibility("no edges");
    HC_Set_Color("light = white");
    HC_Insert_Distant_Light(0, 0, 100);
    HC_Set_Text_Alignment("<^");
    HC_Set_Text_Font("name = typewriter, size=10 px");
    HC_Insert_Text_With_Encoding(0.97, 0.97, 0, "utf16",
                                 u"ApplyTexture: done\nCreateTexture: wood\nSetOutput3D: on\n"
                                 u"ShowNote: note 1\nsetPicture2D: logo\nline six\nline seven\n");
    HC_Open_Segment("bg");
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    HC_Set_Color("faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))");
    const HC_POINT corners[] = {{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    HC_Insert_Polygon(4, corners);
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Close_Segment();

    HC_Open_Segment("Picture2D_logo");
    HC_Set_Window(0.4, 1, -1, -0.3);
    HC_Set_Window_Pattern("clear");
    HC_Set_Camera_Projection("orthographic");
    std::vector<std::uint8_t> pixels;
    // Red follows x, green y and blue 255 - x: pixel (10, 20) is 10, 20, 245.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(255 - x)});
    HC_KEY image = HC_Insert_Image(0, 0, 0, "RGB, name=Picture2D_logo", 256, 256, pixels.data());
    HC_Edit_Image_Options(image, "size = (1.000000, 1.000000)");
    HC_Close_Segment();

    HC_Close_Segment();
    HC_Close_Segment();
}

} // namespace dorv::bench
