/*
 * Computes the rectangles of the window's regions from the settings, and keeps those settings in
 * an ini file. LayOut sizes the bottom row first, then the left column from the height that
 * remains, and gives the view the rest; WindowSizeFor goes the opposite way. For the file,
 * LayoutFile names it, ReadLayout passes its text to ParseLayout, and WriteLayout stores what
 * FormatLayout returns. Values are brought into range only when parsed, so LayOut copes with a
 * small window by itself.
 */
#include "app/plugin-host/window/PanelLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace dorv::pluginhost {

namespace {

constexpr int kLeastPanelSide = 32; // a region with less room than this is left out
// Limits for a share read from the file; Split itself only keeps the parts within the room.
constexpr float kLeastShare = 0.1f, kMostShare = 0.9f;

// Splits length between a first and a second part with a gap between them; the parts' sizes.
void Split(int length, float share, int& first, int& second) {
    // A length of 500 at share 0.5 leaves 494 for the parts, 247 each. The second part is the
    // remainder, so rounding does not lose or add a pixel.
    const int room = std::max(0, length - kLayoutGap);
    first = std::clamp(int(std::lround(float(room) * share)), 0, room);
    second = room - first;
}

// A region's size along one side: what was asked, as long as the view keeps its least side.
int RegionSide(int asked, int available) {
    // Asked for 250 with 300 available, a region gets 300 - 6 - 64 = 230. With 100 available only
    // 30 would be left, less than kLeastPanelSide, so it gets 0 and is not shown.
    const int side = std::min(asked, available - kLayoutGap - kMinViewSide);
    return side >= kLeastPanelSide ? side : 0;
}

std::string_view Trimmed(std::string_view text) {
    // Trimming "\r" lets a file with Windows line ends parse the same way.
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// An unknown word leaves value as it was, so the default stays. The comparison is case-sensitive.
bool ParseBool(std::string_view text, bool& value) {
    if (text == "1" || text == "true" || text == "yes") {
        value = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "no") {
        value = false;
        return true;
    }
    return false;
}

// The whole text must be a number: "250px" leaves the default. For a region's side 9000 becomes
// 4000, but a number too large for T is an error to from_chars and leaves the default too. The
// finite test matters for floats, since "nan" parses and would pass through clamp unchanged.
template <class T> void ParseNumber(std::string_view text, T& value, T low, T high) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc{} && end == text.data() + text.size() && std::isfinite(double(parsed)))
        value = std::clamp(parsed, low, high);
}

// to_chars writes the shortest text that reads back as the same value, whatever the locale. It
// adds no terminating zero, so the string is built from both ends.
template <class T> std::string NumberText(T value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string("0");
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, and then found is null. The strings
    // lie in buffer, so the folder is copied into the result before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

// Rectangles that only share an edge do not overlap, and an empty one overlaps nothing.
bool Rect::Overlaps(const Rect& other) const {
    return !Empty() && !other.Empty() && x < other.x + other.width && other.x < x + width &&
           y < other.y + other.height && other.y < y + height;
}

// With default settings, a 1000 x 700 window and a bar of 20, the bottom row gets 190 and starts
// at 510, the column is 680 - 196 = 484 high and 250 wide, and the view is 744 x 484 at (256, 20).
// Entities get 296 of the column and the objects 182. Regions that do not show keep the empty
// rectangle they start with.
Layout LayOut(const LayoutSettings& settings, int width, int height, int barHeight) {
    Layout layout;
    width = std::max(0, width);
    height = std::max(0, height);
    const int top = std::clamp(barHeight, 0, height);
    const int below = height - top;
    const int bottom =
        settings.console || settings.output ? RegionSide(settings.bottomHeight, below) : 0;
    // The column ends above the bottom row's splitter, so the row must be sized first.
    const int columnHeight = below - (bottom > 0 ? bottom + kLayoutGap : 0);
    const int left = (settings.entities || settings.objects) && columnHeight >= kLeastPanelSide
                         ? RegionSide(settings.leftWidth, width)
                         : 0;

    layout.view.x = left > 0 ? left + kLayoutGap : 0;
    layout.view.y = top;
    layout.view.width = std::max(0, width - layout.view.x);
    layout.view.height = std::max(0, columnHeight);
    if (left > 0) {
        layout.leftSplitter = {left, top, kLayoutGap, columnHeight};
        const Rect column{0, top, left, columnHeight};
        // Two panels share the column with a splitter between them; a single one takes all of it
        // and leaves entitiesSplitter empty.
        if (settings.entities && settings.objects) {
            int upper = 0, lower = 0;
            Split(column.height, settings.entitiesShare, upper, lower);
            layout.entities = {0, top, left, upper};
            layout.entitiesSplitter = {0, top + upper, left, kLayoutGap};
            layout.objects = {0, top + upper + kLayoutGap, left, lower};
        } else {
            (settings.entities ? layout.entities : layout.objects) = column;
        }
    }
    if (bottom > 0) {
        const int y = height - bottom;
        // The splitter lies directly above the row, in the gap that columnHeight left free.
        layout.bottomSplitter = {0, y - kLayoutGap, width, kLayoutGap};
        const Rect row{0, y, width, bottom};
        if (settings.console && settings.output) {
            int first = 0, second = 0;
            Split(width, settings.consoleShare, first, second);
            layout.console = {0, y, first, bottom};
            layout.consoleSplitter = {first, y, kLayoutGap, bottom};
            layout.output = {first + kLayoutGap, y, second, bottom};
        } else {
            (settings.console ? layout.console : layout.output) = row;
        }
    }
    return layout;
}

// A view of 744 x 484 with a bar of 20 and default settings gives 1000 x 700. LayOut returns the
// same view for that size as long as the view has at least kMinViewSide each way and the regions
// are not below kLeastPanelSide.
void WindowSizeFor(const LayoutSettings& settings, int viewWidth, int viewHeight, int barHeight,
                   int& width, int& height) {
    width =
        viewWidth + (settings.entities || settings.objects ? settings.leftWidth + kLayoutGap : 0);
    height = barHeight + viewHeight +
             (settings.console || settings.output ? settings.bottomHeight + kLayoutGap : 0);
}

std::string FormatLayout(const LayoutSettings& settings) {
    std::string text = "# plugin-host --window: the panels and their sizes, kept by the window\n"
                       "[panels]\n";
    // The key names here must match those in ParseLayout, or a setting is silently lost on the
    // next read.
    const auto flag = [&text](const char* key, bool value) {
        text += std::string(key) + " = " + (value ? "1" : "0") + "\n";
    };
    flag("output", settings.output);
    flag("console", settings.console);
    flag("entities", settings.entities);
    flag("view objects", settings.objects);
    text += "left width = " + NumberText(settings.leftWidth) + "\n";
    text += "bottom height = " + NumberText(settings.bottomHeight) + "\n";
    text += "console share = " + NumberText(settings.consoleShare) + "\n";
    text += "entities share = " + NumberText(settings.entitiesShare) + "\n";
    return text;
}

LayoutSettings ParseLayout(std::string_view text) {
    LayoutSettings settings;
    while (!text.empty()) {
        // The last line may lack a newline: find then gives npos, and the two min calls keep both
        // end and the step past it within the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t equals = line.find('=');
        // The "[panels]" heading has no equals sign and is skipped here, so sections have no
        // meaning. Unknown keys are passed over below, and of a repeated key the last valid value
        // counts.
        if (line.empty() || line[0] == '#' || line[0] == ';' || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "output")
            ParseBool(value, settings.output);
        else if (key == "console")
            ParseBool(value, settings.console);
        else if (key == "entities")
            ParseBool(value, settings.entities);
        else if (key == "view objects")
            ParseBool(value, settings.objects);
        else if (key == "left width")
            ParseNumber(value, settings.leftWidth, kMinRegionSide, kMaxRegionSide);
        else if (key == "bottom height")
            ParseNumber(value, settings.bottomHeight, kMinRegionSide, kMaxRegionSide);
        else if (key == "console share")
            ParseNumber(value, settings.consoleShare, kLeastShare, kMostShare);
        else if (key == "entities share")
            ParseNumber(value, settings.entitiesShare, kLeastShare, kMostShare);
    }
    return settings;
}

std::string LayoutFile() {
    std::filesystem::path folder;
    // A relative path in XDG_CONFIG_HOME is ignored, as it would depend on the current folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        folder = config;
    } else {
        const std::string home = HomeFolder();
        if (home.empty())
            return {};
        folder = std::filesystem::path(home) / ".config";
    }
    return (folder / "plugin-host" / "window.ini").string();
}

LayoutSettings ReadLayout(const std::string& file) {
    std::error_code error;
    // The error_code overload does not throw, and a folder or a pipe under this name is not
    // opened.
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream stream(file);
    constexpr std::size_t kMostBytes = std::size_t{64} * 1024; // more is not a layout of ours
    std::string chunk(kMostBytes, '\0');
    stream.read(chunk.data(), std::streamsize(chunk.size()));
    // Shrinks the buffer to what was read. A stream that did not open has read 0 bytes, and
    // parsing an empty text gives the defaults.
    chunk.resize(std::size_t(stream.gcount()));
    return ParseLayout(chunk);
}

Result<void> WriteLayout(const std::string& file, const LayoutSettings& settings) {
    if (file.empty())
        return Error("no home folder");
    const std::filesystem::path path(file);
    std::error_code failure;
    // The result is not looked at here: if the folder is missing after all, opening the stream
    // below fails and is reported.
    std::filesystem::create_directories(path.parent_path(), failure);
    // The new file lies in the same folder so that the rename stays within one file system and
    // replaces the old file in one step. The process id keeps two running instances from writing
    // to the same temporary file.
    const std::filesystem::path temporary =
        path.parent_path() / (path.filename().string() + ".new-" + std::to_string(getpid()));
    {
        // The inner scope closes the stream before the rename. The flush shows a failed open as
        // well as a failed write, so an incomplete file does not replace the old one.
        std::ofstream stream(temporary, std::ios::trunc);
        stream << FormatLayout(settings);
        if (!stream.flush()) {
            std::filesystem::remove(temporary, failure);
            return Error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        // The message is built first, because remove overwrites failure.
        Error error("cannot write " + file + ": " + failure.message());
        std::filesystem::remove(temporary, failure);
        return error;
    }
    return {};
}

} // namespace dorv::pluginhost
