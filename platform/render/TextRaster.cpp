/*
 * Turns a string into an RGBA picture whose colour is uniform and whose alpha carries the glyph
 * shapes. Rasterize lets the typesetter lay the text out into a block, fills a transparent picture
 * of the block's size, then composites each placed glyph from the cache. Typesetter and cache live
 * together in Fonts.
 */
#include "platform/render/TextRaster.h"

#include "platform/render/GlyphCache.h"
#include "platform/typeset/Typesetter.h"

#include <algorithm>
#include <cmath>

namespace dorv::render {

struct TextRaster::Fonts {
    typeset::Typesetter typesetter; // owns the faces
    GlyphCache glyphs;              // of the typesetter's faces: goes first
};

namespace {

// A picture of the text's colour, every pixel transparent.
RgbaImage Filled(int width, int height, const float rgb[3]) {
    RgbaImage image(width, height);
    std::uint8_t colour[3];
    for (int k = 0; k < 3; ++k)
        colour[k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(colour, colour + 3, image.At(x, y));
    return image;
}

// Adds a glyph's coverage to the picture's alpha with its bitmap's top-left at x, y; what
// falls outside the picture is cut.
void Composite(RgbaImage& image, const CachedGlyph& glyph, int x, int y) {
    for (int row = 0; row < glyph.rows; ++row) {
        const int py = y + row;
        if (py < 0 || py >= image.height)
            continue;
        for (int col = 0; col < glyph.width; ++col) {
            const int px = x + col;
            if (px < 0 || px >= image.width)
                continue;
            std::uint8_t& alpha = image.At(px, py)[3];
            // The larger coverage wins where glyphs overlap: 200 over 100 stays 200, where a sum
            // could wrap past 255.
            alpha = std::max(alpha, glyph.coverage[std::size_t(row) * glyph.width + col]);
        }
    }
}

} // namespace

TextRaster::TextRaster() : m_fonts(std::make_unique<Fonts>()) {}
TextRaster::~TextRaster() = default;

std::size_t TextRaster::GlyphsRasterised() const {
    return m_fonts->glyphs.Rasterised();
}

bool TextRaster::Rasterize(const std::string& fontName, int sizePx, const std::u16string& text,
                           char horizontal, const float rgb[3], RgbaImage& out,
                           std::string& error) {
    // Cleared first, so a failed layout leaves an empty picture. Text that lays out to no area
    // also gives an empty picture, but returns true.
    out = RgbaImage();
    typeset::Block block;
    if (!m_fonts->typesetter.LayOut(fontName, sizePx, text, horizontal, block, error))
        return false;
    if (block.width <= 0 || block.height <= 0)
        return true;
    out = Filled(block.width, block.height, rgb);
    m_fonts->glyphs.Trim();
    for (const typeset::PlacedGlyph& placed : block.glyphs) {
        const CachedGlyph* glyph = m_fonts->glyphs.Get(placed.face, block.sizePx, placed.index);
        // Rows count downwards while top is measured up from the baseline, hence the subtraction:
        // baseline 20 and top 12 put the bitmap's first row at 8. Glyphs without coverage are
        // skipped.
        if (glyph && !glyph->coverage.empty())
            Composite(out, *glyph, typeset::PixelOf(placed.x) + glyph->left,
                      typeset::PixelOf(placed.y) - glyph->top);
    }
    return true;
}

} // namespace dorv::render
