// Local heap blocks, and pages a program is done with.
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

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

// Gives back to the system the memory of [VirtualAddress, VirtualAddress + Size), inside a block
// the process holds and writes (a local block, an array, a DIB section's bits), so that it no
// longer counts while the block lives: its contents are lost (zeros here, undefined on Windows)
// and the next touch of a page gives a fresh one. Here only whole 2 MB spans of the range are
// given back (a huge page each). ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a range that
// wraps.
DORV_WIN32_API DWORD WINAPI DiscardVirtualMemory(PVOID VirtualAddress, SIZE_T Size);

#endif
