#pragma once

// A multisampled frame to draw into, resolved into the target's own frame afterwards, so that
// edges come out smooth. Without the entry points or the driver's support it stays unused and
// drawing goes straight to the target.

#include "platform/render/GlApi.h"

namespace dorv::render {

class MultisampleBuffer {
public:
    explicit MultisampleBuffer(const GlApi& gl) : m_gl(gl) {}
    ~MultisampleBuffer() { Release(); }
    MultisampleBuffer(const MultisampleBuffer&) = delete;
    MultisampleBuffer& operator=(const MultisampleBuffer&) = delete;

    // Binds a width x height buffer of samples per pixel for drawing; false (drawing then
    // goes to the target) when that is not possible.
    bool Bind(int width, int height, int samples);
    // Resolves the samples into the target's frame and unbinds.
    void Resolve();

private:
    void Release();

    const GlApi& m_gl;
    GLuint m_frame = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    bool m_bound = false;
};

} // namespace dorv::render
