// The bitmap reader's result: blue-green-red pixels, rows in the bitmap's storage order.
#pragma once

#include <cstdint>

namespace Dorv::Demo {

struct BitmapBits {
    std::int32_t width = 0;
    // As in the bitmap header: positive for rows stored bottom row first, negative for top
    // row first.
    std::int32_t height = 0;
    // width × |height| × 4 bytes from LocalAlloc, of which the first width × |height| × 3
    // hold the picture; released by the caller with LocalFree.
    unsigned char* pixels = nullptr;
};

} // namespace Dorv::Demo
