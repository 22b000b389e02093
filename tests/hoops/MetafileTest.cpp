/*
 * Writes segments to metafiles and reads them back, and gives the reader damaged, unsuitable and
 * newer files. A round trip builds /src with HC_ calls, writes it, reads it into /copy and
 * compares the text of both or single fields of the copy. The refusal tests count the errors
 * around one read, and several also check that the target segment was not created. Files live in a
 * temporary folder that the fixture makes before a test and removes after it.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/codec/PngFile.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/Metafile.h"
#include "tests/support/FileSizeLimit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dorv::scenedb;
namespace fs = std::filesystem;

namespace {
class MetafileTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("hoops_metafile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        DatabaseTest::TearDown();
    }
    std::string File(const char* name) const { return (dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a reader opens it. Binary mode keeps the bytes as given, which the PNG case
        // needs.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
};
} // namespace

TEST_F(MetafileTest, SegmentRoundTrips) {
    HC_Open_Segment("/src");
    HC_Set_Color("faces = (specular=white, diffuse=wood), light = white");
    HC_Set_Visibility("faces, no edges");
    HC_Set_Rendering_Options("attribute lock=(visibility), no lod");
    HC_Set_Text_Font("name = typewriter, size=10 px");
    HC_Set_Text_Alignment("<^");
    HC_Set_Window(-1, 0, 0.25, 1);
    HC_Set_Window_Pattern("clear");
    HC_Set_Camera_Position(0, 0, 100);
    const unsigned char pixels[6] = {1, 2, 3, 250, 251, 252};
    HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 2, 1, pixels);
    HC_Define_Texture("wood", "tiling=repeat, parameterization source = world, source = the_image");
    // The line break and double quotes here, and the single quotes in the child's name, would
    // clash with the quoted strings of the file if they were written as they are.
    HC_Insert_Text_With_Encoding(0.5, 0.25, 0, "wcs", L"two\n\"lines\"");
    HC_Open_Segment("child 'one'");
    HC_POINT tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    HC_Insert_Polygon(3, tri);
    HC_Close_Segment();
    HC_Close_Segment();
    ASSERT_EQ(ErrorCount(), 0u);

    std::string path = File("scene.txt");
    HC_Write_Metafile("/src", path.c_str(), "");
    HC_Read_Metafile(path.c_str(), "/copy", "");
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();
    std::string original = WriteMetafileText(*db().Root().FindChild("src"));
    EXPECT_EQ(WriteMetafileText(*db().Root().FindChild("copy")), original);
    // The writer marks its files as format 2. The reader also takes format 1, which the include
    // test uses, and refuses format 3.
    EXPECT_NE(original.find("dorv-metafile 2"), std::string::npos);
}

TEST_F(MetafileTest, ShellPointNormalsAndColoursRoundTrip) {
    HC_Open_Segment("/src");
    const HC_POINT points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The list holds a count followed by that many point indices, so one triangle takes 4 numbers,
    // the length passed to the call.
    const int faces[] = {3, 0, 1, 2};
    const HC_KEY shell = HC_Insert_Shell(3, points, 4, faces);
    // The normals already have length one (0.36 + 0.64 = 1), so the 0.6 expected below is right
    // whether or not they are normalised on the way.
    const HC_POINT normals[3] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}};
    const HC_RGB colors[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}};
    HC_MSet_Vertex_Normals(shell, 0, 3, normals);
    HC_MSet_Vertex_Colors_By_Value(shell, "faces", 0, "RGB", 3, colors);
    HC_Close_Segment();
    std::string path = File("shell.txt");
    HC_Write_Metafile("/src", path.c_str(), "");
    HC_Read_Metafile(path.c_str(), "/copy", "");
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();
    const Segment* copy = db().Root().FindChild("copy");
    ASSERT_NE(copy, nullptr);
    const auto& read = std::get<Shell>(copy->items.front().geometry);
    ASSERT_EQ(read.normals.size(), 3u);
    EXPECT_FLOAT_EQ(read.normals[1].y, 0.6f);
    ASSERT_EQ(read.colors.size(), 3u);
    EXPECT_FLOAT_EQ(read.colors[2].b, 0.5f);
    // One per point, and only after a shell.
    for (const char* bad : {"shell 3 0 0 0 1 0 0 0 1 0 4 3 0 1 2\nvertex-normals 2 0 0 1 0 0 1\n",
                            "polygon 3 0 0 0 1 0 0 0 1 0\nvertex-colors 3 1 0 0 1 0 0 1 0 0\n"}) {
        // The first file has two normals for three points; the second has the right number of
        // colours, but they follow a polygon.
        Write(path, std::string("dorv-metafile 1\n") + bad);
        const size_t before = ErrorCount();
        HC_Read_Metafile(path.c_str(), "/bad", "");
        EXPECT_EQ(ErrorCount(), before + 1) << bad;
    }
}

// A write that fails part way leaves the old file as it was and nothing else beside it; a folder
// is refused and left alone.
TEST_F(MetafileTest, AFailedWriteLeavesTheOldFileAsItWas) {
    HC_Open_Segment("/big");
    // 200 texts of 59 characters come to 11800 bytes, so the limit of 1024 is hit when part of the
    // file has been written.
    for (int i = 0; i < 200; ++i)
        HC_Insert_Text(0, 0, 0, "a line of text long enough to pass the file-size limit soon");
    HC_Close_Segment();
    const auto lastError = [this] { return printed.empty() ? std::string() : printed.back(); };
    const std::string target = File("kept.hmf");
    Write(target, "old contents");
    // A new file commonly gets 0644, so 0640 after the later write shows that the mode was carried
    // over from the old file.
    fs::permissions(target, fs::perms(0640));

    dorv::test::WithFileSizeLimit(1024, [&] { HC_Write_Metafile("/big", target.c_str(), ""); });
    EXPECT_NE(lastError().find("cannot write"), std::string::npos) << lastError();
    std::ostringstream old;
    old << std::ifstream(target, std::ios::binary).rdbuf();
    EXPECT_EQ(old.str(), "old contents");
    // The single entry is kept.hmf itself; a partly written helper file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Without the limit the metafile replaces the file and keeps its permissions.
    const size_t errors = ErrorCount();
    HC_Write_Metafile("/big", target.c_str(), "");
    EXPECT_EQ(ErrorCount(), errors) << lastError();
    // More than 1024 bytes shows that the full metafile was written, past the size at which the
    // first attempt stopped.
    EXPECT_GT(fs::file_size(target), 1024u);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    HC_Write_Metafile("/big", dir.string().c_str(), "");
    EXPECT_NE(lastError().find("not a regular file"), std::string::npos) << lastError();
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(MetafileTest, BadFilesLeaveNothingBehind) {
    std::string truncated = File("bad.txt");
    // Ends inside a polygon that promises three points and gives two, with the segment's brace
    // still open.
    Write(truncated, "dorv-metafile 1\nsegment \"a\" {\n  polygon 3 0 0 0 1 0 0\n");
    std::string unknown = File("unknown.txt");
    // The visibility line is valid and comes before the unknown word, so a reader that applied
    // lines as it went would leave a half-filled target.
    Write(unknown, "dorv-metafile 1\nvisibility \"faces\"\nwobble 3\n");
    std::string png = File("broken.png");
    // The signature bytes are those of a real PNG, so the file is recognised as one and fails on
    // what follows.
    Write(png, "\x89PNG\r\n\x1a\nnot really");
    for (const std::string& file : {truncated, unknown, png, File("missing.txt")}) {
        size_t before = ErrorCount();
        HC_Read_Metafile(file.c_str(), "/target", "");
        EXPECT_EQ(ErrorCount(), before + 1) << file;
    }
    // Not even an empty segment may remain, although four reads named this path as their target.
    EXPECT_EQ(db().Root().FindChild("target"), nullptr);
    HC_Read_Metafile(truncated.c_str(), "/target", "bogus option");
    EXPECT_EQ(LastErrorFunction(), "HC_Read_Metafile");
}

// A FIFO would block the reader until a writer came; it is refused at once, by name. An alarm
// turns a regression into a failure rather than a hung test.
TEST_F(MetafileTest, FilesThatAreNotRegularAreRefusedWithoutBlocking) {
    const std::string fifo = File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(10);
    // A pipe, a folder and a device: each exists and none is a regular file.
    for (const std::string& file : {fifo, dir.string(), std::string("/dev/null")}) {
        const size_t before = ErrorCount();
        HC_Read_Metafile(file.c_str(), "/target", "");
        // Stops here on a mismatch, because the next check reads the last printed message and must
        // know that it belongs to this file.
        ASSERT_EQ(ErrorCount(), before + 1) << file;
        EXPECT_NE(printed.back().find("'" + file + "' is not a regular file"), std::string::npos)
            << printed.back();
    }
    ::alarm(0);
    EXPECT_EQ(db().Root().FindChild("target"), nullptr);
}

TEST_F(MetafileTest, IncludesResolveAndCyclesAreRefused) {
    // The file names /lights by path, so the segment has to exist before the read for the include
    // to find it.
    HC_KEY lights = HC_Open_Segment("/lights");
    HC_Close_Segment();
    std::string path = File("include.txt");
    Write(path, "dorv-metafile 1\nsegment \"inner\" {\n  include \"/lights\"\n}\n");
    HC_Read_Metafile(path.c_str(), "/scene", "");
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();
    const Segment& inner = *db().Root().FindChild("scene")->FindChild("inner");
    ASSERT_EQ(inner.items.size(), 1u);
    // The path in the file has become the key of the existing segment; no second /lights is made.
    EXPECT_EQ(std::get<Include>(inner.items.front().geometry).segment, lights);

    // Read into the included segment itself, or below it: a cycle.
    for (const char* into : {"/lights", "/lights/new/deeper"}) {
        size_t before = ErrorCount();
        HC_Read_Metafile(path.c_str(), into, "");
        EXPECT_EQ(ErrorCount(), before + 1) << into;
    }
    // The second target would have needed new and deeper below /lights, so this shows that
    // segments on the way to a refused target are not left behind either.
    EXPECT_TRUE(db().Root().FindChild("lights")->Subsegments().empty());
}

TEST_F(MetafileTest, PngReadsAsOneRgbImage) {
    // One opaque red and one opaque blue pixel. Reading drops the alpha bytes, so these 8 bytes
    // come back as 6.
    const unsigned char rgba[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::string path = File("wood.png");
    const auto written = dorv::codec::WritePng(path, {rgba, 2, 1, dorv::codec::Channels::Rgba, 0});
    ASSERT_TRUE(written) << written.GetError().Reason();

    HC_Open_Segment("?include library/textures");
    // The "." stands for the open segment, so the image lands in the textures library, where the
    // search after it finds it.
    HC_Read_Metafile(path.c_str(), ".", "");
    HC_Begin_Contents_Search(".", "images");
    char type[32];
    HC_KEY key = 0;
    ASSERT_EQ(HC_Find_Contents(type, &key), 1);
    HC_End_Contents_Search();
    HC_Close_Segment();
    char format[16];
    int w = 0, h = 0;
    float x, y, z;
    HC_Show_Image_Size(key, &x, &y, &z, format, &w, &h);
    EXPECT_STREQ(format, "rgb");
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    unsigned char pixels[6];
    HC_Show_Image(key, &x, &y, &z, format, &w, &h, pixels);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 6),
              (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
    // The image takes its name from the file, wood.png, without the extension.
    EXPECT_EQ(std::get<Image>(db().FindItem(key)->geometry).name, "wood");
    EXPECT_EQ(ErrorCount(), 0u);
}

// Textures made one after another from images of one name (as CreateTexture makes them) each
// keep their own image through a metafile; one bound to an image that is gone shows nothing.
TEST_F(MetafileTest, TexturesKeepTheImageTheyWereBoundTo) {
    HC_Open_Segment("/src");
    const unsigned char red[3] = {255, 0, 0}, blue[3] = {0, 0, 255}, green[3] = {0, 255, 0};
    HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 1, 1, red);
    HC_Define_Texture("wood", "source = the_image");
    HC_Insert_Image(0, 0, 0, "rgb, name=the_image", 1, 1, blue);
    HC_Define_Texture("stone", "source = the_image");
    const HC_KEY gone = HC_Insert_Image(0, 0, 0, "rgb, name=other", 1, 1, green);
    HC_Define_Texture("moss", "source = other");
    // Deleted after moss was defined, so the texture's binding points to an image that is no
    // longer there when the metafile is written.
    HC_Delete_By_Key(gone);
    HC_Close_Segment();
    const std::string path = File("textures.hmf");
    HC_Write_Metafile("/src", path.c_str(), "");
    HC_Read_Metafile(path.c_str(), "/copy", "");
    ASSERT_EQ(ErrorCount(), 0u) << printed.front();
    const Segment& copy = *db().Root().FindChild("copy");
    // Packs the first pixel into one number, red highest: 255 * 65536 is 0xFF0000. No image gives
    // -1, which no colour can produce.
    const auto pixel = [&copy](const char* texture) {
        const Image* image = TextureImage(copy, copy.textures.at(texture));
        return image ? int(image->pixels[0]) * 65536 + image->pixels[1] * 256 + image->pixels[2]
                     : -1;
    };
    EXPECT_EQ(pixel("wood"), 0xFF0000);
    EXPECT_EQ(pixel("stone"), 0x0000FF);
    EXPECT_EQ(pixel("moss"), -1);
    // Equal text means that the bindings survive too, including the one of moss that leads
    // nowhere.
    EXPECT_EQ(WriteMetafileText(copy), WriteMetafileText(*db().Root().FindChild("src")));

    // A binding to an image the file does not hold is damage.
    Write(path, "dorv-metafile 2\ntexture \"t\" \"source = x\" image 0\n");
    const size_t before = ErrorCount();
    HC_Read_Metafile(path.c_str(), "/bad", "");
    EXPECT_EQ(ErrorCount(), before + 1);
}

TEST_F(MetafileTest, ANewerFormatIsRefusedByName) {
    const std::string path = File("newer.hmf");
    // The polygon after the header is well formed, so the format number alone is the reason for
    // the refusal.
    Write(path, "dorv-metafile 3\npolygon 3 0 0 0 1 0 0 0 1 0\n");
    HC_Read_Metafile(path.c_str(), "/newer", "");
    ASSERT_FALSE(printed.empty());
    // The message must state the format number it found, which tells the user that the file is too
    // new and not damaged.
    EXPECT_NE(printed.back().find("newer version (metafile format 3"), std::string::npos)
        << printed.back();
    EXPECT_EQ(db().Root().FindChild("newer"), nullptr);
}
