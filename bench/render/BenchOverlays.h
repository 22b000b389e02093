#pragma once

// The overlays the render benchmarks draw over the built-in model.

#include "host/hoops/HC.h"

namespace dorv::bench {

// A text overlay in the top-left quarter and a 256 x 256 picture in the bottom right, both in
// windows of their own with a clear pattern, as the overlays build them.
void AddOverlays(HC_KEY picture);

} // namespace dorv::bench
