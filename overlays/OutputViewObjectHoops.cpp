/*
 * Draws the lines kept by the listener as one text item in a HOOPS window over the view. DoRender
 * builds the segments, window, camera and light but inserts no text; DoDisplay fetches the lines
 * and replaces the text item when they have changed. Both take the window from ComputeWindow,
 * which also adjusts how many lines the listener keeps. DoClear removes the segments and resets
 * the keys. The view must outlive this object, whose destructor still asks it for its picture key.
 */
#include "overlays/OutputViewObjectHoops.h"

#include "host/hoops/View3DHoops.h"
#include "overlays/LiveKey.h"
#include "overlays/OpenSegments.h"
#include "overlays/OptionText.h"
#include "overlays/Output3DCb.h"
#include "overlays/OverlaySegment.h"
#include "overlays/Placement.h"

#include <algorithm>
#include <string>

namespace Dorv::Demo {

OutputViewObjectHoops::OutputViewObjectHoops(Dorv::HOOPS::View3DHoops* view,
                                             const std::string& name)
    : m_view(view) {
    m_name = name;
    m_listener = std::make_unique<Output3DCb>(this);
}

OutputViewObjectHoops::~OutputViewObjectHoops() {
    DoClear();
    m_segmentKey = 0;
    m_lightKey = 0;
    // The listener leaves its session (if still registered) as it goes.
    m_listener.reset();
    m_textKey = 0;
}

void OutputViewObjectHoops::SetSize(int width, int height) {
    m_width = width < 0 ? -1 : width;
    m_height = height < 0 ? -1 : height;
    int w = -1;
    int h = -1;
    if (m_view)
        m_view->GetWindowSize(w, h);
    LimitLines(h);
}

// The window is clamped to the view: lines beyond what the view's height shows are not kept.
void OutputViewObjectHoops::LimitLines(int viewHeight) {
    if (m_height <= 0)
        return;
    const int shown = viewHeight > 0 ? std::min(m_height, viewHeight) : m_height;
    // Half the lines the font size would allow: a height of 200 in a view 600 high gives 200 / 10
    // / 2 = 10, in a view 100 high 5. Both divisions round down, so SetMaxLines may receive 0 and
    // applies its own minimum.
    m_listener->SetMaxLines((shown / m_fontSize) / 2);
}

void OutputViewObjectHoops::SetPosition(int x, int y) {
    m_x = LimitPercent(x);
    m_y = LimitPercent(y);
    DoClear();
}

void OutputViewObjectHoops::SetVisible(bool const& on) {
    m_isShown = on;
    // An overlay not yet built is rendered even when it is to be hidden, so that there is a
    // segment to take the setting.
    if (!m_isBuilt)
        Render();
    ShowOverlaySegment(m_segmentKey, on);
}

bool OutputViewObjectHoops::DoRender() {
    const HC_KEY picture = m_view ? m_view->GetPictureKey() : 0;
    if (picture == 0) {
        m_isBuilt = false;
        return false;
    }
    OpenSegments open;
    if (!OpenViewObjectSegment(open, picture, m_name, m_segmentKey) ||
        open.Open("extra layer") == 0) {
        m_isBuilt = false;
        return false;
    }

    // Forced, because the segment needs its window even when the view's size is unchanged.
    const WindowPlacement window = ComputeWindow(true);
    SetOverlayWindow(window.left, window.right, window.bottom, window.top,
                     {"text", "lights", "no markers", "faces", "polygons", "no edges", "no lines"});
    HC_Set_Camera_Target(0, 0, 0);
    HC_Set_Camera_Position(0, 0, 100);
    HC_Set_Camera_Up_Vector(0, 1, 0);
    m_lightKey = HC_Insert_Distant_Light(0, 0, 100);
    HC_Set_Text_Alignment("<^");
    // Set after SetOverlayWindow, whose stroked font it replaces.
    const std::string font = "name = typewriter, size=" + std::to_string(m_fontSize) + " px";
    HC_Set_Text_Font(font.c_str());

    if (m_background)
        DrawBackground();

    open.Close(); // extra layer, the object's segment, ViewObjects, picture
    m_isBuilt = true;
    return true;
}

OutputViewObjectHoops::WindowPlacement OutputViewObjectHoops::ComputeWindow(bool force) {
    WindowPlacement window;
    int w = -1;
    int h = -1;
    if (m_view)
        m_view->GetWindowSize(w, h);
    if (!force && w == m_lastViewWidth && h == m_lastViewHeight)
        return window;
    LimitLines(h);

    const bool anyGiven = m_width != -1 || m_height != -1 || m_x != -1 || m_y != -1;
    if (w > 0 && h > 0 && anyGiven) {
        // Percent become -1..1 with y turned round: x = 25 gives left -0.5, y = 25 gives top 0.5.
        window.left = m_x == -1 ? -1.0f : static_cast<float>(m_x) / 100.0f * 2.0f - 1.0f;
        window.top = m_y == -1 ? 1.0f : 1.0f - static_cast<float>(m_y) / 100.0f * 2.0f;
        // Without a width the window ends at the view's middle, or at its right edge if it starts
        // at or past the middle: left -0.5 gives right 0, left 0 gives right 1.
        if (m_width == -1)
            window.right = window.left >= 0 ? 1.0f : 0.0f;
        else
            window.right = window.left + 2.0f * ViewFraction(m_width, w);
        // Without a height the bottom is 0.25, unless the top is not above that: y = 50 gives top
        // 0 and so bottom -1.
        if (m_height == -1)
            window.bottom = 0.25f >= window.top ? -1.0f : 0.25f;
        else
            window.bottom = window.top - 2.0f * ViewFraction(m_height, h);
        window.right = std::min(window.right, 1.0f);
        window.left = std::max(window.left, -1.0f);
        window.top = std::min(window.top, 1.0f);
        window.bottom = std::max(window.bottom, -1.0f);
    }
    m_lastViewWidth = w;
    m_lastViewHeight = h;
    window.apply = true;
    return window;
}

// Needs "extra layer" open with its window already set, because the rectangle's corners are
// computed from that window.
void OutputViewObjectHoops::DrawBackground() {
    if (HC_Open_Segment("bg") == 0)
        return;
    HC_Set_Visibility("no shadows");
    // Exactly one rectangle, however often the window changes.
    HC_Flush_Contents(".", "geometry");
    const HC_POINT corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    HC_POINT world[4] = {};
    for (int i = 0; i < 4; ++i)
        HC_Compute_Coordinates(".", "local window", &corners[i], "world", &world[i]);
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    const std::string part = FixedNumber(0.9);
    const std::string transmission =
        "faces = (transmission = (r=" + part + " g=" + part + " b=" + part + "))";
    HC_Set_Color(transmission.c_str());
    HC_Insert_Polygon(4, world);
    HC_Close_Segment();
}

void OutputViewObjectHoops::DoDisplay() {
    if (!IsLiveKey(m_segmentKey))
        return;
    const std::wstring text = m_listener->GetText();
    // Unchanged text is left in place; after a clear the key is 0, so even the same text is
    // inserted again.
    if (text == m_lastText && m_textKey != 0)
        return;

    OpenSegments open;
    open.OpenByKey(m_segmentKey);
    if (open.Open("extra layer") == 0)
        return;
    const WindowPlacement window = ComputeWindow(false);
    if (window.apply) {
        HC_Set_Window(window.left, window.right, window.bottom, window.top);
        if (m_background)
            DrawBackground();
    }
    if (m_textKey < -1 && IsLiveKey(m_textKey))
        HC_Delete_By_Key(m_textKey);
    // 1.5 % in from the window's left and top edges.
    const HC_POINT corner = {-0.97f, 0.97f, 0};
    HC_POINT anchor = {};
    HC_Compute_Coordinates(".", "local window", &corner, "world", &anchor);
    m_textKey = HC_Insert_Text_With_Encoding(anchor.x, anchor.y, 0, "wcs", text.c_str());
    m_lastText = text;
    open.CloseInnermost(); // extra layer
    // The object's own segment is the open one now, so that is what moves in front of its
    // siblings.
    HC_Bring_To_Front(".");
    open.Close();
}

void OutputViewObjectHoops::DoClear() {
    const HC_KEY picture = m_view ? m_view->GetPictureKey() : 0;
    // A segment deleted behind our back is skipped: opening it would fail and leave the
    // flush to "ViewObjects", the other overlays' parent.
    if (m_segmentKey != 0 && picture != 0 && IsLiveKey(m_segmentKey)) {
        HC_Open_Segment_By_Key(picture);
        DeleteOverlaySegment(m_segmentKey);
        m_segmentKey = 0;
        HC_Close_Segment(); // picture
    }
    // Without a picture key a live segment was not deleted above; its key is kept for a later
    // clear.
    if (!IsLiveKey(m_segmentKey))
        m_segmentKey = 0;
    m_lightKey = 0;
    m_textKey = 0;
    m_isBuilt = false;
}

} // namespace Dorv::Demo
