// Device contexts and device-independent bitmaps.
#pragma once

#include "host/win32/Types.h"

#ifndef _WIN32

// The colour table holds RGBQUAD entries.
constexpr UINT DIB_RGB_COLORS = 0;
// The colour table holds 16-bit indices into the device context's palette instead.
constexpr UINT DIB_PAL_COLORS = 1;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
// Three DWORD colour masks follow the 40-byte header.
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;

DORV_WIN32_API HDC WINAPI CreateCompatibleDC(HDC hdc);
DORV_WIN32_API BOOL WINAPI DeleteDC(HDC hdc);
// The pixels behind ppvBits belong to the bitmap and go with it at DeleteObject, when hSection is
// null.
DORV_WIN32_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                               void** ppvBits, HANDLE hSection, DWORD offset);
// Returns the object it replaces; select that back before deleting the bitmap or the context.
DORV_WIN32_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
DORV_WIN32_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
// Returns the number of scan lines copied, 0 on failure.
DORV_WIN32_API int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines,
                                    const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse);

#endif
