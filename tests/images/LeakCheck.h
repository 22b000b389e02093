// Counts of the Windows stand-in's live objects, compared before and after a call.
#pragma once

#include "platform/win32/Diagnostics.h"

#include <array>
#include <cstddef>

namespace dorv::test {

inline std::array<std::size_t, 4> liveObjects() {
    return {dorv::win32::liveLocalBlocks(), dorv::win32::liveKernelObjects(),
            dorv::win32::liveGdiObjects(), dorv::win32::liveFileViews()};
}

} // namespace dorv::test
