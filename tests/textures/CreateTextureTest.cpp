/*
 * Runs CreateTexture on small metafiles and on a PNG, then checks the journal and the scene
 * database. A run reads the file into the include library's "textures" segment, takes the image
 * out of it, and leaves an RGB copy and a texture definition in "/tmp"; Library, Tmp and ImagesOf
 * look into those two places. Tests that loop over cases call db().Reset() first, so that reading
 * the journal from 0 shows one case alone. Failing runs must leave no texture, no image and no
 * open segment.
 */
#include "tests/support/CommandFixture.h"

#include "host/hoops/HC.h"
#include "platform/hoops/Journal.h"
#include "tests/support/Utf16.h"
#include "textures/CreateTexture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <variant>

namespace {

using Dorv::Demo::CreateTexture;
using dorv::scenedb::Image;
using dorv::scenedb::ImageFormat;
using dorv::scenedb::Segment;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The whole definition expected for a texture called "wood". Only the name varies between runs;
// the source is the name given to the image copied into "/tmp".
const std::string kDefine =
    "HC_Define_Texture(\"wood\", \"tiling=repeat, parameterization source = world, source = "
    "the_image\")";

void Register(VELCommandsNamespace::VELStrongModule& module) {
    module.Register(*Dorv::Demo::MakeCreateTexture(), &Dorv::Demo::MakeCreateTexture);
    module.Register(*Dorv::Demo::MakeCreateTextureOptions(), &Dorv::Demo::MakeCreateTextureOptions);
}

// A null segment gives an empty list, so the result of a lookup can be passed in unchecked. Images
// come in the order of the segment's items, and the pointers refer into that segment, so they must
// not be kept across a change to the scene.
std::vector<const Image*> ImagesOf(const Segment* segment) {
    std::vector<const Image*> images;
    if (segment)
        for (const auto& item : segment->items)
            if (const auto* image = std::get_if<Image>(&item.geometry))
                images.push_back(image);
    return images;
}

class CreateTextureTest : public dorv::test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        MakeModule(&Register);
    }

    // A text metafile in the temporary folder, named for this process and test so that
    // tests running side by side never share one.
    static std::string WriteFile(const std::string& name, const std::string& text) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = ::testing::TempDir() + "textures-" + std::to_string(getpid()) +
                                 "-" + (test ? test->name() : "none") + "-" + name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the command reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Widens byte by byte, which is right for ASCII only. The test with names beyond that builds
    // its strings through Units instead.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    // A 3 x 2 RGB image "first" and a 1 x 1 image "second".
    static std::string TwoImages() {
        // "first" sits at x = 0.5, so a copy inserted at the origin can be told from the original.
        return WriteFile("two-images.hmf", "dorv-metafile 1\n"
                                           "image 0.5 0 0 rgb 3 2 \"first\" no-size\n"
                                           "  ff000000ff000000ff\n"
                                           "  102030405060708090\n"
                                           "image 0 0 0 rgb 1 1 \"second\" no-size\n"
                                           "  abcdef\n");
    }

    // The properties are passed only when not empty, so the default tests the call without its
    // optional third argument.
    WeakValue Create(const std::wstring& name, const std::string& file,
                     const std::wstring& properties = L"") {
        dorv::framework::CallArguments arguments;
        arguments.positional = {S(name), S(Wide(file))};
        if (!properties.empty())
            arguments.positional.push_back(S(properties));
        return Call("CreateTexture", arguments);
    }

    // Looked up on each call, so the pointer is not a stale one from before a Reset.
    static Segment* Tmp() { return db().Root().FindChild("tmp"); }
    static Segment* Library() { return db().IncludeLibrary().FindChild("textures"); }
};

TEST_F(CreateTextureTest, DeclaresItsPropertiesInOrder) {
    CreateTexture command;
    EXPECT_EQ(command.GetName(), "CreateTexture");
    const auto& reflection = command.GetReflectionInfo();
    const auto& all = reflection.GetProperties().GetAll();
    ASSERT_EQ(all.size(), 3u);
    // This order is what positional calls such as Create rely on: name at 0, file at 1, properties
    // at 2.
    const char* names[] = {"textureName", "textureFile", "textureProperties"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(VELCommandsNamespace::PropertyBase::GetImplsPtr(all[i])->GetName(), names[i]);
        EXPECT_EQ(reflection.GetPosition(names[i]), static_cast<int>(i));
    }
    EXPECT_EQ(reflection.GetReturnValue()->GetDescription(), L"success/failure.");
    EXPECT_TRUE(reflection.ContainsOptionalProperties());
}

TEST_F(CreateTextureTest, DefinesTheTextureWithTheFixedOptionsWhateverItsProperties) {
    const std::string file = TwoImages();
    // The second value asks for clamp and another source, yet repeat and the_image are expected
    // both times.
    for (const std::wstring properties : {L"", L"tiling = clamp, source = other"}) {
        SCOPED_TRACE(std::string(properties.begin(), properties.end()));
        // Without this the second pass would find two definitions in the journal and ElementsAre
        // would fail.
        db().Reset();
        EXPECT_EQ(Create(L"wood", file, properties), B(true));
        EXPECT_THAT(JournalOf(0, {"HC_Define_Texture"}), ElementsAre(kDefine));
        ASSERT_NE(Tmp(), nullptr);
        const auto& texture = Tmp()->textures.at("wood");
        EXPECT_EQ(texture.options.at("tiling"), "repeat");
        EXPECT_EQ(texture.options.at("parameterization source"), "world");
        EXPECT_EQ(texture.Source(), "the_image");
        EXPECT_TRUE(OpenStack().empty());
    }
}

TEST_F(CreateTextureTest, CopiesTheFirstImageIntoTmpAndTakesItOutOfTheLibrary) {
    const std::string file = TwoImages();
    ASSERT_EQ(Create(L"wood", file), B(true));

    const auto copies = ImagesOf(Tmp());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->name, "the_image");
    EXPECT_EQ(copies[0]->format, ImageFormat::Rgb);
    EXPECT_EQ(copies[0]->width, 3);
    EXPECT_EQ(copies[0]->height, 2);
    EXPECT_EQ(copies[0]->position.x, 0);
    // 3 x 2 pixels of 3 bytes make 18 bytes: rows of 9 follow each other with no padding to a
    // multiple of four.
    EXPECT_EQ(copies[0]->pixels,
              (std::vector<std::uint8_t>{0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0x10, 0x20, 0x30, 0x40,
                                         0x50, 0x60, 0x70, 0x80, 0x90}));
    // The image found leaves the library; what else the file brought stays.
    const auto left = ImagesOf(Library());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->name, "second");

    // The order matters. Interpolation is set before "/tmp" is opened, so it goes to the caller's
    // segment. The library is opened inside "/tmp" and closed again before the insert, so the copy
    // and the definition land in "/tmp". The delete comes before the insert, so the pixels must
    // have been fetched by then.
    EXPECT_THAT(
        JournalOf(0, {"HC_Open_Segment", "HC_Close_Segment", "HC_Read_Metafile", "HC_Delete",
                      "HC_Insert_Image", "HC_Define_Texture", "HC_Set_Rendering"}),
        ElementsAre("HC_Set_Rendering_Options(\"texture interpolation\")",
                    "HC_Open_Segment(\"/tmp\")", "HC_Open_Segment(\"?include library/textures\")",
                    "HC_Read_Metafile(" + dorv::scenedb::QuoteArg(file) + ", \".\", \"\")",
                    ::testing::StartsWith("HC_Delete_By_Key("), "HC_Close_Segment()",
                    "HC_Insert_Image(0, 0, 0, \"rgb, name=the_image\", 3, 2, <data>)", kDefine,
                    "HC_Close_Segment()"));
    EXPECT_TRUE(OpenStack().empty());
}

// A texture name and a file name outside the Basic Multilingual Plane: the texture is defined
// under the UTF-8 name and the file is found, the same on every build.
TEST_F(CreateTextureTest, NamesOutsideTheBasicPlaneReachTheSceneAndTheFileSystem) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) /
        std::filesystem::path(u8"textures-\U0001F600-" + std::u8string(u8"\u00e9.hmf"));
    std::ofstream(file, std::ios::binary) << "dorv-metafile 1\n"
                                             "image 0 0 0 rgb 1 1 \"pixel\" no-size\n"
                                             "  abcdef\n";
    dorv::framework::CallArguments arguments;
    arguments.positional = {S(dorv::test::Units(u"wood \U0001F600")),
                            S(dorv::test::Units(file.u16string()))};
    EXPECT_EQ(Call("CreateTexture", arguments), B(true));
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(file);
    ASSERT_NE(Tmp(), nullptr);
    // U+1F600 is the pair D83D DE00 in UTF-16 and the four bytes F0 9F 98 80 in UTF-8. Converting
    // each half on its own would give six bytes, and this lookup would find nothing.
    EXPECT_EQ(Tmp()->textures.count("wood \xF0\x9F\x98\x80"), 1u);
    ASSERT_EQ(ImagesOf(Tmp()).size(), 1u);
    EXPECT_EQ(ImagesOf(Tmp())[0]->pixels, (std::vector<std::uint8_t>{0xab, 0xcd, 0xef}));
}

TEST_F(CreateTextureTest, TwoRunsLeaveTwoImagesAndTwoTexturesOnTheSameSource) {
    const std::string file = TwoImages();
    ASSERT_EQ(Create(L"wood", file), B(true));
    ASSERT_EQ(Create(L"Stone", file), B(true));
    const auto copies = ImagesOf(Tmp());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name, "the_image");
    EXPECT_EQ(copies[1]->name, "the_image");
    ASSERT_EQ(Tmp()->textures.size(), 2u);
    EXPECT_EQ(Tmp()->textures.at("wood").Source(), "the_image");
    // Defined as "Stone" but found as "stone": the scene keeps texture names in lower case.
    EXPECT_EQ(Tmp()->textures.at("stone").Source(), "the_image");
    EXPECT_TRUE(OpenStack().empty());
}

// Both textures take their source under one name; each still shows its own file.
TEST_F(CreateTextureTest, TwoTexturesFromTwoFilesEachShowTheirOwnImage) {
    const std::string red =
        WriteFile("red.hmf", "dorv-metafile 1\nimage 0 0 0 rgb 1 1 \"r\" no-size\n  ff0000\n");
    const std::string blue =
        WriteFile("blue.hmf", "dorv-metafile 1\nimage 0 0 0 rgb 1 1 \"b\" no-size\n  0000ff\n");
    ASSERT_EQ(Create(L"redtex", red), B(true));
    ASSERT_EQ(Create(L"bluetex", blue), B(true));
    for (const auto& [name, pixels] :
         {std::pair{"redtex", std::vector<std::uint8_t>{255, 0, 0}},
          std::pair{"bluetex", std::vector<std::uint8_t>{0, 0, 255}}}) {
        // Both images are called the_image, so comparing names proves nothing; the database is
        // asked which image each texture resolves to.
        const Image* image = dorv::scenedb::TextureImage(*Tmp(), Tmp()->textures.at(name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->pixels, pixels) << name;
    }
}

TEST_F(CreateTextureTest, TakesTheImageOfItsOwnFileNotOneAnEarlierFileLeft) {
    ASSERT_EQ(Create(L"a", TwoImages()), B(true)); // leaves "second" in the library
    const std::string other = WriteFile("other.hmf", "dorv-metafile 1\n"
                                                     "image 0 0 0 rgb 2 1 \"other\" no-size\n"
                                                     "  010203040506\n");
    ASSERT_EQ(Create(L"b", other), B(true));
    const auto copies = ImagesOf(Tmp());
    ASSERT_EQ(copies.size(), 2u);
    // Simply taking the first image in the library would copy the 1 x 1 "second" left by the
    // earlier run. A width of 2 and six bytes show that the new file's image was used.
    EXPECT_EQ(copies[1]->width, 2);
    EXPECT_EQ(copies[1]->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(CreateTextureTest, ConvertsImagesOfOtherFormatsToRgb) {
    struct Case {
        const char* format;
        const char* row;
        std::vector<std::uint8_t> rgb;
    } cases[] = {
        {"rgba", "ff000080 00ff00ff", {0xff, 0, 0, 0, 0xff, 0}},
        {"grey", "20 e0", {0x20, 0x20, 0x20, 0xe0, 0xe0, 0xe0}},
        {"rgb", "010203 040506", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        db().Reset();
        std::string row = c.row;
        // The spaces only separate the pixels in the table above; the file gets one unbroken run
        // of hex digits.
        row.erase(std::remove(row.begin(), row.end(), ' '), row.end());
        const std::string file = WriteFile(std::string("format-") + c.format + ".hmf",
                                           std::string("dorv-metafile 1\nimage 0 0 0 ") + c.format +
                                               " 2 1 \"i\" no-size\n  " + row + "\n");
        ASSERT_EQ(Create(L"t", file), B(true));
        const auto copies = ImagesOf(Tmp());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->format, ImageFormat::Rgb);
        EXPECT_EQ(copies[0]->pixels, c.rgb);
        EXPECT_TRUE(OpenStack().empty());
    }
}

TEST_F(CreateTextureTest, AFileWithoutAnImageDefinesNothingAndNamesTheFile) {
    // Three ways to have no image: the file does not exist, it reads well but holds only a
    // polygon, or it is no metafile at all.
    const std::string files[] = {
        ::testing::TempDir() + "no-such-file.png",
        WriteFile("no-image.hmf", "dorv-metafile 1\npolygon 3 0 0 0 1 0 0 0 1 0\n"),
        WriteFile("garbage.hmf", "not a metafile at all"),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        db().Reset();
        try {
            Create(L"wood", file);
            ADD_FAILURE() << "no error";
        } catch (const dorv::framework::CommandError& error) {
            EXPECT_THAT(error.what(), HasSubstr("CreateTexture"));
            EXPECT_THAT(error.what(), HasSubstr(file));
        }
        EXPECT_TRUE(OpenStack().empty());
        EXPECT_TRUE(JournalOf(0, {"HC_Define_Texture", "HC_Insert_Image"}).empty());
        // "/tmp" exists even after a failure, because it is opened before the file is read. It
        // must be closed again and stay empty.
        ASSERT_NE(Tmp(), nullptr);
        EXPECT_TRUE(Tmp()->textures.empty());
        EXPECT_TRUE(ImagesOf(Tmp()).empty());
    }
}

TEST_F(CreateTextureTest, SuccessFlagIsFalseUnlessTheLastRunCompleted) {
    CreateTexture command;
    EXPECT_FALSE(command.GetSuccess());
    command.SetTextureName(L"wood");
    command.SetTextureFile(Wide(TwoImages()));
    command.RunImpl();
    EXPECT_TRUE(command.GetSuccess());
    command.SetTextureFile(L"/nonexistent/file.png");
    // The same object is used again, so a flag left over from the first run would still read true
    // here.
    EXPECT_THROW(command.RunImpl(), std::runtime_error);
    EXPECT_FALSE(command.GetSuccess());
    EXPECT_TRUE(OpenStack().empty());
}

TEST_F(CreateTextureTest, InterpolationGoesToTheSegmentOpenWhenItRuns) {
    // Left open across the call on purpose: the command has to return with this segment still
    // current and as the only one open.
    HC_Open_Segment("/scene");
    ASSERT_EQ(Create(L"wood", TwoImages()), B(true));
    ASSERT_EQ(OpenStack().size(), 1u);
    EXPECT_EQ(db().Current()->Name(), "scene");
    // The option is set before the command opens "/tmp", so it stays on "scene" after the run.
    EXPECT_EQ(db().Current()->attributes.rendering.count("texture interpolation"), 1u);
    // Balances the open made by the test itself.
    HC_Close_Segment();
}

TEST_F(CreateTextureTest, AVeryLongTextureNameIsPassedWhole) {
    const std::string name(100000, 'w');
    ASSERT_EQ(Create(std::wstring(name.begin(), name.end()), TwoImages()), B(true));
    const auto defines = JournalOf(0, {"HC_Define_Texture"});
    ASSERT_EQ(defines.size(), 1u);
    EXPECT_EQ(defines[0], "HC_Define_Texture(\"" + name +
                              "\", \"tiling=repeat, parameterization source = world, source = "
                              "the_image\")");
}

TEST_F(CreateTextureTest, ReadsAPngFileAsItsImage) {
    const std::string file = std::string(DORV_EXAMPLES) + "/textures.png";
    ASSERT_EQ(Create(L"wood", file), B(true));
    const auto copies = ImagesOf(Tmp());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_GT(copies[0]->width, 0);
    // The PNG brings a single image, and the command takes that out, so nothing remains, unlike
    // after the file with two images.
    EXPECT_TRUE(ImagesOf(Library()).empty());
}

} // namespace
