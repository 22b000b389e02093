#include "platform/render/MultisampleBuffer.h"

#include <GL/glext.h>

namespace dorv::render {

bool MultisampleBuffer::Bind(int width, int height, int samples) {
    if (!m_gl.multisample || samples < 2)
        return false;
    if (!m_frame || width != m_width || height != m_height || samples != m_samples) {
        Release();
        m_gl.GenFramebuffers(1, &m_frame);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
        m_gl.GenRenderbuffers(1, &m_color);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_color);
        m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     m_color);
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
        if (!complete) {
            Release();
            return false;
        }
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    m_bound = true;
    return true;
}

void MultisampleBuffer::Resolve() {
    if (!m_bound)
        return;
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frame);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_gl.BlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_bound = false;
}

void MultisampleBuffer::Release() {
    if (m_frame)
        m_gl.DeleteFramebuffers(1, &m_frame);
    if (m_color)
        m_gl.DeleteRenderbuffers(1, &m_color);
    if (m_depth)
        m_gl.DeleteRenderbuffers(1, &m_depth);
    m_frame = m_color = m_depth = 0;
    m_width = m_height = m_samples = 0;
}

} // namespace dorv::render
