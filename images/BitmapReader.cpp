/*
 * Decodes a BMP file into packed three-byte pixels by letting GDI do the format conversion. The
 * file is mapped, its header rebuilt in a 40-byte form, its pixel data bounded by the file size,
 * and SetDIBits then converts it into a 32-bit DIB section that is packed into the output block.
 * The steps run in that order, because each relies on what the previous one checked or stored.
 * They share one Resources object, so an exception from Fail at any step releases what was
 * acquired so far; ReadBitmap turns that exception into a ReadFailure.
 */
#include "images/BitmapReader.h"

#include "host/core/HostLimits.h"
#include "host/win32/Windows.h"
#include "images/PixelShuffle.h"
#include "images/ReleaseBehind.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Dorv::Demo {
namespace {

// The characters "BM" as a little-endian 16-bit read gives them.
constexpr WORD kBitmapSignature = 0x4D42;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaskBytes = 12;
constexpr DWORD kMaxColorsUsed = 0xFFFF;
constexpr std::uint64_t kMaxTargetBytes = 0x7FFFFFFF;
// How much of the section is converted at a time before its pages go back.
constexpr std::size_t kDroppedBytes = std::size_t{4} << 20;

[[noreturn]] void Fail(const char* message) {
    throw std::runtime_error(message);
}

// The mapped file; every read is checked against its size.
class MappedBytes {
public:
    MappedBytes(const void* data, std::uint64_t size)
        : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

    // The length is compared with what is left after `offset`, since `offset + length` could wrap
    // around. With a size of 100, offset 90 and length 20 fail because 20 exceeds 10. An offset
    // equal to the size passes with length 0.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    const unsigned char* at(std::uint64_t offset, std::uint64_t length) const {
        if (!holds(offset, length))
            Fail("file too short");
        return m_data + offset;
    }
    // Copied out instead of cast, because a field in the file may lie at an address not aligned
    // for T.
    template <class T> T read(std::uint64_t offset) const {
        T value;
        std::memcpy(&value, at(offset, sizeof value), sizeof value);
        return value;
    }
    std::uint64_t size() const { return m_size; }

private:
    const unsigned char* m_data;
    std::uint64_t m_size;
};

// Other depths give 0: their pixels hold colours directly instead of indices into a table.
WORD EntriesForBitCount(WORD bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// What the reader holds, released in a fixed order on every path.
struct Resources {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, whereas the other handles here use
    // null for "not held"; the destructor tests each accordingly.
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const void* view = nullptr;
    HLOCAL normalised = nullptr;
    HDC dc = nullptr;
    HLOCAL target = nullptr;
    HBITMAP section = nullptr;
    HLOCAL output = nullptr;

    Resources() = default;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    // The DC goes before the section, since a bitmap cannot be deleted while it is selected into a
    // DC. The view, the mapping and the file are released in the reverse of the order in which
    // they were opened. `output` is still set here only when the read failed.
    ~Resources() {
        if (dc != nullptr)
            DeleteDC(dc);
        if (section != nullptr)
            DeleteObject(section);
        if (target != nullptr)
            LocalFree(target);
        if (normalised != nullptr)
            LocalFree(normalised);
        if (view != nullptr)
            UnmapViewOfFile(view);
        if (mapping != nullptr)
            CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (output != nullptr)
            LocalFree(output);
    }
};

std::uint64_t FileSize(HANDLE file) {
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The low half alone can legitimately equal INVALID_FILE_SIZE in a file of several gigabytes,
    // so a non-zero high half is accepted as a size.
    if (low == INVALID_FILE_SIZE && high == 0)
        Fail("invalid file name");
    return (std::uint64_t{high} << 32) | low;
}

// Bytes of pixel data SetDIBits reads for an uncompressed picture: whole rows of four-byte
// multiples.
std::uint64_t UncompressedBytes(const BITMAPINFOHEADER& header) {
    // The unsigned cast expects a positive width, which FitPixelData tests before calling.
    const std::uint64_t width = static_cast<std::uint32_t>(header.biWidth);
    // Widened to 64 bits before the negation, because the lowest 32-bit height has no positive
    // 32-bit counterpart.
    const std::uint64_t rows =
        header.biHeight < 0 ? 0 - std::int64_t{header.biHeight} : std::uint64_t(header.biHeight);
    // Bits are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes instead of 15.
    const std::uint64_t stride = (width * header.biBitCount + 31) / 32 * 4;
    return stride * rows;
}

// Step 1: the whole file, mapped read-only.
MappedBytes MapFile(const std::wstring& fileName, Resources& r) {
    // Each handle is stored in `r` as soon as it is obtained, so a later Fail releases it. The
    // returned MappedBytes only points into the view, so `r` must outlive it. An empty file fails
    // at the mapping, since Windows cannot map zero bytes.
    r.file = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    if (r.file == INVALID_HANDLE_VALUE)
        Fail("invalid file name");
    const std::uint64_t size = FileSize(r.file);
    r.mapping = CreateFileMappingW(r.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (r.mapping == nullptr)
        Fail("could not create file mapping");
    r.view = MapViewOfFile(r.mapping, FILE_MAP_READ, 0, 0, 0);
    if (r.view == nullptr)
        Fail("could not map view of file");
    return MappedBytes(r.view, size);
}

// Where the bitmap header and the pixel data lie in the file, and the header as read.
struct SourceLayout {
    std::uint64_t headerAt = 0;
    DWORD headerSize = 0;
    std::uint64_t pixelsAt = 0;
    BITMAPINFOHEADER info{}; // normalised: 40 bytes, as SetDIBits takes it
};

// Step 2: the source header normalised to 40 bytes in r.normalised, followed by the bit-field
// masks and a colour table of 4-byte entries.
SourceLayout NormaliseHeader(const MappedBytes& file, Resources& r) {
    SourceLayout source;
    bool pixelsKnown = false;
    // Without the signature the data is taken to start with the bitmap header itself, and the
    // pixels are then placed directly after the colour table.
    if (file.holds(0, 2) && file.read<WORD>(0) == kBitmapSignature) {
        source.headerAt = kFileHeaderSize;
        source.pixelsAt = file.read<DWORD>(10);
        pixelsKnown = true;
    }
    const DWORD headerSize = file.read<DWORD>(source.headerAt);
    source.headerSize = headerSize;
    if (headerSize != sizeof(BITMAPCOREHEADER) && headerSize != sizeof(BITMAPINFOHEADER))
        Fail("unknown case");
    // Checks the whole header at once, so that ColorTableSize can read from the bare pointer
    // below.
    const unsigned char* header = file.at(source.headerAt, headerSize);

    BITMAPINFOHEADER& info = source.info;
    if (headerSize == sizeof(BITMAPINFOHEADER)) {
        std::memcpy(&info, header, sizeof info);
        // The normalised header holds a 16-bit count of colours.
        if (info.biClrUsed > kMaxColorsUsed)
            Fail("too many colours");
    }
    const WORD count = ColorTableSize(header);
    const bool masks = headerSize == sizeof(BITMAPINFOHEADER) && info.biCompression == BI_BITFIELDS;
    const std::size_t maskBytes = masks ? kMaskBytes : 0;

    // The table has room for one entry more than `count`. An 8-bit picture without masks takes 40
    // + 0 + 4 × 257 = 1068 bytes. Zero filling matters for the 12-byte header, whose three-byte
    // entries leave the fourth byte of each slot unwritten.
    r.normalised = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT,
                              sizeof(BITMAPINFOHEADER) + maskBytes + 4 * (std::size_t{count} + 1));
    if (r.normalised == nullptr)
        Fail("no source");
    auto* normalised = static_cast<unsigned char*>(r.normalised);
    auto* table = normalised + sizeof(BITMAPINFOHEADER) + maskBytes;

    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        info = {};
        info.biWidth = core.bcWidth;
        info.biHeight = core.bcHeight;
        info.biPlanes = core.bcPlanes;
        info.biBitCount = core.bcBitCount;
        info.biClrUsed = count;
        info.biClrImportant = count;
        const std::uint64_t tableAt = source.headerAt + headerSize;
        // The table is checked against the file as a whole before the loop widens its entries from
        // three to four bytes.
        const unsigned char* entries = file.at(tableAt, 3 * std::uint64_t{count});
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(table + 4 * i, entries + 3 * i, 3);
        // With no file header, a 12-byte header and 256 colours put the pixels at 12 + 768 = 780.
        if (!pixelsKnown)
            source.pixelsAt = tableAt + 3 * std::uint64_t{count};
    } else {
        // Bit-field masks follow a 40-byte header, the colour table follows them.
        const std::uint64_t tableAt = source.headerAt + headerSize + maskBytes;
        // Copies nothing when there are no masks, as `maskBytes` is then 0.
        std::memcpy(normalised + sizeof(BITMAPINFOHEADER),
                    file.at(source.headerAt + headerSize, maskBytes), maskBytes);
        std::memcpy(table, file.at(tableAt, 4 * std::uint64_t{count}), 4 * std::size_t{count});
        if (!pixelsKnown)
            source.pixelsAt = tableAt + 4 * std::uint64_t{count};
    }
    // These changes go into `source.info` alone; ReadOrThrow copies it to the front of
    // r.normalised once FitPixelData has finished with it.
    info.biSize = sizeof(BITMAPINFOHEADER);
    if (info.biSizeImage == 0)
        info.biSizeImage = ((static_cast<DWORD>(info.biWidth) * info.biBitCount + 7) / 8) *
                           static_cast<DWORD>(info.biHeight);
    if (info.biClrUsed == 0)
        info.biClrUsed = count;
    return source;
}

// Step 3: the pixel data must lie inside the file; an RLE stream is cut at the file's end.
void FitPixelData(const MappedBytes& file, SourceLayout& source) {
    // Also keeps the subtraction below from wrapping around.
    if (source.pixelsAt > file.size())
        Fail("file too short");
    const std::uint64_t remaining = file.size() - source.pixelsAt;
    BITMAPINFOHEADER& info = source.info;
    switch (info.biCompression) {
    case BI_RLE8:
    case BI_RLE4: {
        // Read from the file again, because NormaliseHeader has replaced a zero size in `info`
        // with a computed one, and zero here means "not given". A given size of 5000 with 3000
        // bytes remaining becomes 3000; a given size of 0 becomes 3000 too.
        const std::uint64_t given = source.headerSize == sizeof(BITMAPINFOHEADER)
                                        ? std::uint64_t{file.read<DWORD>(source.headerAt + 20)}
                                        : 0;
        info.biSizeImage = static_cast<DWORD>(given == 0 || given > remaining ? remaining : given);
        break;
    }
    case BI_RGB:
    case BI_BITFIELDS:
        // A width of zero or less passes here and is refused by MakeTarget.
        if (info.biWidth > 0 && UncompressedBytes(info) > remaining)
            Fail("file too short");
        break;
    default:
        Fail("unsupported compression");
    }
}

// Rows of the picture, whatever its orientation.
std::int64_t RowsOf(const BITMAPINFOHEADER& info) {
    return info.biHeight < 0 ? -std::int64_t{info.biHeight} : std::int64_t{info.biHeight};
}

// Step 4: the target, a 32-bit DIB section of the source's size and orientation selected into
// r.dc, after the size checks; returns its bits.
void* MakeTarget(const BITMAPINFOHEADER& info, Resources& r) {
    // Four bytes per pixel keep the rows free of padding, so the section is one run of width ×
    // rows × 4 bytes, which the packing loop in ReadOrThrow depends on. `r.dc` must exist before
    // the call.
    const std::int64_t rows = RowsOf(info);
    const std::uint64_t targetBytes =
        info.biWidth > 0 ? std::uint64_t(info.biWidth) * std::uint64_t(rows) * 4 : 0;
    // Comes first so that the product of the sides is known to be positive and to fit biSizeImage.
    if (info.biWidth <= 0 || rows == 0 || targetBytes > kMaxTargetBytes)
        Fail("could not allocate bitmap");
    if (info.biWidth > HC_MAX_IMAGE_SIDE || rows > HC_MAX_IMAGE_SIDE ||
        std::uint64_t(info.biWidth) * std::uint64_t(rows) > DorvCore::MaxPicturePixels())
        Fail("picture too large");
    r.target = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + kMaskBytes);
    if (r.target == nullptr)
        Fail("could not allocate bitmap");
    BITMAPINFOHEADER target{};
    target.biSize = sizeof(BITMAPINFOHEADER);
    target.biWidth = info.biWidth;
    // The sign is kept, so the rows stay in the source's storage order and the result's height
    // tells the caller which order that is.
    target.biHeight = info.biHeight;
    target.biPlanes = 1;
    target.biBitCount = 32;
    target.biCompression = BI_RGB;
    target.biSizeImage = static_cast<DWORD>(targetBytes);
    const DWORD targetMasks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    std::memcpy(r.target, &target, sizeof target);
    std::memcpy(static_cast<unsigned char*>(r.target) + sizeof target, targetMasks,
                sizeof targetMasks);

    // The bits belong to the section and vanish with it, so they are not freed separately.
    void* sectionBits = nullptr;
    r.section = CreateDIBSection(r.dc, static_cast<const BITMAPINFO*>(r.target), DIB_RGB_COLORS,
                                 &sectionBits, nullptr, 0);
    if (r.section == nullptr || sectionBits == nullptr)
        Fail("could not create DIB section");
    if (SelectObject(r.dc, r.section) == nullptr)
        Fail("could not select object from context");
    return sectionBits;
}

BitmapBits ReadOrThrow(const std::wstring& fileName) {
    Resources r;
    const MappedBytes file = MapFile(fileName, r);
    SourceLayout source = NormaliseHeader(file, r);
    FitPixelData(file, source);
    const BITMAPINFOHEADER& info = source.info;
    // Fills the header space that NormaliseHeader left zero; SetDIBits reads the header, masks and
    // table from this one block.
    std::memcpy(r.normalised, &info, sizeof info);

    r.dc = CreateCompatibleDC(nullptr);
    if (r.dc == nullptr)
        Fail("could not create device context");
    void* sectionBits = MakeTarget(info, r);

    // Step 5: the source's pixels converted into the target, then its fourth bytes dropped.
    const std::int64_t rows = RowsOf(info);
    // Length 0 checks just the start; FitPixelData has already compared the data's extent with the
    // file.
    const unsigned char* pixelData = file.at(source.pixelsAt, 0);
    if (SetDIBits(r.dc, r.section, 0, static_cast<UINT>(rows), pixelData,
                  static_cast<const BITMAPINFO*>(r.normalised), DIB_RGB_COLORS) == 0)
        Fail("could not set bits");

    const std::size_t width = static_cast<std::size_t>(info.biWidth);
    const std::size_t pixels = width * static_cast<std::size_t>(rows);
    // One byte per pixel more than the picture needs, because DropFourthBytes may write past the
    // third byte of its last pixel.
    r.output = LocalAlloc(LMEM_FIXED, static_cast<SIZE_T>(pixels * 4));
    if (r.output == nullptr)
        Fail("could not allocate bits");
    // A few megabytes at a time; the section's rows go back to the system once dropped.
    auto* section = static_cast<unsigned char*>(sectionBits);
    auto* output = static_cast<unsigned char*>(r.output);
    ReleaseBehind converted(section, section + pixels * 4);
    // Whole rows, at least one even if a row is over 4 MiB. At width 1000 a row takes 4000 bytes,
    // so 4194304 / 4000 = 1048 rows, or 1048000 pixels a step.
    const std::size_t step = std::max<std::size_t>(1, kDroppedBytes / (width * 4)) * width;
    for (std::size_t done = 0; done < pixels; done += step) {
        const std::size_t count = std::min(step, pixels - done);
        // Bytes written past this step's packed pixels are overwritten by the next step, so the
        // steps must go upwards.
        DropFourthBytes(section + done * 4, output + done * 3, count);
        // Must follow the packing, since the section's contents may be lost once they are handed
        // back.
        converted.ReadUpTo(section + (done + count) * 4);
    }

    BitmapBits result;
    result.width = info.biWidth;
    result.height = info.biHeight;
    result.pixels = static_cast<unsigned char*>(r.output);
    // Ownership passes to the caller; without this the destructor would free the block being
    // returned.
    r.output = nullptr;
    return result;
}

} // namespace

// The caller must supply as many bytes as the size field implies. Any size other than 12 is read
// as a 40-byte header.
WORD ColorTableSize(const void* header) {
    DWORD size;
    std::memcpy(&size, header, sizeof size);
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        return EntriesForBitCount(core.bcBitCount);
    }
    BITMAPINFOHEADER info;
    std::memcpy(&info, header, sizeof info);
    if (info.biClrUsed != 0)
        return static_cast<WORD>(info.biClrUsed & 0xFFFF);
    return EntriesForBitCount(info.biBitCount);
}

// std::bad_alloc has its own handler ahead of std::exception, its base class, so that running out
// of memory gets a fixed reason.
ReadResult<BitmapBits> ReadBitmap(const std::wstring& fileName) {
    try {
        return ReadOrThrow(fileName);
    } catch (const std::bad_alloc&) {
        return ReadFailure{"out of memory"};
    } catch (const std::exception& e) {
        return ReadFailure{e.what()};
    } catch (...) {
        return ReadFailure{"unexpected failure"};
    }
}

bool ReadBitmapFile(const std::wstring& fileName, BitmapBits& result) {
    ReadResult<BitmapBits> read = ReadBitmap(fileName);
    if (!read)
        return false;
    result = read.Value();
    return true;
}

} // namespace Dorv::Demo
