#include "platform/render/TextRaster.h"

#include "platform/render/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace dorv::render {

struct TextRaster::Fonts {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    GlyphCache glyphs; // of the faces above

    ~Fonts() {
        glyphs.Clear();
        for (auto& [path, face] : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// Code points of UTF-16 units; a lone surrogate becomes U+FFFD.
std::vector<std::vector<char32_t>> Lines(const std::u16string& text) {
    std::vector<std::vector<char32_t>> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\t')
            lines.back().insert(lines.back().end(), 4, U' ');
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

} // namespace

TextRaster::TextRaster() : m_fonts(std::make_unique<Fonts>()) {}
TextRaster::~TextRaster() = default;

std::size_t TextRaster::GlyphsRasterised() const {
    return m_fonts->glyphs.Rasterised();
}

bool TextRaster::Rasterize(const std::string& fontFile, int sizePx, const std::u16string& text,
                           char horizontal, const float rgb[3], RgbaImage& out,
                           std::string& error) {
    out = RgbaImage();
    if (!m_fonts->library && FT_Init_FreeType(&m_fonts->library)) {
        m_fonts->library = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    FT_Face& face = m_fonts->faces[fontFile];
    if (!face && FT_New_Face(m_fonts->library, fontFile.c_str(), 0, &face)) {
        face = nullptr;
        m_fonts->faces.erase(fontFile);
        error = "cannot load the font " + fontFile;
        return false;
    }
    sizePx = std::clamp(sizePx, 1, 4096);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizePx))) {
        error = "the font " + fontFile + " has no size " + std::to_string(sizePx);
        return false;
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = std::max(1, static_cast<int>(face->size->metrics.height >> 6));

    struct Glyph {
        int x, y; // top-left of the bitmap, in block pixels
        int width, rows, pitch;
        const unsigned char* coverage;
    };
    m_fonts->glyphs.Trim();
    std::vector<Glyph> glyphs;
    std::vector<int> lineWidths;
    std::vector<std::size_t> lineStarts;
    auto lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        lineStarts.push_back(glyphs.size());
        long pen = 0;
        FT_UInt previous = 0;
        int right = 0;
        for (char32_t c : lines[n]) {
            FT_UInt index = FT_Get_Char_Index(face, c);
            if (previous && index && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                if (!FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern))
                    pen += kern.x;
            }
            previous = index;
            const CachedGlyph* cached = m_fonts->glyphs.Get(face, sizePx, index);
            if (!cached)
                continue;
            if (!cached->coverage.empty()) {
                Glyph g;
                g.x = static_cast<int>(pen >> 6) + cached->left;
                g.y = static_cast<int>(n) * lineHeight + ascender - cached->top;
                g.width = cached->width;
                g.rows = cached->rows;
                g.pitch = cached->width;
                g.coverage = cached->coverage.data();
                glyphs.push_back(g);
                right = std::max(right, g.x + g.width);
            }
            pen += cached->advance;
            right = std::max(right, static_cast<int>(pen >> 6));
        }
        lineWidths.push_back(right);
    }
    int width = 0;
    for (int w : lineWidths)
        width = std::max(width, w);
    // Beyond what a texture holds the block is cut.
    constexpr int kMaxSide = 8192;
    width = std::min(width, kMaxSide);
    const int height = static_cast<int>(
        std::min<long long>(kMaxSide, static_cast<long long>(lineHeight) * lines.size()));
    if (width <= 0)
        return true;

    out = RgbaImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.At(x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255));
        }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        int shift = 0;
        if (horizontal == '>')
            shift = width - lineWidths[n];
        else if (horizontal == '*')
            shift = (width - lineWidths[n]) / 2;
        std::size_t end = n + 1 < lines.size() ? lineStarts[n + 1] : glyphs.size();
        for (std::size_t i = lineStarts[n]; i < end; ++i) {
            const Glyph& g = glyphs[i];
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col) {
                    int x = g.x + shift + col;
                    int y = g.y + row;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    std::uint8_t& alpha = out.At(x, y)[3];
                    alpha = std::max(alpha, g.coverage[std::size_t(row) * g.pitch + col]);
                }
        }
    }
    return true;
}

} // namespace dorv::render
