#include "platform/textnote/NoteLayout.h"

#include <algorithm>

namespace dorv::textnote {

bool AxisOf(int direction, Vec3& axis) {
    switch (direction) {
    case DorvCore::TextPlusX:
        axis = {1, 0, 0};
        return true;
    case DorvCore::TextPlusY:
        axis = {0, 1, 0};
        return true;
    case DorvCore::TextPlusZ:
        axis = {0, 0, 1};
        return true;
    case DorvCore::TextMinusX:
        axis = {-1, 0, 0};
        return true;
    case DorvCore::TextMinusY:
        axis = {0, -1, 0};
        return true;
    case DorvCore::TextMinusZ:
        axis = {0, 0, -1};
        return true;
    default:
        return false;
    }
}

void NoteAxes(DorvCore::TextDirection text, DorvCore::TextDirection up, Vec3& reading,
              Vec3& upward) {
    Vec3 r, u;
    const bool listed = AxisOf(text, r) && AxisOf(up, u);
    // The axes are unit vectors along x, y or z, so the dot product is 0 for different axes and 1
    // or -1 for the same one; PlusX with MinusX gives -1 and falls back to the defaults.
    const bool sameAxis = listed && (r.x * u.x + r.y * u.y + r.z * u.z) != 0;
    if (!listed || sameAxis) {
        reading = {1, 0, 0};
        upward = {0, 1, 0};
        return;
    }
    reading = r;
    upward = u;
}

namespace {

// Pixels of a y-up window to local window coordinates and back.
float ToLocal(float px, int side) {
    // In a window 800 pixels wide, 200 becomes 200 * 2 / 800 - 1 = -0.5. A side of 0 or less
    // counts as 1, which avoids dividing by zero.
    return px * 2 / static_cast<float>(std::max(side, 1)) - 1;
}
float ToPixels(float local, int side) {
    return (local + 1) / 2 * static_cast<float>(std::max(side, 1));
}

} // namespace

NoteBoxes NoteBoxesAt(const Vec3& anchor, const MeasuredText& text, bool rightwards, bool upwards,
                      int windowWidth, int windowHeight) {
    float left = 0, top = 0;
    typeset::BlockCorner(ToPixels(anchor.x, windowWidth), ToPixels(anchor.y, windowHeight),
                         static_cast<float>(text.width), static_cast<float>(text.height),
                         rightwards ? '<' : '>', upwards ? 'v' : '^', left, top);
    typeset::Box ink = text.ink;
    if (ink.empty)
        ink = {0, 0, static_cast<float>(text.width), static_cast<float>(text.height), false};
    // The block's pixels run down from its top; the window's up.
    const float l = left + ink.left, r = left + ink.right;
    const float t = top - ink.top, b = top - ink.bottom;
    // The frame's lines run through the middle of whole pixels, so that they draw sharp: the
    // padding is the pixels left clear between the ink and the line.
    const float p = kFramePaddingPx + 0.5f;
    NoteBoxes boxes;
    boxes.text = {ToLocal(l, windowWidth), ToLocal(b, windowHeight), ToLocal(r, windowWidth),
                  ToLocal(t, windowHeight)};
    boxes.frame = {ToLocal(l - p, windowWidth), ToLocal(b - p, windowHeight),
                   ToLocal(r + p, windowWidth), ToLocal(t + p, windowHeight)};
    return boxes;
}

std::string AlignmentFor(bool rightwards, bool upwards) {
    return std::string(1, rightwards ? '<' : '>') + (upwards ? 'v' : '^');
}

} // namespace dorv::textnote
