// Each scene against its reference picture in golden/. To take new references after an
// intended change: DORV_UPDATE_GOLDEN=1 build/bin/render_tests --gtest_filter='*Golden*'
#include "GoldenScenes.h"
#include "ImageCompare.h"

#include "platform/hoops/Database.h"
#include "platform/render/SceneRenderer.h"
#include "platform/view/HostView3D.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dorv;

namespace {

// Tight for shapes, colours and images; looser where glyph edges may vary between FreeType
// builds.
using test::kGeometry;
using test::kText;

// Built on first use and then shared by all scenes drawn through Draw(), so it outlives each
// test's database contents.
render::SceneRenderer& Renderer() {
    static render::SceneRenderer renderer;
    return renderer;
}

// A failed render is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The caller then goes on with an empty image.
render::RgbaImage Draw(HC_KEY picture, int width = 240, int height = 180) {
    dorv::Result<render::RgbaImage> frame = Renderer().Render(picture, width, height);
    EXPECT_TRUE(frame) << frame.GetError().Reason();
    return frame ? std::move(frame).Value() : render::RgbaImage();
}

// The name picks the reference picture and also becomes the test's suffix, so it must be unique
// and hold only letters, digits and underscores.
struct GoldenCase {
    const char* name;
    std::function<HC_KEY()> build;
    test::Tolerance tolerance;
};

// GoogleTest finds this by its name and prints the case readably instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.name;
}

using Golden = test::SceneTestWithParam<GoldenCase>;
using GoldenModel = test::SceneTest;
using GoldenComparison = test::SceneTest;

TEST_P(Golden, MatchesReference) {
    const GoldenCase& c = GetParam();
    render::RgbaImage frame = Draw(c.build());
    std::string message;
    EXPECT_TRUE(test::MatchesGolden(c.name, frame, c.tolerance, message)) << message;
}

// NestedWindows needs the lambda because default arguments are not part of a function's type; its
// address alone would not fit a std::function without parameters.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Golden,
    ::testing::Values(GoldenCase{"nested_windows", [] { return test::NestedWindows(); }, kGeometry},
                      GoldenCase{"transparent_panes", test::TransparentPanes, kGeometry},
                      GoldenCase{"images", test::Images, kGeometry},
                      GoldenCase{"multiline_text", test::MultiLineText, kText},
                      GoldenCase{"textured_face", test::TexturedFace, kGeometry},
                      GoldenCase{"order_include_visibility", test::OrderIncludeVisibility,
                                 kGeometry}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GoldenModel, BuiltInModelMatchesReference) {
    // Goes through the view's own Render() instead of Draw(), so the view's scene setup is
    // compared too.
    view::HostView3D view(view::ViewOptions{400, 300});
    const Result<render::RgbaImage> frame = view.Render();
    ASSERT_TRUE(test::Succeeded(frame));
    std::string message;
    EXPECT_TRUE(test::MatchesGolden("builtin_model", frame.Value(), kGeometry, message)) << message;
}

// The comparison is tight enough that one changed colour fails it, even a modest one.
TEST_F(GoldenComparison, AChangedColourFails) {
    render::RgbaImage reference = Draw(test::NestedWindows());
    std::string why;
    // The control: an image must match itself, or the failures expected below would prove nothing.
    EXPECT_TRUE(test::Alike(reference, reference, kGeometry, why)) << why;
    // The second colour moves green alone from 0.7 to 0.64, about 15 of 255 levels.
    for (test::SceneColor changed : {test::SceneColor{0.25, 0.3, 0.75}, {0.2, 0.64, 0.3}}) {
        // Empties the database so that the next scene is not built next to the last one. The
        // reference is already plain pixels and is not affected.
        scenedb::Database::Instance().Reset();
        render::RgbaImage other = Draw(test::NestedWindows(changed));
        EXPECT_FALSE(test::Alike(reference, other, kGeometry, why)) << changed.g;
    }
}

} // namespace
