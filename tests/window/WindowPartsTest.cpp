// The window's parts that need no display: camera moves, mnemonics, console input, layout, help.
#include "app/plugin-host/HostProgram.h"
#include "app/plugin-host/window/ConsoleInput.h"
#include "app/plugin-host/window/HelpText.h"
#include "app/plugin-host/window/InputQueue.h"
#include "app/plugin-host/window/LongText.h"
#include "app/plugin-host/window/Mnemonic.h"
#include "app/plugin-host/window/PanelLayout.h"
#include "app/plugin-host/window/ViewCamera.h"

#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/script/ScriptEngine.h"
#include "platform/view/HostView3D.h"
#include "tests/support/Succeeded.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using dorv::scenedb::Camera;
using dorv::scenedb::Point;
namespace ph = dorv::pluginhost;

float Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Where a world point lands in a width x height view, origin top left.
Point Project(const Camera& camera, Point world, int width, int height) {
    // Window coordinates run from -1 to 1 with y upward, so x is shifted and halved while y is
    // flipped. In an 800 by 600 view, (0, 0) gives pixel (400, 300) and (-1, 1) gives (0, 0). The
    // picking test passes these pixels straight to PickEntity.
    dorv::scenedb::CameraFrame frame;
    EXPECT_TRUE(dorv::scenedb::MakeCameraFrame(camera, frame));
    Point window;
    EXPECT_TRUE(dorv::scenedb::WorldToLocalWindow(frame, world, window));
    return {(window.x + 1) / 2 * float(width), (1 - window.y) / 2 * float(height), 0};
}

Camera ViewCamera() {
    Camera camera;
    camera.position = {5.2f, 4.05f, -9};
    camera.target = {0, 0, 0};
    // The field is 8 by 6, the same 4:3 shape as the 800 by 600 views the tests project into.
    camera.fieldHeight = 6;
    camera.fieldWidth = 8;
    return camera;
}

TEST(WindowCamera, OrbitTurnsAboutTheCentreAndKeepsTheDistance) {
    const Camera camera = ViewCamera();
    // Deliberately not the camera's target, which lies one unit away. Turning about the target
    // instead would change the distances checked below; turning about this centre must carry
    // position and target round together.
    const Point centre{1, 0, 0};
    const Camera turned = ph::Orbit(camera, centre, 40, 0);
    EXPECT_NEAR(Distance(turned.position, centre), Distance(camera.position, centre), 1e-3);
    EXPECT_NEAR(Distance(turned.target, centre), Distance(camera.target, centre), 1e-3);
    // A sideways drag keeps the height; the centre stays where it was on the screen.
    EXPECT_NEAR(turned.position.y, camera.position.y, 1e-3);
    const Point before = Project(camera, centre, 800, 600);
    const Point after = Project(turned, centre, 800, 600);
    EXPECT_NEAR(before.x, after.x, 0.5);
    EXPECT_NEAR(before.y, after.y, 0.5);
    // A drag down looks from higher up; a long one stops short of straight down.
    EXPECT_GT(ph::Orbit(camera, centre, 0, 30).position.y, camera.position.y);
    // A drag this long would go past the pole without a limit. Looking straight down makes
    // -forward.y equal 1, so the strict comparison below requires some tilt to remain.
    const Camera top = ph::Orbit(camera, centre, 0, 100000);
    dorv::scenedb::CameraFrame frame;
    EXPECT_TRUE(dorv::scenedb::MakeCameraFrame(top, frame));
    EXPECT_LT(-frame.forward.y, 1.0f);
}

TEST(WindowCamera, PanMovesThePointUnderTheCursorWithTheDrag) {
    const Camera camera = ViewCamera();
    const Point origin{0, 0, 0};
    const Point before = Project(camera, origin, 800, 600);
    // The last argument is the height of the view projected into, so that a drag in pixels can be
    // matched to the field. A point at (400, 300) should end near (450, 280): y grows downward,
    // and -20 is a drag up.
    const Point after = Project(ph::Pan(camera, 50, -20, 600), origin, 800, 600);
    EXPECT_NEAR(after.x - before.x, 50, 0.5);
    EXPECT_NEAR(after.y - before.y, -20, 0.5);
}

TEST(WindowCamera, ZoomSetsTheField) {
    const Camera camera = ViewCamera();
    const Camera in = ph::Zoom(camera, 1);
    EXPECT_LT(in.fieldHeight, camera.fieldHeight);
    EXPECT_NEAR(in.fieldWidth / in.fieldHeight, camera.fieldWidth / camera.fieldHeight, 1e-4);
    EXPECT_NEAR(ph::Zoom(in, -1).fieldHeight, camera.fieldHeight, 1e-4);
}

TEST(WindowMenus, MnemonicsMarkOneLetter) {
    struct Case {
        const char* label;
        const char* text;
        std::size_t mark;
        char key;
    };
    const Case cases[] = {
        {"&Demo action", "Demo action", 0, 'D'},    {"Run &again", "Run again", 4, 'A'},
        {"Fish && &chips", "Fish & chips", 7, 'C'}, {"No mnemonic", "No mnemonic", 0, 0},
        {"Trailing &", "Trailing &", 0, 0},         {"&1st &second", "1st second", 0, '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ph::MnemonicLabel label = ph::ParseMnemonic(c.label);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.key, c.key);
        if (c.key) {
            EXPECT_EQ(label.mark, c.mark);
        }
    }
}

TEST(WindowHelp, TheReferenceSearchKeepsTheSectionsWithEveryWord) {
    const std::vector<ph::HelpSection> sections =
        ph::SplitSections("# Script commands\nintro\n## Demo.ShowNote\nA note, framed.\n"
                          "## Demo.SetOutput3D\nThe output window.\n");
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].heading, "Demo.ShowNote");
    EXPECT_EQ(sections[1].text, "## Demo.ShowNote\nA note, framed.\n");
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 3}, {"shownote", 1}, {"note FRAMED", 1}, {"note output", 0}, {"  demo ", 2}};
    for (const auto& [search, count] : cases) {
        SCOPED_TRACE(search);
        EXPECT_EQ(ph::FindSections(sections, search).size(), count);
    }
}

// Every function a script finds on Host is in the Help menu's list.
TEST(WindowHelp, TheHostFunctionsListHoldsEveryFunctionOfHost) {
    ph::HostProgram program{ph::Options{}};
    const std::vector<std::string> names = program.Engine().Completions("Host.");
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto& listed = ph::HostFunctions();
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&name](const auto& function) {
            return "Host." + std::string(function.name) == name;
        }));
    }
}

TEST(WindowText, LongLinesGoInPiecesThatKeepCharactersWhole) {
    const std::string accented = "\xC3\xA9"; // two bytes
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    struct Case {
        std::string line;
        std::size_t maxBytes;
    };
    const Case cases[] = {
        {std::string(10000, 'x'), 4096},
        {std::string(4096, 'x'), 4096},
        {[&] {
             std::string text;
             for (int i = 0; i < 3000; ++i)
                 text += accented + euro;
             return text;
         }(),
         4096},
        {std::string(5000, 'a') + " " + std::string(5000, 'b'), 5003},
        {"short", 4096},
        {euro + euro, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20) + " at " + std::to_string(c.maxBytes));
        std::string joined;
        for (std::string_view piece : ph::SplitPieces(c.line, c.maxBytes)) {
            EXPECT_LE(piece.size(), c.maxBytes);
            EXPECT_FALSE(piece.empty());
            EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80);
            joined += piece;
        }
        EXPECT_EQ(joined, c.line);
    }
    // A blank near a piece's end is where it breaks.
    const std::string words = std::string(4000, 'a') + " " + std::string(4000, 'b');
    EXPECT_EQ(ph::SplitPieces(words, 4030).front().size(), 4001u);

    const std::string longer = std::string(10, 'x') + euro + euro;
    const ph::ShownText cut = ph::CutText(longer, 11);
    EXPECT_EQ(cut.shown, std::string(10, 'x'));
    EXPECT_EQ(cut.omittedCharacters, 2u);
    EXPECT_EQ(ph::CutText("whole", 5).omittedCharacters, 0u);
}

TEST(WindowText, LabelsAreOneShortLineWithTheirHashesShown) {
    // Without a font in use the hashes are parted by a space.
    const std::pair<std::string, std::string> cases[] = {
        {"box/front", "box/front"},
        {"a##b", "a# #b"},
        {"###id", "# # #id"},
        {"first\nsecond", "first\u2026"},
        {std::string(300, 'n'), std::string(200, 'n') + "\u2026"},
        {std::string(199, 'n') + "\xC3\xA9", std::string(199, 'n') + "\u2026"},
    };
    for (const auto& [text, label] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(ph::LabelText(text), label);
    }
}

TEST(WindowLayout, RegionsTileTheWindowWithoutOverlapAtEverySize) {
    ph::LayoutSettings all, none, consoleOnly, column;
    none.output = none.console = none.entities = none.objects = false;
    consoleOnly = none;
    consoleOnly.console = true;
    column = none;
    column.entities = column.objects = true;
    const std::pair<int, int> sizes[] = {{1056, 818}, {1536, 938}, {1, 1},    {0, 0},
                                         {300, 200},  {120, 60},   {4000, 90}};
    for (const ph::LayoutSettings& settings : {all, none, consoleOnly, column}) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " +
                         ph::FormatLayout(settings));
            const ph::Layout layout = ph::LayOut(settings, width, height, 22);
            const ph::Rect regions[] = {
                layout.view,           layout.entities,        layout.objects,
                layout.console,        layout.output,          layout.leftSplitter,
                layout.bottomSplitter, layout.consoleSplitter, layout.entitiesSplitter};
            for (std::size_t i = 0; i < std::size(regions); ++i) {
                SCOPED_TRACE(i);
                const ph::Rect& r = regions[i];
                if (r.Empty())
                    continue;
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, std::min(22, height)); // never over the menu bar
                EXPECT_LE(r.x + r.width, width);
                EXPECT_LE(r.y + r.height, height);
                for (std::size_t j = i + 1; j < std::size(regions); ++j)
                    EXPECT_FALSE(r.Overlaps(regions[j])) << "with region " << j;
            }
            // The view keeps its least side while the window has room for it.
            if (width >= 300 && height >= 200) {
                EXPECT_GE(layout.view.width, ph::kMinViewSide);
                EXPECT_GE(layout.view.height, ph::kMinViewSide);
            }
            EXPECT_EQ(layout.entities.Empty(), !settings.entities || layout.view.x == 0);
        }
        // The window sized for a view gives the view that size.
        int width = 0, height = 0;
        ph::WindowSizeFor(settings, 800, 600, 22, width, height);
        const ph::Layout layout = ph::LayOut(settings, width, height, 22);
        EXPECT_EQ(layout.view.width, 800);
        EXPECT_EQ(layout.view.height, 600);
    }
}

TEST(WindowLayout, TheFileKeepsTheSettingsAndForgivesWhatItCannotRead) {
    ph::LayoutSettings settings;
    settings.console = false;
    settings.leftWidth = 321;
    settings.consoleShare = 0.3f;
    EXPECT_EQ(ph::ParseLayout(ph::FormatLayout(settings)), settings);
    const std::pair<const char*, ph::LayoutSettings> cases[] = {
        {"", ph::LayoutSettings()},
        {"\x01\xff garbage\n=\n = 3\n[x", ph::LayoutSettings()},
        {"left width = 12\nbottom height = 99999\nconsole share = nan\n",
         [] {
             ph::LayoutSettings clamped;
             clamped.leftWidth = ph::kMinRegionSide;
             clamped.bottomHeight = ph::kMaxRegionSide;
             return clamped;
         }()},
        {"output = maybe\nentities = 0\r\nleft width = 3e2\n",
         [] {
             ph::LayoutSettings read;
             read.entities = false;
             return read;
         }()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ph::ParseLayout(text), expected);
    }
}

TEST(WindowLayout, TheFileIsInTheUsersConfigFolder) {
    const auto restore = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string savedHome = home ? home : "", savedConfig = config ? config : "";
    setenv("HOME", "/home/user", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(ph::LayoutFile(), "/cfg/plugin-host/window.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(ph::LayoutFile(), "/home/user/.config/plugin-host/window.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "", 1); // the password database's home, never "/.config"
    EXPECT_FALSE(ph::LayoutFile().starts_with("/.config")) << ph::LayoutFile();
    restore("HOME", home ? savedHome.c_str() : nullptr);
    restore("XDG_CONFIG_HOME", config ? savedConfig.c_str() : nullptr);
}

// What each frame hands to the panels, written as the events of one batch of input: "a" a
// character, "+K" and "-K" a key down and up (C Ctrl, R Return, U Up, A the key A; "+^A" with
// Ctrl held), "*" a click.
std::vector<std::string> Frames(const std::vector<std::string>& events) {
    ph::InputQueue queue;
    const std::string names = "CRUA";
    const std::vector<int> keys = {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_ENTER, GLFW_KEY_UP, GLFW_KEY_A};
    for (const std::string& event : events) {
        if (event == "*") {
            queue.Push({ph::InputEvent::Click});
        } else if (event[0] == '+' || event[0] == '-') {
            const int mods = event[1] == '^' ? GLFW_MOD_CONTROL : 0;
            queue.Push({ph::InputEvent::Key, keys[names.find(event.back())], 0,
                        event[0] == '+' ? GLFW_PRESS : GLFW_RELEASE, mods});
        } else {
            queue.Push({ph::InputEvent::Char, 0, 0, 0, 0, unsigned(event[0])});
        }
    }
    queue.Push({ph::InputEvent::Key, GLFW_KEY_UP, 0, GLFW_REPEAT}); // the panels repeat keys
    std::vector<std::string> frames;
    while (!queue.Empty()) {
        std::string frame;
        for (const ph::InputEvent& event : queue.NextFrame()) {
            if (event.kind == ph::InputEvent::Char) {
                frame += char(event.codepoint);
                continue;
            }
            frame += event.action == GLFW_PRESS ? "+" : "-";
            frame += (event.mods & GLFW_MOD_CONTROL) != 0 ? "^" : "";
            const auto at = std::find(keys.begin(), keys.end(), event.key) - keys.begin();
            frame += names[std::size_t(at)];
        }
        frames.push_back(frame);
    }
    return frames;
}

// Input that came between two frames reaches the panels in its order: what was typed after
// Return goes to the next line, a key pressed and let go is seen down, keys after a click go
// where it put the focus.
TEST(WindowInput, AFrameTakesInputInTheOrderItCame) {
    struct Case {
        std::vector<std::string> events;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {{"a", "b", "+R", "-R", "c", "+R", "-R"}, {"ab+R", "-Rc", "+R", "-R"}},
        {{"+U", "-U", "+U", "-U"}, {"+U", "-U", "+U", "-U"}},
        {{"+C", "+U", "-U", "-C", "x"}, {"+C+U", "-U-Cx"}},
        {{"a", "*", "b", "*", "*"}, {"a", "", "b", "", ""}},
        // Keys that only type are no change the panels wait for; with Ctrl they are.
        {{"+A", "a", "-A", "+A", "a", "-A", "+R"}, {"+Aa-A+Aa-A+R"}},
        {{"+C", "+^A", "-^A", "+^A", "-^A", "-C"}, {"+C+^A", "-^A", "+^A", "-^A-C"}},
    };
    for (const Case& c : cases) {
        std::string events;
        for (const std::string& event : c.events)
            events += event + " ";
        SCOPED_TRACE(events);
        EXPECT_EQ(Frames(c.events), c.frames);
    }
}

// Feeds lines to the console as typed; what ran, as the console shows it ("" when nothing).
struct ConsoleSession {
    dorv::script::ScriptEngine engine;
    ph::ConsoleInput input;
    ph::ConsoleEntries entries;
    std::vector<std::string> ran;

    std::string Type(const std::string& line) {
        const std::optional<std::string> code = input.Add(engine, line);
        if (!code)
            return {};
        ran.push_back(*code);
        const std::optional<ph::ConsoleOutcome> shown = entries.Run(engine, *code);
        return shown ? (shown->error ? "error: " : "") + shown->text : "";
    }
};

TEST(WindowConsole, AnEntryRunsOnceTheEngineTakesItForAWholeUnit) {
    const std::pair<const char*, bool> cases[] = {
        {"print(1)", true},
        {"function f() {", false},
        {"function f() {\n  return 1;\n}", true},
        {"var s = '{'", true},
        {"var s = \"(\" + (", false},
        {"// a comment with {", true},
        {"/* open {", false},
        {"/* { */ 1", true},
        {"`template ${", false},
        {"[1, 2,\n 3]", true},
        {"var = ;", true}, // an error to show, not the start of a longer entry
    };
    for (const auto& [code, complete] : cases) {
        SCOPED_TRACE(code);
        ConsoleSession console;
        std::optional<std::string> whole;
        std::string text = code;
        for (std::size_t end; !text.empty(); text.erase(0, end + 1)) {
            end = std::min(text.find('\n'), text.size());
            whole = console.input.Add(console.engine, text.substr(0, end));
        }
        EXPECT_EQ(whole.has_value(), complete);
        EXPECT_EQ(console.input.Continuing(), !complete);
        if (whole) {
            EXPECT_EQ(*whole, code);
        }
    }
}

TEST(WindowConsole, ShowsValuesAsTheTerminalPromptDoes) {
    ConsoleSession console;
    EXPECT_EQ(console.Type("[1, 2, 3].map(x => x * x)"), "[ 1, 4, 9 ]");
    EXPECT_EQ(console.Type("'a' + 1"), "'a1'");
    EXPECT_EQ(console.Type("({a: 1, b: [true]})"), "{ a: 1, b: [ true ] }");
    EXPECT_EQ(console.Type("var quiet = 1"), ""); // undefined shows nothing
    EXPECT_EQ(console.Type("   "), "");
    EXPECT_EQ(console.Type("function sq(x) {"), "");
    EXPECT_TRUE(console.input.Continuing());
    EXPECT_EQ(console.Type("  return x * x;"), "");
    EXPECT_EQ(console.Type("}"), "");
    EXPECT_EQ(console.Type("sq(12)"), "144");
    EXPECT_EQ(console.ran, (std::vector<std::string>{
                               "[1, 2, 3].map(x => x * x)", "'a' + 1", "({a: 1, b: [true]})",
                               "var quiet = 1", "function sq(x) {\n  return x * x;\n}", "sq(12)"}));
}

TEST(WindowConsole, TabCompletesAsTheTerminalPromptDoes) {
    ConsoleSession console;
    console.Type("var alpha = {beta: 1, bravo: 2}");
    const auto folder =
        std::filesystem::temp_directory_path() / ("dorv-complete-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "fifth");
    std::ofstream(folder / "first.js") << "";
    const std::string path = folder.string();
    struct Case {
        std::string line;
        std::size_t cursor;
        std::string completed;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"alp", 3, "alpha", {}},
        {"alpha.b", 7, "alpha.b", {"alpha.beta", "alpha.bravo"}},
        {"x = alpha.be + 1", 12, "x = alpha.beta + 1", {}},
        {"", 0, "", {}},
        {"nothingLikeThis", 15, "nothingLikeThis", {}},
        {"Host.render('" + path + "/fi",
         13 + path.size() + 3,
         "Host.render('" + path + "/fi",
         {path + "/fifth/", path + "/first.js"}},
        {"Host.render('" + path + "/fir",
         13 + path.size() + 4,
         "Host.render('" + path + "/first.js",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ph::Completion completion = ph::CompleteLine(console.engine, c.line, c.cursor);
        EXPECT_EQ(completion.line, c.completed);
        EXPECT_EQ(completion.candidates, c.candidates);
        EXPECT_LE(completion.cursor, completion.line.size());
    }
    EXPECT_EQ(ph::CompleteLine(console.engine, "x = alpha.be + 1", 12).cursor, 14u);
    std::filesystem::remove_all(folder);
}

TEST(WindowConsole, ShowsErrorsWithTheirFramesAndForgetsAnEntryOnBreak) {
    ConsoleSession console;
    EXPECT_EQ(console.Type("function inner() { throw new Error('deep'); }"), "");
    EXPECT_EQ(console.Type("function outer() { inner(); }"), "");
    // Whole: place, class and message, the entry's line with a caret, the frames.
    EXPECT_EQ(console.Type("outer()"), "error: <console>:1:26: Error: deep\n"
                                       "function inner() { throw new Error('deep'); }\n"
                                       "                         ^\n"
                                       "    at inner (<console>:1:26)\n"
                                       "    at outer (<console>:2:20)\n"
                                       "    at <console>:3:1");
    EXPECT_EQ(console.Type("nothing"), "error: <console>:4:1: ReferenceError: nothing is not "
                                       "defined\nnothing\n^");
    EXPECT_EQ(console.Type("[1,"), "");
    EXPECT_TRUE(console.input.Continuing());
    EXPECT_EQ(console.Type(" .break "), "");
    EXPECT_FALSE(console.input.Continuing());
    EXPECT_EQ(console.Type("[2]"), "[ 2 ]");
}

} // namespace

namespace {

TEST(WindowCamera, AZoomStaysThroughAResize) {
    dorv::view::HostView3D view({800, 600});
    Camera camera;
    ASSERT_TRUE(ph::ReadCamera(view.GetPictureKey(), camera));
    const Camera zoomed = ph::Zoom(camera, 4);
    ph::WriteCamera(view.GetPictureKey(), zoomed);
    ASSERT_TRUE(dorv::test::Succeeded(view.Resize(500, 250)));
    Camera resized;
    ASSERT_TRUE(ph::ReadCamera(view.GetPictureKey(), resized));
    EXPECT_NEAR(resized.fieldHeight, zoomed.fieldHeight, 1e-4);
    EXPECT_NEAR(resized.fieldWidth, zoomed.fieldHeight * 2, 1e-4);
}

} // namespace
