/*
 * Draws one note into the segment its caller has open, turning the note's world positions into
 * window positions and back. DrawNote first projects the note's point and a small step along both
 * of its axes, which settles the side the block lies on and so the text alignment. It then has the
 * text measured and boxed in local window coordinates, and takes the box corners back to world
 * space for the frame and the pointer line. The boxes are built from pixel sizes, so a drawing
 * fits the window size it was made for.
 */
#include "platform/textnote/NoteDrawing.h"

#include "host/core/Utils.h"
#include "host/hoops/HC.h"
#include "platform/hoops/HCExtra.h"
#include "platform/textnote/NoteLayout.h"
#include "platform/textnote/OpenSegment.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dorv::textnote {

namespace {

constexpr float kProbe = 0.01f; // world step used to see which way an axis points on screen

// The result starts as NaN, so a conversion that writes nothing is caught by the finite check, as
// is one that yields infinity. On false, out keeps its former value, which DrawNote relies on for
// its fallback.
bool Convert(const char* from, const char* to, const Vec3& in, Vec3& out) {
    const HC_POINT point{in.x, in.y, in.z};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    HC_POINT result{nan, nan, nan};
    HC_Compute_Coordinates(".", from, &point, to, &result);
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z))
        return false;
    out = {result.x, result.y, result.z};
    return true;
}

Vec3 Along(const Vec3& p, const Vec3& axis, float step) {
    return {p.x + axis.x * step, p.y + axis.y * step, p.z + axis.z * step};
}

void SetColor(const char* which, const DorvCore::RGBAColor& color) {
    HC_Set_Color_By_Value(which, "RGB", color.r / 255.0, color.g / 255.0, color.b / 255.0);
}

// The font's name as the text font option carries it (no quotes).
std::string FontName(const std::wstring& font) {
    std::string name;
    // A quotation mark inside the name would end the quoted value early in FontOptions, so it is
    // dropped; MeasureText is given the same stripped name.
    for (char c : DorvCore::Utils::WstringToString(font))
        if (c != '"')
            name += c;
    return name;
}

// A font name as one quoted option value.
std::string FontOptions(const std::wstring& font) {
    // For a font called Arial this gives: size = 14 px, name = "Arial". An empty name leaves the
    // name option out altogether.
    std::string options = "size = " + std::to_string(static_cast<int>(kTextSizePx)) + " px";
    const std::string name = FontName(font);
    if (!name.empty())
        options += ", name = \"" + name + "\"";
    return options;
}

void InsertPolyline(const Vec3* points, int count) {
    std::vector<HC_POINT> line;
    for (int i = 0; i < count; ++i)
        line.push_back(HC_POINT{points[i].x, points[i].y, points[i].z});
    HC_Insert_Polyline(count, line.data());
}

// The frame's outline in the frame colour, in a segment of its own.
void DrawFrame(const Rect& frame, float z, const DorvCore::RGBAColor& color) {
    const Vec3 corners[] = {{frame.left, frame.bottom, z},
                            {frame.right, frame.bottom, z},
                            {frame.right, frame.top, z},
                            {frame.left, frame.top, z}};
    Vec3 world[5];
    // The corners are converted before the segment is opened, so a failed conversion leaves no
    // empty frame segment behind.
    for (int i = 0; i < 4; ++i)
        if (!Convert("local window", "world", corners[i], world[i]))
            return;
    // The fifth point repeats the first to close the outline.
    world[4] = world[0];
    OpenSegment frameSegment("frame");
    SetColor("lines", color);
    InsertPolyline(world, 5);
}

} // namespace

void DrawNote(const DorvCore::TextItem3D& item, int windowWidth, int windowHeight) {
    const Vec3 point{item.x, item.y, item.z};
    const Vec3 target{item.pointX, item.pointY, item.pointZ};

    SetColor("text", item.textColor);
    HC_Set_Text_Font(FontOptions(item.font).c_str());

    // Which way the note's axes point on screen decides the side its block lies on.
    Vec3 reading, upward;
    NoteAxes(item.textDirection, item.upDirection, reading, upward);
    Vec3 anchor, ahead, above;
    const bool projected = Convert("world", "local window", point, anchor);
    bool rightwards = true;
    bool upwards = true;
    // If either probe fails, both directions keep their right and up defaults. An axis pointing
    // straight at the viewer projects onto the anchor itself, and the >= comparisons count that as
    // right or up too.
    if (projected && Convert("world", "local window", Along(point, reading, kProbe), ahead) &&
        Convert("world", "local window", Along(point, upward, kProbe), above)) {
        rightwards = ahead.x >= anchor.x;
        upwards = above.y >= anchor.y;
    }
    HC_Set_Text_Alignment(AlignmentFor(rightwards, upwards).c_str());
    HC_Insert_Text_With_Encoding(point.x, point.y, point.z, "wcs", item.text.c_str());

    // Without a projection there are no boxes, so the pointer line starts at the note's own point
    // and no frame is drawn.
    Vec3 lowerLeft = point;
    Rect frame;
    if (projected) {
        const MeasuredText text = MeasureText(
            item.text, FontName(item.font), static_cast<int>(kTextSizePx), rightwards ? '<' : '>');
        const NoteBoxes boxes =
            NoteBoxesAt(anchor, text, rightwards, upwards, windowWidth, windowHeight);
        frame = boxes.frame;
        const Rect& corner = item.framed ? boxes.frame : boxes.text;
        // A failed conversion is ignored on purpose of the fallback: lowerLeft then still holds
        // the note's point.
        Convert("local window", "world", {corner.left, corner.bottom, anchor.z}, lowerLeft);
    }
    if (item.framed && projected)
        DrawFrame(frame, anchor.z, item.frameColor);

    if (item.pointerLine) {
        // The line colour goes into a segment of its own because the frame's lines may have a
        // different one.
        OpenSegment pointer("pointer line");
        SetColor("lines", item.textColor);
        const Vec3 line[] = {lowerLeft, target};
        InsertPolyline(line, 2);
    }
}

} // namespace dorv::textnote
