/*
 * Measures glyph ink boxes with FreeType and keeps them by face, size and glyph index. Measure
 * loads the glyph at whatever size the face has at that moment, so sizePx only labels the result.
 */
#include "platform/typeset/GlyphBoxes.h"

#include FT_OUTLINE_H

namespace dorv::typeset {

namespace {

GlyphBox Measure(FT_Face face, FT_UInt index) {
    GlyphBox box;
    // A glyph that fails to load counts as empty, and Get keeps that answer.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT))
        return box;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (slot->outline.n_points == 0)
            return box;
        FT_BBox cbox;
        FT_Outline_Get_CBox(&slot->outline, &cbox);
        // FreeType gives 26.6 fixed point: 96 is 1.5 pixels.
        const auto pixels = [](FT_Pos fixed) { return static_cast<float>(fixed) / 64.0f; };
        box = {pixels(cbox.xMin), pixels(cbox.yMin), pixels(cbox.xMax), pixels(cbox.yMax),
               cbox.xMax <= cbox.xMin || cbox.yMax <= cbox.yMin};
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.width > 0) {
        const auto left = static_cast<float>(slot->bitmap_left);
        const auto top = static_cast<float>(slot->bitmap_top);
        // Rows run down from the top: top 10 with 12 rows puts the bottom at -2.
        box = {left, top - static_cast<float>(slot->bitmap.rows),
               left + static_cast<float>(slot->bitmap.width), top, false};
    }
    return box;
}

} // namespace

GlyphBox GlyphBoxes::Get(FT_Face face, int sizePx, FT_UInt index) {
    if (m_boxes.size() > 65536)
        m_boxes.clear();
    const auto key = std::make_tuple(face, sizePx, index);
    auto it = m_boxes.find(key);
    if (it == m_boxes.end())
        it = m_boxes.emplace(key, Measure(face, index)).first;
    return it->second;
}

} // namespace dorv::typeset
