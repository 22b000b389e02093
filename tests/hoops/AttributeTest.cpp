/*
 * Sets colours, options, windows, cameras, text attributes and textures through HC_ calls, then
 * reads what the scene database stored. Tests open a segment, set attributes on it, close it and
 * look it up by the key the open call returned, while ErrorCount tells how many calls were
 * refused. Some read a segment's own attributes, others the net values found through its
 * ancestors. The texture tests go on to the image that a texture is bound to.
 */
#include "tests/hoops/DatabaseFixture.h"

#include <cmath>

using namespace dorv::scenedb;

using AttributeTest = DatabaseTest;

TEST_F(AttributeTest, ColoursByNameValueAndTexture) {
    HC_KEY seg = HC_Open_Segment("/s");
    HC_Set_Color("faces = (specular=white, diffuse=wood)");
    // The singular "light" is stored under "lights", and a colour given without a channel goes to
    // diffuse, as the check on lights below shows.
    HC_Set_Color("light = white");
    HC_Set_Color_By_Value("faces", "RGB", 1, 0.5, 0);
    HC_Set_Color("faces = (transmission = (r=0.9 g=0.9 b=0.9))");
    HC_Close_Segment();
    ColorAttribute& color = db().FindSegment(seg)->attributes.color;
    // Specular still has white's 1.0 and not the 0.5 set by value, so setting faces by value
    // changes diffuse and leaves the other channels.
    EXPECT_EQ(color["faces"]["specular"].rgb.g, 1.0f);
    EXPECT_FALSE(color["faces"]["diffuse"].IsTexture()); // replaced by the value
    EXPECT_FLOAT_EQ(color["faces"]["diffuse"].rgb.g, 0.5f);
    EXPECT_FLOAT_EQ(color["faces"]["transmission"].rgb.r, 0.9f);
    EXPECT_EQ(color["lights"]["diffuse"].rgb.b, 1.0f);
    EXPECT_EQ(ErrorCount(), 0u);

    HC_Open_Segment("/t");
    HC_Set_Color("faces = (specular=white, diffuse=)");
    HC_Set_Color("faces = (diffuse=wood)");
    HC_Close_Segment();
    // The error is the empty value after "diffuse="; naming a texture that was never defined is
    // accepted, since colours store just the name.
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(AttributeTest, UnknownOrMalformedOptionsLeaveTheAttribute) {
    // A lambda without captures converts to a plain function pointer, which lets the call with
    // five arguments share the table with the calls that take one string.
    auto red = [](const char* which) { HC_Set_Color_By_Value(which, "RGB", 1, 0, 0); };
    HC_KEY seg = HC_Open_Segment("/s");
    // Gives the segment a known visibility before the bad calls, so that a refused call which
    // still changed the map would show.
    HC_Set_Visibility("faces, no edges");
    const struct {
        void (*call)(const char*);
        const char* text;
    } bad[] = {
        {HC_Set_Visibility, "faces, no wheels"},
        {HC_Set_Visibility, "faces = maybe"},
        {HC_Set_Rendering_Options, "hsra = fastest"},
        {HC_Set_Rendering_Options, "lods"},
        {HC_Set_Heuristics, "polygon handedness = up"},
        {HC_Set_Selectability, "nothing=off"},
        {HC_Set_Text_Font, "size = ten px"},
        {HC_Set_Text_Font, "size = 10 miles"},
        {HC_Set_Text_Alignment, "<<"},
        {HC_Set_Window_Pattern, "plaid"},
        {HC_Set_Window_Frame, "sometimes"},
        {HC_Set_Camera_Projection, "fisheye"},
        {HC_Set_Color, "faces = (r=2 g=0 b=0)"},
        {HC_Set_Color, "faces = (glow = red)"},
        {HC_Set_Color, "(faces = red"},
        {red, "faces, wheels"},
        {HC_Set_Visibility, nullptr},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text ? c.text : "NULL");
        size_t before = ErrorCount();
        c.call(c.text);
        // One refused call logs exactly one error, also when several parts of the text could be at
        // fault or the text is null.
        EXPECT_EQ(ErrorCount(), before + 1);
    }
    HC_Close_Segment();
    const Attributes& a = db().FindSegment(seg)->attributes;
    EXPECT_EQ(a.visibility, (OptionMap{{"faces", "on"}, {"edges", "off"}}));
    EXPECT_TRUE(a.rendering.empty());
    EXPECT_TRUE(a.heuristics.empty());
    EXPECT_TRUE(a.selectability.empty());
    EXPECT_TRUE(a.textFont.empty());
    // "faces, wheels" begins with a valid name, so the empty colour map shows that a refused call
    // does not apply its good part either.
    EXPECT_TRUE(a.color.empty());
    EXPECT_FALSE(a.textAlignment);
    EXPECT_FALSE(a.windowPattern);
    EXPECT_FALSE(a.windowFrame);
    // The refused "fisheye" must not leave a default camera behind, although a valid projection
    // alone creates one.
    EXPECT_FALSE(a.camera);
}

TEST_F(AttributeTest, OverlaySettingsAreStored) {
    HC_KEY seg = HC_Open_Segment("/s");
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Window_Frame("off");
    HC_Set_Rendering_Options("hsra = hardware z-buffer, technology = standard, no lod");
    HC_Set_Visibility("no geometry");
    // Adds to the map left by "no geometry" instead of replacing it: images are not named here and
    // stay off, while faces go back on.
    HC_Set_Visibility("faces, polygons, text, lights, no edges, no lines, no markers");
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Set_Heuristics("no polygon handedness, hidden surfaces");
    HC_Set_Heuristics("culling = off");
    // "everything" is spread over the separate kinds, which is why the setting is found under
    // "faces" below.
    HC_Set_Selectability("everything=off");
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Text_Font("name=stroked");
    // The second font call replaces the name and adds a size; options are merged key by key.
    HC_Set_Text_Font("name = typewriter, size=10 px");
    HC_Set_Text_Alignment("<^");
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
    const Attributes& a = db().FindSegment(seg)->attributes;
    // The arguments run left, right, bottom, top, so the third one, 0.25, is the bottom edge.
    EXPECT_EQ(a.window->bottom, 0.25f);
    EXPECT_EQ(*a.windowPattern, "clear");
    EXPECT_FALSE(*a.windowFrame);
    EXPECT_EQ(a.rendering.at("hsra"), "hardware z-buffer");
    EXPECT_EQ(a.rendering.at("lod"), "off");
    EXPECT_EQ(a.rendering.at("attribute lock"), "(visibility)");
    EXPECT_EQ(a.visibility.at("faces"), "on");
    EXPECT_EQ(a.visibility.at("edges"), "off");
    EXPECT_EQ(a.visibility.at("images"), "off");
    EXPECT_EQ(a.heuristics.at("polygon handedness"), "off");
    EXPECT_EQ(a.heuristics.at("culling"), "off");
    EXPECT_EQ(a.selectability.at("faces"), "off");
    EXPECT_EQ(a.camera->projection, "orthographic");
    EXPECT_EQ(a.camera->position.z, -5.0f); // the library's default camera otherwise
    EXPECT_EQ(a.textFont.at("name"), "typewriter");
    EXPECT_EQ(a.textFont.at("size"), "10 px");
    EXPECT_EQ(*a.textAlignment, "<^");

    // Opening the same path again gives the existing segment, so the key taken above still leads
    // to it.
    HC_Open_Segment("/s");
    HC_UnSet_Window();
    EXPECT_FALSE(db().FindSegment(seg)->attributes.window);
    HC_Set_Window(1, 1, -1, 1);      // no area: kept, shows nothing
    HC_Set_Window(0.5, -0.5, -1, 1); // inverted: refused
    HC_Set_Window(-1, 1, NAN, 1);
    HC_Close_Segment();
    // Left is 1 from the window without area. The inverted window would have left 0.5 and the one
    // with NAN -1, so neither refused call touched the stored window.
    EXPECT_EQ(db().FindSegment(seg)->attributes.window->left, 1.0f);
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(AttributeTest, AttributeLockMakesVisibilityWin) {
    HC_Open_Segment("/s");
    HC_Set_Visibility("no geometry");
    HC_KEY child = HC_Open_Segment("c");
    HC_Set_Visibility("faces");
    HC_Close_Segment();
    // Without a lock the child's own setting wins over its parent's "no geometry".
    EXPECT_TRUE(NetVisible(*db().FindSegment(child), "faces"));
    // The lock goes on the parent, which is the open segment again, after both visibilities were
    // set. It changes the net result without changing what the child stores.
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Close_Segment();
    EXPECT_FALSE(NetVisible(*db().FindSegment(child), "faces"));
}

TEST_F(AttributeTest, NetValuesComeFromTheNearestSetter) {
    HC_Open_Segment("/s");
    HC_Set_Color("faces = (diffuse = red, specular = white)");
    HC_Set_Text_Font("name = typewriter, size = 10 px");
    HC_KEY child = HC_Open_Segment("c");
    HC_Set_Color("faces = (diffuse = wood)");
    HC_Close_Segment();
    HC_Close_Segment();
    const Segment& c = *db().FindSegment(child);
    // Inheritance works channel by channel: the child sets diffuse alone, so specular still comes
    // from the parent's white.
    EXPECT_EQ(NetColor(c, "faces", "diffuse")->texture, "wood");
    EXPECT_EQ(NetColor(c, "faces", "specular")->rgb.g, 1.0f);
    // Nothing on the way up sets edges or a slant, and the net lookup then gives an empty result,
    // not a default.
    EXPECT_FALSE(NetColor(c, "edges", "diffuse"));
    EXPECT_EQ(NetOption(c, &Attributes::textFont, "size"), "10 px");
    EXPECT_FALSE(NetOption(c, &Attributes::textFont, "slant"));
}

TEST_F(AttributeTest, TexturesNeedAnExistingSource) {
    HC_Open_Segment("/tmp");
    // Refused because no image called the_image exists yet. The definition after it has no source
    // at all and is the second error.
    HC_Define_Texture("wood", "tiling=repeat, parameterization source = world, source = the_image");
    EXPECT_EQ(LastErrorFunction(), "HC_Define_Texture");
    HC_Define_Texture("wood", "tiling=repeat");
    // Two by two pixels with three bytes each make 12 bytes.
    unsigned char pixels[12] = {};
    HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 2, 2, pixels);
    HC_Define_Texture("Wood", "tiling=repeat, parameterization source = world, source = the_image");
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 2u);
    Segment& tmp = *db().Root().FindChild("tmp");
    // Defined as "Wood" and found as "WOOD": texture names are compared without regard to case.
    const Texture* texture = FindTexture(tmp, "WOOD");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->options.at("tiling"), "repeat");
    EXPECT_EQ(texture->options.at("parameterization source"), "world");
    const Image* source = FindTextureSource(tmp, texture->Source());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->width, 2);
}

// A texture shows the image its source named when it was defined, not a later one of the name.
TEST_F(AttributeTest, ATextureKeepsTheImageItWasDefinedWith) {
    HC_Open_Segment("/tmp");
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char blue[3] = {0, 0, 255};
    const HC_KEY first = HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 1, 1, red);
    HC_Define_Texture("redtex", "source = the_image");
    HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 1, 1, blue);
    HC_Define_Texture("bluetex", "source = the_image");
    HC_Close_Segment();
    ASSERT_EQ(ErrorCount(), 0u);
    Segment& tmp = *db().Root().FindChild("tmp");
    // Both textures name the_image as their source, so a lookup by name alone would give the same
    // pixels twice. Red and blue come apart because each definition is tied to one image.
    const Image* redImage = TextureImage(tmp, *FindTexture(tmp, "redtex"));
    const Image* blueImage = TextureImage(tmp, *FindTexture(tmp, "bluetex"));
    ASSERT_NE(redImage, nullptr);
    ASSERT_NE(blueImage, nullptr);
    EXPECT_EQ(redImage->pixels, (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(blueImage->pixels, (std::vector<std::uint8_t>{0, 0, 255}));
    // Its image deleted, the texture shows nothing rather than another image of the name.
    HC_Delete_By_Key(first);
    EXPECT_EQ(TextureImage(tmp, *FindTexture(tmp, "redtex")), nullptr);
}
