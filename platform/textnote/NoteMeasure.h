#pragma once

// A note's text measured as the renderer will draw it, through the same typesetter.

#include "platform/typeset/BlockGeometry.h"

#include <string>

namespace dorv::textnote {

struct MeasuredText {
    int width = 0, height = 0; // the block the renderer rasterises, pixels
    typeset::Box ink;          // within it, from its top-left corner, y down
};

// The text (host wide string) in the font named at sizePx, lines aligned by horizontal.
// A font that cannot be loaded gives an empty measure. The Windows build, which has no
// renderer here, estimates it from the number of characters.
MeasuredText MeasureText(const std::wstring& text, const std::string& font, int sizePx,
                         char horizontal);

} // namespace dorv::textnote
