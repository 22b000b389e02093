/*
 * Fills ImGui's font atlas from the files the font lookup names and returns the two fonts the
 * panels use. It needs a current ImGui context, because the atlas belongs to that context's IO. A
 * missing file is stepped over and a later step fills the gap, so both returned pointers end up
 * set.
 */
#include "app/plugin-host/window/UiFonts.h"

#include "platform/typeset/FontLookup.h"

#include <imgui.h>

#include <filesystem>

namespace dorv::pluginhost {

namespace {

constexpr const char* kCjkFallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Latin with its extensions, Greek, Cyrillic, punctuation, arrows and box drawing.
const ImWchar kWestern[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000, 0x206F,
                            0x20A0, 0x20CF, 0x2190, 0x21FF, 0x2500, 0x257F, 0};

} // namespace

UiFonts LoadUiFonts(float size) {
    ImGuiIO& io = ImGui::GetIO();
    UiFonts fonts;
    const std::string sans = typeset::FontFileFor("sans");
    const std::string mono = typeset::FontFileFor("mono");
    std::error_code error;
    if (std::filesystem::exists(sans, error)) {
        fonts.sans = io.Fonts->AddFontFromFileTTF(sans.c_str(), size, nullptr, kWestern);
        // MergeMode adds glyphs to the font added just before, so this has to follow the sans font
        // directly and is skipped without one.
        if (std::filesystem::exists(kCjkFallback, error)) {
            ImFontConfig merge;
            merge.MergeMode = true;
            merge.FontNo = 0;
            // Kana and the common ideographs: the whole repertoire would need a huge atlas.
            io.Fonts->AddFontFromFileTTF(kCjkFallback, size, &merge,
                                         io.Fonts->GetGlyphRangesJapanese());
        }
    }
    if (!fonts.sans)
        fonts.sans = io.Fonts->AddFontDefault();
    if (std::filesystem::exists(mono, error))
        fonts.mono = io.Fonts->AddFontFromFileTTF(mono.c_str(), size, nullptr, kWestern);
    if (!fonts.mono)
        fonts.mono = fonts.sans;
    return fonts;
}

} // namespace dorv::pluginhost
