#pragma once

// Where the parts of one note go, in the "local window" coordinates of the segment it is drawn
// in (-1..1 across the window, y up): the text block beside its point, the frame around it.

#include "host/core/TextItem3D.h"

#include <string>

namespace dorv::textnote {

// Text size of every note, in pixels, and the estimates its block is measured with.
inline constexpr float kTextSizePx = 14.0f;
inline constexpr float kAdvancePerChar = 0.62f; // of the text size
inline constexpr float kLineHeight = 1.2f;      // of the text size
inline constexpr float kFrameMargin = 0.35f;    // of the text size

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A world axis of a direction value, and whether the value is one of the listed ones.
bool AxisOf(int direction, Vec3& axis);

// The reading and up axes of a note: PlusX and PlusY unless both are listed values on
// different axes.
void NoteAxes(DorvCore::TextDirection text, DorvCore::TextDirection up, Vec3& reading,
              Vec3& upward);

// Size of a text block in pixels: its longest line and its lines.
void BlockSizePx(const std::wstring& text, float& width, float& height);

// A rectangle in local window coordinates.
struct Rect {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// The block of a text anchored at `anchor` (local window) that extends towards +x when
// rightwards, else -x, and towards +y when upwards, else -y; pixel sizes are scaled by the
// window's width and height in pixels.
Rect BlockAt(const Vec3& anchor, float widthPx, float heightPx, bool rightwards, bool upwards,
             int windowWidth, int windowHeight);

// The rectangle grown by `px` pixels on every side.
Rect Grow(const Rect& rect, float px, int windowWidth, int windowHeight);

// Text alignment for a block extending as given: "<v" for the ordinary right and up.
std::string AlignmentFor(bool rightwards, bool upwards);

} // namespace dorv::textnote
