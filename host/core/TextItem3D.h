#pragma once

#include "host/core/Export.h"
#include "host/core/RGBAColor.h"

#include <string>

namespace DorvCore {

// Directions of a note's text and of its characters' up side, in world axes.
// The reading direction and the up direction must differ in axis; where they do not,
// or where a value is not listed, the note falls back to PlusX and PlusY.
// The host draws note text facing the viewer, left to right and upright on screen; the two
// directions, as they appear on screen at the note's point, decide on which side of the point
// the text lies: it runs from the point the way the reading direction points and rises the way
// the up direction points (PlusX, PlusY: the point is the text's lower-left corner).
enum TextDirection : int {
    TextPlusX = 1,  // along +x (ordinary left-to-right text when up is PlusY)
    TextPlusY = 2,  // along +y
    TextPlusZ = 3,  // along +z
    TextMinusX = 4, // along -x
    TextMinusY = 5, // along -y
    TextMinusZ = 6, // along -z
};

// A 3D text note: a text at a point, optionally framed and with a pointer line from the
// text's lower-left corner to a second point.
struct DORV_HOST_API TextItem3D {
    TextItem3D(const std::wstring& name, bool shown, const std::wstring& text, float x, float y,
               float z, TextDirection textDirection, TextDirection upDirection, bool framed,
               bool pointerLine, float pointX, float pointY, float pointZ, const std::wstring& font,
               const RGBAColor& textColor, const RGBAColor& frameColor);

    std::wstring name;
    bool shown;
    std::wstring text;
    float x, y, z;
    TextDirection textDirection;
    TextDirection upDirection;
    bool framed;
    bool pointerLine;
    float pointX, pointY, pointZ;
    std::wstring font;
    RGBAColor textColor;
    RGBAColor frameColor;
};

} // namespace DorvCore
