// Device contexts, DIB sections and their selection.
#include "platform/win32/GdiObjects.h"

#include "host/win32/Gdi.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/win32/Diagnostics.h"

#include <cstring>

namespace dorv::win32 {

// Created on first use and registered in the same table as other bitmaps, so that SelectObject
// accepts its handle. It has no pixel memory, and DeleteObject never removes it.
BitmapObject* StockBitmap() {
    static BitmapObject* stock = [] {
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->width = 1;
        bitmap->height = 1;
        bitmap->stock = true;
        return static_cast<BitmapObject*>(GdiObjectTable().add(std::move(bitmap)));
    }();
    return stock;
}

// The stock bitmap is not counted.
std::size_t LiveGdiObjects() {
    // Makes sure the stock bitmap is registered before it is subtracted; with an empty table the
    // count would otherwise wrap below zero.
    StockBitmap();
    return GdiObjectTable().count() - 1;
}

} // namespace dorv::win32

using dorv::win32::BitmapObject;
using dorv::win32::DcObject;
using dorv::win32::GdiObjectTable;

namespace {

// Largest section the stand-in creates, in bytes; fuzzing builds keep inputs cheap.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::int64_t kMaxSectionBytes = std::int64_t{1} << 20;
#else
constexpr std::int64_t kMaxSectionBytes = 0x7FFFFFFF;
#endif

} // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && GdiObjectTable().find<DcObject>(hdc) == nullptr)
        return nullptr;
    auto dc = std::make_unique<DcObject>();
    dc->selected = dorv::win32::StockBitmap();
    return static_cast<HDC>(GdiObjectTable().add(std::move(dc)));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    auto* dc = GdiObjectTable().find<DcObject>(hdc);
    if (dc == nullptr)
        return FALSE;
    // Unlinks the bitmap before the context is destroyed. Otherwise it would keep a dangling
    // pointer, and DeleteObject would go on refusing it as still selected.
    if (dc->selected != nullptr)
        dc->selected->selectedIn = nullptr;
    return GdiObjectTable().remove(hdc) ? TRUE : FALSE;
}

// Only 32-bit sections in memory of their own, with the default channel layout.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD /*offset*/) {
    // Cleared first, so that each refusal below leaves the caller with a null pixel pointer.
    if (ppvBits != nullptr)
        *ppvBits = nullptr;
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr)
        return nullptr;
    if (hdc != nullptr && GdiObjectTable().find<DcObject>(hdc) == nullptr)
        return nullptr;
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 32)
        return nullptr;
    if (header.biCompression == BI_BITFIELDS) {
        std::uint32_t masks[3];
        // The three channel masks follow the 40 bytes of BITMAPINFOHEADER. They are copied out
        // with memcpy, which needs no alignment, and must spell the layout that BI_RGB implies at
        // 32 bits.
        std::memcpy(masks, reinterpret_cast<const std::uint8_t*>(pbmi) + 40, sizeof masks);
        if (masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF)
            return nullptr;
    } else if (header.biCompression != BI_RGB) {
        return nullptr;
    }
    // INT32_MIN is refused because its row count, 2147483648, would not fit the 32-bit height.
    // Other negative heights mean a top-down section: -5 gives 5 rows with topDown set.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    const std::int64_t rows =
        header.biHeight < 0 ? -std::int64_t{header.biHeight} : std::int64_t{header.biHeight};
    // Four bytes a pixel keep rows DWORD-aligned without padding: width 3 gives 12 bytes.
    const std::int64_t stride = std::int64_t{header.biWidth} * 4;
    if (stride * rows > kMaxSectionBytes)
        return nullptr;

    if (!dorv::faultpoint::Allow("CreateDIBSection"))
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->width = header.biWidth;
    bitmap->height = static_cast<std::int32_t>(rows);
    bitmap->topDown = header.biHeight < 0;
    bitmap->stride = static_cast<std::size_t>(stride);
    bitmap->pixels = dorv::memory::AcquireBlock(static_cast<std::size_t>(stride * rows), true);
    if (bitmap->pixels.data == nullptr)
        return nullptr;
    // Saved now, because the bitmap pointer is empty once the table has taken the object.
    void* bits = bitmap->pixels.data;
    HBITMAP handle = static_cast<HBITMAP>(GdiObjectTable().add(std::move(bitmap)));
    if (ppvBits != nullptr)
        *ppvBits = bits;
    return handle;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    auto* dc = GdiObjectTable().find<DcObject>(hdc);
    auto* bitmap = GdiObjectTable().find<BitmapObject>(h);
    if (dc == nullptr || bitmap == nullptr)
        return nullptr;
    // A bitmap is selected into one device context at a time.
    if (bitmap->selectedIn != nullptr && bitmap->selectedIn != dc && !bitmap->stock)
        return nullptr;
    BitmapObject* previous = dc->selected;
    // Unlinked before the new link is made: when the same bitmap is selected again, the reverse
    // order would leave it marked as free.
    if (previous != nullptr)
        previous->selectedIn = nullptr;
    dc->selected = bitmap;
    if (!bitmap->stock)
        bitmap->selectedIn = dc;
    // The caller gets the old bitmap's handle and can select it back, which frees the current one
    // for DeleteObject.
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    auto* bitmap = GdiObjectTable().find<BitmapObject>(ho);
    if (bitmap == nullptr)
        return FALSE;
    // Reports success but keeps the object, which other device contexts may still hold.
    if (bitmap->stock)
        return TRUE;
    // A bitmap still selected into a device context is not deleted.
    if (bitmap->selectedIn != nullptr)
        return FALSE;
    return GdiObjectTable().remove(ho) ? TRUE : FALSE;
}
