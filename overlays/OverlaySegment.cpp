/*
 * Shows, hides and removes overlay segments by key. Showing and hiding skip a dead key, while
 * deletion leaves that check to its caller.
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

void DeleteOverlaySegment(HC_KEY segment) {
    // Opened by name below the segment already open, which is why that must be the picture.
    HC_Open_Segment("ViewObjects");
    HC_Open_Segment_By_Key(segment);
    HC_UnSet_Window();
    HC_Flush_Contents(".", "everything");
    HC_Close_Segment();
    HC_Delete_By_Key(segment);
    HC_Close_Segment(); // ViewObjects
}

} // namespace Dorv::Demo
