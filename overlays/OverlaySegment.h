#pragma once

#include "host/hoops/HC.h"

namespace Dorv::Demo {

// Shows or hides an overlay's segment, unless it is gone, and locks that visibility so that
// what the segment holds cannot override it.
void ShowOverlaySegment(HC_KEY segment, bool on);

// With the view's picture segment open: empties an overlay's segment under "ViewObjects",
// unsets its window and deletes it.
void DeleteOverlaySegment(HC_KEY segment);

} // namespace Dorv::Demo
