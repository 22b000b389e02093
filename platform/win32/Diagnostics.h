// Counts of live objects of the Windows stand-in, for leak checks in tests.
#pragma once

#include <cstddef>

namespace dorv::win32 {

std::size_t liveLocalBlocks();
std::size_t liveKernelObjects();
std::size_t liveGdiObjects();
std::size_t liveFileViews();

} // namespace dorv::win32
