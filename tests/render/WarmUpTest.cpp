// A renderer warmed up draws what one that was not draws, pixel for pixel.
#include "GoldenScenes.h"

#include "platform/hoops/Database.h"
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

using namespace dorv;

namespace {

render::RgbaImage Draw(render::SceneRenderer& renderer, HC_KEY picture, int width, int height) {
    dorv::Result<render::RgbaImage> frame = renderer.Render(picture, width, height);
    EXPECT_TRUE(frame) << frame.GetError().Reason();
    return frame ? std::move(frame).Value() : render::RgbaImage();
}

TEST(WarmUp, FramesMatchAColdRendererOnEveryScene) {
    const struct {
        const char* name;
        HC_KEY (*build)();
    } scenes[] = {{"transparent panes", test::TransparentPanes},
                  {"images", test::Images},
                  {"multi-line text", test::MultiLineText},
                  {"textured face", test::TexturedFace},
                  {"order, includes, visibility", test::OrderIncludeVisibility}};
    // At the size drawn, and at another one (the warm-up's buffers are then remade); after
    // the whole warm-up, and rendering at once (which stops the warm-up where it is).
    for (auto [warmWidth, warmHeight] : {std::pair{240, 180}, std::pair{64, 48}})
        for (bool wait : {true, false})
            for (const auto& scene : scenes) {
                SCOPED_TRACE(scene.name);
                scenedb::Database::Instance().Reset();
                const HC_KEY picture = scene.build();
                render::SceneRenderer cold;
                const render::RgbaImage expected = Draw(cold, picture, 240, 180);
                render::SceneRenderer warm;
                warm.WarmUp(warmWidth, warmHeight);
                if (wait)
                    warm.WaitForWarmUp();
                const render::RgbaImage frame = Draw(warm, picture, 240, 180);
                ASSERT_EQ(frame.width, expected.width);
                ASSERT_EQ(frame.height, expected.height);
                EXPECT_TRUE(frame.pixels == expected.pixels)
                    << warmWidth << "x" << warmHeight << (wait ? ", warmed up" : ", at once");
            }
}

// The warm-up draws with text of its own: the renderer counts the glyphs of its frames only.
TEST(WarmUp, LeavesTheGlyphCountToTheFrames) {
    render::SceneRenderer renderer;
    renderer.WarmUp(120, 90);
    renderer.WaitForWarmUp();
    EXPECT_EQ(renderer.GlyphsRasterised(), 0u);
}

TEST(WarmUp, ARendererDestroyedDuringItsWarmUpWaitsForIt) {
    for (int i = 0; i < 3; ++i) {
        render::SceneRenderer renderer;
        renderer.WarmUp(320, 240);
        renderer.WarmUp(64, 48); // a second call waits for the first
    }
}

} // namespace
