// plugin-host --window as a user sees it: a private Xvfb server, clicks, drags, keys and resizes
// with xdotool, pictures of the window with import.
#include "tests/render/ImageCompare.h"
#include "tests/window/XSession.h"

#include "app/plugin-host/window/PanelLayout.h"
#include "app/plugin-host/window/ViewCamera.h"
#include "platform/codec/PngFile.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

using testing::HasSubstr;

namespace {

using namespace std::chrono_literals;
using dorv::pluginhost::Layout;
using dorv::pluginhost::LayoutSettings;
using dorv::pluginhost::Rect;
using dorv::render::RgbaImage;
using dorv::test::Crop;
using dorv::test::HostWindow;
using dorv::test::XServer;

const std::string kTour = SOURCE_DIR "/examples/tour.js";
constexpr const char* kTourDone = "The tour is done"; // its last line
constexpr const char* kDemoLine =
    "Output from DemoMenuAction, set up in DorvDemoScriptCommandsPluginFactory";

using HostRun = dorv::test::CommandRun;
using dorv::test::RunCommand;

// A scratch folder per test.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!m_server.Running())
            GTEST_SKIP() << "Xvfb could not be started";
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("dorv-window-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
    }
    std::unique_ptr<HostWindow> Open(const std::string& arguments) {
        auto window = std::make_unique<HostWindow>(m_server, arguments, m_dir.string());
        EXPECT_TRUE(window->WaitForWindow()) << window->Output();
        return window;
    }
    // Renders the view through Host.render from a script run with File > Run script.
    RgbaImage RenderedByScript(HostWindow& window, const std::string& name) {
        const std::string png = Path(name + ".png");
        Write(name + ".js", "Host.render(" + Quote(png) + "); print('rendered " + name + "');");
        window.RunScript(Path(name + ".js"));
        EXPECT_TRUE(window.WaitForOutput("rendered " + name)) << window.Output();
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(dorv::test::ReadRgba(png, image, error)) << error;
        return image;
    }
    // What --png draws after the same script at the same size.
    RgbaImage PngOf(const std::string& script, int width, int height) {
        const std::string png = Path("reference.png");
        const HostRun run =
            RunCommand("cd " + m_dir.string() + " && " PLUGIN_HOST " " + script + " --size " +
                       std::to_string(width) + "x" + std::to_string(height) + " --png " + png);
        EXPECT_EQ(run.status, 0) << run.out;
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(dorv::test::ReadRgba(png, image, error)) << error;
        return image;
    }
    static std::string Quote(const std::string& text) { return "'" + text + "'"; }

    XServer m_server;
    std::filesystem::path m_dir;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The menu bar's height: the window is the view's height plus the bar and the bottom row of
// panels as they start.
int BarHeight(const HostWindow& window, int viewHeight) {
    int width = 0, height = 0;
    window.Size(width, height);
    return height - viewHeight - LayoutSettings().bottomHeight - dorv::pluginhost::kLayoutGap;
}

// Where the panels and the view are now, as they start.
Layout LayoutOf(const HostWindow& window, int bar) {
    int width = 0, height = 0;
    window.Size(width, height);
    return dorv::pluginhost::LayOut(LayoutSettings(), width, height, bar);
}

// The console's input line, at the bottom of its panel (lower left).
void ClickConsole(const HostWindow& window) {
    const Rect console = LayoutOf(window, BarHeight(window, 600)).console;
    window.Click(console.x + 100, console.y + console.height - 16);
}

RgbaImage Crop(const RgbaImage& image, const Rect& rect) {
    return Crop(image, rect.x, rect.y, rect.width, rect.height);
}

void ExpectAlike(const RgbaImage& actual, const RgbaImage& expected,
                 const dorv::test::Tolerance& tolerance) {
    std::string why;
    const bool alike = dorv::test::Alike(actual, expected, tolerance, why);
    EXPECT_TRUE(alike) << why;
    if (!alike) {
        // Beside the test's build folder, to look at.
        const std::string stem =
            DORV_GOLDEN_OUTPUT "/" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(DORV_GOLDEN_OUTPUT);
        (void)dorv::codec::WritePng(stem + "-window.png", actual.Rows());
        (void)dorv::codec::WritePng(stem + "-expected.png", expected.Rows());
    }
}

// Where the middle of an entity's face lands in a view of the default camera.
dorv::scenedb::Point FaceCentre(const std::string& name, int width, int height) {
    dorv::view::HostView3D view({width, height});
    dorv::scenedb::Camera camera;
    EXPECT_TRUE(dorv::pluginhost::ReadCamera(view.GetPictureKey(), camera));
    dorv::scenedb::CameraFrame frame;
    EXPECT_TRUE(dorv::scenedb::MakeCameraFrame(camera, frame));
    for (const auto& entity : view.Entities()) {
        if (entity.name != name)
            continue;
        const dorv::view::Bounds box = view.EntityBounds(entity);
        // The centroid of a triangle is not the box's centre: use a third of the way up.
        const dorv::scenedb::Point centre{(box.low[0] + box.high[0]) / 2,
                                          box.low[1] + (box.high[1] - box.low[1]) / 3,
                                          (box.low[2] + box.high[2]) / 2};
        dorv::scenedb::Point window;
        EXPECT_TRUE(dorv::scenedb::WorldToLocalWindow(frame, centre, window));
        return {(window.x + 1) / 2 * float(width), (1 - window.y) / 2 * float(height), 0};
    }
    ADD_FAILURE() << "no entity " << name;
    return {};
}

} // namespace

TEST(WindowWithoutDisplay, SaysSoInOneLineAndExitsWithStatusTwo) {
    for (const std::string environment :
         {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:4093"}) {
        const HostRun run = RunCommand(environment + " " PLUGIN_HOST " --window -e 'print(1)'");
        EXPECT_EQ(run.status, 2) << environment << ": " << run.out;
        EXPECT_THAT(run.out, HasSubstr("display")) << environment;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // Headless use is unchanged.
    EXPECT_EQ(RunCommand("env -u DISPLAY " PLUGIN_HOST " -e 'print(1)'").status, 0);
}

// The panels are beside and below the view, which is --size and drawn as --png draws it.
TEST_F(WindowTest, ThePanelsLeaveTheViewUncoveredAsPngDrawsIt) {
    for (const auto& [width, height] : {std::pair(800, 600), std::pair(1280, 720)}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        auto window = Open(kTour + " --size " + size);
        ASSERT_TRUE(window->WaitForOutput(kTourDone)) << window->Output();
        const int bar = BarHeight(*window, height);
        EXPECT_GT(bar, 10);
        EXPECT_LT(bar, 40);
        const Layout layout = LayoutOf(*window, bar);
        EXPECT_EQ(layout.view.width, width);
        EXPECT_EQ(layout.view.height, height);
        ExpectAlike(Crop(window->SteadyScreenshot(), layout.view), PngOf(kTour, width, height),
                    dorv::test::kGeometry);
    }
}

// F2 hides the panels and brings them back; a window resized to 1x1 and back has them where
// they were; what shows is kept for the next run.
TEST_F(WindowTest, PanelsComeBackAfterF2TwiceAndAResizeToOnePixelAndStayAsLeft) {
    auto window = Open("-e 'print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    const int bar = BarHeight(*window, 600);
    int width = 0, height = 0;
    window->Size(width, height);
    const RgbaImage first = window->SteadyScreenshot();
    const RgbaImage bare = window->HidePanels();
    EXPECT_FALSE(dorv::test::SameImage(bare, first));
    EXPECT_TRUE(dorv::test::SameImage(window->ScreenshotAfter([&] { window->Key("F2"); }), first));
    window->Resize(1, 1);
    std::this_thread::sleep_for(500ms);
    window->Resize(width, height);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(dorv::test::SameImage(window->SteadyScreenshot(), first));
    window->HidePanels();
    window.reset(); // Ctrl+Q
    // The next window opens without panels: all of it below the bar is the view, --size.
    window = Open("-e 'print(\"again\")'");
    ASSERT_TRUE(window->WaitForOutput("again"));
    window->Size(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600 + bar);
}

// Pixels of text (light on the panels' dark background) in a rectangle of the window.
int TextPixels(const RgbaImage& shot, int x, int y, int width, int height) {
    const RgbaImage part = Crop(shot, x, y, width, height);
    int count = 0;
    for (std::size_t i = 0; i + 3 < part.pixels.size(); i += 4)
        count += part.pixels[i] + part.pixels[i + 1] + part.pixels[i + 2] > 3 * 160;
    return count;
}

TEST_F(WindowTest, TheMenuItemAndItsMnemonicRunThePluginsAction) {
    // The output panel (lower right) starts empty.
    auto window = Open("-e 'print(\"ready\"); Host.clearOutput()'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    // Its first line, under the title bar.
    const Rect output = LayoutOf(*window, BarHeight(*window, 600)).output;
    const int kLineX = output.x + 8, kLineY = output.y + 26, kLineWidth = output.width - 30,
              kLineHeight = 20;
    EXPECT_LT(TextPixels(window->SteadyScreenshot(), kLineX, kLineY, kLineWidth, kLineHeight), 10);
    // The Plug-ins menu is the third on the bar (after File and Edit), its first item the
    // plug-in's.
    window->Click(120, 10);
    std::this_thread::sleep_for(300ms);
    window->Click(135, 34);
    ASSERT_TRUE(window->WaitForOutput(kDemoLine)) << window->Output();
    EXPECT_GT(TextPixels(window->SteadyScreenshot(), kLineX, kLineY, kLineWidth, kLineHeight), 100);
    // Alt and the marked letter choose it as well.
    window->Key("alt+d");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Count(window->Output(), kDemoLine), 2u) << window->Output();
}

TEST_F(WindowTest, AClickOnAFacePrintsItsRenderIdAndSelectsIt) {
    // The command line's scripts see the selection too, empty at first.
    auto window = Open("-e 'print(\"ready \" + JSON.stringify(Host.selection()))'");
    ASSERT_TRUE(window->WaitForOutput("ready []")) << window->Output();
    const Rect view = LayoutOf(*window, BarHeight(*window, 600)).view;
    const auto face = FaceCentre("pyramid/front", 800, 600);
    window->Click(view.x + int(face.x), view.y + int(face.y));
    // With the point it hit.
    ASSERT_TRUE(window->WaitForOutput("pyramid/front renderId [2, 1] at [")) << window->Output();
    Write("selection.js", "print('selected ' + JSON.stringify(Host.selection()));");
    window->RunScript(Path("selection.js"));
    EXPECT_TRUE(window->WaitForOutput(R"(selected [{"name":"pyramid/front","renderId":[2,1]}])"))
        << window->Output();
}

TEST_F(WindowTest, ADragTurnsTheViewAndHostRenderShowsTheSame) {
    auto window = Open(kTour);
    ASSERT_TRUE(window->WaitForOutput(kTourDone));
    const Rect view = LayoutOf(*window, BarHeight(*window, 600)).view;
    const RgbaImage before = Crop(window->SteadyScreenshot(), view);
    const RgbaImage after = Crop(window->ScreenshotAfter([&] {
        window->Drag(view.x + 400, view.y + 300, view.x + 520, view.y + 340);
    }),
                                 view);
    EXPECT_GT(dorv::test::ShareDifferent(before, after, 16), 0.05);
    ExpectAlike(RenderedByScript(*window, "after-drag"), after, dorv::test::kGeometry);
}

// A drag is one step: Ctrl+Z turns the view back and Ctrl+Shift+Z forth again; Ctrl+S saves the
// scene, which opens in another process with the window's picture.
TEST_F(WindowTest, UndoTakesADragBackAndSaveKeepsTheScene) {
    auto window = Open("-e 'print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    const Rect view = LayoutOf(*window, BarHeight(*window, 600)).view;
    const RgbaImage before = RenderedByScript(*window, "before");
    window->Drag(view.x + 400, view.y + 300, view.x + 520, view.y + 340);
    const RgbaImage dragged = RenderedByScript(*window, "dragged");
    EXPECT_GT(dorv::test::ShareDifferent(before, dragged, 16), 0.05);
    window->Key("ctrl+z");
    EXPECT_TRUE(dorv::test::SameImage(RenderedByScript(*window, "undone"), before));
    window->Key("ctrl+shift+z");
    EXPECT_TRUE(dorv::test::SameImage(RenderedByScript(*window, "redone"), dragged));

    window->Key("ctrl+s");
    std::this_thread::sleep_for(300ms);
    window->Type(Path("saved.scene"));
    window->Key("Return");
    for (int i = 0; i < 100 && !std::filesystem::exists(Path("saved.scene")); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(Path("saved.scene"))) << window->Output();
    ExpectAlike(PngOf("--open " + Path("saved.scene"), view.width, view.height), dragged,
                dorv::test::kGeometry);
}

TEST_F(WindowTest, AResizedViewPlacesTheOverlaysAsPngDoesAtThatSize) {
    auto window = Open(kTour);
    ASSERT_TRUE(window->WaitForOutput(kTourDone));
    const int bar = BarHeight(*window, 600);
    int width = 0, height = 0;
    dorv::pluginhost::WindowSizeFor(LayoutSettings(), 640, 420, bar, width, height);
    window->Resize(width, height);
    std::this_thread::sleep_for(500ms);
    // The view reports its new size: Host.render draws at it.
    const RgbaImage rendered = RenderedByScript(*window, "resized");
    EXPECT_EQ(rendered.width, 640);
    EXPECT_EQ(rendered.height, 420);
    const Rect view = LayoutOf(*window, bar).view;
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(view.height, 420);
    ExpectAlike(Crop(window->SteadyScreenshot(), view), PngOf(kTour, 640, 420),
                dorv::test::kGeometry);
}

TEST_F(WindowTest, HostResizeSizesTheWindowSoTheViewKeepsTheSizeAsked) {
    auto window = Open("-e 'print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    const int bar = BarHeight(*window, 600);
    Write("resize.js", "print('resized ' + Host.resize(520, 340));");
    window->RunScript(Path("resize.js"));
    ASSERT_TRUE(window->WaitForOutput("resized true")) << window->Output();
    std::this_thread::sleep_for(500ms);
    int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
    window->Size(width, height);
    dorv::pluginhost::WindowSizeFor(LayoutSettings(), 520, 340, bar, expectedWidth, expectedHeight);
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(height, expectedHeight);
    // Frames drawn since have left the view at that size.
    const RgbaImage rendered = RenderedByScript(*window, "after");
    EXPECT_EQ(rendered.width, 520);
    EXPECT_EQ(rendered.height, 340);
}

TEST_F(WindowTest, WatchRunsTheScriptAgainAfreshWhenItIsRewritten) {
    const std::string script = "var runs = (typeof runs === 'undefined') ? 1 : runs + 1;\n";
    Write("watched.js", script + "print('first version, run ' + runs);");
    auto window = Open("--watch " + Path("watched.js"));
    ASSERT_TRUE(window->WaitForOutput("first version, run 1")) << window->Output();
    std::this_thread::sleep_for(1100ms); // a new modification time
    Write("watched.js", script + "print('second version, run ' + runs);");
    // A fresh script context: the global from the first run is gone.
    EXPECT_TRUE(window->WaitForOutput("second version, run 1")) << window->Output();
}

// A change made while the script runs counts: once stopped, it runs again as it is now.
TEST_F(WindowTest, WatchRunsAgainAfterAChangeMadeWhileTheScriptRan) {
    Write("watched.js", "print('first version'); for (;;) {}");
    auto window = Open("--watch " + Path("watched.js"));
    ASSERT_TRUE(window->WaitForOutput("first version")) << window->Output();
    Write("watched.js", "print('second version');");
    window->Key("Escape");
    EXPECT_TRUE(window->WaitForOutput("second version")) << window->Output();
}

TEST_F(WindowTest, TheConsoleRunsStatementsOverLinesInTheSessionsEngineWithHistory) {
    auto window = Open("-e 'var base = 20; print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    ClickConsole(*window);
    for (const char* line :
         {"function twice(x) {", "return 2 * x + base - 20; }", "print('twice ' + twice(21))"}) {
        window->Type(line);
        window->Key("Return");
    }
    ASSERT_TRUE(window->WaitForOutput("twice 42")) << window->Output();
    // Up brings the last statement back (seen before Return, as a user would).
    window->ScreenshotAfter([&] { window->Key("Up"); });
    window->Key("Return");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Count(window->Output(), "twice 42"), 2u) << window->Output();
}

// Keys that reach the window at once, as from a fast typist or while a frame is slow, run as
// typed: the second line went into the first before (which failed), and lost its end.
TEST_F(WindowTest, LinesTypedAtOnceInTheConsoleRunOneAfterTheOther) {
    auto window = Open("-e 'print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    ClickConsole(*window);
    window->KeysAtOnce("p r i n t parenleft 6 asterisk 7 parenright Return "
                       "p r i n t parenleft 5 asterisk 5 parenright Return");
    EXPECT_TRUE(window->WaitForOutput("42\n25\n")) << window->Output();
    EXPECT_THAT(window->Output(), testing::Not(HasSubstr("SyntaxError")));
}

TEST_F(WindowTest, RunAgainRunsTheLastScriptOnceMore) {
    Write("again.js", "print('ran again.js');");
    auto window = Open("-e 'print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    window->RunScript(Path("again.js"));
    ASSERT_TRUE(window->WaitForOutput("ran again.js")) << window->Output();
    window->Key("ctrl+r");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Count(window->Output(), "ran again.js"), 2u) << window->Output();
}

// Dear ImGui indexes a panel's vertices with 16 bits, four a character: a text of more than
// 16,384 characters drawn in one call ended the window with an assertion.
TEST_F(WindowTest, LongTextOfScriptsIsDrawnWithoutEndingTheWindow) {
    Write("long.js", "print('o '.repeat(20000));\n"
                     "Demo.setPicture2D('p'.repeat(20000), true, {bmpfile: " +
                         Quote(SOURCE_DIR "/examples/pictures/badge.bmp") +
                         "});\n"
                         "print('drawn');");
    Write("fails.js", "throw new Error('f'.repeat(40000));");
    Write("unwrapped.js", "for (let i = 0; i < 600; ++i) print(i);\n"
                          "print('u'.repeat(40000)); print('alive');");
    auto window = Open(Path("long.js"));
    ASSERT_TRUE(window->WaitForOutput("drawn")) << window->Output();
    window->SteadyScreenshot(); // the output panel wraps the line
    ClickConsole(*window);      // a value and an error
    for (const char* line : {"'c'.repeat(40000)", "throw new Error('e'.repeat(40000))"}) {
        window->Type(line);
        window->Key("Return");
    }
    window->RunScript(Path("fails.js")); // its error is the status line
    window->SteadyScreenshot();
    window->RunScript(Path("unwrapped.js")); // the output panel's unwrapped rows
    ASSERT_TRUE(window->WaitForOutput("alive")) << window->Output().substr(0, 2000);
    window->SteadyScreenshot();
    EXPECT_TRUE(window->Running());
    EXPECT_THAT(window->Output(), testing::Not(HasSubstr("Assertion")));
}

// A runaway entry does not freeze the window: it goes on drawing (the busy sign counts the
// seconds) and refuses other entries; Ctrl+C in the window stops the entry as the terminal's
// does, and the scene and the session go on.
TEST_F(WindowTest, ARunawayConsoleEntryStopsOnCtrlCAndTheWindowGoesOn) {
    auto window = Open("-e 'var kept = 42; print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    ClickConsole(*window);
    window->Type("while (true) {}");
    window->Key("Return");
    std::this_thread::sleep_for(1s);
    const RgbaImage busy = window->Screenshot();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(dorv::test::SameImage(window->Screenshot(), busy));
    window->Type("print('waited ' + kept)"); // refused while the entry runs: it waits in its field
    window->Key("Return");
    std::this_thread::sleep_for(500ms);
    EXPECT_THAT(window->Output(), testing::Not(HasSubstr("waited")));
    window->Key("ctrl+c");
    const Rect view = LayoutOf(*window, BarHeight(*window, 600)).view;
    const auto face = FaceCentre("pyramid/front", 800, 600);
    window->Click(view.x + int(face.x), view.y + int(face.y));
    EXPECT_TRUE(window->WaitForOutput("pyramid/front renderId [2, 1]")) << window->Output();
    ClickConsole(*window);
    window->Key("Return");
    EXPECT_TRUE(window->WaitForOutput("waited 42")) << window->Output();
}

// The command line's scripts run as the console's do: the window shows while they run, and Esc
// stops them.
TEST_F(WindowTest, ARunawayScriptOfTheCommandLineStopsOnEsc) {
    auto window = Open("-e 'print(\"started\"); for (;;) {}' -e 'print(\"next\")'");
    ASSERT_TRUE(window->WaitForOutput("started"));
    window->Key("Escape");
    EXPECT_TRUE(window->WaitForOutput("interrupted")) << window->Output();
    EXPECT_TRUE(window->WaitForOutput("not run after the failure")) << window->Output();
    Write("after.js", "print('ran after');");
    window->RunScript(Path("after.js"));
    EXPECT_TRUE(window->WaitForOutput("ran after")) << window->Output();
}

namespace {

TEST_F(WindowTest, TheViewKeysSetTheCameraAndTheEdgesAsScriptsDo) {
    auto window = Open("-e 'print(\"first \" + JSON.stringify(Host.camera()))'");
    ASSERT_TRUE(window->WaitForOutput("first ")) << window->Output();
    const std::string out = window->Output();
    const auto at = out.find("first ") + 6;
    const std::string first = out.substr(at, out.find('\n', at) - at);
    Write("camera.js", "print('camera ' + JSON.stringify(Host.camera()));");
    const HostRun top = RunCommand(PLUGIN_HOST " -e 'Host.view(\"top\");"
                                               " print(JSON.stringify(Host.camera()))'");
    ASSERT_EQ(top.status, 0) << top.out;
    window->Key("5");
    std::this_thread::sleep_for(500ms);
    window->RunScript(Path("camera.js"));
    EXPECT_TRUE(window->WaitForOutput("camera " + top.out)) << window->Output();
    window->Key("Home");
    std::this_thread::sleep_for(500ms);
    window->RunScript(Path("camera.js"));
    EXPECT_TRUE(window->WaitForOutput("camera " + first + "\n")) << window->Output();
    Write("edges.js", "print('edges ' + Host.edges());");
    window->Key("e");
    std::this_thread::sleep_for(500ms);
    window->RunScript(Path("edges.js"));
    EXPECT_TRUE(window->WaitForOutput("edges true")) << window->Output();
}

} // namespace

// Help where the user is: F1 shows the keys over the view and takes them away again; what an
// entry prints (Demo.help) answers in the console, not only in the output panel; Tab completes
// as the terminal prompt does.
TEST_F(WindowTest, HelpAndTheConsoleAnswerWhereTheUserIs) {
    auto window = Open("-e 'Host.clearOutput(); print(\"ready\")'");
    ASSERT_TRUE(window->WaitForOutput("ready"));
    const Layout layout = LayoutOf(*window, BarHeight(*window, 600));
    const RgbaImage plain = window->SteadyScreenshot();
    const RgbaImage keys = window->ScreenshotAfter([&] { window->Key("F1"); });
    EXPECT_GT(dorv::test::ShareDifferent(Crop(plain, layout.view), Crop(keys, layout.view), 16),
              0.2);
    EXPECT_TRUE(dorv::test::SameImage(window->ScreenshotAfter([&] { window->Key("F1"); }), plain));

    ClickConsole(*window);
    const Rect& console = layout.console;
    // Pixel rows with text in the transcript: about 12 a line.
    const auto transcriptRows = [&] {
        const RgbaImage part = Crop(window->SteadyScreenshot(), console.x, console.y + 24,
                                    console.width, console.height - 56);
        int rows = 0;
        for (int y = 0; y < part.height; ++y)
            rows += TextPixels(part, 0, y, part.width, 1) > 0;
        return rows;
    };
    window->Type("Demo.help('ShowNote')");
    window->Key("Return");
    ASSERT_TRUE(window->WaitForOutput("pointToX")) << window->Output();
    EXPECT_GT(transcriptRows(), 4 * 12); // the entry and its help's last lines, not one line
    window->Type("print(typeof Demo.ShowN");
    window->Key("Tab");
    window->Type(")");
    window->Key("Return");
    EXPECT_TRUE(window->WaitForOutput("function")) << window->Output();
}
