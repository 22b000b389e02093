// A few of the import library's own test models, each loaded into an empty view and drawn,
// against references in golden/ (regenerate with DORV_UPDATE_GOLDEN=1
// build/bin/view_tests --gtest_filter='ModelPictures*', then look at them).
#include "platform/codec/PngFile.h"
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "tests/model/ModelFiles.h"
#include "tests/render/ImageCompare.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace dorv;

namespace {

struct Picture {
    const char* name;
    const char* file; // under /usr/share/assimp/models
    view::UpAxis up = view::UpAxis::FromFile;
};

using ModelPictures = test::SceneTestWithParam<Picture>;

TEST_P(ModelPictures, LoadAndDrawAsTheirReference) {
    view::HostView3D view(view::ViewOptions{480, 360, false});
    view::LoadOptions options;
    options.up = GetParam().up;
    const Result<std::vector<view::Entity>> added =
        view.LoadModel(std::string("/usr/share/assimp/models/") + GetParam().file, options);
    ASSERT_TRUE(test::Succeeded(added));
    EXPECT_FALSE(added->empty());
    const Result<render::RgbaImage> frame = view.Render();
    ASSERT_TRUE(test::Succeeded(frame));
    std::string message;
    EXPECT_TRUE(test::MatchesGolden(std::string("model_") + GetParam().name, frame.Value(),
                                    test::kGeometry, message))
        << message;
}

INSTANTIATE_TEST_SUITE_P(
    AssimpTestModels, ModelPictures,
    testing::Values(Picture{"stl_spider", "STL/Spider_binary.stl"},
                    // This PLY is y-up, against its format's habit: the override stands it up.
                    Picture{"ply_wuson_y_up", "PLY/Wuson.ply", view::UpAxis::Y},
                    Picture{"obj_vertex_colours", "OBJ/cube_with_vertexcolors.obj"},
                    Picture{"gltf_engine", "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"},
                    Picture{"collada_duck", "Collada/duck.dae"},
                    // Declares z up; stands as the duck does.
                    Picture{"collada_z_up_teapots", "Collada/teapots.DAE"},
                    Picture{"3mf_box", "3MF/box.3mf"},
                    Picture{"fbx_cubes", "FBX/cubes_with_names.fbx"}),
    [](const testing::TestParamInfo<Picture>& param) { return std::string(param.param.name); });

} // namespace

namespace {

// A 4 x 4 picture: red, white, green and blue quarters (the blue one at the top right).
std::string CheckerPng(const std::filesystem::path& file) {
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int quarter = (y < 2 ? 0 : 2) + (x < 2 ? 0 : 1);
            const std::uint8_t colours[4][3] = {
                {220, 30, 30}, {40, 60, 220}, {250, 250, 250}, {30, 160, 60}};
            std::copy_n(colours[quarter], 3, &pixels[std::size_t(y * 4 + x) * 4]);
            pixels[std::size_t(y * 4 + x) * 4 + 3] = 255;
        }
    const auto written =
        codec::WritePng(file.string(), {pixels.data(), 4, 4, codec::Channels::Rgba, 16});
    EXPECT_TRUE(written) << (written ? std::string() : written.GetError().Reason());
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::size_t(std::filesystem::file_size(file)), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

struct OwnPicture {
    const char* name;
    // Writes the model into the folder; its path.
    std::filesystem::path (*write)(const std::filesystem::path& folder);
};

class OwnModelPictures : public testing::TestWithParam<OwnPicture> {};

TEST_P(OwnModelPictures, LoadAndDrawAsTheirReference) {
    scenedb::Database::Instance().Reset();
    const auto folder = test::TestFolder(std::string("pictures-") + GetParam().name);
    view::HostView3D view(view::ViewOptions{320, 240, false});
    view::LoadOptions options;
    options.pointSize = 6;
    ASSERT_TRUE(test::Succeeded(view.LoadModel(GetParam().write(folder).string(), options)));
    const Result<render::RgbaImage> frame = view.Render();
    ASSERT_TRUE(test::Succeeded(frame));
    std::string message;
    EXPECT_TRUE(test::MatchesGolden(std::string("own_") + GetParam().name, frame.Value(),
                                    test::kGeometry, message))
        << message;
    std::filesystem::remove_all(folder);
}

std::filesystem::path Written(const std::filesystem::path& file, const std::string& text) {
    test::WriteText(file, text);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Looks, OwnModelPictures,
    testing::Values(
        OwnPicture{
            "cube_faces",
            [](const std::filesystem::path& f) { return Written(f / "cube.obj", test::kCubeObj); }},
        OwnPicture{"house", &test::WriteHouseObj},
        // The image inside the file, as a data: URI.
        OwnPicture{"gltf_embedded_image",
                   [](const std::filesystem::path& f) {
                       const std::string png = CheckerPng(f / "made.png");
                       std::filesystem::remove(f / "made.png");
                       return Written(
                           f / "quad.gltf",
                           test::TexturedQuadGltf("data:image/png;base64," + test::Base64(png)));
                   }},
        // An image beside the file, and one that leaves its folder (refused: the plain colour).
        OwnPicture{"gltf_image_file",
                   [](const std::filesystem::path& f) {
                       CheckerPng(f / "checker.png");
                       return Written(f / "quad.gltf", test::TexturedQuadGltf("checker.png"));
                   }},
        // A base colour factor tints the image: the checker's white squares orange.
        OwnPicture{"gltf_tinted_image",
                   [](const std::filesystem::path& f) {
                       CheckerPng(f / "checker.png");
                       return Written(f / "quad.gltf",
                                      test::TexturedQuadGltf("checker.png", "[1, 0.5, 0.1, 1]"));
                   }},
        OwnPicture{"gltf_image_outside",
                   [](const std::filesystem::path& f) {
                       CheckerPng(f / "checker.png");
                       std::filesystem::create_directories(f / "model");
                       return Written(f / "model" / "quad.gltf",
                                      test::TexturedQuadGltf("../checker.png"));
                   }},
        OwnPicture{"ply_point_cloud", &test::WritePointCloudPly},
        OwnPicture{"obj_lines", &test::WriteLinesObj},
        // Far from 1 either way: shaded and fitted as the cube of side 1 is.
        OwnPicture{"cube_huge_1e12",
                   [](const std::filesystem::path& f) {
                       return Written(f / "cube.obj", test::ScaledCubeObj(1e12));
                   }},
        OwnPicture{"cube_tiny_1e_minus_10",
                   [](const std::filesystem::path& f) {
                       return Written(f / "cube.obj", test::ScaledCubeObj(1e-10));
                   }}),
    [](const testing::TestParamInfo<OwnPicture>& param) { return std::string(param.param.name); });

} // namespace
