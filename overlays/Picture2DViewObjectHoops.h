#pragma once

#include "host/core/ViewObjects.h"
#include "host/hoops/HC.h"

#include <string>

namespace Dorv::HOOPS {
class View3DHoops;
}

namespace Dorv::Demo {

// A picture from a BMP file in a window of its own over the view: the whole view, or a
// rectangle when size and position are all given. Segments under the view's picture segment:
//   "ViewObjects"/<name>   window, attributes and the image
//   "dorvlights"           the host's lights, included by "1" in on-back mode
//   "1"                    on-back mode: a full-size clear window in front of its siblings
class Picture2DViewObjectHoops : public DorvCore::AViewObject {
public:
    Picture2DViewObjectHoops(Dorv::HOOPS::View3DHoops* view, const std::string& name);
    ~Picture2DViewObjectHoops() override;

    void SetVisible(bool const& on) override;
    bool DoRender() override;
    void DoClear() override;
    void DoDisplay() override;

    // Pixels; a negative value means not given. Moves the window at the next refresh.
    void SetSize(int width, int height);
    // Percent of the view from its left and top edges, kept within -1..100.
    void SetPosition(int x, int y);
    // Another file clears the picture; the same one changes nothing.
    void SetBitmapFile(const std::wstring& file);
    void SetOnBack(bool on);
    void SetFitWindow(bool fit);

    // Works out the window for the view's current size; false when neither the size nor a
    // setting changed since the last time.
    bool ComputeWindow();
    // Gives the image its displayed size: 1 × 1, or with fit mode the ratio of the image's
    // longer side to the view's side in that direction, never above 1.
    void UpdateImageSize();

    float Left() const { return m_left; }
    float Right() const { return m_right; }
    float Bottom() const { return m_bottom; }
    float Top() const { return m_top; }
    HC_KEY SegmentKey() const { return m_segmentKey; }
    HC_KEY ImageKey() const { return m_imageKey; }
    HC_KEY IncludeKey() const { return m_includeKey; }
    const std::wstring& BitmapFile() const { return m_bitmapFile; }
    bool OnBack() const { return m_onBack; }
    bool FitWindow() const { return m_fit; }

private:
    void ShowOnBack();

    Dorv::HOOPS::View3DHoops* m_view;
    HC_KEY m_segmentKey = 0;
    HC_KEY m_imageKey = 0;
    HC_KEY m_includeKey = 0;
    float m_left = -1;
    float m_right = 1;
    float m_bottom = -1;
    float m_top = 1;
    int m_width = -1;
    int m_height = -1;
    int m_x = -1;
    int m_y = -1;
    int m_lastViewWidth = -1;
    int m_lastViewHeight = -1;
    bool m_changed = true;
    std::wstring m_bitmapFile;
    bool m_onBack = false;
    bool m_fit = false;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};

} // namespace Dorv::Demo
