/*
 * Lets a renderer draw into an existing window: Begin checks the frame against the drawable and
 * makes the context current, after which ProcAddress can look up OpenGL functions in it.
 */
#include "platform/window/WindowTarget.h"

#include "platform/window/GlfwWindow.h"

#include <GLFW/glfw3.h>

namespace dorv::window {

Result<void> WindowTarget::Begin(int width, int height) {
    int frameWidth = 0, frameHeight = 0;
    m_window.FramebufferSize(frameWidth, frameHeight);
    // Checked before MakeCurrent, so a refused frame leaves the current context as it was.
    if (width <= 0 || height <= 0 || width > frameWidth || height > frameHeight)
        return Error("frame size " + std::to_string(width) + "x" + std::to_string(height) +
                     " does not fit the window's " + std::to_string(frameWidth) + "x" +
                     std::to_string(frameHeight));
    m_window.MakeCurrent();
    return {};
}

void* WindowTarget::ProcAddress(const char* name) {
    return reinterpret_cast<void*>(glfwGetProcAddress(name));
}

Result<render::RgbaImage> WindowTarget::End() {
    return render::RgbaImage();
}

} // namespace dorv::window
