#pragma once

// A multisampled frame to draw into, resolved into the target's own frame afterwards, so that
// edges come out smooth. Without the entry points or the driver's support it stays unused and
// drawing goes straight to the target.

#include "platform/render/GlApi.h"

namespace dorv::render {

class MultisampleBuffer {
public:
    // How the samples are averaged into the target's frame: by a shader of ours reading a
    // multisampled texture (the driver's shader cache keeps it compiled from one process to
    // the next), or by the driver's blit (whose own shaders are compiled again in every
    // process). Both give the same pixels; the shader falls back to the blit where the
    // context has no multisampled textures.
    enum class Resolver { Shader, Blit };

    explicit MultisampleBuffer(const GlApi& gl, Resolver resolver = Resolver::Shader)
        : m_gl(gl), m_resolver(resolver) {}
    ~MultisampleBuffer();
    MultisampleBuffer(const MultisampleBuffer&) = delete;
    MultisampleBuffer& operator=(const MultisampleBuffer&) = delete;

    // Binds a width x height buffer of samples per pixel for drawing; false (drawing then
    // goes to the target) when that is not possible.
    bool Bind(int width, int height, int samples);
    // Resolves the samples into the target's frame and unbinds.
    void Resolve();
    // Whether the bound buffer is resolved by the shader.
    bool ResolvesByShader() const { return m_texture; }

private:
    bool Make(int width, int height, int samples, bool texture);
    bool BuildResolveProgram(int samples);
    void Release();

    const GlApi& m_gl;
    Resolver m_resolver;
    GLuint m_frame = 0;
    GLuint m_color = 0; // a texture when m_texture, else a renderbuffer
    GLuint m_depth = 0;
    bool m_texture = false;
    GLuint m_program = 0; // the resolving shader, for m_programSamples samples
    int m_programSamples = 0;
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    bool m_bound = false;
};

} // namespace dorv::render
