#pragma once

#include <algorithm>

namespace Dorv::Demo {

// A position in percent of the view, kept between -1 (not given) and 100.
inline int LimitPercent(int value) {
    return std::clamp(value, -1, 100);
}

// A size in pixels as a fraction of the view, between 1 % and the whole.
inline float ViewFraction(int pixels, int view) {
    return std::clamp(static_cast<float>(pixels) / static_cast<float>(view), 0.01f, 1.0f);
}

} // namespace Dorv::Demo
