/*
 * Runs plugin-host as a child process on a test's X server and drives it from outside: xdotool
 * sends input, import takes pictures, and a temporary file collects what the host prints. The
 * constructor forks; WaitForWindow has to succeed next, as it stores the window id that pictures
 * and pointer input name and puts the pointer where keys will land. Nothing signals that the host
 * is done with a step, so the waits poll its pictures, output or process up to a limit.
 */
#include "tests/window/XSession.h"

#include "platform/codec/PngFile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dorv::test {

namespace {

using namespace std::chrono_literals;

// A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s', which the shell reads as one literal word.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string TempName(const std::string& stem) {
    char name[] = "/tmp/dorv-window-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    // The stem goes behind the unique part because mkstemp needs the X's at the end of its
    // template.
    return std::string(name) + "-" + stem;
}

} // namespace

HostWindow::HostWindow(const XServer& server, const std::string& arguments,
                       const std::string& workingDirectory)
    : m_server(server), m_outputFile(TempName("output.txt")) {
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // gone with the test, however the test ends
        setenv("DISPLAY", server.Display().c_str(), 1);
        // The window keeps its layout under the working directory, not the user's.
        setenv("XDG_CONFIG_HOME", (workingDirectory + "/config").c_str(), 1);
        // _exit, not exit: the forked copy must not run the test's exit handlers or flush its
        // buffered output a second time.
        if (chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        // exec puts the host in the shell's place under the same pid, so kill and waitpid on m_pid
        // reach the host itself. The shell splits arguments, so a caller quotes what must stay one
        // word.
        const std::string command = "exec " + std::string(PLUGIN_HOST) + " --window " + arguments +
                                    " >" + Quoted(m_outputFile) + " 2>&1 </dev/null";
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

HostWindow::~HostWindow() {
    // No child, or one already reaped by WaitForWindow or Running. Going on with -1 would make
    // kill signal every process this user may signal.
    if (m_pid <= 0)
        return;
    if (!m_id.empty())
        Key("ctrl+q");
    // 100 polls 50 ms apart give the host about five seconds to leave.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            std::remove(m_outputFile.c_str());
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    std::remove(m_outputFile.c_str());
}

bool HostWindow::WaitForWindow(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        std::string id = m_server.Capture("xdotool search --onlyvisible --name '^plugin-host$'");
        if (const auto newline = id.find('\n'); newline != std::string::npos) {
            m_id = id.substr(0, newline);
            // Keyboard input goes where the pointer is (there is no window manager).
            m_server.Shell("xdotool mousemove --window " + m_id + " 5 200");
            return true;
        }
        // A host that ends early stops the wait at once. It is reaped here and its pid may be
        // reused, so -1 keeps later calls off it.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Reads the whole output again on each pass, so text printed before the call counts too.
bool HostWindow::WaitForOutput(const std::string& text, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (Output().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// waitpid gives 0 while the host runs and its pid once, when it has ended; m_pid remembers that
// for later calls.
bool HostWindow::Running() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid > 0;
}

std::string HostWindow::Output() const {
    std::ifstream file(m_outputFile);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// When import or the reading fails, the image comes back as constructed and the error is dropped.
render::RgbaImage HostWindow::Screenshot() const {
    const std::string file = TempName("shot.png");
    render::RgbaImage image;
    std::string error;
    if (m_server.Shell("import -window " + m_id + " " + Quoted(file) + " 2>/dev/null") == 0)
        ReadRgba(file, image, error);
    std::remove(file.c_str());
    return image;
}

// After 40 comparisons, at least six seconds, a picture that still changes is returned as it is.
render::RgbaImage HostWindow::SteadyScreenshot() const {
    render::RgbaImage last = Screenshot();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(150ms);
        render::RgbaImage next = Screenshot();
        if (SameImage(next, last))
            return next;
        last = std::move(next);
    }
    return last;
}

render::RgbaImage HostWindow::ScreenshotAfter(const std::function<void()>& input) const {
    // Steady first, or drawing left over from an earlier step would pass for the effect of input.
    const render::RgbaImage before = SteadyScreenshot();
    input();
    // Input that changes nothing visible costs all 100 tries, over ten seconds, and then gives the
    // unchanged picture.
    for (int i = 0; i < 100 && SameImage(Screenshot(), before); ++i)
        std::this_thread::sleep_for(100ms);
    return SteadyScreenshot();
}

render::RgbaImage HostWindow::HidePanels() const {
    return ScreenshotAfter([this] { Key("F2"); });
}

void HostWindow::Click(int x, int y, int button) const {
    m_server.Shell("xdotool mousemove --window " + m_id + " " + std::to_string(x) + " " +
                   std::to_string(y) + " sleep 0.1 click " + std::to_string(button));
}

void HostWindow::Drag(int x0, int y0, int x1, int y1, int button) const {
    std::string command = "xdotool mousemove --window " + m_id + " " + std::to_string(x0) + " " +
                          std::to_string(y0) + " sleep 0.1 mousedown " + std::to_string(button);
    // Multiplying before dividing keeps short drags moving and ends exactly on the target: from
    // 100 to 105, step 4 gives 100 + 20 / 10 = 102 and step 10 gives 105.
    for (int step = 1; step <= 10; ++step)
        command += " sleep 0.03 mousemove --window " + m_id + " " +
                   std::to_string(x0 + (x1 - x0) * step / 10) + " " +
                   std::to_string(y0 + (y1 - y0) * step / 10);
    command += " sleep 0.1 mouseup " + std::to_string(button);
    m_server.Shell(command);
}

// Names no window, so the keys go where WaitForWindow left the pointer. Several names separated by
// spaces are pressed in turn.
void HostWindow::Key(const std::string& keys) const {
    m_server.Shell("xdotool key --delay 60 " + keys);
}

void HostWindow::KeysAtOnce(const std::string& keys) const {
    m_server.Shell("xdotool key --delay 0 " + keys);
}

void HostWindow::Type(const std::string& text) const {
    m_server.Shell("xdotool type --delay 20 " + Quoted(text));
}

void HostWindow::Resize(int width, int height) const {
    m_server.Shell("xdotool windowsize " + m_id + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

// Picks the numbers out of lines such as WIDTH=1280. A line that is missing leaves its argument
// untouched, so callers set both beforehand.
void HostWindow::Size(int& width, int& height) const {
    std::istringstream geometry(m_server.Capture("xdotool getwindowgeometry --shell " + m_id));
    std::string line;
    while (std::getline(geometry, line)) {
        if (line.starts_with("WIDTH="))
            width = std::stoi(line.substr(6));
        if (line.starts_with("HEIGHT="))
            height = std::stoi(line.substr(7));
    }
}

void HostWindow::RunScript(const std::string& path) const {
    // Typed once the dialog shows, as a user would: keys before it have nowhere to go.
    ScreenshotAfter([this] { Key("ctrl+shift+o"); });
    Type(path);
    // Returns without waiting for the script; WaitForOutput can tell when it has printed
    // something.
    Key("Return");
}

bool ReadRgba(const std::string& path, render::RgbaImage& image, std::string& error) {
    auto picture = codec::ReadPng(path, codec::Channels::Rgba);
    if (!picture) {
        error = picture.GetError().Reason();
        return false;
    }
    image = render::RgbaImage(std::move(picture).Value());
    return true;
}

// The result keeps the asked size. With an image 100 wide, x = 90 and width = 20, columns 0 to 9
// are copied and 10 to 19 stay as the constructor left them. x and y must not be negative.
render::RgbaImage Crop(const render::RgbaImage& image, int x, int y, int width, int height) {
    render::RgbaImage part(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            if (x + column >= image.width || y + row >= image.height)
                continue;
            std::memcpy(part.At(column, row), image.At(x + column, y + row), 4);
        }
    return part;
}

// Exact to the byte. The sizes matter as well: 6x2 and 4x3 images of one colour hold equal pixels.
bool SameImage(const render::RgbaImage& a, const render::RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace dorv::test
