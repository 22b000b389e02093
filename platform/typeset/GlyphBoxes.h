#pragma once

// Where each glyph's ink lies, from its hinted outline as the rasteriser draws it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <map>
#include <tuple>

namespace dorv::typeset {

// A glyph's outline box, in pixels from its origin on the baseline, y up; empty for a glyph
// without ink (a space).
struct GlyphBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
};

class GlyphBoxes {
public:
    // The box of glyph index of face at sizePx (the face's size must be set to sizePx).
    GlyphBox Get(FT_Face face, int sizePx, FT_UInt index);
    void Clear() { m_boxes.clear(); }

private:
    std::map<std::tuple<FT_Face, int, FT_UInt>, GlyphBox> m_boxes;
};

} // namespace dorv::typeset
