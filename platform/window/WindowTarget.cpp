#include "platform/window/WindowTarget.h"

#include "platform/window/GlfwWindow.h"

#include <GLFW/glfw3.h>

#include <cstring>

namespace dorv::window {

bool WindowTarget::Begin(int width, int height, std::string& error) {
    int frameWidth = 0, frameHeight = 0;
    m_window.FramebufferSize(frameWidth, frameHeight);
    if (width <= 0 || height <= 0 || width > frameWidth || height > frameHeight) {
        error = "frame size " + std::to_string(width) + "x" + std::to_string(height) +
                " does not fit the window's " + std::to_string(frameWidth) + "x" +
                std::to_string(frameHeight);
        return false;
    }
    m_window.MakeCurrent();
    m_width = width;
    m_height = height;
    return true;
}

void* WindowTarget::ProcAddress(const char* name) {
    return reinterpret_cast<void*>(glfwGetProcAddress(name));
}

bool WindowTarget::End(render::RgbaImage& frame, std::string&) {
    if (!m_readBack) {
        frame = render::RgbaImage();
        return true;
    }
    using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    using PixelStorei = void (*)(GLenum, GLint);
    auto read = reinterpret_cast<ReadPixels>(glfwGetProcAddress("glReadPixels"));
    auto store = reinterpret_cast<PixelStorei>(glfwGetProcAddress("glPixelStorei"));
    render::RgbaImage bottomUp(m_width, m_height);
    store(GL_PACK_ALIGNMENT, 1);
    read(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.At(0, 0));
    frame = render::RgbaImage(m_width, m_height);
    const std::size_t row = std::size_t(m_width) * 4;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(frame.At(0, y), bottomUp.At(0, m_height - 1 - y), row);
    return true;
}

} // namespace dorv::window
