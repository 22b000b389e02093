// The texture commands' call sequence run against the database: every call and option string
// must be accepted and leave the scene the commands rely on. (The overlays' sequences run for
// real in tests/overlays.)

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
