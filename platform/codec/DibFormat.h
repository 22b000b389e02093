// A source bitmap as SetDIBits sees it: its header, colour table and masks, checked once.
#pragma once

#include "host/win32/Types.h"

#include <array>
#include <cstdint>
#include <optional>

namespace dorv::codec {

enum class DibEncoding { Indexed, Rgb555, BitFields, Rgb24, Rgb32, Rle8, Rle4 };

// One colour channel of a bit-field pixel: the value is (pixel >> shift) & 0xFF of at most 8
// bits, widened to 8 bits through `widen`.
struct Channel {
    unsigned shift = 0;
    std::uint32_t mask = 0;
    std::array<std::uint8_t, 256> widen{};
};

struct DibFormat {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, always positive
    bool topDown = false;
    unsigned bitCount = 0;
    DibEncoding encoding = DibEncoding::Indexed;
    std::size_t stride = 0;        // bytes per stored row, a multiple of four
    std::uint32_t streamBytes = 0; // RLE only: the size of the encoded stream
    // Indexed and RLE: 2^bitCount entries as 0x00RRGGBB; entries the header does not
    // provide are black.
    std::array<std::uint32_t, 256> palette{};
    std::array<Channel, 3> channels{}; // BitFields: red, green, blue
};

// Null for every header GDI refuses. The header, masks and colour table are read as far as
// the header says, as GDI does.
std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info);
// The same, also null when the header, masks or colour table reach past `available` bytes.
std::optional<DibFormat> ParseDibFormat(const BITMAPINFO& info, std::size_t available);

// The 8-bit value of an n-bit field x, 1 <= n <= 8: x << (8-n) | x << (8-2n), the second
// term shifted right when 2n exceeds 8.
std::uint8_t WidenField(std::uint32_t x, unsigned n);

} // namespace dorv::codec
