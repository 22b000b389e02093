// The call sequences the plug-in's commands make, run against the database: every call and
// option string must be accepted and leave the scene the commands rely on.

#include "tests/hoops/DatabaseFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace dorv::scenedb;

using CommandSequencesTest = DatabaseTest;

namespace {

const char* kBitmap = DORV_TESTDATA "/bmpsuite/g/rgb24.bmp";

// Copies the first image of a file into the open segment under a name, as the texture command
// does.
void LoadTextureImage(const char* imageName, const char* file) {
    HC_Open_Segment("?include library/textures");
    HC_Read_Metafile(file, ".", "");
    char type[32];
    HC_KEY key = 0;
    HC_Begin_Contents_Search(".", "images");
    HC_Find_Contents(type, &key);
    HC_End_Contents_Search();
    float x, y, z;
    char format[16];
    int width = 0, height = 0;
    HC_Show_Image_Size(key, &x, &y, &z, format, &width, &height);
    auto* buffer = static_cast<unsigned char*>(
        std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 3));
    HC_Show_Image(key, &x, &y, &z, format, &width, &height, buffer);
    HC_Delete_By_Key(key);
    HC_Close_Segment();
    std::string options = std::string("rgb, name=") + imageName;
    HC_Insert_Image(0, 0, 0, options.c_str(), width, height, buffer);
    std::free(buffer);
}

void CreateTexture(const char* name) {
    HC_Set_Rendering_Options("texture interpolation");
    HC_Open_Segment("/tmp");
    LoadTextureImage("the_image", kBitmap);
    HC_Define_Texture(name, "tiling=repeat, parameterization source = world, source = the_image");
    HC_Close_Segment();
}

} // namespace

TEST_F(CommandSequencesTest, TextureCreationAndApplication) {
    HC_Open_Segment("/view/model/face1");
    CreateTexture("wood");
    CreateTexture("oak");
    HC_Set_Color("faces = (specular=white, diffuse=wood)");
    HC_Close_Segment();
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();

    Segment& tmp = *db().Root().FindChild("tmp");
    int images = 0;
    for (const Item& item : tmp.items)
        if (const Image* image = std::get_if<Image>(&item.geometry)) {
            ++images;
            EXPECT_EQ(image->name, "the_image");
            EXPECT_EQ(image->width, 127);
            EXPECT_EQ(image->height, 64);
        }
    EXPECT_EQ(images, 2);
    EXPECT_NE(FindTexture(tmp, "wood"), nullptr);
    EXPECT_NE(FindTexture(tmp, "oak"), nullptr);
    Segment& library = *db().IncludeLibrary().FindChild("textures");
    EXPECT_TRUE(library.items.empty());
    const Segment& face = *db().Root().FindChild("view")->FindChild("model")->FindChild("face1");
    EXPECT_EQ(face.attributes.color.at("faces").at("diffuse").texture, "wood");
    EXPECT_EQ(face.attributes.rendering.at("texture interpolation"), "on");
}

TEST_F(CommandSequencesTest, OutputOverlayBuildRefreshAndClear) {
    HC_KEY picture = HC_Open_Segment("/picture");
    HC_Close_Segment();

    HC_Open_Segment_By_Key(picture);
    HC_Open_Segment("ViewObjects");
    HC_KEY segment = HC_Open_Segment("Output3D");
    HC_Open_Segment("extra layer");
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Window_Frame("off");
    HC_Set_Rendering_Options("hsra = hardware z-buffer, technology = standard, no lod");
    HC_Set_Color("light = white");
    for (const char* v :
         {"text", "lights", "no markers", "faces", "polygons", "no edges", "no lines"})
        HC_Set_Visibility(v);
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Set_Heuristics("no polygon handedness, hidden surfaces");
    HC_Set_Heuristics("culling = off");
    HC_Set_Selectability("everything=off");
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Text_Font("name=stroked");
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Position(0, 0, 100);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    HC_KEY light = HC_Insert_Distant_Light(0, 0, 100);
    HC_Set_Text_Alignment("<^");
    HC_Set_Text_Font("name = typewriter, size=10 px");
    // Background rectangle.
    HC_Open_Segment("bg");
    HC_Set_Visibility("no shadows");
    HC_Flush_Contents(".", "geometry");
    HC_POINT corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (HC_POINT& corner : corners) {
        HC_POINT world;
        HC_Compute_Coordinates(".", "local window", &corner, "world", &world);
        corner = world;
    }
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    char transmission[128];
    std::snprintf(transmission, sizeof transmission, "faces = (transmission = (r=%f g=%f b=%f))",
                  0.9, 0.9, 0.9);
    HC_Set_Color(transmission);
    HC_Insert_Polygon(4, corners);
    HC_Close_Segment();
    for (int i = 0; i < 4; ++i)
        HC_Close_Segment();
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();

    // Refresh: replace the text at the window's top-left corner.
    char status[16];
    HC_Show_Key_Status(segment, status);
    ASSERT_STREQ(status, "valid");
    HC_KEY text = 0;
    for (const wchar_t* lines : {L"one\n", L"one\ntwo\n"}) {
        HC_Open_Segment_By_Key(segment);
        HC_Open_Segment("extra layer");
        if (text < -1) {
            HC_Show_Key_Status(text, status);
            if (status[0] != 'i')
                HC_Delete_By_Key(text);
        }
        HC_POINT corner{-0.97f, 0.97f, 0};
        HC_POINT p;
        HC_Compute_Coordinates(".", "local window", &corner, "world", &p);
        text = HC_Insert_Text_With_Encoding(p.x, p.y, 0, "wcs", lines);
        HC_Close_Segment();
        HC_Bring_To_Front(".");
        HC_Close_Segment();
    }
    const Segment& layer = *db().FindSegment(segment)->FindChild("extra layer");
    ASSERT_EQ(layer.items.size(), 2u); // the light and one text
    EXPECT_EQ(std::get<Text>(db().FindItem(text)->geometry).text, u"one\ntwo\n");
    EXPECT_EQ(layer.FindChild("bg")->items.size(), 1u);

    // Clear.
    HC_Open_Segment_By_Key(picture);
    HC_Open_Segment("ViewObjects");
    HC_Open_Segment_By_Key(segment);
    HC_UnSet_Window();
    HC_Flush_Contents(".", "everything");
    HC_Close_Segment();
    HC_Delete_By_Key(segment);
    HC_Close_Segment();
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
    for (HC_KEY key : {segment, light, text}) {
        HC_Show_Key_Status(key, status);
        EXPECT_STREQ(status, "invalid");
    }
    EXPECT_TRUE(db().OpenStack().empty());
}

TEST_F(CommandSequencesTest, PictureOverlayOnBackAndBitmapSegment) {
    HC_KEY picture = HC_Open_Segment("/picture");
    HC_Open_Segment("ViewObjects");
    HC_KEY segment = HC_Open_Segment("Picture2D_logo");
    HC_Set_Window(-0.8, -0.55, 0.6, 0.8);
    for (const char* v : {"no text", "no markers", "faces", "polygons", "no edges", "no lines"})
        HC_Set_Visibility(v);
    unsigned char pixels[4 * 2 * 3] = {};
    HC_KEY image = HC_Insert_Image(0, 0, 0, "RGB, name=Picture2D_logo", 4, 2, pixels);
    HC_Edit_Image_Options(image, "size = (0.500000, 0.500000)");
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Open_Segment("dorvlights");
    HC_KEY lights = HC_Open_Segment(".");
    HC_Close_Segment();
    HC_Close_Segment();
    HC_Open_Segment("1");
    HC_KEY include = HC_Include_Segment_By_Key(lights);
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Window_Pattern("clear");
    HC_Bring_To_Front(".");
    HC_Close_Segment();
    HC_Close_Segment();
    EXPECT_EQ(db().FindSegment(picture)->Subsegments().back()->Name(), "1");

    // The bitmap loader refuses a non-empty "image" segment unless flushed.
    HC_Open_Segment_By_Key(segment);
    HC_Open_Segment("image");
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    HC_Open_Segment("pic1");
    HC_Insert_Image(0, 0, 0, "RGB, name=pic1", 4, 2, pixels);
    HC_Close_Segment();
    EXPECT_GT(HC_Show_Existence("everything"), 0);
    HC_Flush_Contents(".", "everything");
    EXPECT_EQ(HC_Show_Existence("everything"), 0);
    HC_Close_Segment();
    HC_Close_Segment();

    HC_Open_Segment_By_Key(picture);
    HC_Open_Segment("1");
    HC_UnSet_Window();
    HC_Delete_By_Key(include);
    HC_Close_Segment();
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u) << (printed.empty() ? "" : printed.front());
    char status[16];
    HC_Show_Key_Status(include, status);
    EXPECT_STREQ(status, "invalid");
}
