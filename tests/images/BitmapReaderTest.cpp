// ReadBitmapFile and ColorTableSize on small files built in code.
#include "images/BitmapReader.h"
#include "host/win32/LocalMemory.h"
#include "platform/core/HostLimits.h"
#include "tests/images/LeakCheck.h"
#include "tests/images/TempBmp.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Dorv::Demo::BitmapBits;
using Dorv::Demo::ReadBitmapFile;
using dorv::test::BmpFields;
using dorv::test::liveObjects;
using dorv::test::TempBmp;
using Bytes = std::vector<std::uint8_t>;

// The meaningful bytes of a successful read of the file as it is now, released at once.
std::optional<Bytes> read(const TempBmp& temp, BitmapBits* info = nullptr) {
    BitmapBits bits;
    if (!ReadBitmapFile(temp.name(), bits))
        return std::nullopt;
    // The height keeps its sign for top-down bitmaps, so the number of rows is its absolute value.
    // The pixels are three bytes each, with no padding between rows.
    const std::size_t rows = std::size_t(bits.height < 0 ? -bits.height : bits.height);
    Bytes out(bits.pixels, bits.pixels + std::size_t(bits.width) * rows * 3);
    // The caller owns the pixels after a successful read and must release them with LocalFree,
    // which returns null when it succeeds.
    EXPECT_EQ(LocalFree(bits.pixels), nullptr);
    // The copy's pixel pointer refers to memory already released, so callers may use only the
    // width and height.
    if (info != nullptr)
        *info = bits;
    return out;
}

std::optional<Bytes> read(const Bytes& file, BitmapBits* info = nullptr) {
    // The temporary file object lives until the full expression ends, so the file still exists
    // while it is being read.
    return read(TempBmp(file), info);
}

BmpFields rgb24x3x2() {
    BmpFields f;
    f.width = 3;
    f.height = 2;
    // Bottom row, then top row; each padded to 12 bytes.
    f.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    return f;
}

BmpFields Indexed8(std::uint32_t colorsUsed, std::size_t entries) {
    BmpFields f;
    f.bitCount = 8;
    f.width = 2;
    f.colorsUsed = colorsUsed;
    // Each entry differs from its neighbours, so a table read from the wrong place shows in the
    // colours. Entry 3 is 0x030609 and comes out lowest byte first as 09 06 03. Entry 255 is
    // 0x010100FD, whose top byte is dropped, giving FD 00 01.
    for (std::uint32_t i = 0; i < entries; ++i)
        f.palette.push_back(i * 0x010203);
    // One row of two pixels, the last entry and entry 3, padded to 4 bytes. Using the last entry
    // proves that the whole table is reached.
    f.pixels = {std::uint8_t(entries - 1), 3, 0, 0};
    return f;
}

class Reader : public testing::Test {
protected:
    // Taken before each test and compared after it, so failed reads must release what they
    // acquired just as successful ones do.
    void SetUp() override { before_ = liveObjects(); }
    void TearDown() override { EXPECT_EQ(liveObjects(), before_) << "a path leaked"; }

private:
    std::array<std::size_t, 4> before_{};
};

TEST_F(Reader, Rgb24WithFileHeaderKeepsStorageOrder) {
    BitmapBits bits;
    auto out = read(rgb24x3x2().bytes(), &bits);
    ASSERT_TRUE(out);
    EXPECT_EQ(bits.width, 3);
    EXPECT_EQ(bits.height, 2);
    EXPECT_EQ(*out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST_F(Reader, PackedBitmapsFindTheirPixelsAfterTheTable) {
    const struct {
        std::string name;
        BmpFields file;
        Bytes expected;
    } cases[] = {
        {"colours used 16", Indexed8(16, 16), {0x2D, 0x1E, 0x0F, 0x09, 0x06, 0x03}},
        {"colours used 0 reads 256", Indexed8(0, 256), {0xFD, 0x00, 0x01, 0x09, 0x06, 0x03}},
        {"24 bits", rgb24x3x2(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    // Copied, not referenced, because fileHeader is changed for each round. Without a file header
    // there is no stored pixel offset, and the pixels must be found from the header and table
    // sizes: after 16 entries in the first case, after 256 when colours used is 0.
    for (auto c : cases) {
        for (bool header : {true, false}) {
            c.file.fileHeader = header;
            EXPECT_EQ(read(c.file.bytes()), c.expected) << c.name << ", file header " << header;
        }
    }
}

TEST_F(Reader, CoreHeaderWidensThreeByteEntries) {
    BmpFields f;
    // The 12-byte header goes with colour entries of three bytes, not four, so both the colours
    // and the start of the pixels depend on telling the headers apart.
    f.headerSize = 12;
    f.bitCount = 1;
    f.width = 2;
    f.palette = {0x0A0B0C, 0x010203};
    // 0x40 is 01000000 in binary: the first pixel is index 0 and the second index 1, giving 0C 0B
    // 0A and then 03 02 01.
    f.pixels = {0x40, 0, 0, 0};
    for (bool header : {true, false}) {
        f.fileHeader = header;
        EXPECT_EQ(read(f.bytes()), (Bytes{0x0C, 0x0B, 0x0A, 0x03, 0x02, 0x01})) << header;
    }
}

TEST_F(Reader, BitFieldMasksAfterAnInfoHeaderAreUsed) {
    // 5-6-5 masks: without them the conversion would read past the normalised header.
    BmpFields f;
    f.bitCount = 16;
    f.width = 2;
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F};
    // Two little-endian 16-bit pixels: 0xF800 has every red bit set and 0x001F every blue bit. In
    // blue-green-red order they become 0, 0, FF and FF, 0, 0.
    f.pixels = {0x00, 0xF8, 0x1F, 0x00};
    for (bool header : {true, false}) {
        f.fileHeader = header;
        EXPECT_EQ(read(f.bytes()), (Bytes{0, 0, 0xFF, 0xFF, 0, 0})) << header;
    }
}

TEST_F(Reader, NegativeHeightGivesEveryRowTopFirst) {
    BmpFields f = rgb24x3x2();
    // The bytes come out in the same order as for height 2. Only the sign handed back tells the
    // caller that the first row is the top one.
    f.height = -2;
    BitmapBits bits;
    auto out = read(f.bytes(), &bits);
    ASSERT_TRUE(out);
    EXPECT_EQ(bits.height, -2);
    EXPECT_EQ(*out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST_F(Reader, RefusesWhatItCannotRead) {
    // Starts from a file that reads correctly, so a refusal can only come from the change made to
    // it.
    auto with = [](auto change) {
        BmpFields f = rgb24x3x2();
        change(f);
        return f.bytes();
    };
    // The file header's pixel offset at the file's end, past it, or far past it.
    auto withOffset = [](std::uint32_t past) {
        Bytes b = rgb24x3x2().bytes();
        // 0xFFFFFFFF is used as the offset itself, while other values are added to the file size.
        // An offset equal to the size already leaves no byte for the pixels.
        const std::uint32_t offset =
            past == 0xFFFFFFFF ? past : static_cast<std::uint32_t>(b.size()) + past;
        // Byte 10 of the file header is where a BMP stores the offset of its pixels.
        std::memcpy(&b[10], &offset, 4);
        return b;
    };
    const struct {
        std::string name;
        Bytes file;
    } cases[] = {
        {"108-byte header", with([](BmpFields& f) { f.headerSize = 108; })},
        {"124-byte header", with([](BmpFields& f) { f.headerSize = 124; })},
        {"64-byte header", with([](BmpFields& f) { f.headerSize = 64; })},
        {"colours used 65536", with([](BmpFields& f) { f.colorsUsed = 65536; })},
        {"colours used 305402420", with([](BmpFields& f) { f.colorsUsed = 305402420; })},
        {"3000000 x 2000000", with([](BmpFields& f) {
             // The product is 6,000,000,000,000 pixels, beyond 32-bit arithmetic, so a wrapped
             // size must not pass for a small one.
             f.width = 3000000;
             f.height = 2000000;
         })},
        {"width 0", with([](BmpFields& f) { f.width = 0; })},
        {"negative width", with([](BmpFields& f) { f.width = -3; })},
        {"height 0", with([](BmpFields& f) { f.height = 0; })},
        {"bit count 30000", with([](BmpFields& f) { f.bitCount = 30000; })},
        {"jpeg", with([](BmpFields& f) { f.compression = 4; })},
        {"pixel offset at the end", withOffset(0)},
        {"pixel offset past the end", withOffset(1)},
        {"pixel offset 0xFFFFFFFF", withOffset(0xFFFFFFFF)},
        {"empty file", {}},
        {"one byte", {'B'}},
        {"signature only", {'B', 'M'}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(read(c.file)) << c.name;
}

TEST_F(Reader, EveryTruncationOfAnUncompressedFileFails) {
    BmpFields core;
    core.headerSize = 12;
    core.bitCount = 8;
    core.width = 2;
    core.palette.assign(256, 0x123456);
    core.pixels = {1, 2, 0, 0};
    BmpFields masked;
    masked.bitCount = 32;
    masked.compression = 3;
    masked.masks = {0xFF0000, 0xFF00, 0xFF};
    masked.pixels = {1, 2, 3, 4};
    for (BmpFields f : {rgb24x3x2(), Indexed8(0, 256), core, masked}) {
        for (bool header : {true, false}) {
            f.fileHeader = header;
            const Bytes whole = f.bytes();
            TempBmp temp(whole);
            // The whole file has to read first. Otherwise the failures below could have a cause
            // other than the cut.
            ASSERT_TRUE(read(temp));
            // Shortest last: each case cuts the file in place, nothing is written again.
            for (std::size_t size = whole.size(); size-- > 0;) {
                temp.Truncate(size);
                EXPECT_FALSE(read(temp)) << "bit count " << f.bitCount << ", header " << header
                                         << ", " << size << " of " << whole.size() << " bytes";
            }
        }
    }
}

TEST_F(Reader, RleStreamIsDecodedOnlyWithinTheFile) {
    BmpFields f;
    f.bitCount = 8;
    f.compression = 1;
    f.width = 4;
    f.height = 2;
    f.palette = {0x000000, 0x0000FF, 0x00FF00};
    f.colorsUsed = 3;
    // Pairs of count and value: four pixels of index 1, end of line, four pixels of index 2, end
    // of bitmap. Index 1 is 0x0000FF and comes out as FF 0 0.
    f.pixels = {4, 1, 0, 0, 4, 2, 0, 1};
    const Bytes whole = f.bytes();
    const Bytes full = {0xFF, 0,    0, 0xFF, 0,    0, 0xFF, 0,    0, 0xFF, 0,    0,
                        0,    0xFF, 0, 0,    0xFF, 0, 0,    0xFF, 0, 0,    0xFF, 0};
    EXPECT_EQ(read(whole), full);
    // Cut after the first row: the second stays black.
    Bytes firstRow(full.begin(), full.begin() + 12);
    firstRow.resize(24, 0);
    // Dropping the last 4 bytes leaves the first run and its end of line. Unlike an uncompressed
    // file, a shortened stream still reads, and the pixels it doesn't reach are 0.
    EXPECT_EQ(read(Bytes(whole.begin(), whole.end() - 4)), firstRow);
    // An image size beyond the file's end is cut at it.
    f.sizeImage = 100000;
    EXPECT_EQ(read(f.bytes()), full);
}

// A few hundred bytes of RLE declare a picture of gigabytes: it is refused before its pixels
// are allocated, by the graphics library's side limit or by the host's maximum of pixels.
TEST_F(Reader, ASmallFileCannotDemandGigabytes) {
    auto rle = [](std::uint16_t bits, std::int32_t width, std::int32_t height) {
        BmpFields f;
        f.bitCount = bits;
        // 1 is run-length coding for 8 bits a pixel and 2 the one for 4 bits.
        f.compression = bits == 8 ? 1 : 2;
        f.width = width;
        f.height = height;
        f.palette.assign(bits == 8 ? 256 : 16, 0x00FF00);
        f.pixels = {0, 1}; // end of bitmap
        return f.bytes();
    };
    // 64 MiB, far below the 1,560,000,000 bytes that 40000 x 13000 pixels would take at three
    // bytes each.
    constexpr std::uint64_t kLittle = std::uint64_t{64} << 20;
    // 520,000,000 pixels are below the default maximum of 32768 x 32768, so it is the width of
    // 40000 that gets this one refused.
    const Bytes wide = rle(4, 40000, 13000);
    EXPECT_LE(wide.size(), 120u);
    EXPECT_LT(dorv::test::PeakGrowth([&] { EXPECT_FALSE(read(wide)); }), kLittle);

    // Within the graphics library's sides, but above a maximum the host set.
    EXPECT_EQ(DorvCore::MaxPicturePixels(), std::uint64_t{32768} * 32768);
    const Bytes square = rle(8, 20000, 20000);
    dorv::core::SetMaxPicturePixels(4000000);
    EXPECT_LT(dorv::test::PeakGrowth([&] { EXPECT_FALSE(read(square)); }), kLittle);
    // The maximum itself is allowed: 2000 x 2000 is exactly 4,000,000 pixels, and one more row is
    // refused.
    EXPECT_TRUE(read(rle(8, 2000, 2000)));
    EXPECT_FALSE(read(rle(8, 2000, 2001)));
    // 0 brings back the default. Without this the low maximum would stay in force for tests that
    // run later in the same process.
    dorv::core::SetMaxPicturePixels(0);
    EXPECT_EQ(DorvCore::MaxPicturePixels(), DorvCore::kDefaultMaxPicturePixels);
}

TEST_F(Reader, MissingFileLeavesTheResultUntouched) {
    BitmapBits bits;
    bits.width = 7;
    bits.height = 8;
    // Just a recognisable address that is not null. It is compared, never read through or
    // released.
    auto* marker = reinterpret_cast<unsigned char*>(&bits);
    bits.pixels = marker;
    EXPECT_FALSE(ReadBitmapFile(L"/nonexistent/dorv/picture.bmp", bits));
    EXPECT_EQ(bits.width, 7);
    EXPECT_EQ(bits.height, 8);
    EXPECT_EQ(bits.pixels, marker);
}

TEST(ColorTableSize, FromColoursUsedOrBitCount) {
    // Without a colours-used value, bit counts up to 8 give 2 to the power of the bit count, and
    // 16 and 24 bits give no table. A value that is given wins, even at 24 bits. The result is a
    // 16-bit WORD, so 65537 comes back as 1. The 12-byte header has no such field, so only its bit
    // count matters.
    const struct {
        std::uint32_t headerSize;
        std::uint16_t bitCount;
        std::uint32_t colorsUsed;
        WORD expected;
    } cases[] = {{40, 1, 0, 2},   {40, 4, 0, 16},  {40, 8, 0, 256},    {40, 24, 0, 0},
                 {40, 16, 0, 0},  {40, 8, 16, 16}, {40, 24, 256, 256}, {40, 8, 65537, 1},
                 {12, 8, 0, 256}, {12, 4, 0, 16},  {12, 24, 0, 0}};
    for (const auto& c : cases) {
        BmpFields f;
        f.headerSize = c.headerSize;
        f.bitCount = c.bitCount;
        f.colorsUsed = c.colorsUsed;
        // ColorTableSize expects a pointer to the bitmap header itself, so the bytes must not
        // start with a file header.
        f.fileHeader = false;
        EXPECT_EQ(Dorv::Demo::ColorTableSize(f.bytes().data()), c.expected)
            << c.headerSize << "-byte header, " << c.bitCount << " bits, " << c.colorsUsed;
    }
}

} // namespace
