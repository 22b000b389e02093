#pragma once

// Where the parts of one note go, in the "local window" coordinates of the segment it is drawn
// in (-1..1 across the window, y up): the text block beside its point, the frame around the
// text as drawn.

#include "host/core/TextItem3D.h"
#include "platform/textnote/NoteMeasure.h"

#include <string>

namespace dorv::textnote {

// Text size of every note, in pixels, and the padding between its text's ink and its frame
// (pixels left clear on every side, the frame's line in the next one).
inline constexpr float kTextSizePx = 14.0f;
inline constexpr float kFramePaddingPx = 5.0f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A world axis of a direction value, and whether the value is one of the listed ones.
bool AxisOf(int direction, Vec3& axis);

// The reading and up axes of a note: PlusX and PlusY unless both are listed values on
// different axes.
void NoteAxes(DorvCore::TextDirection text, DorvCore::TextDirection up, Vec3& reading,
              Vec3& upward);

// A rectangle in local window coordinates.
struct Rect {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// The text's box (its ink as the renderer draws it; the block where it has no ink) and the
// frame around it, for a text measured at kTextSizePx anchored at `anchor` (local window),
// its block extending towards +x when rightwards, else -x, and towards +y when upwards, else -y,
// in a window of windowWidth x windowHeight pixels.
struct NoteBoxes {
    Rect text;
    Rect frame;
};
NoteBoxes NoteBoxesAt(const Vec3& anchor, const MeasuredText& text, bool rightwards, bool upwards,
                      int windowWidth, int windowHeight);

// Text alignment for a block extending as given: "<v" for the ordinary right and up.
std::string AlignmentFor(bool rightwards, bool upwards);

} // namespace dorv::textnote
