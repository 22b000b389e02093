#pragma once

// A render target on a GLFW window's context: the renderer draws its frame into the lower
// left width x height pixels of the window's back buffer, where the caller shows or copies
// it before swapping. The frame is read back only when asked for (pictures of the window).

#include "platform/render/RenderTarget.h"

#include <memory>

namespace dorv::window {

class GlfwWindow;

class WindowTarget final : public render::RenderTarget {
public:
    explicit WindowTarget(GlfwWindow& window) : m_window(window) {}

    bool Begin(int width, int height, std::string& error) override;
    void* ProcAddress(const char* name) override;
    // Reads the frame back when SetReadBack(true), else gives an empty image.
    bool End(render::RgbaImage& frame, std::string& error) override;

    void SetReadBack(bool readBack) { m_readBack = readBack; }

private:
    GlfwWindow& m_window;
    bool m_readBack = false;
    int m_width = 0;
    int m_height = 0;
};

} // namespace dorv::window
