// The shader that averages the samples gives the driver's blit resolve, byte for byte.
#include "platform/render/GlApi.h"
#include "platform/render/MultisampleBuffer.h"
#include "platform/render/RenderTarget.h"

#include <gtest/gtest.h>

#include <random>

using namespace dorv;

namespace {

// Overlapping see-through triangles of random colours: edges cover every count of samples,
// blending gives sums that fall halfway between two levels.
render::RgbaImage Draw(render::MultisampleBuffer::Resolver resolver, int width, int height) {
    auto target = render::MakeOffscreenTarget();
    render::GlApi gl;
    Result<void> ready = target->Begin(width, height);
    if (ready)
        ready = gl.Load(*target);
    if (!ready) {
        ADD_FAILURE() << ready.GetError().Reason();
        return {};
    }
    {
        // The inner block ends the buffer's life before End() reads the frame and Release() lets
        // the target go.
        render::MultisampleBuffer samples(gl, resolver);
        EXPECT_TRUE(samples.Bind(width, height, 4));
        // Were the shader quietly replaced by the blit, both pictures would come from one path and
        // the comparison would prove nothing.
        EXPECT_EQ(samples.ResolvesByShader(),
                  resolver == render::MultisampleBuffer::Resolver::Shader);
        gl.Viewport(0, 0, width, height);
        gl.ClearColor(0.2f, 0.3f, 0.4f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The fixed seed gives both resolvers the same triangles and colours; a seed that varied
        // would make the two pictures differ by themselves.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1), place(-1.2f, 1.2f);
        for (int i = 0; i < 300; ++i) {
            gl.Color4f(unit(random), unit(random), unit(random), unit(random));
            gl.Begin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k)
                gl.Vertex2f(place(random), place(random));
            gl.End();
        }
        // A resolve that draws could otherwise be blended with what the target already holds.
        gl.Disable(GL_BLEND);
        samples.Resolve();
    }
    Result<render::RgbaImage> frame = target->End();
    EXPECT_TRUE(frame) << frame.GetError().Reason();
    target->Release();
    return frame ? std::move(frame).Value() : render::RgbaImage();
}

TEST(Resolve, TheShaderGivesTheDriversBlitByteForByte) {
    using Resolver = render::MultisampleBuffer::Resolver;
    // One size is odd both ways, the other a power of two, so row lengths and texel centres differ
    // between the two.
    for (auto [width, height] : {std::pair{97, 61}, std::pair{256, 256}}) {
        const render::RgbaImage blit = Draw(Resolver::Blit, width, height);
        const render::RgbaImage shader = Draw(Resolver::Shader, width, height);
        ASSERT_EQ(shader.width, blit.width);
        ASSERT_EQ(shader.height, blit.height);
        // Compared inside EXPECT_TRUE, so that a mismatch prints the size and not two whole pixel
        // buffers.
        EXPECT_TRUE(shader.pixels == blit.pixels) << width << "x" << height;
    }
}

} // namespace
