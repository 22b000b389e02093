#pragma once

// Where the window's panels and its 3D view go: the entities and the view objects in a column
// at the left, the console and the output in a row along the bottom, the view in the rest,
// with a gap between regions that drags to resize them. What the user chose (which panels show,
// the regions' sizes) is kept between runs in an ini file of the user's config folder.
//
//   LayoutSettings settings = ReadLayout(LayoutFile());
//   const Layout layout = LayOut(settings, windowWidth, windowHeight, barHeight);
//   draw the view in layout.view, each panel in its rectangle (empty when it does not show)

#include "platform/base/Result.h"

#include <string>
#include <string_view>

namespace dorv::pluginhost {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Overlaps(const Rect& other) const;
};

inline constexpr int kLayoutGap = 6;        // between regions, where they are resized
inline constexpr int kMinViewSide = 64;     // a region stops growing at this much view
inline constexpr int kMinRegionSide = 80;   // the least a region is dragged to
inline constexpr int kMaxRegionSide = 4000; // the most a remembered region may be

struct LayoutSettings {
    bool output = true;
    bool console = true;
    bool entities = true;
    bool objects = true;
    int leftWidth = 250;         // the column of the entities and the view objects
    int bottomHeight = 190;      // the row of the console and the output
    float consoleShare = 0.5f;   // of the bottom row's width
    float entitiesShare = 0.62f; // of the left column's height
    bool AnyPanel() const { return output || console || entities || objects; }
    bool operator==(const LayoutSettings&) const = default;
};

struct Layout {
    Rect view, entities, objects, console, output;
    Rect leftSplitter, bottomSplitter, consoleSplitter, entitiesSplitter; // the gaps, or empty
};

// The regions of a window of width x height whose menu bar is barHeight tall. The view keeps
// at least kMinViewSide where the window has room; at smaller sizes regions shrink to nothing.
Layout LayOut(const LayoutSettings& settings, int width, int height, int barHeight);
// The window's size whose view is viewWidth x viewHeight.
void WindowSizeFor(const LayoutSettings& settings, int viewWidth, int viewHeight, int barHeight,
                   int& width, int& height);

// The settings as the ini file holds them, and back; what is missing or unreadable keeps its
// default, numbers are brought into range.
std::string FormatLayout(const LayoutSettings& settings);
LayoutSettings ParseLayout(std::string_view text);

// $XDG_CONFIG_HOME/plugin-host/window.ini, else ~/.config/plugin-host/window.ini (the home
// from the password database when HOME is unset or empty); empty when there is no home.
std::string LayoutFile();
// Defaults when the file is missing or unreadable.
LayoutSettings ReadLayout(const std::string& file);
// Writes the file whole (its folder made when missing).
Result<void> WriteLayout(const std::string& file, const LayoutSettings& settings);

} // namespace dorv::pluginhost
