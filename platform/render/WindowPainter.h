#pragma once

// The second half of rendering: draws window passes with OpenGL into the current frame.

#include "platform/render/FaceShader.h"
#include "platform/render/GlApi.h"
#include "platform/render/GpuCache.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/TextRaster.h"

#include <atomic>
#include <span>
#include <vector>

namespace dorv::render {

class WindowPainter {
public:
    // With stop, painting ends early (the frame then unfinished) once it is set. Shells and
    // images are drawn from the cache's buffers and textures; a window's texts are drawn into
    // one layer, glyph by glyph from the text raster's cache, and the layer drawn once.
    WindowPainter(const GlApi& gl, FaceShader& shader, TextRaster& text, GpuCache& cache,
                  int frameWidth, int frameHeight, const std::atomic<bool>* stop = nullptr);
    ~WindowPainter(); // releases the text of the frame
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    void Paint(const WindowPass& window);

private:
    struct Clip {
        int x, y, width, height;
    };
    void Paint(const WindowPass& window, Clip clip);
    bool Stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }
    void Faces(const WindowPass& window, bool transparent);
    void DrawMesh(const WindowPass& window, const Mesh& mesh);
    // A textured shell without texture coordinates of its own: coordinates made per triangle.
    void TexturedMesh(const WindowPass& window, const Mesh& mesh);
    // Sets the face program up for a material; the texture bound, or 0.
    GLuint UseMaterial(const WindowPass& window, const Material& material, int lights, Point normal,
                       int normalSource, bool vertexColors);
    void EndMaterial(GLuint texture);
    void Edges(const WindowPass& window);
    // The lines drawn over the model, or those hidden by it.
    void Lines(const WindowPass& window, bool overModel);
    void Points(const WindowPass& window);
    // An opaque line loop, strip or pairs through points, drawn with the lines before and
    // after it (FlushStrokes draws them: at a change of camera, and after the lines and edges
    // of a window).
    void Stroke(GLenum mode, const Rgb& color, std::span<const Point> points);
    void FlushStrokes();
    void Pictures(const WindowPass& window);
    void Labels(const WindowPass& window);
    // A text's block in the frame, pixels, y up.
    struct PlacedLabel {
        const Label* label;
        int sizePx;
        int x0, y0, x1, y1;
    };
    void Frame(const WindowPass& window);
    bool UseCamera(const WindowPass& window, int camera);
    // UseCamera when wanted is not the current camera; whether the camera is usable.
    bool CameraFor(const WindowPass& window, int wanted, int& current, bool& usable);
    void PixelSpace();
    void DrawBitmap(GLuint texture, float x0, float y0, float x1, float y1, bool smooth);
    GLuint Upload(const RgbaImage& image);

    const GlApi& m_gl;
    FaceShader& m_shader;
    TextRaster& m_text;
    GpuCache& m_cache;
    int m_width;
    int m_height;
    const std::atomic<bool>* m_stop;
    Clip m_clip{};
    // The camera in use, for the face programs.
    Point m_eye;
    Point m_viewDir;
    bool m_perspective = false;
    std::vector<GLuint> m_scratch; // text layers of this frame
    struct StrokeSegment {
        Point a, b;
        Rgb color;
    };
    std::vector<StrokeSegment> m_strokes; // lines to be drawn
};

} // namespace dorv::render
