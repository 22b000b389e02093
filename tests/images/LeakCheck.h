// Counts of live objects, compared before and after a call: the Windows stand-in's own counts,
// or on Windows what the system counts for the process (kernel handles, GDI objects; Wine
// keeps neither count and reports 0, so under Wine only the Linux build checks for leaks).
#pragma once

#include <array>
#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/win32/Diagnostics.h"
#endif

namespace dorv::test {

inline std::array<std::size_t, 4> liveObjects() {
#if defined(_WIN32)
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return {handles, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), 0, 0};
#else
    return {dorv::win32::LiveLocalBlocks(), dorv::win32::LiveKernelObjects(),
            dorv::win32::LiveGdiObjects(), dorv::win32::LiveFileViews()};
#endif
}

} // namespace dorv::test
