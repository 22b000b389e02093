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
    const bool sameAxis = listed && (r.x * u.x + r.y * u.y + r.z * u.z) != 0;
    if (!listed || sameAxis) {
        reading = {1, 0, 0};
        upward = {0, 1, 0};
        return;
    }
    reading = r;
    upward = u;
}

void BlockSizePx(const std::wstring& text, float& width, float& height) {
    std::size_t longest = 0;
    std::size_t lines = 1;
    std::size_t current = 0;
    for (wchar_t c : text) {
        if (c == L'\n') {
            ++lines;
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    width = static_cast<float>(longest) * kAdvancePerChar * kTextSizePx;
    height = static_cast<float>(lines) * kLineHeight * kTextSizePx;
}

Rect BlockAt(const Vec3& anchor, float widthPx, float heightPx, bool rightwards, bool upwards,
             int windowWidth, int windowHeight) {
    const float w = widthPx * 2 / static_cast<float>(std::max(windowWidth, 1));
    const float h = heightPx * 2 / static_cast<float>(std::max(windowHeight, 1));
    Rect block;
    block.left = rightwards ? anchor.x : anchor.x - w;
    block.right = rightwards ? anchor.x + w : anchor.x;
    block.bottom = upwards ? anchor.y : anchor.y - h;
    block.top = upwards ? anchor.y + h : anchor.y;
    return block;
}

Rect Grow(const Rect& rect, float px, int windowWidth, int windowHeight) {
    const float dx = px * 2 / static_cast<float>(std::max(windowWidth, 1));
    const float dy = px * 2 / static_cast<float>(std::max(windowHeight, 1));
    return {rect.left - dx, rect.bottom - dy, rect.right + dx, rect.top + dy};
}

std::string AlignmentFor(bool rightwards, bool upwards) {
    return std::string(1, rightwards ? '<' : '>') + (upwards ? 'v' : '^');
}

} // namespace dorv::textnote
