#pragma once

#include "host/core/ViewObjects.h"
#include "host/hoops/HC.h"

#include <memory>
#include <string>

namespace Dorv::HOOPS {
class View3DHoops;
}

namespace Dorv::Demo {

class Output3DCb;

// The last lines of the output window as one text item in a window of its own over the
// view, on a faint white background. Segments under the view's picture segment:
//   "ViewObjects"/<name>                 visibility set by SetVisible
//     "extra layer"                      window, camera, light, fonts, the text item
//       "bg"                             the background rectangle
class OutputViewObjectHoops : public DorvCore::AViewObject {
public:
    static constexpr int kFontSize = 10;

    // Where ComputeWindow puts the overlay, in the parent window's -1..1 with y up.
    struct WindowPlacement {
        float left = -1;
        float right = 0;
        float bottom = 0.25f;
        float top = 1;
        bool apply = false;
    };

    OutputViewObjectHoops(Dorv::HOOPS::View3DHoops* view, const std::string& name);
    ~OutputViewObjectHoops() override;

    void SetVisible(bool const& on) override;
    bool DoRender() override;
    void DoClear() override;
    void DoDisplay() override;

    // Pixels; a negative value means not given. A positive height sets the line limit to
    // (height / font size) / 2.
    void SetSize(int width, int height);
    // Percent of the view from its left and top edges, kept within -1..100; clears the
    // segments so that the next build uses the new window.
    void SetPosition(int x, int y);
    Output3DCb* GetListener() { return m_listener.get(); }

    // The window for the view's current size; apply is false when nothing changed since the
    // last computation and force is not set.
    WindowPlacement ComputeWindow(bool force);
    void LimitLines(int viewHeight);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int PositionX() const { return m_x; }
    int PositionY() const { return m_y; }
    HC_KEY SegmentKey() const { return m_segmentKey; }
    HC_KEY TextKey() const { return m_textKey; }

private:
    void DrawBackground();

    Dorv::HOOPS::View3DHoops* m_view;
    HC_KEY m_segmentKey = 0;
    HC_KEY m_lightKey = 0;
    HC_KEY m_textKey = 0;
    int m_fontSize = kFontSize;
    int m_width = -1;
    int m_height = -1;
    int m_x = -1;
    int m_y = -1;
    int m_lastViewWidth = -1;
    int m_lastViewHeight = -1;
    std::wstring m_lastText;
    bool m_background = true;
    std::unique_ptr<Output3DCb> m_listener;
};

} // namespace Dorv::Demo
