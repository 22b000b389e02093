// The scene database reads a BMP file as a metafile through the same decoder as SetDIBits: the
// two give the same pixels for every file both accept.
#include "host/hoops/HC.h"
#include "host/win32/Gdi.h"
#include "platform/hoops/Database.h"
#include "tests/codec/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

using dorv::test::FileBytes;
using dorv::test::kBmpSuite;
namespace fs = std::filesystem;

namespace {

// 8-bit RGB rows, top first.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads the file into a segment of its own and takes the first image found there. Gives nothing
// when there is no image or when the database recorded an error, even if an image was made as
// well.
std::optional<Rgb> ThroughMetafile(const fs::path& file) {
    auto& db = dorv::scenedb::Database::Instance();
    // The database is one shared instance, so it is emptied before and after each file; an error
    // left from a damaged file would make the next good one look refused.
    db.Reset();
    // Damaged files are expected, so their messages are not printed. They are still recorded, and
    // the check below relies on that.
    db.GetErrors().SetPrinter([](const std::string&) {});
    HC_Open_Segment("/picture");
    HC_Read_Metafile(file.c_str(), ".", "");
    HC_Begin_Contents_Search(".", "images");
    char type[32];
    HC_KEY key = 0;
    const bool found = HC_Find_Contents(type, &key) == 1;
    HC_End_Contents_Search();
    HC_Close_Segment();
    std::optional<Rgb> result;
    if (found && db.GetErrors().Errors().empty()) {
        Rgb rgb;
        char format[16];
        float x, y, z;
        // The first call gives the size needed for the buffer, the second fills it with three
        // bytes a pixel.
        HC_Show_Image_Size(key, &x, &y, &z, format, &rgb.width, &rgb.height);
        rgb.pixels.resize(std::size_t(rgb.width) * std::size_t(rgb.height) * 3);
        HC_Show_Image(key, &x, &y, &z, format, &rgb.width, &rgb.height, rgb.pixels.data());
        result = std::move(rgb);
    }
    db.GetErrors().SetPrinter({});
    db.Reset();
    return result;
}

// The file's header and bits handed to SetDIBits, into a top-down 32-bit section of its size.
std::optional<Rgb> ThroughSetDIBits(const std::vector<std::uint8_t>& file) {
    // A 14-byte file header and the smallest info header, 12 bytes, must be there before the
    // fields below are read.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    std::uint32_t offset;
    // Copied, since byte 10 is not aligned for a 32-bit read.
    std::memcpy(&offset, file.data() + 10, 4);
    if (offset > file.size())
        return std::nullopt;
    // Words rather than bytes, so that the header is aligned. The buffer is zeroed and larger than
    // the 4096 bytes copied at most, so a header or colour table cut short by the end of the file
    // reads as zeros.
    std::vector<std::uint32_t> info(2048, 0);
    std::memcpy(info.data(), file.data() + 14, std::min<std::size_t>(file.size() - 14, 4096));
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    const DWORD headerSize = header->bmiHeader.biSize;
    if (headerSize != sizeof(BITMAPCOREHEADER) && (headerSize < 40 || headerSize > 124))
        return std::nullopt;
    // The fields a 12-byte header has, in the 40-byte header's terms.
    BITMAPINFOHEADER h = header->bmiHeader;
    // The short header has no compression field; clearing h leaves it as uncompressed, so the RLE
    // step below cannot write into the colour table that follows the 12 bytes.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, info.data(), sizeof core);
        h = {};
        h.biWidth = core.bcWidth;
        h.biHeight = core.bcHeight;
        h.biBitCount = core.bcBitCount;
    }
    // Cannot wrap, as an offset past the end was refused above.
    const std::size_t rest = file.size() - offset;
    // An RLE stream is cut at the end of the file, as a file reader does.
    if ((h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) &&
        (h.biSizeImage == 0 || h.biSizeImage > rest))
        header->bmiHeader.biSizeImage = static_cast<DWORD>(rest);
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // The product is taken in 64 bits, so large sizes are refused and do not overflow.
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > (1 << 24))
        return std::nullopt;
    // Uncompressed bits must lie inside the file, as the decoder requires.
    const std::size_t stride = (std::size_t(width) * h.biBitCount + 31) / 32 * 4;
    // Rows are rounded up to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes.
    if (h.biCompression != BI_RLE8 && h.biCompression != BI_RLE4 &&
        stride * std::size_t(height) > rest)
        return std::nullopt;

    BITMAPINFO target{};
    target.bmiHeader.biSize = 40;
    target.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order Rgb holds.
    target.bmiHeader.biHeight = -height;
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::optional<Rgb> result;
    if (section != nullptr && SetDIBits(dc, section, 0, static_cast<UINT>(height),
                                        file.data() + offset, header, DIB_RGB_COLORS) != 0) {
        Rgb rgb{width, height, {}};
        const auto* bgrx = static_cast<const std::uint8_t*>(bits);
        // A 32-bit pixel lies in memory as blue, green, red and an unused byte.
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
            rgb.pixels.insert(rgb.pixels.end(), {bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]});
        result = std::move(rgb);
    }
    // The bits belong to the section, so it is deleted only after the pixels were copied.
    if (section != nullptr)
        DeleteObject(section);
    DeleteDC(dc);
    return result;
}

} // namespace

TEST(DecodersAgree, MetafileReadAndSetDIBitsGiveTheSamePixels) {
    ASSERT_TRUE(fs::exists(kBmpSuite)) << "missing " << kBmpSuite;
    // Counts of the files compared. Without the minimums at the end, two readers that refused
    // everything would agree.
    int both = 0;
    int rle = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kBmpSuite)) {
        if (entry.path().extension() != ".bmp")
            continue;
        const fs::path& file = entry.path();
        SCOPED_TRACE(file.string());
        const std::optional<Rgb> metafile = ThroughMetafile(file);
        const std::optional<Rgb> gdi = ThroughSetDIBits(FileBytes(file));
        // A file that only one reader takes is no disagreement here; only pixels are compared.
        if (!metafile || !gdi)
            continue;
        ++both;
        const std::string name = file.filename().string();
        rle += name.find("rle") != std::string::npos;
        EXPECT_EQ(metafile->width, gdi->width);
        EXPECT_EQ(metafile->height, gdi->height);
        EXPECT_TRUE(metafile->pixels == gdi->pixels);
    }
    // Every good file and several damaged ones, RLE among them.
    EXPECT_GE(both, 26);
    EXPECT_GE(rle, 4);
}
