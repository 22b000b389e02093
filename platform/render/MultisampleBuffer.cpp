/*
 * Gives drawing a multisampled framebuffer and averages its samples into framebuffer 0. Bind makes
 * or reuses the attachments and directs drawing to them, and Resolve then copies the result out,
 * by a shader when the colour is a texture and by a blit when it is a renderbuffer. A change of
 * size or sample count rebuilds the attachments, while the resolve program is kept for as long as
 * the sample count stays the same.
 */
#include "platform/render/MultisampleBuffer.h"

#include "platform/render/ShaderProgram.h"

#include <GL/glext.h>

#include <string>

namespace dorv::render {

namespace {

// Positions pass through untransformed, so Resolve need not touch the matrices.
const char* kResolveVertex = R"(#version 150 compatibility
void main() {
    gl_Position = gl_Vertex;
}
)";

// The driver's own resolve, sample by sample: the sum from the first sample on, times 1/n.
std::string ResolveFragment(int samples) {
    // The count is written into the source as a constant: for 4 samples the loop adds samples 1 to
    // 3 to sample 0 and multiplies by (1.0 / 4.0).
    return R"(#version 150 compatibility
uniform sampler2DMS samples;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = texelFetch(samples, at, 0);
    for (int i = 1; i < )" +
           std::to_string(samples) + R"(; ++i)
        sum += texelFetch(samples, at, i);
    gl_FragColor = sum * (1.0 / )" +
           std::to_string(samples) + R"(.0);
}
)";
}

} // namespace

MultisampleBuffer::~MultisampleBuffer() {
    Release();
    if (m_program)
        m_gl.DeleteProgram(m_program);
}

bool MultisampleBuffer::BuildResolveProgram(int samples) {
    if (m_program && m_programSamples == samples)
        return true;
    if (m_program)
        m_gl.DeleteProgram(m_program);
    const std::string fragment = ResolveFragment(samples);
    const Result<GLuint> program =
        BuildProgram(m_gl, kResolveVertex, fragment.c_str(), "resolve shader");
    m_program = program ? program.Value() : 0;
    // A failed build records 0 samples, so the next request tries again.
    m_programSamples = m_program ? samples : 0;
    return m_program != 0;
}

// Expects the old objects to be released, since it overwrites their names. On failure it releases
// what it made, which lets Bind call it again at once for renderbuffers.
bool MultisampleBuffer::Make(int width, int height, int samples, bool texture) {
    m_gl.GenFramebuffers(1, &m_frame);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    if (texture) {
        m_gl.GenTextures(1, &m_color);
        m_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_color);
        // GL_TRUE asks for fixed sample locations, which a framebuffer needs to be complete when
        // it mixes a multisampled texture with a renderbuffer, here the depth.
        m_gl.TexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height,
                                   GL_TRUE);
        m_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                                  m_color, 0);
    } else {
        m_gl.GenRenderbuffers(1, &m_color);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_color);
        m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     m_color);
    }
    // Set before the completeness check, because Release goes by it to delete m_color as a texture
    // or as a renderbuffer.
    m_texture = texture;
    m_gl.GenRenderbuffers(1, &m_depth);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_depth);
    m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                        height);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    m_width = width;
    m_height = height;
    m_samples = samples;
    bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        Release();
    return complete;
}

bool MultisampleBuffer::Bind(int width, int height, int samples) {
    if (!m_gl.multisample || samples < 2)
        return false;
    if (!m_frame || width != m_width || height != m_height || samples != m_samples) {
        Release();
        // The tests run in this order so that the program is built only when the shader path is
        // wanted and the context has the functions for it.
        const bool byShader =
            m_resolver == Resolver::Shader && m_gl.sampleTextures && BuildResolveProgram(samples);
        if (!(byShader && Make(width, height, samples, true)) &&
            !Make(width, height, samples, false))
            return false;
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    m_bound = true;
    return true;
}

void MultisampleBuffer::Resolve() {
    if (!m_bound)
        return;
    // A scissor left on would clip the blit as well as the triangle. It is not turned on again,
    // nor are depth test and blending in the shader path.
    m_gl.Disable(GL_SCISSOR_TEST);
    if (m_texture) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_gl.Viewport(0, 0, m_width, m_height);
        m_gl.Disable(GL_DEPTH_TEST);
        m_gl.Disable(GL_BLEND);
        m_gl.UseProgram(m_program);
        m_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_color);
        // One triangle over the whole viewport: each pixel shaded once.
        m_gl.Begin(GL_TRIANGLES);
        // The long edge runs along x + y = 2 and so just passes the corner (1, 1), which puts the
        // whole square from -1 to 1 inside.
        m_gl.Vertex2f(-1, -1);
        m_gl.Vertex2f(3, -1);
        m_gl.Vertex2f(-1, 3);
        m_gl.End();
        m_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        m_gl.UseProgram(0);
    } else {
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frame);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        m_gl.BlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    m_bound = false;
}

// Zeroing the names makes a second call do nothing and the next Bind build afresh. The resolve
// program survives, as it depends only on the sample count.
void MultisampleBuffer::Release() {
    if (m_frame)
        m_gl.DeleteFramebuffers(1, &m_frame);
    if (m_color && m_texture)
        m_gl.DeleteTextures(1, &m_color);
    else if (m_color)
        m_gl.DeleteRenderbuffers(1, &m_color);
    if (m_depth)
        m_gl.DeleteRenderbuffers(1, &m_depth);
    m_frame = m_color = m_depth = 0;
    m_texture = false;
    m_width = m_height = m_samples = 0;
}

} // namespace dorv::render
