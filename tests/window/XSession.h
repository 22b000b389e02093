#pragma once

// A private X server for a test and plugin-host --window on it, driven with xdotool and
// photographed with ImageMagick's import, as a user would see it.

#include "platform/render/RgbaImage.h"
#include "tests/window/XServer.h"

#include <chrono>
#include <functional>
#include <string>

namespace dorv::test {

// plugin-host with its arguments on the server, its output and errors to a file, its layout
// file in workingDirectory/config.
class HostWindow {
public:
    HostWindow(const XServer& server, const std::string& arguments,
               const std::string& workingDirectory);
    ~HostWindow(); // Ctrl+Q, then a kill when it does not leave
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Waits until the window is mapped; false on time-out.
    bool WaitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Waits until the host has printed text; false on time-out.
    bool WaitForOutput(const std::string& text,
                       std::chrono::seconds timeout = std::chrono::seconds(30));
    std::string Output() const;
    // True while the host's process has not ended.
    bool Running();
    // The window's picture now.
    render::RgbaImage Screenshot() const;
    // The window's picture once two in a row agree (it has finished drawing).
    render::RgbaImage SteadyScreenshot() const;
    // Does what input does, waits until the picture changes, and gives it once steady.
    render::RgbaImage ScreenshotAfter(const std::function<void()>& input) const;
    // Hides the panels (F2) and gives the picture of the bare view.
    render::RgbaImage HidePanels() const;
    // Input at window coordinates, through xdotool.
    void Click(int x, int y, int button = 1) const;
    void Drag(int x0, int y0, int x1, int y1, int button = 1) const;
    void Key(const std::string& keys) const; // "ctrl+r", "alt+d"
    // Keys (xdotool's names) sent one right after the other, without waiting between them.
    void KeysAtOnce(const std::string& keys) const;
    void Type(const std::string& text) const;
    void Resize(int width, int height) const;
    void Size(int& width, int& height) const;
    // Runs a script through File > Run script (Ctrl+Shift+O, the path, Enter).
    void RunScript(const std::string& path) const;

private:
    const XServer& m_server;
    std::string m_outputFile;
    std::string m_id; // the X window id
    pid_t m_pid = -1;
};

// A PNG file as RGBA; false with error set.
bool ReadRgba(const std::string& path, render::RgbaImage& image, std::string& error);
// The rectangle of image at (x, y), width x height.
render::RgbaImage Crop(const render::RgbaImage& image, int x, int y, int width, int height);
bool SameImage(const render::RgbaImage& a, const render::RgbaImage& b);

} // namespace dorv::test
