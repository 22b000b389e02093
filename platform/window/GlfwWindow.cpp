/*
 * Opens and drives GLFW windows that share one library initialisation. Open starts GLFW when no
 * window exists and counts each window it creates; the destructor counts down and shuts GLFW down
 * with the last one. One mutex covers both paths, so the count and the library's state change
 * together. The remaining methods forward to GLFW without taking the mutex.
 */
#include "platform/window/GlfwWindow.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <mutex>

namespace dorv::window {

namespace {

std::mutex g_mutex;
int g_windows = 0;
std::string g_lastError;

void OnError(int, const char* description) {
    g_lastError = description ? description : "unknown GLFW error";
}

// Runs with g_mutex held. It leaves g_windows alone: Open raises the count only once a window
// exists.
Result<void> InitLibrary() {
    if (g_windows > 0)
        return {};
    glfwSetErrorCallback(OnError);
    g_lastError.clear();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return Error("no display: DISPLAY is not set");
    if (!glfwInit())
        return Error("cannot open the display " + std::string(display ? display : "") + ": " +
                     (g_lastError.empty() ? "the server refused" : g_lastError));
    return {};
}

} // namespace

Result<std::unique_ptr<GlfwWindow>> GlfwWindow::Open(const std::string& title, int width,
                                                     int height) {
    const std::lock_guard lock(g_mutex);
    TRY(InitLibrary());
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // Shown once there is something to show.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // Drops earlier messages, so that the text below belongs to this creation attempt.
    g_lastError.clear();
    GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        Error error("cannot open a window with an OpenGL context: " +
                    (g_lastError.empty() ? std::string("unknown reason") : g_lastError));
        // No destructor will run for a failed window, so a failed first Open must end the library
        // itself. With other windows open, GLFW has to stay up.
        if (g_windows == 0)
            glfwTerminate();
        return error;
    }
    ++g_windows;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<GlfwWindow>(new GlfwWindow(window));
}

GlfwWindow::~GlfwWindow() {
    const std::lock_guard lock(g_mutex);
    // This detaches the context from the calling thread only; it must not be current on another
    // thread when the window is destroyed.
    if (glfwGetCurrentContext() == m_window)
        glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(m_window);
    if (--g_windows == 0)
        glfwTerminate();
}

void GlfwWindow::MakeCurrent() {
    if (glfwGetCurrentContext() != m_window)
        glfwMakeContextCurrent(m_window);
}

void GlfwWindow::Release() {
    if (glfwGetCurrentContext())
        glfwMakeContextCurrent(nullptr);
}

void GlfwWindow::Show() {
    glfwShowWindow(m_window);
}

void GlfwWindow::SwapBuffers() {
    glfwSwapBuffers(m_window);
}

void GlfwWindow::SetSwapInterval(int interval) {
    // Acts on the context current on this thread, not on m_window.
    glfwSwapInterval(interval);
}

void GlfwWindow::FramebufferSize(int& width, int& height) const {
    glfwGetFramebufferSize(m_window, &width, &height);
}

bool GlfwWindow::ShouldClose() const {
    return glfwWindowShouldClose(m_window) != 0;
}

void GlfwWindow::SetTitle(const std::string& title) {
    glfwSetWindowTitle(m_window, title.c_str());
}

void GlfwWindow::SetSize(int width, int height) {
    glfwSetWindowSize(m_window, width, height);
}

void WaitEvents(double timeoutSeconds) {
    if (timeoutSeconds < 0)
        glfwWaitEvents();
    else
        glfwWaitEventsTimeout(timeoutSeconds);
}

void PostEmptyEvent() {
    glfwPostEmptyEvent();
}

} // namespace dorv::window
