/*
 * Lets a renderer draw straight into a window: Begin checks the size and makes the context
 * current, and End hands back no pixels.
 */
#include "platform/window/WindowTarget.h"

#include "platform/window/GlfwWindow.h"

#include <GLFW/glfw3.h>

namespace dorv::window {

bool WindowTarget::Begin(int width, int height, std::string& error) {
    int frameWidth = 0, frameHeight = 0;
    m_window.FramebufferSize(frameWidth, frameHeight);
    // Compared in framebuffer pixels, not window units. A 0x0 framebuffer refuses every frame, and
    // a refusal leaves the current context as it was.
    if (width <= 0 || height <= 0 || width > frameWidth || height > frameHeight) {
        error = "frame size " + std::to_string(width) + "x" + std::to_string(height) +
                " does not fit the window's " + std::to_string(frameWidth) + "x" +
                std::to_string(frameHeight);
        return false;
    }
    m_window.MakeCurrent();
    return true;
}

// GLFW needs a current context for this lookup, so Begin must have succeeded on this thread first.
void* WindowTarget::ProcAddress(const char* name) {
    return reinterpret_cast<void*>(glfwGetProcAddress(name));
}

bool WindowTarget::End(render::RgbaImage& frame, std::string&) {
    // Overwrites whatever image the caller passed in, so no old pixels remain in it.
    frame = render::RgbaImage();
    return true;
}

} // namespace dorv::window
