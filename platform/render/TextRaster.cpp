#include "platform/render/TextRaster.h"

#include "platform/render/GlyphCache.h"
#include "platform/typeset/Typesetter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace dorv::render {

namespace {

struct TextKey {
    std::string font;
    int sizePx = 0;
    char horizontal = '<';
    std::u16string text;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& key) const {
        std::size_t h = std::hash<std::u16string>()(key.text);
        h = h * 31 + std::hash<std::string>()(key.font);
        return (h * 31 + std::size_t(key.sizePx)) * 31 + std::size_t(key.horizontal);
    }
};

std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

// A picture of the text's colour, every pixel transparent.
RgbaImage Filled(int width, int height, const float rgb[3]) {
    RgbaImage image(width, height);
    const std::uint8_t colour[3] = {Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2])};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(colour, colour + 3, image.At(x, y));
    return image;
}

// The most coverage of a glyph's bitmap, with its top-left at x, y, and what a block of
// width x height bytes holds there; what falls outside the block is cut.
void Cover(std::uint8_t* block, int width, int height, const CachedGlyph& glyph, int x, int y,
           std::size_t stride) {
    for (int row = 0; row < glyph.rows; ++row) {
        const int py = y + row;
        if (py < 0 || py >= height)
            continue;
        for (int col = 0; col < glyph.width; ++col) {
            const int px = x + col;
            if (px < 0 || px >= width)
                continue;
            std::uint8_t& alpha = block[std::size_t(py) * stride + std::size_t(px)];
            alpha = std::max(alpha, glyph.coverage[std::size_t(row) * glyph.width + col]);
        }
    }
}

} // namespace

// A text as laid out: its block and its glyphs that have something to draw, with where their
// bitmaps' top-left corners fall in the block.
struct TextRaster::Laid {
    struct Piece {
        FT_Face face = nullptr;
        FT_UInt index = 0;
        int x = 0;
        int y = 0;
    };
    int sizePx = 0;
    int width = 0;
    int height = 0;
    std::vector<Piece> pieces;
    bool used = false;
};

struct TextRaster::Fonts {
    typeset::Typesetter typesetter; // owns the faces
    GlyphCache glyphs;              // of the typesetter's faces: goes first
    std::unordered_map<TextKey, Laid, TextKeyHash> texts;
};

TextRaster::TextRaster() : m_fonts(std::make_unique<Fonts>()) {}
TextRaster::~TextRaster() = default;

std::size_t TextRaster::GlyphsRasterised() const {
    return m_fonts->glyphs.Rasterised();
}

Result<RgbaImage> TextRaster::Rasterize(const std::string& fontName, int sizePx,
                                        const std::u16string& text, char horizontal,
                                        const float rgb[3]) {
    const Size size = TRY(Measure(fontName, sizePx, text, horizontal));
    if (size.width <= 0 || size.height <= 0)
        return RgbaImage();
    RgbaImage out = Filled(size.width, size.height, rgb);
    TRY(Composite(fontName, sizePx, text, horizontal, rgb, out, 0, 0));
    return out;
}

Result<const TextRaster::Laid*> TextRaster::Lay(const std::string& fontName, int sizePx,
                                                const std::u16string& text, char horizontal,
                                                bool again) {
    auto [it, added] =
        m_fonts->texts.try_emplace(TextKey{fontName, sizePx, horizontal, text}, Laid{});
    Laid& laid = it->second;
    laid.used = true;
    if (!added && !again)
        return &laid;
    Result<typeset::Block> laidOut = m_fonts->typesetter.LayOut(fontName, sizePx, text, horizontal);
    if (!laidOut) {
        m_fonts->texts.erase(it);
        return laidOut.ReleaseError();
    }
    const typeset::Block& block = laidOut.Value();
    laid.sizePx = block.sizePx;
    laid.width = std::max(block.width, 0);
    laid.height = std::max(block.height, 0);
    laid.pieces.clear();
    if (laid.width == 0 || laid.height == 0)
        return &laid;
    // The faces are at the block's size now: glyphs not cached yet are rasterised right.
    m_fonts->glyphs.Trim();
    for (const typeset::PlacedGlyph& placed : block.glyphs) {
        const CachedGlyph* glyph = m_fonts->glyphs.Get(placed.face, block.sizePx, placed.index);
        if (glyph && !glyph->coverage.empty())
            laid.pieces.push_back({placed.face, placed.index,
                                   typeset::PixelOf(placed.x) + glyph->left,
                                   typeset::PixelOf(placed.y) - glyph->top});
    }
    laid.pieces.shrink_to_fit();
    return &laid;
}

Result<TextRaster::Size> TextRaster::Measure(const std::string& fontName, int sizePx,
                                             const std::u16string& text, char horizontal) {
    const Laid* laid = TRY(Lay(fontName, sizePx, text, horizontal, false));
    return Size{laid->width, laid->height};
}

Result<void> TextRaster::Composite(const std::string& fontName, int sizePx,
                                   const std::u16string& text, char horizontal, const float rgb[3],
                                   RgbaImage& layer, int x, int y) {
    const Laid* laid = TRY(Lay(fontName, sizePx, text, horizontal, false));
    GlyphCache& glyphs = m_fonts->glyphs;
    // A glyph the cache has let go of is rasterised again from the faces as a layout of this
    // text leaves them.
    const bool lost = std::any_of(laid->pieces.begin(), laid->pieces.end(), [&](const auto& p) {
        return !glyphs.Has(p.face, laid->sizePx, p.index);
    });
    if (lost)
        laid = TRY(Lay(fontName, sizePx, text, horizontal, true));
    const int width = laid->width, height = laid->height;
    if (width <= 0 || height <= 0)
        return {};
    // The block's coverage as a picture of it holds it: the most of the glyphs over a pixel.
    m_coverage.assign(std::size_t(width) * std::size_t(height), 0);
    for (const Laid::Piece& piece : laid->pieces)
        if (const CachedGlyph* glyph = glyphs.Get(piece.face, laid->sizePx, piece.index))
            Cover(m_coverage.data(), width, height, *glyph, piece.x, piece.y, std::size_t(width));
    // Then over the layer.
    const int colour[3] = {Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2])};
    const int top = std::max(0, -y), bottom = std::min(height, layer.height - y);
    const int left = std::max(0, -x), right = std::min(width, layer.width - x);
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col) {
            const int a = m_coverage[std::size_t(row) * std::size_t(width) + std::size_t(col)];
            if (a == 0)
                continue;
            std::uint8_t* d = layer.At(x + col, y + row);
            const int below = d[3] * (255 - a); // what shows through, times 255
            if (below == 0) {
                d[0] = std::uint8_t(colour[0]), d[1] = std::uint8_t(colour[1]);
                d[2] = std::uint8_t(colour[2]), d[3] = std::uint8_t(a);
                continue;
            }
            const int alpha = a * 255 + below; // times 255
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t((colour[k] * a * 255 + d[k] * below + alpha / 2) / alpha);
            d[3] = std::uint8_t((alpha + 127) / 255);
        }
    return {};
}

void TextRaster::EndFrame() {
    auto& texts = m_fonts->texts;
    for (auto it = texts.begin(); it != texts.end();) {
        if (!it->second.used) {
            it = texts.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

std::size_t TextRaster::TextsKept() const {
    return m_fonts->texts.size();
}

} // namespace dorv::render
