#pragma once

struct ImFont;

namespace dorv::pluginhost {

struct UiFonts {
    ImFont* sans = nullptr; // the panels' text, the atlas's default
    ImFont* mono = nullptr; // code in the console
};

// Loads the panels' fonts into ImGui's atlas at size pixels: DejaVu Sans with Noto Sans CJK
// merged in for kana and the common ideographs, and DejaVu Sans Mono. A font file that is
// missing leaves ImGui's built-in font in its place.
UiFonts LoadUiFonts(float size);

} // namespace dorv::pluginhost
