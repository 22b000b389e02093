#pragma once

#include "host/hoops/HC.h"

#include <initializer_list>

namespace Dorv::Demo {

// Shows or hides an overlay's segment, unless it is gone, and locks that visibility so that
// what the segment holds cannot override it.
void ShowOverlaySegment(HC_KEY segment, bool on);

// With an overlay's segment open: its window (in the parent window's -1..1, y up) and what
// every overlay window has: a clear pattern and no frame, the hardware z-buffer, white light,
// the visibility settings given (one call each), visibility locked, no polygon handedness and
// no culling, nothing selectable, an orthographic camera and stroked fonts.
void SetOverlayWindow(float left, float right, float bottom, float top,
                      std::initializer_list<const char*> visibility);

// With the view's picture segment open: empties an overlay's segment under "ViewObjects",
// unsets its window and deletes it.
void DeleteOverlaySegment(HC_KEY segment);

} // namespace Dorv::Demo
