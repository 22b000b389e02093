// Counts of the Windows stand-in's live objects, compared before and after a call.
#pragma once

#include "platform/win32/Diagnostics.h"

#include <array>
#include <cstddef>

namespace dorv::test {

inline std::array<std::size_t, 4> liveObjects() {
    return {dorv::win32::LiveLocalBlocks(), dorv::win32::LiveKernelObjects(),
            dorv::win32::LiveGdiObjects(), dorv::win32::LiveFileViews()};
}

} // namespace dorv::test
