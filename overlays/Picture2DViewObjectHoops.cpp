/*
 * Shows a bitmap as a HOOPS image in its own window over the view. Setters store their value and
 * raise m_changed, and those that alter what is built also clear the segments. DoRender computes
 * the window, sets the attributes and inserts the image; DoDisplay moves the window when
 * ComputeWindow reports a change, then lowers m_changed. UpdateImageSize reads the view size that
 * ComputeWindow stored, so it has to run after it. The view must outlive this object, whose
 * destructor still clears the segments.
 */
#include "overlays/Picture2DViewObjectHoops.h"

#include "host/hoops/View3DHoops.h"
#include "images/RgbImage.h"
#include "overlays/LiveKey.h"
#include "overlays/OpenSegments.h"
#include "overlays/OptionText.h"
#include "overlays/OverlaySegment.h"
#include "overlays/Placement.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Dorv::Demo {

Picture2DViewObjectHoops::Picture2DViewObjectHoops(Dorv::HOOPS::View3DHoops* view,
                                                   const std::string& name)
    : m_view(view) {
    m_name = name;
}

Picture2DViewObjectHoops::~Picture2DViewObjectHoops() {
    DoClear();
    m_segmentKey = 0;
    m_imageKey = 0;
    m_includeKey = 0;
}

void Picture2DViewObjectHoops::SetSize(int width, int height) {
    m_width = width < 0 ? -1 : width;
    m_height = height < 0 ? -1 : height;
    m_changed = true;
}

void Picture2DViewObjectHoops::SetPosition(int x, int y) {
    m_x = LimitPercent(x);
    m_y = LimitPercent(y);
    m_changed = true;
}

void Picture2DViewObjectHoops::SetBitmapFile(const std::wstring& file) {
    if (file == m_bitmapFile)
        return;
    m_bitmapFile = file;
    m_changed = true;
    m_isBuilt = false;
    DoClear();
}

void Picture2DViewObjectHoops::SetOnBack(bool on) {
    if (on != m_onBack) {
        // Still in the old mode, so that the clear removes an on-back include.
        DoClear();
        m_changed = true;
    }
    m_onBack = on;
}

void Picture2DViewObjectHoops::SetFitWindow(bool fit) {
    if (fit != m_fit) {
        DoClear();
        m_changed = true;
    }
    m_fit = fit;
}

void Picture2DViewObjectHoops::SetVisible(bool const& on) {
    m_isShown = on;
    m_changed = true;
    // Hiding builds nothing: without a segment the key is 0 and ShowOverlaySegment returns at
    // once.
    if (on)
        Render();
    ShowOverlaySegment(m_segmentKey, on);
}

bool Picture2DViewObjectHoops::DoRender() {
    const HC_KEY picture = m_view ? m_view->GetPictureKey() : 0;
    if (picture == 0) {
        m_isBuilt = false;
        return false;
    }
    OpenSegments open;
    // The name comes from a script: quoted, it is one segment name, never a path.
    if (!OpenViewObjectSegment(open, picture, OneSegmentName(m_name), m_segmentKey)) {
        m_isBuilt = false;
        return false;
    }

    ComputeWindow();
    SetOverlayWindow(m_left, m_right, m_bottom, m_top,
                     {"no text", "no markers", "faces", "polygons", "no edges", "no lines"});

    if (!m_bitmapFile.empty()) {
        unsigned char* raw = nullptr;
        const bool read = ReadBitmapAsRgb(m_bitmapFile, raw, m_imageWidth, m_imageHeight);
        // Takes the buffer whether or not the read succeeded, so that it is freed at the end of
        // this block.
        const std::unique_ptr<unsigned char[]> pixels(raw);
        if (read && pixels) {
            // Quoted, so that nothing in the name is read as another image option.
            const std::string format = "RGB, name=" + QuotedOptionValue(m_name);
            m_imageKey =
                HC_Insert_Image(0, 0, 0, format.c_str(), m_imageWidth, m_imageHeight, pixels.get());
        }
        UpdateImageSize();
    }

    open.Close(); // the object's segment, ViewObjects, picture
    // Left raised so that the next DoDisplay computes and applies the window once more.
    m_changed = true;
    m_isBuilt = true;
    return true;
}

bool Picture2DViewObjectHoops::ComputeWindow() {
    int w = -1;
    int h = -1;
    if (m_view)
        m_view->GetWindowSize(w, h);
    if (!m_changed && w == m_lastViewWidth && h == m_lastViewHeight)
        return false;

    // A single missing value is enough for the picture to take the whole view.
    const bool allGiven = m_width != -1 && m_height != -1 && m_x != -1 && m_y != -1;
    if (w > 0 && h > 0 && allGiven) {
        // Percent become -1..1 with y turned round: x = 25 gives left -0.5, y = 10 gives top 0.8.
        // The size fractions below are doubled because that range is 2 wide.
        m_left = 2.0f * static_cast<float>(m_x) / 100.0f - 1.0f;
        m_top = 1.0f - 2.0f * static_cast<float>(m_y) / 100.0f;
        // Not limited to the view: the picture may reach past its right or bottom edge.
        m_right = m_left + 2.0f * ViewFraction(m_width, w);
        m_bottom = m_top - 2.0f * ViewFraction(m_height, h);
    } else {
        m_left = -1;
        m_right = 1;
        m_bottom = -1;
        m_top = 1;
    }
    m_lastViewWidth = w;
    m_lastViewHeight = h;
    // Raised by a mere change of view size too; DoDisplay lowers it once the refresh is done.
    m_changed = true;
    return true;
}

void Picture2DViewObjectHoops::UpdateImageSize() {
    if (!IsLiveKey(m_imageKey))
        return;
    double s = 1;
    if (m_fit && m_imageWidth > 0 && m_imageHeight > 0) {
        // Before the view reported a size there is nothing to fit to.
        const int side = m_imageWidth > m_imageHeight ? m_lastViewWidth : m_lastViewHeight;
        const int image = m_imageWidth > m_imageHeight ? m_imageWidth : m_imageHeight;
        if (side > 0) {
            // In a view 800 wide, an image of 400 × 200 gives 400 / 800 = 0.5; one of 1600 × 200
            // gives 2, which is inverted to 0.5.
            s = static_cast<double>(image) / static_cast<double>(side);
            if (s > 1)
                s = 1 / s;
        }
    }
    // FixedNumber writes a decimal point in any locale, so 0.5 becomes "size = (0.500000,
    // 0.500000)".
    const std::string number = FixedNumber(s);
    const std::string options = "size = (" + number + ", " + number + ")";
    HC_Edit_Image_Options(m_imageKey, options.c_str());
}

void Picture2DViewObjectHoops::DoDisplay() {
    if (IsLiveKey(m_segmentKey)) {
        HC_Open_Segment_By_Key(m_segmentKey);
        if (ComputeWindow()) {
            HC_Set_Window(m_left, m_right, m_bottom, m_top);
            UpdateImageSize();
        }
        HC_Close_Segment();
    }
    const HC_KEY picture = m_view ? m_view->GetPictureKey() : 0;
    if (m_onBack && picture != 0)
        ShowOnBack();
    // Lowered last, because ComputeWindow raises it whenever it recomputes.
    m_changed = false;
}

void Picture2DViewObjectHoops::ShowOnBack() {
    HC_Open_Segment_By_Key(m_view->GetPictureKey());
    // Opened and closed at once, just to obtain the key that is included below.
    const HC_KEY lights = HC_Open_Segment("dorvlights");
    HC_Close_Segment();
    HC_Open_Segment("1");
    // While the include is live, later refreshes reuse it instead of adding another.
    if (!IsLiveKey(m_includeKey))
        m_includeKey = HC_Include_Segment_By_Key(lights);
    HC_Set_Window(-1, 1, -1, 1);
    HC_Set_Window_Pattern("clear");
    HC_Bring_To_Front(".");
    HC_Close_Segment(); // 1
    HC_Close_Segment(); // picture
}

void Picture2DViewObjectHoops::DoClear() {
    const HC_KEY picture = m_view ? m_view->GetPictureKey() : 0;
    if (m_segmentKey != 0 && picture != 0) {
        // A segment deleted behind our back is skipped: opening it would fail and leave the
        // flush to "ViewObjects", the other overlays' parent.
        const bool live = IsLiveKey(m_segmentKey);
        HC_Open_Segment_By_Key(picture);
        if (live)
            DeleteOverlaySegment(m_segmentKey);
        m_segmentKey = 0;
        // The include lies in "1", outside the object's segment, so deleting that segment does not
        // remove it. It goes here, together with the window ShowOnBack gave to "1".
        if (m_onBack && m_includeKey < 0 && IsLiveKey(m_includeKey)) {
            HC_Open_Segment("1");
            HC_UnSet_Window();
            HC_Delete_By_Key(m_includeKey);
            m_includeKey = 0;
            HC_Close_Segment();
        }
        HC_Close_Segment(); // picture
    }
    // With its key at 0 the segment no longer counts as live, so DoDisplay leaves it alone until
    // the next build.
    m_segmentKey = 0;
    m_imageKey = 0;
    m_includeKey = 0;
    m_isBuilt = false;
}

} // namespace Dorv::Demo
