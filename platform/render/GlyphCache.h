#pragma once

// Glyph bitmaps rasterised once per font face, pixel size and glyph index, and drawn from the
// cache after that.
//
//   GlyphCache cache;
//   FT_Set_Pixel_Sizes(face, 0, 16);
//   if (const CachedGlyph* g = cache.Get(face, 16, FT_Get_Char_Index(face, U'A'))) ...
//
// A face must stay open while glyphs of it are cached (Clear first when closing one).
// Pointers from Get stay valid until Trim or Clear.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace dorv::render {

struct CachedGlyph {
    int left = 0;  // bitmap's left edge from the pen, pixels
    int top = 0;   // bitmap's top row above the baseline, pixels
    int width = 0; // coverage is width x rows, a byte a pixel, rows top first
    int rows = 0;
    long advance = 0;                    // pen advance, 26.6 fixed point
    std::vector<unsigned char> coverage; // empty when there is nothing to draw
};

class GlyphCache {
public:
    // At most this many bytes of coverage are kept; Trim drops everything beyond it.
    explicit GlyphCache(std::size_t budgetBytes = std::size_t(32) << 20) : m_budget(budgetBytes) {}

    // The glyph at index of face, rasterised at sizePx on first use (the face's size must be
    // set to sizePx then); null when FreeType cannot load it.
    const CachedGlyph* Get(FT_Face face, int sizePx, FT_UInt index);
    // Whether the glyph is in the cache (rasterised, or known to fail), so that Get needs no
    // size set.
    bool Has(FT_Face face, int sizePx, FT_UInt index) const {
        return m_glyphs.count(Key{face, sizePx, index}) != 0;
    }
    // Drops every glyph when the cache holds more than its budget.
    void Trim();
    void Clear();

    // Glyphs rasterised since the cache was made.
    std::size_t Rasterised() const { return m_rasterised; }
    std::size_t Size() const { return m_glyphs.size(); }

private:
    struct Key {
        FT_Face face;
        int sizePx;
        FT_UInt index;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        bool loaded = false;
        CachedGlyph glyph;
    };

    std::unordered_map<Key, Entry, KeyHash> m_glyphs;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::size_t m_rasterised = 0;
};

} // namespace dorv::render
