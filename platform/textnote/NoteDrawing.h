#pragma once

#include "host/core/TextItem3D.h"

namespace dorv::textnote {

// Draws a note into the open segment, whose camera is the view's: the text at its point in the
// note's font and colour, facing the viewer, its block extending from the point the way the
// note's reading and up directions point on screen; a frame around the block in the frame
// colour when framed; a line from the block's lower-left corner to the note's target in the
// text colour when asked. Colours are drawn opaque.
void DrawNote(const DorvCore::TextItem3D& item, int windowWidth, int windowHeight);

} // namespace dorv::textnote
