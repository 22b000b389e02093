// Counts of live objects of the Windows stand-in, for leak checks in tests.
#pragma once

#include <cstddef>

namespace dorv::win32 {

std::size_t LiveLocalBlocks();
std::size_t LiveKernelObjects();
std::size_t LiveGdiObjects();
std::size_t LiveFileViews();

} // namespace dorv::win32
