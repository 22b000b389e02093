/*
 * Sets the HOOPS attributes that overlay windows share and removes their segments again.
 * SetOverlayWindow works on the segment its caller has open, while the other two open the one they
 * are given and close whatever they opened.
 */
#include "overlays/OverlaySegment.h"

#include "overlays/LiveKey.h"

namespace Dorv::Demo {

void ShowOverlaySegment(HC_KEY segment, bool on) {
    if (!IsLiveKey(segment))
        return;
    HC_Open_Segment_By_Key(segment);
    if (on)
        HC_Set_Visibility("faces, polygons, text, lights, no edges, no lines, no markers");
    else
        HC_Set_Visibility("no geometry");
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Close_Segment();
}

void SetOverlayWindow(float left, float right, float bottom, float top,
                      std::initializer_list<const char*> visibility) {
    HC_Set_Window(left, right, bottom, top);
    HC_Set_Window_Pattern("clear");
    HC_Set_Window_Frame("off");
    HC_Set_Rendering_Options("hsra = hardware z-buffer, technology = standard, no lod");
    HC_Set_Color("light = white");
    for (const char* setting : visibility)
        HC_Set_Visibility(setting);
    // The lock follows the visibility settings it is to hold.
    HC_Set_Rendering_Options("attribute lock=(visibility)");
    HC_Set_Heuristics("no polygon handedness, hidden surfaces");
    HC_Set_Heuristics("culling = off");
    HC_Set_Selectability("everything=off");
    HC_Set_Camera_Projection("orthographic");
    HC_Set_Text_Font("name=stroked");
}

// The segment must be live: if opening it failed, the flush would empty "ViewObjects" and the
// other overlays with it.
void DeleteOverlaySegment(HC_KEY segment) {
    HC_Open_Segment("ViewObjects");
    HC_Open_Segment_By_Key(segment);
    HC_UnSet_Window();
    HC_Flush_Contents(".", "everything");
    HC_Close_Segment();
    HC_Delete_By_Key(segment);
    HC_Close_Segment(); // ViewObjects
}

} // namespace Dorv::Demo
