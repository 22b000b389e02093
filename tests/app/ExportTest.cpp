// Host.export through plugin-host as a user runs it: the file read back through --model draws
// the same picture with the same faces; what the file holds; refusals; another viewer (f3d,
// when it is there) shows the textured model.
#include "tests/app/HostProcess.h"
#include "tests/render/ImageCompare.h"

#include "platform/codec/PngFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using testing::HasSubstr;

using dorv::test::host;
using dorv::test::HostResult;

namespace {

class ExportTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::path(testing::TempDir()) /
                ("export-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // The built-in model with wood on the box and a note (after what first does): writes
    // before.png and the export, prints the camera and the faces.
    HostResult ExportTexturedModel(const std::string& file, const std::string& first = "") const {
        return host("-e '" + first + " Demo.CreateTexture(\"wood\", \"" + std::string(SOURCE_DIR) +
                    "/examples/textures.png\");"
                    " for (const e of Host.entities()) if (e.name.startsWith(\"box/\"))"
                    " Demo.ApplyTexture(e.renderId, \"wood\");"
                    " Demo.SetNoteProperties(\"DejaVu Sans\", 0xFF202020, true);"
                    " Demo.ShowNote(\"apex\", true, \"Apex\", 0.2, 1.8, 0, true, 0, 1.15, 0.2);"
                    " Host.render(\"" +
                    Path("before.png") + "\"); Host.export(\"" + file +
                    "\"); print(\"camera \" + JSON.stringify(Host.camera()));"
                    " for (const e of Host.entities()) print(\"face \" + e.name)'");
    }

    std::filesystem::path m_dir;
};

std::vector<std::string> Lines(const std::string& out, const std::string& marker) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(marker))
            lines.push_back(line.substr(marker.size()));
    return lines;
}

dorv::render::RgbaImage ReadPicture(const std::string& path) {
    auto picture = dorv::codec::ReadPng(path, dorv::codec::Channels::Rgba);
    EXPECT_TRUE(picture) << (picture ? "" : picture.GetError().Reason());
    return picture ? dorv::render::RgbaImage(std::move(picture).Value())
                   : dorv::render::RgbaImage();
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* Named(const nlohmann::json& list, const std::string& name) {
    for (const auto& item : list)
        if (item.value("name", "") == name)
            return &item;
    return nullptr;
}

// The export comes back as the faces it was made of, drawn as they were (the built-in model's
// edge lines are the view's own and stay out of the file).
TEST_F(ExportTest, ReadBackThroughModelItDrawsTheSamePictureWithTheSameFaces) {
    const HostResult made = ExportTexturedModel(Path("scene.glb"));
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string camera = Lines(made.out, "camera ").at(0);

    const HostResult back = host(
        "--model " + Path("scene.glb") + " --camera '" + camera + "' --png " + Path("after.png") +
        " -e 'for (const e of Host.entities()) print(\"face \" + e.name)'");
    ASSERT_EQ(back.status, 0) << back.out;
    std::vector<std::string> expected;
    for (const std::string& name : Lines(made.out, "face "))
        expected.push_back("scene.glb/" + name + "/face 1");
    expected.push_back("scene.glb/floor/face 1");
    expected.push_back("scene.glb/apex/lines"); // the note's pointer line
    std::vector<std::string> names = Lines(back.out, "face ");
    EXPECT_EQ(names, expected);

    std::string why;
    const dorv::test::Tolerance withoutEdges{0.9, 0.05};
    EXPECT_TRUE(dorv::test::Alike(ReadPicture(Path("before.png")), ReadPicture(Path("after.png")),
                                  withoutEdges, why))
        << why;
}

TEST_F(ExportTest, TheFileHoldsColoursTexturesTheCameraAndTheNotesButNoOverlay) {
    const HostResult made =
        ExportTexturedModel(Path("scene.gltf"), "Demo.SetOutput3D(true); print(\"overlay text\");");
    ASSERT_EQ(made.status, 0) << made.out;
    const nlohmann::json file = ReadJson(Path("scene.gltf"));
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["asset"]["version"], "2.0");

    // A face in its solid's colour, the box's faces with the wood and coordinates.
    const auto material = [&](const std::string& mesh) {
        const nlohmann::json* m = Named(file["meshes"], mesh);
        EXPECT_NE(m, nullptr) << mesh;
        return m ? file["materials"][(*m)["primitives"][0]["material"].get<int>()]
                 : nlohmann::json();
    };
    const auto pyramid = material("pyramid/front")["pbrMetallicRoughness"]["baseColorFactor"];
    EXPECT_NEAR(pyramid[0].get<double>(), 0.95, 1e-6);
    EXPECT_NEAR(pyramid[1].get<double>(), 0.58, 1e-6);
    EXPECT_NEAR(pyramid[2].get<double>(), 0.2, 1e-6);
    EXPECT_TRUE(material("box/top")["pbrMetallicRoughness"].contains("baseColorTexture"));
    EXPECT_TRUE(
        Named(file["meshes"], "box/top")->at("primitives")[0]["attributes"].contains("TEXCOORD_0"));
    EXPECT_EQ(file["images"].size(), 1u);

    // The note at its anchor (the file's axes: z the other way), its text and pointer.
    const nlohmann::json* note = Named(file["nodes"], "apex");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ((*note)["extras"]["text"], "Apex");
    EXPECT_NEAR((*note)["translation"][1].get<double>(), 1.8, 1e-6);
    EXPECT_NEAR((*note)["extras"]["pointer"][2].get<double>(), -0.2, 1e-6);
    EXPECT_EQ(file["meshes"][(*note)["mesh"].get<int>()]["primitives"][0]["mode"], 1); // lines

    const nlohmann::json* view = Named(file["nodes"], "view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(file["cameras"][(*view)["camera"].get<int>()]["type"], "perspective");
    for (const auto& node : file["nodes"])
        EXPECT_THAT(node.value("name", ""), testing::Not(HasSubstr("Output3D")));
}

TEST_F(ExportTest, ANameWithoutGlbOrGltfOrAFolderIsRefusedAndAnOldFileKept) {
    const HostResult wrong = host("-e 'Host.export(\"" + Path("scene.obj") + "\")'");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.out, HasSubstr("the name ends in .glb (binary) or .gltf (text)"));

    std::filesystem::create_directories(Path("folder.glb"));
    const HostResult folder = host("-e 'Host.export(\"" + Path("folder.glb") + "\")'");
    EXPECT_EQ(folder.status, 1);
    EXPECT_THAT(folder.out, HasSubstr("is a folder"));

    std::filesystem::create_directories(Path("closed"));
    { std::ofstream(Path("closed/old.glb")) << "old"; }
    std::filesystem::permissions(Path("closed"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    const HostResult closed = host("-e 'Host.export(\"" + Path("closed/old.glb") + "\")'");
    std::filesystem::permissions(Path("closed"), std::filesystem::perms::owner_all);
    if (geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(closed.status, 1) << closed.out;
        std::string kept;
        std::getline(std::ifstream(Path("closed/old.glb")), kept);
        EXPECT_EQ(kept, "old");
    }
}

// Another glTF viewer shows the model from the exported camera as the view showed it: the
// textured box at the left, the orange pyramid in the middle, the green prism at the right.
TEST_F(ExportTest, AnotherViewerShowsTheTexturedModel) {
    if (std::system("command -v f3d >/dev/null && command -v xvfb-run >/dev/null") != 0)
        GTEST_SKIP() << "f3d or xvfb-run is not installed";
    ASSERT_EQ(ExportTexturedModel(Path("scene.glb")).status, 0);
    const std::string command =
        "xvfb-run -a f3d " + Path("scene.glb") +
        " --camera-index=0 --resolution=400,300 --output=" + Path("f3d.png") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const dorv::render::RgbaImage picture = ReadPicture(Path("f3d.png"));
    ASSERT_EQ(picture.width, 400);
    int warmLeft = 0, warmMiddle = 0, greenRight = 0;
    double sum = 0, squares = 0; // the box's reds: the grain of the wood varies them
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.pixels[4 * std::size_t(y * picture.width + x)];
            const int r = p[0], g = p[1], b = p[2];
            const bool warm = r > b + 30 && r > g;
            if (x < 150 && warm) {
                ++warmLeft;
                sum += r;
                squares += r * r;
            }
            warmMiddle += x >= 150 && x < 260 && warm;
            greenRight += x >= 260 && g > r + 20;
        }
    EXPECT_GT(warmLeft, 2000);
    EXPECT_GT(warmMiddle, 2000);
    EXPECT_GT(greenRight, 2000);
    const double mean = sum / std::max(1, warmLeft);
    EXPECT_GT(std::sqrt(squares / std::max(1, warmLeft) - mean * mean), 8);
}

} // namespace
