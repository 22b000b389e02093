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

constexpr DWORD MEM_RESET = 0x00080000;
constexpr DWORD PAGE_READWRITE = 0x04;

// Only MEM_RESET with PAGE_READWRITE: the memory of [lpAddress, lpAddress + dwSize), inside a
// block the process holds and writes (a local block, an array, a DIB section's bits), is no
// longer of interest and goes back to the system, so that it no longer counts while the block
// lives: its contents are lost (zeros here, undefined on Windows) and the next touch of a page
// gives a fresh one. Here only whole 2 MB spans of the range go back (a huge page each).
// Returns lpAddress, or null for anything else or a range that wraps.
DORV_WIN32_API LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType,
                                          DWORD flProtect);

#endif
