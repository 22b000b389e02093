#pragma once

// Text through FreeType: a block of lines laid out by the typesetter (font fallback, bidi,
// shaping) and rasterised into a coloured picture whose alpha is the glyph coverage.

#include "platform/render/RgbaImage.h"

#include <cstddef>
#include <memory>
#include <string>

namespace dorv::render {

class TextRaster {
public:
    TextRaster();
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // Lays out text (UTF-16; "\n" breaks lines) in the font named (found through fontconfig,
    // with the system's fonts for characters it lacks) at a pixel size; lines are aligned
    // within the block by horizontal ('<', '*' or '>'). False with a message when no font can
    // be loaded; an empty block gives an empty picture.
    bool Rasterize(const std::string& fontName, int sizePx, const std::u16string& text,
                   char horizontal, const float rgb[3], RgbaImage& out, std::string& error);
    // Glyphs rasterised so far; each glyph of a face at a size is rasterised once, then drawn
    // from a cache.
    std::size_t GlyphsRasterised() const;

private:
    struct Fonts;
    std::unique_ptr<Fonts> m_fonts;
};

} // namespace dorv::render
