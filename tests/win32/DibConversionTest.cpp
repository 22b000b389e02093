// SetDIBits into a 32-bit section: every uncompressed format, bit-field masks, refusals.
#include "platform/codec/DibFormat.h"
#include "tests/win32/DibHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dorv::test::convert;
using dorv::test::Pixel;
using dorv::test::Pixels;
using dorv::test::SourceDib;

// The name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores. The expected list may be shorter than the section; pixels past its end are not
// compared.
struct FormatCase {
    std::string name;
    SourceDib source;
    Pixels expected; // first pixels of the section, memory order
};

// Builds a source with the remaining fields at their defaults. The data must include row padding
// to a multiple of 4 bytes: two 24-bit pixels take 6 bytes, so 2 more follow.
SourceDib dib(std::uint16_t bits, std::int32_t width, std::vector<std::uint8_t> data) {
    SourceDib s;
    s.bitCount = bits;
    s.width = width;
    s.bits = std::move(data);
    return s;
}

// A used count of 0 stands for the full table of the bit depth, as in the DIB header, and not for
// an empty one.
SourceDib withPalette(SourceDib s, std::vector<std::uint32_t> palette, std::uint32_t used = 0) {
    s.palette = std::move(palette);
    s.colorsUsed = used;
    return s;
}

// Sets the compression along with the masks, as masks mean nothing to a DIB without BI_BITFIELDS.
// The order is red, green, blue.
SourceDib withMasks(SourceDib s, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    s.compression = BI_BITFIELDS;
    s.masks = {r, g, b};
    return s;
}

// Expected values read as 0xRRGGBB, with the fourth memory byte on top. That byte is 0 except for
// plain 32-bit sources, which keep theirs; the same depth with bit fields drops it.
std::vector<FormatCase> formatCases() {
    // A grey ramp: index i gives i in all three channels, so a wrong pixel shows directly which
    // index was read.
    std::vector<std::uint32_t> ramp(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        ramp[i] = i * 0x010101;
    // Some values traced: 0xA0 is 1010 0000, so three 1-bit pixels have indices 1, 0, 1. In 5-5-5,
    // a blue of 16 becomes 16 << 3 | 16 >> 2, which is 0x84. A 12-bit field holding 0xABC keeps
    // its top eight bits, 0xAB. For the mask 0xF00F the field is the lowest unbroken run, 0x000F,
    // and its value 15 widens to 0xFF.
    return {
        {"OneBitMsbFirst",
         withPalette(dib(1, 3, {0xA0, 0, 0, 0}), {0x112233, 0x445566}),
         {0x445566, 0x112233, 0x445566}},
        {"FourBitIndexPastColorsUsedIsBlack",
         withPalette(dib(4, 3, {0x1F, 0x00, 0, 0}), {0x0000FF, 0x00FF00}, 2),
         {0x00FF00, 0x000000, 0x0000FF}},
        {"EightBitZeroColorsUsedReadsAll256",
         withPalette(dib(8, 2, {200, 255, 0, 0}), ramp),
         {200 * 0x010101u, 255 * 0x010101u}},
        {"EightBitColorsUsedAbove256ReadsOnly256",
         withPalette(dib(8, 1, {255, 0, 0, 0}), ramp, 300),
         {255 * 0x010101u}},
        {"EightBitIndexPastColorsUsedIsBlack",
         withPalette(dib(8, 2, {9, 10, 0, 0}), ramp, 10),
         {0x090909, 0}},
        {"Rgb555WidensEachField",
         dib(16, 4, {0xFF, 0x7F, 0x01, 0x00, 0x10, 0x00, 0x00, 0x7C}),
         {0xFFFFFF, 0x000008, 0x000084, 0xFF0000}},
        {"Rgb555IgnoresTopBit", dib(16, 1, {0x00, 0x80, 0, 0}), {0}},
        {"Rgb24", dib(24, 2, {1, 2, 3, 4, 5, 6, 0, 0}), {0x030201, 0x060504}},
        {"Rgb32KeepsFourthByte", dib(32, 1, {0x44, 0x33, 0x22, 0x11}), {0x11223344}},
        {"BitFields565",
         withMasks(dib(16, 2, {0xFF, 0xFF, 0x20, 0x00}), 0xF800, 0x07E0, 0x001F),
         {0xFFFFFF, 0x000400}},
        {"BitFieldsOneBitFieldGivesC0",
         withMasks(dib(16, 2, {0x07, 0x00, 0x00, 0x00}), 0x1, 0x2, 0x4),
         {0xC0C0C0, 0}},
        {"BitFieldsNarrowFieldsWidenOnce",
         withMasks(dib(16, 1, {0xFF, 0x07, 0, 0}), 0x3, 0x3C, 0x700),
         {0xF0FFFC}},
        {"BitFieldsWideFieldKeepsTopEight",
         withMasks(dib(32, 1, {0xBC, 0x0A, 0, 0}), 0xFFF, 0xF000, 0xF0000),
         {0xAB0000}},
        {"BitFieldsFieldIsRunFromLowestBit",
         withMasks(dib(16, 1, {0x0F, 0xF0, 0, 0}), 0xF00F, 0x0100, 0x0200),
         {0xFF0000}},
        {"BitFieldsRgb32Default",
         withMasks(dib(32, 1, {1, 2, 3, 4}), 0xFF0000, 0xFF00, 0xFF),
         {0x030201}},
        {"BitFieldsSwappedChannels",
         withMasks(dib(32, 1, {1, 2, 3, 4}), 0xFF, 0xFF00, 0xFF0000),
         {0x010203}},
    };
}

class Formats : public testing::TestWithParam<FormatCase> {};

// The section is filled beforehand with a value that no case expects, so a pixel or a fourth byte
// left unwritten fails.
TEST_P(Formats, ConvertsLikeGdi) {
    const auto& c = GetParam();
    auto pixels = convert(c.source, 0xDEADBEEF);
    ASSERT_TRUE(pixels.has_value());
    ASSERT_GE(pixels->size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ((*pixels)[i], c.expected[i]) << "pixel " << i;
}

// Uses the case name instead of a running number, so a failure names the format.
INSTANTIATE_TEST_SUITE_P(SetDIBits, Formats, testing::ValuesIn(formatCases()),
                         [](const auto& param) { return param.param.name; });

// Colour-table rows of every length around the wide steps (16 and 64 pixels, 256 and more):
// each pixel is its index's colour, whichever path converts it.
TEST(SetDIBits, IndexedRowsOfAnyLengthMatchTheirColourTable) {
    // The multiplier is odd, so its products with 0 to 255 stay distinct in the low 24 bits. No
    // two indices share a colour, and a wrong index cannot pass unseen.
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = (i * 0x9E3779B1u) & 0xFFFFFF;
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failure repeats on the next run. It takes the top
    // byte because the low bits of such a generator repeat after short periods.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (std::uint16_t bits : {1, 4, 8})
        for (std::int32_t width : {1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 300, 1000, 4099}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide");
            // Rows are padded to whole 32-bit units. For 17 pixels of 4 bits, 68 bits need 3
            // units, so the stride is 12 bytes.
            const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
            SourceDib source = dib(bits, width, {});
            // Two rows make a wrong stride show: the second would start at the wrong byte.
            source.height = 2;
            // The table has a colour for any index the depth can hold, so random bytes never reach
            // past its end.
            source.palette.assign(palette.begin(), palette.begin() + (1 << bits));
            source.bits.resize(stride * 2);
            // The padding bytes are random too, so a converter that takes them for pixels is
            // caught.
            for (auto& byte : source.bits)
                byte = static_cast<std::uint8_t>(next());
            const auto pixels = convert(source);
            ASSERT_TRUE(pixels.has_value());
            for (std::size_t row = 0; row < 2; ++row)
                for (std::size_t x = 0; x < std::size_t(width); ++x) {
                    const std::size_t bit = x * bits;
                    const unsigned byte = source.bits[row * stride + bit / 8];
                    // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 shifts by 4
                    // and reads the high half; pixel 1 shifts by 0 and reads the low half.
                    const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    // Row 0 of the source is the bottom row: memory row 0 of the section too.
                    ASSERT_EQ((*pixels)[row * std::size_t(width) + x], Pixel(palette[index]))
                        << "row " << row << ", pixel " << x;
                }
        }
}

// Rows of the direct formats of every length around their steps (4 pixels of 24 bits, 8 of 16):
// each pixel is its own bytes, whichever path converts it.
TEST(SetDIBits, DirectRowsOfAnyLengthMatchTheirBytes) {
    std::uint32_t seed = 777;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    // Repeats the top bits of the field below it so that 31 reaches 255: 248 | 7. It is written
    // out here rather than taken from the codec, so the two check each other.
    auto widen5 = [](std::uint32_t x) { return (x << 3 | x >> 2) & 0xFF; };
    for (std::uint16_t bits : {16, 24, 32})
        for (std::int32_t width : {1, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4099}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide");
            const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
            SourceDib source = dib(bits, width, {});
            source.height = 2;
            source.bits.resize(stride * 2);
            for (auto& byte : source.bits)
                byte = static_cast<std::uint8_t>(next());
            const auto pixels = convert(source);
            ASSERT_TRUE(pixels.has_value());
            for (std::size_t row = 0; row < 2; ++row)
                for (std::size_t x = 0; x < std::size_t(width); ++x) {
                    // These depths are whole bytes, so the division leaves no remainder.
                    const std::uint8_t* p = &source.bits[row * stride + x * bits / 8];
                    std::uint32_t expected = 0;
                    if (bits == 16) {
                        // The low byte comes first in memory. Blue is in the lowest five bits, and
                        // bit 15 is ignored.
                        const std::uint32_t v = p[0] | std::uint32_t{p[1]} << 8;
                        expected =
                            widen5(v & 31) | widen5(v >> 5 & 31) << 8 | widen5(v >> 10 & 31) << 16;
                    } else {
                        // Bytes lie in the order blue, green, red. A 24-bit source has no fourth
                        // byte, so 0 is expected there.
                        expected = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   (bits == 32 ? std::uint32_t{p[3]} << 24 : 0);
                    }
                    ASSERT_EQ((*pixels)[row * std::size_t(width) + x], Pixel(expected))
                        << "row " << row << ", pixel " << x;
                }
        }
}

// The value is repeated once below itself, not until the byte is full. A single bit therefore
// gives 0x80 | 0x40, or 0xC0, and three set bits give 0xE0 | 0x1C, or 0xFC. From four bits up, the
// largest value reaches 0xFF. Seven bits holding 64 give 128 | 1, or 0x81.
TEST(WidenField, MatchesTheOneStepWidening) {
    const struct {
        unsigned bits;
        std::uint32_t value;
        std::uint8_t expected;
    } cases[] = {{1, 1, 0xC0},  {2, 3, 0xF0}, {3, 7, 0xFC},  {4, 15, 0xFF}, {5, 31, 0xFF},
                 {5, 16, 0x84}, {6, 1, 0x04}, {6, 63, 0xFF}, {7, 64, 0x81}, {8, 0x5A, 0x5A}};
    for (const auto& c : cases)
        EXPECT_EQ(dorv::codec::WidenField(c.value, c.bits), c.expected)
            << c.bits << " bits, value " << c.value;
}

struct RefusalCase {
    std::string name;
    SourceDib source;
};

// The cases start from a 24-bit, one-pixel source that converts when left alone, so the refusal
// comes from what the case changes.
std::vector<RefusalCase> refusalCases() {
    auto with = [](auto change) {
        SourceDib s = dib(24, 1, {1, 2, 3, 0});
        change(s);
        return s;
    };
    return {
        {"BitCount0", with([](SourceDib& s) { s.bitCount = 0; })},
        {"BitCount2", with([](SourceDib& s) { s.bitCount = 2; })},
        {"BitCount30000", with([](SourceDib& s) { s.bitCount = 30000; })},
        {"BitFieldsAt24", with([](SourceDib& s) {
             // Bit fields belong to 16 and 32 bits. The masks are sensible ones, so the depth is
             // what must be refused.
             s.compression = BI_BITFIELDS;
             s.masks = {0xFF0000, 0xFF00, 0xFF};
         })},
        {"BitFieldsAt8", with([](SourceDib& s) {
             s.bitCount = 8;
             s.compression = BI_BITFIELDS;
             s.masks = {0xFF0000, 0xFF00, 0xFF};
         })},
        {"ZeroMask", with([](SourceDib& s) {
             s.bitCount = 16;
             s.compression = BI_BITFIELDS;
             // Red and blue are usable; one empty mask is enough for a refusal.
             s.masks = {0xF800, 0, 0x1F};
         })},
        {"Rle8At4", with([](SourceDib& s) {
             s.bitCount = 4;
             s.compression = BI_RLE8;
         })},
        {"Rle4At8", with([](SourceDib& s) {
             s.bitCount = 8;
             s.compression = BI_RLE4;
         })},
        {"TopDownRle8", with([](SourceDib& s) {
             s.bitCount = 8;
             s.compression = BI_RLE8;
             // A negative height means rows from the top down, which compressed DIBs may not have.
             s.height = -1;
             // A data size is given, so its absence cannot be the cause of the refusal.
             s.sizeImage = 4;
         })},
        {"Jpeg", with([](SourceDib& s) { s.compression = BI_JPEG; })},
        {"Png", with([](SourceDib& s) { s.compression = BI_PNG; })},
        {"UnknownCompression", with([](SourceDib& s) { s.compression = 9; })},
        {"ZeroWidth", with([](SourceDib& s) { s.width = 0; })},
        {"NegativeWidth", with([](SourceDib& s) { s.width = -1; })},
        {"ZeroHeight", with([](SourceDib& s) { s.height = 0; })},
        {"HeaderSize39", with([](SourceDib& s) { s.headerSize = 39; })},
        {"HeaderSize16", with([](SourceDib& s) { s.headerSize = 16; })},
        {"HeaderSize0", with([](SourceDib& s) { s.headerSize = 0; })},
    };
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SetDIBitsFails) {
    // The section's size is given as 1 by 1 because some sources have a width or height from which
    // no section can be made.
    EXPECT_FALSE(convert(GetParam().source, 0, 1, 1).has_value());
}

INSTANTIATE_TEST_SUITE_P(SetDIBits, Refusals, testing::ValuesIn(refusalCases()),
                         [](const auto& param) { return param.param.name; });

// A header may be longer than 40 bytes, even by an odd count such as 41, and the pixel still comes
// out the same.
TEST(SetDIBits, AcceptsLongerHeadersAndAnyPlaneCountButZero) {
    for (std::uint32_t size : {40u, 41u, 52u, 56u, 64u, 108u, 124u, 200u}) {
        SourceDib s = dib(24, 1, {1, 2, 3, 0});
        s.headerSize = size;
        EXPECT_EQ(convert(s), (Pixels{0x030201})) << size << "-byte header";
    }
    for (std::uint16_t planes : {0, 1, 2, 30000}) {
        SourceDib s = dib(24, 1, {1, 2, 3, 0});
        s.planes = planes;
        EXPECT_EQ(convert(s).has_value(), planes != 0) << planes << " planes";
    }
}

TEST(SetDIBits, LongerHeadersHoldTheirMasks) {
    for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
        SourceDib s = dib(16, 1, {0x00, 0xF8, 0, 0});
        s.headerSize = size;
        s.compression = BI_BITFIELDS;
        // Red and blue are swapped against the usual 5-6-5 order. The pixel 0xF800 is then full
        // blue; a converter that ignored these masks for the usual ones would give red.
        s.headerMasks = {0x001F, 0x07E0, 0xF800};
        EXPECT_EQ(convert(s), (Pixels{0x0000FF})) << size << "-byte header";
    }
}

TEST(SetDIBits, CoreHeaderReadsThreeByteEntries) {
    SourceDib s = withPalette(dib(8, 2, {1, 0, 0, 0}), {0x010203, 0x0A0B0C});
    // 12 bytes is the old core header, whose colours take three bytes and not four. Read in steps
    // of four, entry 1 would start a byte late and give a wrong colour.
    s.headerSize = 12;
    auto pixels = convert(s);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ((*pixels)[0], 0x0A0B0Cu);
    EXPECT_EQ((*pixels)[1], 0x010203u);
}

// The fill value 7 marks what the call did not write. A section one pixel wide takes just the
// first source pixel; in one three wide, the third pixel keeps its 7.
TEST(SetDIBits, ClipsToASmallerSectionAndLeavesTheRestOfALargerOne) {
    SourceDib s = dib(24, 2, {1, 1, 1, 2, 2, 2, 0, 0});
    EXPECT_EQ(convert(s, 7, 1, 1), (Pixels{0x010101}));
    EXPECT_EQ(convert(s, 7, 3, 1), (Pixels{0x010101, 0x020202, 7}));
}

TEST(SetDIBits, RefusesPaletteIndicesAndForeignBitmaps) {
    SourceDib s = dib(24, 1, {1, 2, 3, 0});
    // Held in a local because bmi points into its buffer and is used by both calls.
    auto info = s.info();
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    dorv::test::Section section(1, 1);
    EXPECT_EQ(SetDIBits(nullptr, section.handle(), 0, 1, s.bits.data(), bmi, DIB_PAL_COLORS), 0);
    // An address that can be read but holds no bitmap; the call must return 0 rows for it.
    int notABitmap = 0;
    EXPECT_EQ(SetDIBits(nullptr, reinterpret_cast<HBITMAP>(&notABitmap), 0, 1, s.bits.data(), bmi,
                        DIB_RGB_COLORS),
              0);
}

// Besides zero and negative sizes, this covers sizes whose byte count is the trouble. At 4 bytes a
// pixel, a width of 0x7FFFFFFF already needs more than 32 bits for one row, and INT32_MIN has no
// positive counterpart to use as a row count.
TEST(CreateDIBSection, RefusesSizesItCannotMake) {
    const struct {
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{0, 1}, {-1, 1}, {1, 0}, {3000000, 2000000}, {0x7FFFFFFF, 1}, {1, INT32_MIN}};
    for (const auto& c : cases) {
        dorv::test::Section section(c.width, c.height);
        EXPECT_EQ(section.handle(), nullptr) << c.width << " x " << c.height;
    }
}

TEST(CreateDIBSection, RefusesOtherThan32Bits) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 1;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 24;
    // Starts as something other than null, so the last check proves that the failed call cleared
    // it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS,
                               &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
}

} // namespace
