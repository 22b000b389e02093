// What the host allows its plug-ins. The plug-in reads no configuration of its own: it asks the
// host.
#pragma once

#include "host/core/Export.h"

#include <cstdint>

namespace DorvCore {

// The most pixels a picture the plug-in reads may have, refused before its pixels are
// allocated: 32,768² (the largest image the graphics library takes, HC_MAX_IMAGE_SIDE squared)
// unless the host lowers it, so that a small compressed file cannot demand gigabytes.
DORV_HOST_API std::uint64_t MaxPicturePixels();
inline constexpr std::uint64_t kDefaultMaxPicturePixels = std::uint64_t{32768} * 32768;

// The widest vector instructions that code converting pixel rows may use: the widest the
// processor has, unless the host was told to keep to a narrower one, so that every path can be
// run on a machine that has a wider one.
enum class VectorPath { Plain, Ssse3, Avx512 };
DORV_HOST_API VectorPath WidestVectorPath();

} // namespace DorvCore
