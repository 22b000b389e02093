/*
 * Rasterises glyphs with FreeType on first request and copies their coverage into a hash map, from
 * which later requests are answered. Failures are stored too, so a bad glyph is tried once until
 * the cache is cleared. Get never evicts; memory is given back only by Trim or Clear.
 */
#include "platform/render/GlyphCache.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace dorv::render {

std::size_t GlyphCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<const void*>()(key.face);
    h = h * 31 + std::hash<int>()(key.sizePx);
    return h * 31 + std::hash<FT_UInt>()(key.index);
}

const CachedGlyph* GlyphCache::Get(FT_Face face, int sizePx, FT_UInt index) {
    // Entries of an unordered_map stay in place when it rehashes, so pointers handed out earlier
    // survive this insertion.
    auto [it, inserted] = m_glyphs.try_emplace(Key{face, sizePx, index});
    Entry& entry = it->second;
    if (!inserted)
        return entry.loaded ? &entry.glyph : nullptr;
    ++m_rasterised;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER))
        return nullptr; // remembered as unloadable
    const FT_GlyphSlot slot = face->glyph;
    CachedGlyph& g = entry.glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = slot->advance.x;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Other pixel modes and blank glyphs such as a space keep empty coverage, but still their
    // advance.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0) {
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        const int pitch = bitmap.pitch;
        g.coverage.resize(std::size_t(g.width) * g.rows);
        for (int row = 0; row < g.rows; ++row) {
            // A negative pitch means the rows are stored bottom first.
            const unsigned char* src =
                pitch >= 0 ? bitmap.buffer + std::size_t(row) * pitch
                           : bitmap.buffer + std::size_t(g.rows - 1 - row) * std::abs(pitch);
            // Rows may be padded to the pitch; only width bytes are kept, so coverage has no gaps.
            std::copy(src, src + g.width, g.coverage.begin() + std::size_t(row) * g.width);
        }
        m_bytes += g.coverage.size();
    }
    entry.loaded = true;
    return &g;
}

void GlyphCache::Trim() {
    // All or nothing: a cache exactly at its budget is kept whole.
    if (m_bytes > m_budget)
        Clear();
}

void GlyphCache::Clear() {
    m_glyphs.clear();
    m_bytes = 0;
}

} // namespace dorv::render
