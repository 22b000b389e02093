#pragma once

// A render target on a GLFW window's context: the renderer draws its frame into the lower
// left width x height pixels of the window's back buffer, where the caller shows or copies it
// before swapping. End gives an empty image: the frame stays on the GPU.

#include "platform/render/RenderTarget.h"

namespace dorv::window {

class GlfwWindow;

class WindowTarget final : public render::RenderTarget {
public:
    explicit WindowTarget(GlfwWindow& window) : m_window(window) {}

    // An error when the frame does not fit the window's drawable.
    Result<void> Begin(int width, int height) override;
    void* ProcAddress(const char* name) override;
    Result<render::RgbaImage> End() override;

private:
    GlfwWindow& m_window;
};

} // namespace dorv::window
