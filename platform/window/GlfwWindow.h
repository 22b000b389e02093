#pragma once

// A GLFW window with an OpenGL context (compatibility profile, as the renderer draws with the
// fixed pipeline too). GLFW is set up by the first window and ended with the last.
//
//   Result<std::unique_ptr<GlfwWindow>> window = GlfwWindow::Open("plugin-host", 1280, 720);
//   if (!window) ... window.GetError().Reason(): "no display: DISPLAY is not set"
//   (*window)->MakeCurrent(); ...draw...; (*window)->SwapBuffers(); (*window)->Release();

#include "platform/base/Result.h"

#include <memory>
#include <string>

struct GLFWwindow;

namespace dorv::window {

class GlfwWindow {
public:
    // An error of one line when there is no display or no OpenGL context. The window starts
    // hidden: Show it when its first frame is drawn.
    static Result<std::unique_ptr<GlfwWindow>> Open(const std::string& title, int width,
                                                    int height);
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    GLFWwindow* Handle() const { return m_window; }
    void MakeCurrent();
    // No context current on this thread afterwards.
    void Release();
    void SwapBuffers();
    // Frames a swap waits for (0: none, 1: the display's refresh); with the context current.
    void SetSwapInterval(int interval);
    void Show();
    // The drawable size in pixels.
    void FramebufferSize(int& width, int& height) const;
    bool ShouldClose() const;
    void SetTitle(const std::string& title);
    // Asks for a new size of the window's content area, in screen coordinates.
    void SetSize(int width, int height);

private:
    explicit GlfwWindow(GLFWwindow* window) : m_window(window) {}
    GLFWwindow* m_window;
};

// Waits for input or a wake-up; with a timeout, at most that many seconds.
void WaitEvents(double timeoutSeconds = -1);
// Wakes WaitEvents from any thread.
void PostEmptyEvent();

} // namespace dorv::window
