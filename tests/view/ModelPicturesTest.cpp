// A few of the import library's own test models, each loaded into an empty view and drawn,
// against references in golden/ (regenerate with DORV_UPDATE_GOLDEN=1
// build/bin/view_tests --gtest_filter='ModelPictures*', then look at them).
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "tests/render/ImageCompare.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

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
    std::vector<view::Entity> added;
    std::string error;
    view::LoadOptions options;
    options.up = GetParam().up;
    ASSERT_TRUE(view.LoadModel(std::string("/usr/share/assimp/models/") + GetParam().file, options,
                               added, error))
        << error;
    EXPECT_FALSE(added.empty());
    render::RgbaImage frame;
    ASSERT_TRUE(view.Render(frame, error)) << error;
    std::string message;
    EXPECT_TRUE(test::MatchesGolden(std::string("model_") + GetParam().name, frame, test::kGeometry,
                                    message))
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
