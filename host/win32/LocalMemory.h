// Local heap blocks.
#pragma once

#include "host/win32/Types.h"

#ifndef _WIN32

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Only fixed blocks are supported: the handle is the block's address.
DORV_WIN32_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
// Returns null on success, the block itself on failure.
DORV_WIN32_API HLOCAL WINAPI LocalFree(HLOCAL hMem);

#endif
