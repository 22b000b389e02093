#include "platform/render/SceneRenderer.h"

#include "platform/hoops/Database.h"
#include "platform/render/FaceShader.h"
#include "platform/render/GlApi.h"
#include "platform/render/GpuCache.h"
#include "platform/render/MultisampleBuffer.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/TextRaster.h"
#include "platform/render/WarmUpScene.h"
#include "platform/render/WindowPainter.h"

#include <exception>
#include <system_error>

namespace dorv::render {

// What lives as long as the target's context: entry points, the face program, the buffers
// and textures kept between frames, the fonts.
struct SceneRenderer::Gpu {
    GlApi gl;
    FaceShader shader{gl};
    MultisampleBuffer samples{gl};
    GpuCache cache{gl};
    TextRaster text;
};

namespace {
constexpr int kSamples = 4;
}

SceneRenderer::SceneRenderer(std::unique_ptr<RenderTarget> target) : m_target(std::move(target)) {}

// The target's context, current or not, goes with the target; the owner of a window target
// makes it current first.
SceneRenderer::~SceneRenderer() {
    FinishWarmUp();
}

void SceneRenderer::FinishWarmUp() const {
    m_stopWarmUp = true;
    if (m_warmUp.joinable())
        m_warmUp.join();
}

void SceneRenderer::WaitForWarmUp() {
    if (m_warmUp.joinable())
        m_warmUp.join();
}

void SceneRenderer::WarmUp(int width, int height) {
    FinishWarmUp();
    if (!m_target)
        return;
    m_stopWarmUp = false;
    // Only speed depends on it: without a thread, or on a failure (which the first Render
    // meets again, with its message), the first Render does the work.
    try {
        m_warmUp = std::thread([this, width, height] {
            try {
                const WarmUpScene scene(width, height);
                // Text of its own, so that the renderer's glyph count is the frames' alone.
                TextRaster text;
                (void)Draw(scene.pass, width, height, &m_stopWarmUp, &text);
            } catch (const std::exception&) {
            }
        });
    } catch (const std::system_error&) {
    }
}

Result<RgbaImage> SceneRenderer::Render(const scenedb::Segment& picture, int width, int height) {
    FinishWarmUp();
    if (!m_target)
        return Error("the renderer has no target");
    return Draw(WalkScene(picture, width, height), width, height);
}

Result<RgbaImage> SceneRenderer::Draw(const WindowPass& scene, int width, int height,
                                      const std::atomic<bool>* stop, TextRaster* text) {
    TRY(m_target->Begin(width, height));
    struct Releaser {
        RenderTarget& target;
        ~Releaser() { target.Release(); }
    } releaser{*m_target};
    if (!m_gpu) {
        auto gpu = std::make_unique<Gpu>();
        TRY(gpu->gl.Load(*m_target));
        TRY(gpu->shader.Build());
        m_gpu = std::move(gpu);
    }
    bool multisampled = m_gpu->samples.Bind(width, height, kSamples);
    // A stopped warm-up leaves its frame unfinished: what is left of it (the items, the
    // resolve, handing the frame over) a Render does as well.
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    if (stopped())
        return Error("the warm-up was stopped");
    {
        WindowPainter painter(m_gpu->gl, m_gpu->shader, text ? *text : m_gpu->text, m_gpu->cache,
                              width, height, stop);
        painter.Paint(scene);
    }
    // The warm-up's scene is not the view's: what the view's frames keep stays.
    m_gpu->cache.EndFrame(stop == nullptr);
    if (!text)
        m_gpu->text.EndFrame();
    if (stopped())
        return Error("the warm-up was stopped");
    if (multisampled)
        m_gpu->samples.Resolve();
    return m_target->End();
}

std::size_t SceneRenderer::GlyphsRasterised() const {
    FinishWarmUp();
    return m_gpu ? m_gpu->text.GlyphsRasterised() : 0;
}

SceneRenderer::Kept SceneRenderer::KeptOnGpu() const {
    FinishWarmUp();
    if (!m_gpu)
        return {};
    const GpuCache& cache = m_gpu->cache;
    return {cache.CachedMeshes(), cache.CachedTextures(), cache.MeshUploads(),
            cache.TextureUploads(), m_gpu->text.TextsKept()};
}

Result<RgbaImage> SceneRenderer::Render(scenedb::Key picture, int width, int height) {
    const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(picture);
    if (!segment)
        return Error("no segment with key " + std::to_string(picture) + " to render");
    return Render(*segment, width, height);
}

} // namespace dorv::render
