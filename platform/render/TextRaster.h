#pragma once

// Text through FreeType: a block of lines laid out by the typesetter (font fallback, bidi,
// shaping) and rasterised into a coloured picture whose alpha is the glyph coverage, or drawn
// into a layer that many texts share. Glyphs come from a cache (each glyph of a face at a size
// rasterised once); the layouts of the texts frames draw are kept until a frame no longer draws
// them (EndFrame), so that no text is laid out or pictured again for every frame.

#include "platform/base/Result.h"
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
    // within the block by horizontal ('<', '*' or '>'). An error when no font can be loaded;
    // an empty block gives an empty picture.
    Result<RgbaImage> Rasterize(const std::string& fontName, int sizePx, const std::u16string& text,
                                char horizontal, const float rgb[3]);

    struct Size {
        int width = 0;
        int height = 0;
    };
    // The size of the block Rasterize would make (0 x 0 for an empty one); an error when no
    // font can be loaded.
    Result<Size> Measure(const std::string& fontName, int sizePx, const std::u16string& text,
                         char horizontal);
    // Draws the block Rasterize would make into layer with its top-left corner at (x, y),
    // over what the layer holds (what falls outside it is cut): where the block has coverage,
    // a pixel the layer left empty takes exactly the block's pixel. An error when no font can
    // be loaded.
    Result<void> Composite(const std::string& fontName, int sizePx, const std::u16string& text,
                           char horizontal, const float rgb[3], RgbaImage& layer, int x, int y);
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
    Result<const Laid*> Lay(const std::string& fontName, int sizePx, const std::u16string& text,
                            char horizontal, bool again);

    std::unique_ptr<Fonts> m_fonts;
    std::vector<std::uint8_t> m_coverage; // of one block, while it is drawn into a layer
};

} // namespace dorv::render
