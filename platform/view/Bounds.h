#pragma once

#include <algorithm>

namespace dorv::view {

// Axis-aligned bounds of what the view's model holds, in the view's coordinates (y up).
struct Bounds {
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    bool empty = true;

    void Add(float x, float y, float z) {
        const float p[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            low[i] = empty ? p[i] : std::min(low[i], p[i]);
            high[i] = empty ? p[i] : std::max(high[i], p[i]);
        }
        empty = false;
    }
    void Add(const Bounds& other) {
        if (other.empty)
            return;
        Add(other.low[0], other.low[1], other.low[2]);
        Add(other.high[0], other.high[1], other.high[2]);
    }
};

} // namespace dorv::view
