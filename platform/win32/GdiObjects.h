// The GDI objects of the stand-in: memory device contexts and 32-bit DIB sections.
#pragma once

#include "platform/memory/BlockPool.h"
#include "platform/win32/ObjectTable.h"

#include <cstdint>

namespace dorv::win32 {

struct DcObject;

struct BitmapObject : TableObject {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, positive
    bool topDown = false;
    std::size_t stride = 0;
    memory::Block pixels; // null for the stock bitmap
    DcObject* selectedIn = nullptr;
    bool stock = false;

    ~BitmapObject() override { memory::ReleaseBlock(pixels); }
    std::uint32_t* row(std::int32_t memoryRow) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels.data) +
                                                stride * static_cast<std::size_t>(memoryRow));
    }
};

struct DcObject : TableObject {
    BitmapObject* selected = nullptr;
};

// The 1 × 1 bitmap a new memory device context holds.
BitmapObject* StockBitmap();

} // namespace dorv::win32
