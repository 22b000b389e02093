#pragma once

// Draws a picture segment of the scene database into an RGBA frame through OpenGL.
//
//   dorv::render::SceneRenderer renderer;            // off-screen (OSMesa) by default
//   const dorv::Result<dorv::render::RgbaImage> frame = renderer.Render(pictureKey, 800, 600);
//   if (!frame) ... frame.GetError().Reason()
//   dorv::codec::WritePng("view.png", frame->Rows());
//
// What is drawn: windows nest as viewports of their parent (-1..1, y up), each with its
// camera; a window's pattern fills it with its "windows" colour, "clear" lets what is behind
// show; frames; segments in order (the last is in front); includes where they are included;
// visibility with attribute lock; faces lit by the distant lights in scope (unlit when there
// are none), with diffuse colour or texture, specular and transmission; edges and polylines;
// images centred on their projected position (size option: a fraction of the window); text
// through FreeType at its projected anchor with its alignment.

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/RgbaImage.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace dorv::render {

struct WindowPass;
class TextRaster;

class SceneRenderer {
public:
    explicit SceneRenderer(std::unique_ptr<RenderTarget> target = MakeOffscreenTarget());
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The frame, or an error (bad size, no context, unknown segment). A window's target gives
    // an empty frame: what it drew stays in the window.
    Result<RgbaImage> Render(const scenedb::Segment& picture, int width, int height);
    Result<RgbaImage> Render(scenedb::Key picture, int width, int height);

    // Starts drawing a small scene of every kind of item into a width x height frame on a
    // thread of its own (the target's context is released when it is done), so that the
    // driver's shader variants are compiled before the first Render. Render, GlyphsRasterised
    // and the destructor stop it after the item it is drawing and wait for it, so that a
    // Render that comes early pays for no item it does not draw itself. Call it while other
    // work runs (plug-ins load, scripts run).
    void WarmUp(int width, int height);
    // Waits for the warm-up to draw all of its scene.
    void WaitForWarmUp();

    // Glyphs rasterised by this renderer so far (a glyph of a font at a size is rasterised
    // once, then drawn from a cache).
    std::size_t GlyphsRasterised() const;

    // What the renderer keeps between frames (see GpuCache.h, TextRaster.h): shells and images
    // held as buffers and textures, how many were uploaded since it was made, and the layouts
    // of the texts it draws (their glyphs are shared, and no picture of a text is kept).
    struct Kept {
        std::size_t meshes = 0;
        std::size_t textures = 0;
        std::size_t meshUploads = 0;
        std::size_t textureUploads = 0;
        std::size_t texts = 0; // layouts of texts (see TextRaster.h)
    };
    Kept KeptOnGpu() const;

private:
    struct Gpu;
    // With stop, see WindowPainter; text, when given, rasterises in place of the renderer's.
    Result<RgbaImage> Draw(const WindowPass& scene, int width, int height,
                           const std::atomic<bool>* stop = nullptr, TextRaster* text = nullptr);
    void FinishWarmUp() const;

    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<Gpu> m_gpu;
    mutable std::thread m_warmUp;
    mutable std::atomic<bool> m_stopWarmUp{false};
};

} // namespace dorv::render
