#pragma once

namespace dorv::pluginhost {

// Loads the panels' fonts into ImGui's atlas: DejaVu Sans with the fallback fonts of other
// scripts merged in (Noto Sans CJK), and DejaVu Sans Mono for code. Returns the mono font, or
// null when only the built-in font could be had.
struct UiFonts {
    void* sans = nullptr; // ImFont*
    void* mono = nullptr;
};
UiFonts LoadUiFonts(float size);

} // namespace dorv::pluginhost
