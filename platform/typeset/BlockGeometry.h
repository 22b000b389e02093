#pragma once

// Where a laid-out block of text lies, in pixels; shared by the renderer and the note holder
// (header only, without FreeType).

#include <cmath>

namespace dorv::typeset {

// A box in pixels from a block's top-left corner, y down.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

// The top-left corner, in whole pixels of a window with y up, of a block of width x height drawn
// for an anchor at (x, y): horizontal '<' puts the anchor at the block's left edge, '>' at its
// right edge, '*' at its middle; vertical 'v' at its bottom, '^' at its top, '*' at its middle.
inline void BlockCorner(float x, float y, float width, float height, char horizontal, char vertical,
                        float& left, float& top) {
    left = std::round(horizontal == '<' ? x : horizontal == '>' ? x - width : x - width / 2);
    top = std::round(vertical == '^' ? y : vertical == 'v' ? y + height : y + height / 2);
}

} // namespace dorv::typeset
