// Counts of the host's objects, for tests that check a plug-in builds nothing it then drops.
#pragma once

#include "host/core/Export.h"

#include <cstddef>

namespace dorv::core {

// Menu actions destroyed since the process started.
DORV_HOST_API std::size_t MenuActionsDestroyed();

} // namespace dorv::core
