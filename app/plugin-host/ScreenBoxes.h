#pragma once

// Where the overlays and the notes lie in the view, read from the scene: each view object's
// window and each framed note's frame, in pixels from the view's top-left corner.

#include "platform/script/HostValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::pluginhost {

struct ScreenBox {
    std::string name; // "Output3D/extra layer", "Picture2D_badge", "TextNote/apex"
    float left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<ScreenBox> ScreenBoxes(std::int64_t pictureKey, int width, int height);

// As scripts see them: an array of {name, left, top, right, bottom}.
dorv::script::HostValue ScreenBoxesValue(const std::vector<ScreenBox>& boxes);

} // namespace dorv::pluginhost
