// The host's side of host/core/HostLimits.h: what plugin-host and bmpread set from their options.
#pragma once

#include "host/core/HostLimits.h"

#include <cstdint>

namespace dorv::core {

// 0 restores the default.
DORV_HOST_API void SetMaxPicturePixels(std::uint64_t pixels);

} // namespace dorv::core
