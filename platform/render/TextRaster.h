#pragma once

// Text through FreeType: a block of lines laid out by the typesetter (font fallback, bidi,
// shaping) and rasterised into a coloured picture whose alpha is the glyph coverage, or drawn
// into a layer that many texts share. Glyphs come from a cache (each glyph of a face at a size
// rasterised once); the layouts of the texts frames draw are kept until a frame no longer draws
// them (EndFrame), so that no text is laid out or pictured again for every frame.

#include "platform/render/RgbaImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    // The size of the block Rasterize would make (0 x 0 for an empty one); false with a
    // message when no font can be loaded.
    bool Measure(const std::string& fontName, int sizePx, const std::u16string& text,
                 char horizontal, int& width, int& height, std::string& error);
    // Draws the block Rasterize would make into layer with its top-left corner at (x, y),
    // over what the layer holds (what falls outside it is cut): where the block has coverage,
    // a pixel the layer left empty takes exactly the block's pixel. False with a message when
    // no font can be loaded.
    bool Composite(const std::string& fontName, int sizePx, const std::u16string& text,
                   char horizontal, const float rgb[3], RgbaImage& layer, int x, int y,
                   std::string& error);
    // Lets go of the layouts of texts not measured or drawn since the last call.
    void EndFrame();
    std::size_t TextsKept() const;

    // Glyphs rasterised so far; each glyph of a face at a size is rasterised once, then drawn
    // from a cache.
    std::size_t GlyphsRasterised() const;

private:
    struct Fonts;
    struct Laid;
    // The kept layout of a text, laid out when there is none or when again.
    const Laid* Lay(const std::string& fontName, int sizePx, const std::u16string& text,
                    char horizontal, bool again, std::string& error);

    std::unique_ptr<Fonts> m_fonts;
    std::vector<std::uint8_t> m_coverage; // of one block, while it is drawn into a layer
};

} // namespace dorv::render
