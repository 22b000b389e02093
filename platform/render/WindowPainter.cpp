/*
 * Draws a tree of window passes into the current OpenGL frame. The public Paint clears the frame
 * and sets the state the windows share; the recursive one clips a window to its parent, draws its
 * model in world space, then its pictures, texts and border in frame pixels, and last its children
 * on top. Model drawing goes through UseCamera, which loads the matrices and keeps the eye for the
 * shader, and UseMaterial, which must be paired with EndMaterial. Lines are not drawn where they
 * are given but gathered in m_strokes, so they have to be flushed before the camera or the depth
 * state changes. m_clip holds the visible part of the window being drawn, and the text layers stay
 * in m_scratch until the painter is destroyed.
 */
#include "platform/render/WindowPainter.h"

#include "platform/typeset/BlockGeometry.h"

#include "platform/hoops/Coordinates.h"
#include "platform/render/TextureCoordinates.h"
#include "platform/render/Triangulate.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace dorv::render {

namespace {

float Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Column by column, as glLoadMatrixf reads them. MatricesOf fills in the nonzero entries and
// relies on the rest starting at zero.
struct Matrices {
    float view[16] = {};
    float projection[16] = {};
};

// The view matrix has the camera's axes as its rows and moves the eye to the origin. In
// perspective, a point at depth distance and halfWidth to the right gets clip x = distance and w =
// distance, so it lands on the window's right edge at 1.
Matrices MatricesOf(const scenedb::CameraFrame& f) {
    Matrices m;
    // OpenGL looks down negative z, so the third axis is the reversed forward direction.
    const Point rows[3] = {f.right, f.up, {-f.forward.x, -f.forward.y, -f.forward.z}};
    for (int r = 0; r < 3; ++r) {
        m.view[0 + r] = rows[r].x;
        m.view[4 + r] = rows[r].y;
        m.view[8 + r] = rows[r].z;
        m.view[12 + r] = -Dot(rows[r], f.eye);
    }
    m.view[15] = 1;
    float* p = m.projection;
    if (f.perspective) {
        // Both planes scale with the distance, so their ratio stays at 10000 for small and large
        // models alike. A distance of 10 gives planes at 0.1 and 1000.
        float n = f.distance * 0.01f, far = f.distance * 100;
        p[0] = f.distance / f.halfWidth;
        p[5] = f.distance / f.halfHeight;
        p[10] = -(far + n) / (far - n);
        p[11] = -1;
        p[14] = -2 * far * n / (far - n);
    } else {
        // Everything along the view axis shows; depth only orders.
        float range = 1e4f + 100 * f.distance;
        // No division by depth here: w stays 1. Depth 0 in the middle of the range falls at the
        // camera's distance: with distance 10 the range is 11000, and a point at depth 10 gets (10
        // - 10) / 11000 = 0.
        p[0] = 1 / f.halfWidth;
        p[5] = 1 / f.halfHeight;
        p[10] = -1 / range;
        p[14] = -f.distance / range;
        p[15] = 1;
    }
    return m;
}

// Decides which of the two calls of Faces draws a surface, so the same answer must hold for both
// or it would be drawn twice or left out. Blending without a texture does not count, and an
// opacity such as 0.9995 passes as opaque.
bool Transparent(const Material& material) {
    return material.opacity < 0.999f || (material.blend && material.texture);
}

} // namespace

// The references and the stop flag are kept, not copied, so they must outlive the painter. The
// destructor still uses gl.
WindowPainter::WindowPainter(const GlApi& gl, FaceShader& shader, TextRaster& text, GpuCache& cache,
                             int frameWidth, int frameHeight, const std::atomic<bool>* stop)
    : m_gl(gl), m_shader(shader), m_text(text), m_cache(cache), m_width(frameWidth),
      m_height(frameHeight), m_stop(stop) {}

// Needs the OpenGL context the layers were made in to be current. Textures that come from m_cache
// are not in m_scratch and are left alone.
WindowPainter::~WindowPainter() {
    if (!m_scratch.empty())
        m_gl.DeleteTextures(GLsizei(m_scratch.size()), m_scratch.data());
}

void WindowPainter::Paint(const WindowPass& window) {
    m_gl.ClearColor(0, 0, 0, 0);
    // glClear obeys the scissor, so a box left on from earlier drawing would leave part of the
    // frame uncleared.
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Alpha has its own factors so that it adds up as coverage. A half transparent surface over an
    // opaque one gives 0.5 + 1 * 0.5 = 1; with GL_SRC_ALPHA for alpha too it would give 0.75 and
    // leave a hole in the frame.
    m_gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Equal depth passes, so something drawn later at the same depth still shows.
    m_gl.DepthFunc(GL_LEQUAL);
    Paint(window, Clip{0, 0, m_width, m_height});
    m_gl.Disable(GL_SCISSOR_TEST);
}

void WindowPainter::Paint(const WindowPass& window, Clip clip) {
    const PixelRect& r = window.rect;
    // The edges are rounded, not the width, so that neighbours meet. A window from 0.4 with width
    // 10.3 ends at 10.7, which becomes 11, and the next one starting at 10.7 begins at 11 as well.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width));
    int y1 = static_cast<int>(std::lround(r.y + r.height));
    int cx0 = std::max(x0, clip.x), cy0 = std::max(y0, clip.y);
    int cx1 = std::min(x1, clip.x + clip.width), cy1 = std::min(y1, clip.y + clip.height);
    // Nothing is left of the window inside its parent, it is too large for a viewport here, or
    // painting was stopped. Its children are skipped with it.
    if (cx1 <= cx0 || cy1 <= cy0 || x1 - x0 > 16384 || y1 - y0 > 16384 || Stopped())
        return;
    // The scissor and Labels both work from this part, and the children are clipped to it in turn.
    m_clip = Clip{cx0, cy0, cx1 - cx0, cy1 - cy0};

    m_gl.Enable(GL_SCISSOR_TEST);
    m_gl.Scissor(m_clip.x, m_clip.y, m_clip.width, m_clip.height);
    // A window without a fill keeps the colours already beneath it.
    if (window.fill) {
        m_gl.ClearColor(window.background.r, window.background.g, window.background.b, 1);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // Depth is cleared inside the scissor even without a fill, so that the parent's model cannot
    // hide this window's.
    m_gl.Clear(GL_DEPTH_BUFFER_BIT);

    // The viewport takes the whole window, not the clipped part. A window half outside its parent
    // is then cut by the scissor instead of squeezed into what is left.
    m_gl.Viewport(x0, y0, x1 - x0, y1 - y0);
    m_gl.Enable(GL_DEPTH_TEST);
    m_gl.DepthMask(GL_TRUE);
    m_gl.Disable(GL_BLEND);
    // Filled triangles are pushed slightly back, so that edges and lines lying in their plane win
    // the depth test rather than flicker through it.
    m_gl.Enable(GL_POLYGON_OFFSET_FILL);
    m_gl.PolygonOffset(1, 1);
    Faces(window, false);
    Edges(window);
    Lines(window, false);
    Points(window);
    m_gl.Enable(GL_BLEND);
    // Transparent surfaces are tested against the opaque model's depth but leave none themselves,
    // so one does not block another drawn after it. They come after the opaque things because they
    // blend with what is already in the frame.
    m_gl.DepthMask(GL_FALSE);
    Faces(window, true);
    // glClear leaves depth untouched while the mask is off, so it must be on again before the next
    // window clears its depth.
    m_gl.DepthMask(GL_TRUE);
    m_gl.Disable(GL_POLYGON_OFFSET_FILL);
    // From here to the end of the window nothing is tested for depth: the lines over the model,
    // the pictures, the texts and the border cover by drawing order alone.
    m_gl.Disable(GL_DEPTH_TEST);
    m_gl.Disable(GL_BLEND);
    Lines(window, true);
    m_gl.Enable(GL_BLEND);

    // The steps below give their positions in frame pixels, so the camera's matrices and the
    // window's viewport must be replaced first.
    PixelSpace();
    Pictures(window);
    Labels(window);
    Frame(window);
    m_gl.Disable(GL_BLEND);

    // Painting a child overwrites m_clip, so siblings get the clip from this copy. The other state
    // needs no saving, since a child sets its own scissor, viewport and modes.
    Clip mine = m_clip;
    for (const WindowPass& child : window.children)
        Paint(child, mine);
    m_clip = mine;
}

// Loads the camera into the fixed matrix stacks and keeps the eye and view direction for
// UseMaterial. On false, for an index outside the list or a camera that gives no frame, the
// earlier matrices are still loaded, so the caller must skip whatever uses this camera.
bool WindowPainter::UseCamera(const WindowPass& window, int camera) {
    FlushStrokes(); // drawn with the camera they were given under
    scenedb::CameraFrame frame;
    if (camera < 0 || std::size_t(camera) >= window.cameras.size() ||
        !scenedb::MakeCameraFrame(window.cameras[std::size_t(camera)], frame))
        return false;
    Matrices m = MatricesOf(frame);
    m_gl.MatrixMode(GL_PROJECTION);
    m_gl.LoadMatrixf(m.projection);
    m_gl.MatrixMode(GL_MODELVIEW);
    m_gl.LoadMatrixf(m.view);
    m_eye = frame.eye;
    // Points from the model towards the viewer.
    m_viewDir = {-frame.forward.x, -frame.forward.y, -frame.forward.z};
    m_perspective = frame.perspective;
    return true;
}

// Leaves the program in use and the texture bound; the result must go to EndMaterial after
// drawing. A negative lightSet means unlit, and otherwise it must be a valid index into the
// window's light sets. The camera must be set before, since its eye is passed on here.
GLuint WindowPainter::UseMaterial(const WindowPass& window, const Material& m, int lightSet,
                                  Point normal, int normalSource, bool vertexColors) {
    // When the cache gives 0, the surface is drawn without a texture and callers send no texture
    // coordinates.
    GLuint texture = m.texture ? m_cache.Texture(m.textureKey, m.textureEdits, *m.texture) : 0;
    const unsigned features =
        (texture || m.cutoff > 0 ? FaceShader::kUsesTexture : 0) |
        (normalSource == FaceShader::kVertexNormals ? FaceShader::kUsesNormals : 0) |
        (vertexColors ? FaceShader::kUsesColors : 0);
    // Uniform values belong to one program, and the features can pick a different one from call to
    // call, so the values are set again each time.
    const FaceShader::Program& shader = m_shader.For(features);
    m_gl.UseProgram(shader.id);
    m_gl.Uniform3f(shader.eye, m_eye.x, m_eye.y, m_eye.z);
    m_gl.Uniform3f(shader.viewDir, m_viewDir.x, m_viewDir.y, m_viewDir.z);
    m_gl.Uniform1i(shader.perspective, m_perspective ? 1 : 0);
    m_gl.Uniform3f(shader.diffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b);
    m_gl.Uniform3f(shader.specular, m.specular.r, m.specular.g, m.specular.b);
    m_gl.Uniform1f(shader.opacity, m.opacity);
    m_gl.Uniform3f(shader.normal, normal.x, normal.y, normal.z);
    m_gl.Uniform1i(shader.normalSource, normalSource);
    m_gl.Uniform1i(shader.vertexColors, vertexColors ? 1 : 0);
    const LightSet* lights = lightSet >= 0 ? &window.lightSets[std::size_t(lightSet)] : nullptr;
    m_gl.Uniform1i(shader.lit, lights ? 1 : 0);
    if (lights) {
        float dirs[FaceShader::kMaxLights * 3] = {}, colors[FaceShader::kMaxLights * 3] = {};
        // Lights beyond kMaxLights are dropped. The colours must be at least as many as the
        // directions, as both are read with the same index.
        int count = std::min<int>(FaceShader::kMaxLights, int(lights->directions.size()));
        for (int i = 0; i < count; ++i) {
            const Point& d = lights->directions[std::size_t(i)];
            const Rgb& c = lights->colors[std::size_t(i)];
            float* dd = dirs + 3 * std::size_t(i);
            float* cc = colors + 3 * std::size_t(i);
            dd[0] = d.x, dd[1] = d.y, dd[2] = d.z;
            cc[0] = c.r, cc[1] = c.g, cc[2] = c.b;
        }
        m_gl.Uniform1i(shader.lightCount, count);
        m_gl.Uniform3fv(shader.lightDir, count, dirs);
        m_gl.Uniform3fv(shader.lightColor, count, colors);
    }
    m_gl.Uniform1i(shader.textured, texture ? 1 : 0);
    m_gl.Uniform1i(shader.modulate, m.modulate ? 1 : 0);
    m_gl.Uniform1i(shader.textureAlpha, m.blend ? 1 : 0);
    m_gl.Uniform1f(shader.cutoff, m.cutoff);
    if (texture) {
        m_gl.Uniform1i(shader.texture, 0);
        m_gl.BindTexture(GL_TEXTURE_2D, texture);
        // Wrapping and filtering are stored in the texture object, not in the program. One cached
        // texture may serve materials that differ in them, so they are set at each use.
        GLint wrap = m.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        GLint filter = m.interpolate ? GL_LINEAR : GL_NEAREST;
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    return texture;
}

// Program 0 brings back fixed function drawing, which DrawBitmap and Frame depend on.
void WindowPainter::EndMaterial(GLuint texture) {
    if (texture)
        m_gl.BindTexture(GL_TEXTURE_2D, 0);
    m_gl.UseProgram(0);
}

// Callers start with current = -1 and usable = false, so a wanted camera of -1 is refused without
// a call. A failure is remembered like a success: a run of items with the same bad camera tries it
// once.
bool WindowPainter::CameraFor(const WindowPass& window, int wanted, int& current, bool& usable) {
    if (wanted != current) {
        current = wanted;
        usable = UseCamera(window, wanted);
    }
    return usable;
}

// Called once for opaque and once for transparent surfaces. Hidden surfaces and those of the other
// kind are passed over before the camera is looked at, so they cause no change of matrices.
void WindowPainter::Faces(const WindowPass& window, bool transparent) {
    if (!m_shader.Plain())
        return;
    int camera = -1;
    bool cameraOk = false;
    for (const Face& face : window.faces) {
        if (!face.showFace || Transparent(face.material) != transparent || Stopped())
            continue;
        if (face.camera != camera) {
            camera = face.camera;
            cameraOk = UseCamera(window, camera);
        }
        if (!cameraOk)
            continue;
        const GLuint texture = UseMaterial(window, face.material, face.lights, face.normal,
                                           FaceShader::kFaceNormal, false);
        // Taken over the whole face, so that its triangles share one mapping and the texture runs
        // on across their seams.
        const TextureExtent extent = ExtentOf(face.points.data(), face.points.size());
        m_gl.Begin(GL_TRIANGLES);
        for (int index : Triangulate(face.points, face.normal)) {
            const Point& p = face.points[std::size_t(index)];
            if (texture) {
                const TextureCoordinate st =
                    FaceTextureCoordinate(face.normal, face.material.worldParameters, p, extent);
                m_gl.TexCoord2f(st.s, st.t);
            }
            m_gl.Vertex3f(p.x, p.y, p.z);
        }
        m_gl.End();
        EndMaterial(texture);
    }
    // The camera carries over from the faces, so a mesh seen by the last face's camera does not
    // load it again.
    for (const Mesh& mesh : window.meshes) {
        if (!mesh.showFace || Transparent(mesh.material) != transparent || Stopped())
            continue;
        if (CameraFor(window, mesh.camera, camera, cameraOk))
            DrawMesh(window, mesh);
    }
}

// Normals, colours and texture coordinates count only when there is one for each point. Without
// normals the shader uses the surface slope, a textured mesh ignores its colours, and a textured
// mesh without usable coordinates goes to TexturedMesh.
void WindowPainter::DrawMesh(const WindowPass& window, const Mesh& mesh) {
    const scenedb::Shell& shell = *mesh.shell;
    const bool normals = shell.normals.size() == shell.points.size();
    const bool colors = shell.colors.size() == shell.points.size();
    const bool uvs = shell.uvs.size() == shell.points.size() && mesh.material.uvParameters;
    if (mesh.material.texture && !uvs) {
        TexturedMesh(window, mesh);
        return;
    }
    // Fetched before UseMaterial, so that leaving early for an empty mesh has no program or
    // texture to undo.
    const MeshBuffer& buffer = m_cache.Mesh(mesh.item.key, mesh.item.edits, shell, true);
    if (buffer.count == 0)
        return;
    const GLuint texture =
        UseMaterial(window, mesh.material, mesh.lights, {0, 0, 1},
                    normals ? FaceShader::kVertexNormals : FaceShader::kSurfaceSlope,
                    colors && !mesh.material.texture);
    // While a buffer is bound, OpenGL reads these pointer arguments as byte offsets into it.
    auto at = [](long offset) { return reinterpret_cast<const void*>(offset); };
    m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer.vertices);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indices);
    m_gl.EnableClientState(GL_VERTEX_ARRAY);
    m_gl.VertexPointer(3, GL_FLOAT, sizeof(Point), at(0));
    // A negative offset means the buffer holds no such array.
    if (buffer.normals >= 0) {
        m_gl.EnableClientState(GL_NORMAL_ARRAY);
        m_gl.NormalPointer(GL_FLOAT, sizeof(Point), at(buffer.normals));
    }
    if (buffer.colors >= 0) {
        m_gl.EnableClientState(GL_COLOR_ARRAY);
        m_gl.ColorPointer(3, GL_FLOAT, sizeof(Rgb), at(buffer.colors));
    }
    if (texture) {
        m_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        m_gl.TexCoordPointer(2, GL_FLOAT, sizeof(scenedb::Uv), at(buffer.uvs));
    }
    m_gl.DrawElements(GL_TRIANGLES, buffer.count, GL_UNSIGNED_INT, nullptr);
    // Disabling an array that was not enabled does no harm. One left on would make the next
    // drawing read this mesh's data.
    m_gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    m_gl.DisableClientState(GL_COLOR_ARRAY);
    m_gl.DisableClientState(GL_NORMAL_ARRAY);
    m_gl.DisableClientState(GL_VERTEX_ARRAY);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    EndMaterial(texture);
}

void WindowPainter::TexturedMesh(const WindowPass& window, const Mesh& mesh) {
    // Texture coordinates as on a face, triangle by triangle, over the shell's extent.
    const scenedb::Shell& shell = *mesh.shell;
    const bool normals = shell.normals.size() == shell.points.size();
    const std::vector<std::uint32_t> triangles = ShellTriangles(shell);
    if (triangles.empty())
        return;
    const GLuint texture =
        UseMaterial(window, mesh.material, mesh.lights, {0, 0, 1},
                    normals ? FaceShader::kVertexNormals : FaceShader::kSurfaceSlope, false);
    const TextureExtent extent = ExtentOf(shell.points.data(), shell.points.size());
    m_gl.Begin(GL_TRIANGLES);
    // One or two indices left over at the end make no triangle and are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point& a = shell.points[triangles[i]];
        const Point& b = shell.points[triangles[i + 1]];
        const Point& c = shell.points[triangles[i + 2]];
        // The triangle's own flat normal picks the texture mapping, so that its three corners are
        // mapped alike. The shell's normals serve for shading alone.
        const Point normal = PolygonNormal({a, b, c});
        for (const Point* p : {&a, &b, &c}) {
            const TextureCoordinate st =
                FaceTextureCoordinate(normal, mesh.material.worldParameters, *p, extent);
            m_gl.TexCoord2f(st.s, st.t);
            if (normals) {
                // p points into shell.points, since a, b and c are references, so the difference
                // is the point's index. Copies of the corners would break this.
                const Point& n = shell.normals[std::size_t(p - shell.points.data())];
                m_gl.Normal3f(n.x, n.y, n.z);
            }
            // The vertex comes last because it takes the texture coordinate and normal set just
            // before it.
            m_gl.Vertex3f(p->x, p->y, p->z);
        }
    }
    m_gl.End();
    EndMaterial(texture);
}

// Breaks the three modes into single segments, so that lines of different kinds fit in one
// GL_LINES drawing. Four points give 2 segments as pairs, 3 as a strip and 4 as a loop. The points
// are copied, so the caller may reuse its list at once.
void WindowPainter::Stroke(GLenum mode, const Rgb& color, std::span<const Point> points) {
    const std::size_t n = points.size();
    const std::size_t step = mode == GL_LINES ? 2 : 1;
    // Written as i + 1 < n because n - 1 would wrap round for an empty list. With five points as
    // pairs, the fifth has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < n; i += step)
        m_strokes.push_back({points[i], points[i + 1], color});
    if (mode == GL_LINE_LOOP && n > 1)
        m_strokes.push_back({points[n - 1], points[0], color});
}

// Draws with the matrices and depth state in force at the moment of the call, not those at the
// time of Stroke.
void WindowPainter::FlushStrokes() {
    if (m_strokes.empty())
        return;
    // Lines of one colour take it from the plain program (the faces' own); lines of many
    // colours each a colour of its points, so that they are one drawing with no change of the
    // program's values between them.
    const Rgb& first = m_strokes.front().color;
    const bool oneColor =
        std::all_of(m_strokes.begin(), m_strokes.end(), [&](const StrokeSegment& segment) {
            const Rgb& c = segment.color;
            return c.r == first.r && c.g == first.g && c.b == first.b;
        });
    const FaceShader::Program& shader =
        m_shader.For(oneColor ? 0 : FaceShader::kUsesColors | FaceShader::kFlatColors);
    // Without a program the lines are still drawn, by the fixed functions with a current colour.
    if (shader.id) {
        m_gl.UseProgram(shader.id);
        m_gl.Uniform3f(shader.diffuse, first.r, first.g, first.b);
        m_gl.Uniform1f(shader.opacity, 1);
        m_gl.Uniform1i(shader.lit, 0);
        m_gl.Uniform1i(shader.vertexColors, 1);
    } else {
        m_gl.Color4f(first.r, first.g, first.b, 1);
    }
    m_gl.Begin(GL_LINES);
    for (const StrokeSegment& segment : m_strokes) {
        // A colour may change between glBegin and glEnd, a uniform may not, so differing colours
        // have to travel with the vertices.
        if (!oneColor)
            m_gl.Color4f(segment.color.r, segment.color.g, segment.color.b, 1);
        m_gl.Vertex3f(segment.a.x, segment.a.y, segment.a.z);
        m_gl.Vertex3f(segment.b.x, segment.b.y, segment.b.z);
    }
    m_gl.End();
    if (shader.id)
        m_gl.UseProgram(0);
    // Keeps the memory, so the room reserved by Lines survives a flush at a change of camera.
    m_strokes.clear();
}

void WindowPainter::Edges(const WindowPass& window) {
    int camera = -1;
    bool cameraOk = false;
    for (const Face& face : window.faces) {
        if (!face.showEdges)
            continue;
        if (face.camera != camera) {
            camera = face.camera;
            cameraOk = UseCamera(window, camera);
        }
        if (!cameraOk)
            continue;
        Stroke(GL_LINE_LOOP, face.edgeColor, face.points);
    }
    std::vector<Point> loop;
    for (const Mesh& mesh : window.meshes) {
        if (!mesh.showEdges || !CameraFor(window, mesh.camera, camera, cameraOk))
            continue;
        const auto& list = mesh.shell->faces;
        const auto& points = mesh.shell->points;
        // The list holds a count followed by that many point indices, again and again. From 3 0 1
        // 2 4 0 2 3 5 come a loop of three points and one of four; i ends each round on the next
        // count.
        for (std::size_t i = 0; i < list.size();) {
            const int count = list[i++];
            // A negative count or one running past the end leaves no way to find the next loop, so
            // the rest of this mesh's edges is dropped. Loops already read are kept.
            if (count < 0 || std::size_t(count) > list.size() - i)
                break;
            loop.clear();
            // An index outside the points is left out, and the loop closes over those that remain.
            for (int k = 0; k < count; ++k, ++i)
                if (list[i] >= 0 && std::size_t(list[i]) < points.size())
                    loop.push_back(points[std::size_t(list[i])]);
            Stroke(GL_LINE_LOOP, mesh.edgeColor, loop);
        }
    }
    // Paint changes the state after this, so nothing may be left waiting.
    FlushStrokes();
}

void WindowPainter::Lines(const WindowPass& window, bool overModel) {
    // Room for every segment at once: grown by doubling, the list of many notes' frames held
    // up to twice what it needs while the frame is drawn.
    std::size_t segments = m_strokes.size();
    // Counts as Stroke does: half the points for pairs, one fewer than the points for a strip. The
    // test for more than one point also keeps the subtraction from wrapping. Lines with an
    // unusable camera are counted too, so the sum may be more than is needed.
    for (const Line& line : window.lines)
        if (line.overModel == overModel && line.points.size() > 1)
            segments += line.disjoint ? line.points.size() / 2 : line.points.size() - 1;
    m_strokes.reserve(segments);
    int camera = -1;
    bool cameraOk = false;
    for (const Line& line : window.lines) {
        if (line.overModel != overModel)
            continue;
        if (line.camera != camera) {
            camera = line.camera;
            cameraOk = UseCamera(window, camera);
        }
        if (!cameraOk)
            continue;
        Stroke(line.disjoint ? GL_LINES : GL_LINE_STRIP, line.color, line.points);
    }
    // The calls for hidden lines and for lines over the model differ in depth testing, so the
    // segments of one must be drawn before the other begins.
    FlushStrokes();
}

// Draws the points straight from the vertex buffer, without indices and unlit. A cloud takes its
// own single colour unless its shell has one for each point.
void WindowPainter::Points(const WindowPass& window) {
    if (!m_shader.Plain())
        return;
    int camera = -1;
    bool cameraOk = false;
    for (const PointCloud& cloud : window.points) {
        if (Stopped() || !CameraFor(window, cloud.camera, camera, cameraOk))
            continue;
        const scenedb::Shell& shell = *cloud.shell;
        const bool colors = shell.colors.size() == shell.points.size();
        const FaceShader::Program& shader = m_shader.For(colors ? FaceShader::kUsesColors : 0);
        m_gl.UseProgram(shader.id);
        m_gl.Uniform3f(shader.diffuse, cloud.color.r, cloud.color.g, cloud.color.b);
        m_gl.Uniform1f(shader.opacity, 1);
        m_gl.Uniform1i(shader.lit, 0);
        m_gl.Uniform1i(shader.vertexColors, colors ? 1 : 0);
        m_gl.PointSize(cloud.size);
        const MeshBuffer& buffer = m_cache.Mesh(cloud.item.key, cloud.item.edits, shell, false);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer.vertices);
        m_gl.EnableClientState(GL_VERTEX_ARRAY);
        m_gl.VertexPointer(3, GL_FLOAT, sizeof(Point), nullptr);
        if (colors) {
            m_gl.EnableClientState(GL_COLOR_ARRAY);
            m_gl.ColorPointer(3, GL_FLOAT, sizeof(Rgb),
                              reinterpret_cast<const void*>(buffer.colors));
        }
        m_gl.DrawArrays(GL_POINTS, 0, buffer.count);
        m_gl.DisableClientState(GL_COLOR_ARRAY);
        m_gl.DisableClientState(GL_VERTEX_ARRAY);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        // The point size is context state and would carry over to later drawing.
        m_gl.PointSize(1);
        m_gl.UseProgram(0);
    }
}

// One unit becomes one pixel, with the origin at the frame's lower left and y up. The viewport
// covers the whole frame, but the window's scissor still cuts what is drawn.
void WindowPainter::PixelSpace() {
    m_gl.Viewport(0, 0, m_width, m_height);
    m_gl.MatrixMode(GL_PROJECTION);
    m_gl.LoadIdentity();
    m_gl.Ortho(0, m_width, 0, m_height, -1, 1);
    m_gl.MatrixMode(GL_MODELVIEW);
    m_gl.LoadIdentity();
}

// Needs no program in use, as it draws with the fixed functions. GL_REPLACE takes the texture's
// colour as it is, whatever colour was set last.
void WindowPainter::DrawBitmap(GLuint texture, float x0, float y0, float x1, float y1,
                               bool smooth) {
    m_gl.Enable(GL_TEXTURE_2D);
    m_gl.BindTexture(GL_TEXTURE_2D, texture);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    m_gl.Begin(GL_QUADS);
    // The image's first row is its top, so t = 0 goes to the upper edge y1 and t = 1 to the lower
    // edge y0.
    m_gl.TexCoord2f(0, 1);
    m_gl.Vertex2f(x0, y0);
    m_gl.TexCoord2f(1, 1);
    m_gl.Vertex2f(x1, y0);
    m_gl.TexCoord2f(1, 0);
    m_gl.Vertex2f(x1, y1);
    m_gl.TexCoord2f(0, 0);
    m_gl.Vertex2f(x0, y1);
    m_gl.End();
    m_gl.BindTexture(GL_TEXTURE_2D, 0);
    m_gl.Disable(GL_TEXTURE_2D);
}

namespace {
// Projects a point into frame pixels; false when it does not project.
bool ToPixels(const WindowPass& window, int camera, Point p, float& x, float& y) {
    // Works from the camera itself and not from the loaded matrices, which PixelSpace has already
    // replaced when this is used.
    scenedb::CameraFrame frame;
    Point local;
    if (camera < 0 || std::size_t(camera) >= window.cameras.size() ||
        !scenedb::MakeCameraFrame(window.cameras[std::size_t(camera)], frame) ||
        !scenedb::WorldToLocalWindow(frame, p, local) || !std::isfinite(local.x) ||
        !std::isfinite(local.y))
        return false;
    // Local coordinates run from -1 to 1 across the window. With the window at x = 100 and 200
    // wide, a local x of 0.5 gives 100 + 0.75 * 200 = 250.
    x = window.rect.x + (local.x + 1) / 2 * window.rect.width;
    y = window.rect.y + (local.y + 1) / 2 * window.rect.height;
    // The bound keeps far away results within what later turns into int.
    return std::fabs(x) < 1e6f && std::fabs(y) < 1e6f;
}
} // namespace

void WindowPainter::Pictures(const WindowPass& window) {
    for (const Picture& picture : window.pictures) {
        float x = 0, y = 0;
        if (Stopped() || !ToPixels(window, picture.camera, picture.anchor, x, y))
            continue;
        const scenedb::Image& image = *picture.image;
        float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
        bool scaled = false;
        // A given size is a share of the window, so the picture grows with it; otherwise one image
        // pixel covers one frame pixel.
        if (image.size) {
            w = image.size->first * window.rect.width;
            h = image.size->second * window.rect.height;
            scaled = true;
        }
        // Written as a negation so that NaN is refused too. This comes before the cache is asked,
        // so a picture that will not show is not uploaded.
        if (!(w >= 0.5f && h >= 0.5f) || w > 1e6f || h > 1e6f)
            continue;
        GLuint texture = m_cache.Texture(picture.item.key, picture.item.edits, image);
        if (!texture)
            continue;
        // Centred on the anchor. An unscaled image is moved to whole pixels to stay sharp under
        // nearest filtering: 5 pixels wide at x = 100, it would start at 97.5 and starts at 98.
        float x0 = scaled ? x - w / 2 : std::round(x - w / 2);
        float y0 = scaled ? y - h / 2 : std::round(y - h / 2);
        DrawBitmap(texture, x0, y0, x0 + w, y0 + h, scaled);
    }
}

// Works in two steps: texts are measured and placed first, then composited into layers just large
// enough for the visible part of their common box. The placed entries point into window.labels,
// which must not change meanwhile.
void WindowPainter::Labels(const WindowPass& window) {
    // Where each text's block lies in the frame, and all of them.
    std::vector<PlacedLabel> placed;
    PlacedLabel box{};
    for (const Label& label : window.labels) {
        float x = 0, y = 0;
        if (Stopped() || !ToPixels(window, label.camera, label.anchor, x, y))
            continue;
        float size = label.size;
        if (label.sizeInWorld) {
            // The projected height of a world-size text at its anchor.
            scenedb::CameraFrame frame;
            // The index is known to be valid, since ToPixels has just succeeded with the same
            // camera.
            if (!scenedb::MakeCameraFrame(window.cameras[std::size_t(label.camera)], frame))
                continue;
            Point top{label.anchor.x + frame.up.x * size, label.anchor.y + frame.up.y * size,
                      label.anchor.z + frame.up.z * size};
            float tx = 0, ty = 0;
            if (!ToPixels(window, label.camera, top, tx, ty))
                continue;
            // The anchor and a point one text height above it are projected, and their distance is
            // the size: from (100, 50) to (100, 74) gives 24 pixels.
            size = std::hypot(tx - x, ty - y);
        }
        // Refuses NaN as well as texts too small to read or too large to draw.
        if (!(size >= 1) || size > 4096)
            continue;
        const int sizePx = static_cast<int>(std::lround(size));
        const Result<TextRaster::Size> measured =
            m_text.Measure(label.fontName, sizePx, label.text, label.horizontal);
        if (!measured || measured->width <= 0 || measured->height <= 0)
            continue;
        const int w = measured->width, h = measured->height;
        float left = 0, top = 0;
        typeset::BlockCorner(x, y, float(w), float(h), label.horizontal, label.vertical, left, top);
        // The lower edge is taken from the already truncated top, so the block is exactly h rows
        // high and matches what was measured.
        const PlacedLabel p{&label, sizePx, int(left), int(top) - h, int(left) + w, int(top)};
        if (placed.empty())
            box = p;
        box = {nullptr,
               0,
               std::min(box.x0, p.x0),
               std::min(box.y0, p.y0),
               std::max(box.x1, p.x1),
               std::max(box.y1, p.y1)};
        placed.push_back(p);
    }
    // A layer of the window's texts (no more than the window shows), drawn at once; in bands
    // of at most kLayerPixels, so that many texts over a large view need no large layer.
    constexpr long kLayerPixels = 1 << 22;
    const int x0 = std::max(box.x0, m_clip.x), y0 = std::max(box.y0, m_clip.y);
    const int x1 = std::min(box.x1, m_clip.x + m_clip.width);
    const int y1 = std::min(box.y1, m_clip.y + m_clip.height);
    // With no text placed, box is still zero and means nothing.
    if (placed.empty() || x1 <= x0 || y1 <= y0)
        return;
    // The width is at least 1 here, so the division is sound. At a width of 4096 a band has 1024
    // rows, and 2160 rows of text take bands of 1024, 1024 and 112.
    const int band = int(std::clamp(kLayerPixels / (x1 - x0), 1L, long(y1 - y0)));
    for (int bandTop = y1; bandTop > y0; bandTop -= band) {
        const int bandBottom = std::max(y0, bandTop - band);
        RgbaImage layer(x1 - x0, bandTop - bandBottom);
        for (const PlacedLabel& p : placed) {
            // A text crossing a border between bands is composited into both. In the lower one its
            // row offset is negative: with bandTop 500 and the text's top at 520 it starts at row
            // -20.
            if (p.y1 <= bandBottom || p.y0 >= bandTop)
                continue;
            const float rgb[3] = {p.label->color.r, p.label->color.g, p.label->color.b};
            // Layer rows go down from the top, the frame's up from the bottom; a text no font
            // can draw is left out.
            (void)m_text.Composite(p.label->fontName, p.sizePx, p.label->text, p.label->horizontal,
                                   rgb, layer, p.x0 - x0, bandTop - p.y1);
        }
        GLuint texture = Upload(layer);
        // Kept until the destructor deletes it, so layers add up over the windows painted.
        m_scratch.push_back(texture);
        DrawBitmap(texture, float(x0), float(bandBottom), float(x1), float(bandTop), false);
    }
}

void WindowPainter::Frame(const WindowPass& window) {
    if (!window.frame)
        return;
    const PixelRect& r = window.rect;
    m_gl.Color4f(0.1f, 0.1f, 0.1f, 1);
    m_gl.Begin(GL_LINE_LOOP);
    // Half a pixel inwards puts the line through the centres of the outermost pixels. A window
    // from 10 to 110 gets lines at 10.5 and 109.5, in pixels 10 and 109, so the scissor does not
    // cut them off.
    m_gl.Vertex2f(std::round(r.x) + 0.5f, std::round(r.y) + 0.5f);
    m_gl.Vertex2f(std::round(r.x + r.width) - 0.5f, std::round(r.y) + 0.5f);
    m_gl.Vertex2f(std::round(r.x + r.width) - 0.5f, std::round(r.y + r.height) - 0.5f);
    m_gl.Vertex2f(std::round(r.x) + 0.5f, std::round(r.y + r.height) - 0.5f);
    m_gl.End();
}

// The caller owns the new texture and must see to its deletion; Labels does so through m_scratch.
GLuint WindowPainter::Upload(const RgbaImage& image) {
    return m_gl.UploadRgba(image.width, image.height, image.pixels.data());
}

} // namespace dorv::render
