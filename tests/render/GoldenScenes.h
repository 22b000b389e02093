#pragma once

// Small scenes built through HC_ calls for the golden-image tests. Each builds a top-level
// picture segment and returns its key; a colour can be changed to show the comparison bites.

#include "host/hoops/HC.h"

namespace dorv::test {

struct SceneColor {
    double r, g, b;
};

// Nested windows: a framed blue subwindow holding a clear one, and a clear window on top.
HC_KEY NestedWindows(SceneColor square = {0.2, 0.7, 0.3});
// Opaque shapes behind a 90 % transmitting white pane and a half-transmitting blue one.
HC_KEY TransparentPanes();
// Images: natural size, a fraction of the window, and one with alpha.
HC_KEY Images();
// Multi-line text: top-left typewriter, centred sans, right-bottom; 16-bit characters.
HC_KEY MultiLineText();
// A lit perspective scene whose floor carries a repeating world-parameterised texture.
HC_KEY TexturedFace();
// Sibling order with bring-to-front, includes in two windows, a visibility lock.
HC_KEY OrderIncludeVisibility();

} // namespace dorv::test
