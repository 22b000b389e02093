// Conversion of one stored row of an uncompressed bitmap into 32-bit blue-green-red-zero
// pixels.
#pragma once

#include "platform/codec/DibFormat.h"

namespace dorv::codec {

// Converts the first `count` pixels of `source`, a row of `format`; reads no byte past them.
void ConvertRow(const DibFormat& format, const std::uint8_t* source, std::uint32_t* target,
                std::size_t count);

} // namespace dorv::codec
