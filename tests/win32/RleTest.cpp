// RLE8 and RLE4 through SetDIBits. The expected pictures are those a GDI implementation
// (Wine 8) gave for the same streams.
#include "tests/win32/DibHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dorv::test::convert;
using dorv::test::Pixel;
using dorv::test::Pixels;
using dorv::test::SourceDib;

// Palette entry i is c(i); preset pixels are S.
constexpr std::uint32_t S = 0xEEEEEEEE;
// Index 0 gives 0x111111, 14 gives 0xFFFFFF and 15 wraps to 0x111111 again. No result is 0 or S,
// so a palette colour can be told from black and from an untouched pixel, but indices 15 apart
// look alike.
constexpr std::uint32_t c(std::uint32_t index) {
    return 0x111111 * (index % 15 + 1);
}

struct RleCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    bool four;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> stream;
    // Holds width * height entries; S marks a pixel the decoder must leave alone.
    Pixels expected; // memory order, first stored row first
    // Goes into the header as it stands. It may be less than the stream's size:
    // StreamBoundBySizeImage gives 4 of 8 bytes, so the second run is not decoded.
    std::uint32_t sizeImage;
};

// A stream is read in pairs: a count above 0 repeats the next byte's colour, while after a 0 the
// next byte is end of line (0), end of bitmap (1), a move (2, then right and up) or a count of
// literal pixels. A line's pixels are kept only once a code finishes the line: {2, 1} leaves four
// S, {2, 1, 0, 1} gives two c(1). A move finishes it too, so {2, 1, 0, 2, 2, 0} keeps its run.
std::vector<RleCase> rleCases() {
    // In DeltaFinishesLine the first run ends at column 2, the move 0, 1 goes up a row and keeps
    // that column, and the second run fills columns 2 and 3 there. For RLE4 a byte holds two
    // pixels, high half first: 18 is 0x12, so c(1), c(2). In Rle4AbsoluteRunPadConsumesNext five
    // pixels take three bytes, the following 0 is taken as padding, and the lone 1 left over is no
    // full code, so the line is dropped.
    return {
        {"RunThenEndOfBitmap", false, 4, 1, {2, 1, 0, 1}, {c(1), c(1), S, S}, 4},
        {"LineWithoutAnEndIsDropped", false, 4, 1, {2, 1}, {S, S, S, S}, 2},
        {"RunPastRowEndIsCut", false, 4, 1, {6, 1, 0, 1}, {c(1), c(1), c(1), c(1)}, 4},
        {"CutRunWithoutAnEndIsDropped", false, 4, 1, {6, 1}, {S, S, S, S}, 2},
        {"CutRunThenNextLine",
         false,
         4,
         2,
         {6, 1, 0, 0, 2, 2, 0, 1},
         {c(1), c(1), c(1), c(1), c(2), c(2), S, S},
         8},
        {"EndOfLineOnLastRowKeepsIt", false, 4, 1, {2, 1, 0, 0}, {c(1), c(1), S, S}, 4},
        {"EndOfLinePastLastRowStops", false, 4, 1, {2, 1, 0, 0, 3, 3}, {c(1), c(1), S, S}, 6},
        {"AbsoluteRunPadsToEvenBytes",
         false,
         4,
         1,
         {0, 3, 5, 6, 7, 0, 0, 1},
         {c(5), c(6), c(7), S},
         8},
        {"TruncatedAbsoluteRunIsDropped", false, 4, 1, {0, 3, 5, 6}, {S, S, S, S}, 4},
        {"AbsoluteRunPastRowEndIsCut",
         false,
         4,
         1,
         {0, 6, 5, 6, 7, 8, 9, 10, 0, 1},
         {c(5), c(6), c(7), c(8)},
         10},
        {"DeltaMovesRightAndUp",
         false,
         4,
         2,
         {0, 2, 2, 1, 2, 3, 0, 1},
         {S, S, S, S, S, S, c(3), c(3)},
         8},
        {"DeltaPastRightEdgeClamps",
         false,
         4,
         2,
         {0, 2, 9, 0, 2, 3, 0, 1},
         {S, S, S, S, S, S, S, S},
         8},
        {"DeltaPastLastRowStops",
         false,
         4,
         2,
         {0, 2, 0, 5, 2, 3, 0, 1},
         {S, S, S, S, S, S, S, S},
         8},
        {"RunFillsRowExactly", false, 4, 1, {4, 1, 2, 2, 0, 1}, {c(1), c(1), c(1), c(1)}, 6},
        {"SecondRunCutAtRowEnd", false, 4, 1, {3, 1, 2, 2, 0, 1}, {c(1), c(1), c(1), c(2)}, 6},
        {"StreamBoundBySizeImage", false, 4, 1, {2, 1, 0, 1, 3, 2, 0, 1}, {c(1), c(1), S, S}, 4},
        {"OnlyLineUnfinished", false, 4, 2, {2, 1}, {S, S, S, S, S, S, S, S}, 2},
        {"FinishedLineKeptWhenStreamEnds",
         false,
         4,
         2,
         {2, 1, 0, 0},
         {c(1), c(1), S, S, S, S, S, S},
         4},
        {"UnfinishedSecondLineDropped",
         false,
         4,
         2,
         {2, 1, 0, 0, 2, 1},
         {c(1), c(1), S, S, S, S, S, S},
         6},
        {"CutRunThenEndOfLine", false, 4, 1, {6, 1, 0, 0}, {c(1), c(1), c(1), c(1)}, 4},
        {"TrailingOddByteDropsLine",
         false,
         4,
         2,
         {6, 1, 0, 0, 2, 2, 0},
         {c(1), c(1), c(1), c(1), S, S, S, S},
         7},
        {"TrailingHalfPairDropsLine", false, 4, 1, {0, 4, 1, 2, 3, 4, 0}, {S, S, S, S}, 7},
        {"AbsoluteRunWithoutEndDropped", false, 4, 1, {0, 4, 1, 2, 3}, {S, S, S, S}, 5},
        {"SecondLineBrokenOff",
         false,
         4,
         2,
         {0, 3, 1, 2, 3, 0, 0, 0, 2, 2, 0},
         {c(1), c(2), c(3), S, S, S, S, S},
         11},
        {"DeltaFinishesLine",
         false,
         4,
         2,
         {2, 1, 0, 2, 0, 1, 2, 1, 0, 1},
         {c(1), c(1), S, S, S, S, c(1), c(1)},
         10},
        {"DeltaUpThenStreamEnds",
         false,
         4,
         2,
         {2, 1, 0, 2, 0, 1},
         {c(1), c(1), S, S, S, S, S, S},
         6},
        {"LineAfterDeltaUnfinished",
         false,
         4,
         2,
         {2, 1, 0, 2, 0, 1, 2, 1},
         {c(1), c(1), S, S, S, S, S, S},
         8},
        {"DeltaWithinLineFinishesIt", false, 4, 1, {2, 1, 0, 2, 2, 0}, {c(1), c(1), S, S}, 6},
        {"RunAfterDeltaUnfinished", false, 4, 1, {2, 1, 0, 2, 2, 0, 2, 1}, {c(1), c(1), S, S}, 8},
        {"DeltaUpKeepsEarlierLines",
         false,
         4,
         3,
         {2, 1, 0, 0, 2, 2, 0, 2, 0, 1},
         {c(1), c(1), S, S, c(2), c(2), S, S, S, S, S, S},
         10},
        {"EndOfLineOnEveryLine",
         false,
         4,
         2,
         {2, 1, 0, 0, 2, 2, 0, 0},
         {c(1), c(1), S, S, c(2), c(2), S, S},
         8},
        {"DeltaFarPastLastRow", false, 4, 2, {2, 1, 0, 2, 0, 5}, {c(1), c(1), S, S, S, S, S, S}, 6},
        {"HalfPairAfterRun", false, 4, 1, {2, 1, 1}, {S, S, S, S}, 3},
        {"BytesAfterEndOfBitmapIgnored",
         false,
         4,
         2,
         {2, 1, 0, 0, 2, 2, 0, 1, 255, 255},
         {c(1), c(1), S, S, c(2), c(2), S, S},
         10},
        {"DeltaClampThenRunCut",
         false,
         4,
         1,
         {2, 1, 0, 2, 9, 0, 2, 2, 0, 1},
         {c(1), c(1), S, S},
         10},
        {"Rle4RunAlternatesNibbles", true, 4, 1, {4, 18, 0, 1}, {c(1), c(2), c(1), c(2)}, 4},
        {"Rle4RunWithoutEnd", true, 4, 1, {4, 18}, {S, S, S, S}, 2},
        {"Rle4AbsoluteRun", true, 5, 1, {0, 3, 18, 48, 0, 1}, {c(1), c(2), c(3), S, S}, 6},
        {"Rle4TruncatedAbsoluteRun", true, 4, 1, {0, 3, 18}, {S, S, S, S}, 3},
        {"Rle4AbsoluteRunPadConsumesNext",
         true,
         6,
         1,
         {0, 5, 18, 52, 80, 0, 1},
         {S, S, S, S, S, S},
         7},
        {"Rle4AbsoluteRunPadNoEnd", true, 4, 1, {0, 6, 18, 52, 86, 0, 1}, {S, S, S, S}, 7},
    };
}

// Leaves bits and sizeImage to the caller, and both must be set before a conversion can succeed.
SourceDib rleSource(bool four, std::int32_t width, std::int32_t height) {
    SourceDib s;
    s.width = width;
    s.height = height;
    s.bitCount = four ? 4 : 8;
    s.compression = four ? BI_RLE4 : BI_RLE8;
    // The table is full because colorsUsed stays 0, which in a DIB header means every colour the
    // bit depth allows: 16 or 256.
    for (std::uint32_t i = 0; i < (four ? 16u : 256u); ++i)
        s.palette.push_back(c(i));
    return s;
}

class Rle : public testing::TestWithParam<RleCase> {};

// convert returns an optional, so a refusal compares unequal to any expected picture. A case whose
// lines are all dropped must therefore still succeed and show only S.
TEST_P(Rle, DecodesLikeGdi) {
    const RleCase& t = GetParam();
    SourceDib s = rleSource(t.four, t.width, t.height);
    s.sizeImage = t.sizeImage;
    s.bits = t.stream;
    EXPECT_EQ(convert(s, S), t.expected);
}

// The prefix makes the suite SetDIBits/Rle, separate from the plain Rle tests below.
INSTANTIATE_TEST_SUITE_P(SetDIBits, Rle, testing::ValuesIn(rleCases()),
                         [](const auto& param) { return param.param.name; });

// The stream paints one pixel with index 1 and one with index 2, but two colours leave 1 as the
// highest valid index. The expected 0 differs from S, which shows that the second pixel was
// written and not skipped.
TEST(Rle, IndexPastColorsUsedIsBlack) {
    SourceDib s = rleSource(false, 2, 1);
    s.colorsUsed = 2;
    s.palette.resize(2);
    s.bits = {1, 1, 1, 2, 0, 1};
    s.sizeImage = 6;
    EXPECT_EQ(convert(s, S), (Pixels{c(1), 0}));
}

// Wine reads the data of a 255-pixel absolute run again as codes; the format says to step over
// it and its padding byte.
TEST(Rle, AbsoluteRunOf255PixelsIsSteppedOver) {
    // The row is wider than the run, so there are pixels behind it that would reveal data wrongly
    // read as codes.
    SourceDib s = rleSource(false, 300, 1);
    s.bits = {0, 255, 2, 7};
    // Two code bytes, 255 pixels and one padding byte for the odd count make 258. The four bytes
    // already there stay, so the pixels are 2, 7 and then 1s; the end code brings the size to 260.
    s.bits.resize(2 + 255 + 1, 1);
    s.bits.insert(s.bits.end(), {0, 1});
    s.sizeImage = static_cast<std::uint32_t>(s.bits.size());
    const auto pixels = convert(s, S);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ((*pixels)[0], c(2));
    // Pixel 254 is the last of the run. Data read as codes would be pairs of 1, 1 that paint c(1)
    // from pixel 255 on, so S there shows that decoding went on behind the padding.
    EXPECT_EQ((*pixels)[1], c(7));
    EXPECT_EQ((*pixels)[254], c(1));
    EXPECT_EQ((*pixels)[255], S);
    EXPECT_EQ((*pixels)[256], S);
}

TEST(Rle, EmptyStreamFailsAndEveryStreamCoversTheWholeBitmap) {
    SourceDib s = rleSource(false, 1, 3);
    dorv::test::Section section(1, 3, S);
    auto info = s.info();
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // One pixel for each of three lines, closed by two end-of-line codes and an end of bitmap.
    const std::uint8_t stream[] = {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1};
    // sizeImage is still 0 here, which makes the stream empty whatever the pointer holds.
    EXPECT_EQ(SetDIBits(nullptr, section.handle(), 0, 3, stream, bmi, DIB_RGB_COLORS), 0);
    s.sizeImage = sizeof stream;
    // info() returns a snapshot, so the new sizeImage reaches the header only by building it
    // again. The assignment may replace the buffer, hence bmi is taken anew as well.
    info = s.info();
    bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // Scan lines 1 to 2 asked for: the stream still fills all three.
    EXPECT_EQ(SetDIBits(nullptr, section.handle(), 1, 1, stream, bmi, DIB_RGB_COLORS), 3);
    EXPECT_EQ(section.pixels(), (Pixels{c(1), c(2), c(3)}));
}

// Where scan lines land: 1-pixel sources whose n-th row of bits has the colour n, into a
// section preset to S. Expected values are the colours' low bytes.
struct PlacementCase {
    // Negative means top-down, for the section's height as well.
    std::int32_t sourceHeight;
    std::int32_t sectionHeight;
    UINT start;
    UINT lines;
    int result;
    Pixels memory;
};

TEST(SetDIBits, PlacesScanLinesLikeGdi) {
    const PlacementCase cases[] = {
        {3, 3, 0, 3, 3, {1, 2, 3}},
        {3, 3, 0, 1, 1, {1, S, S}},
        {3, 3, 1, 1, 1, {S, 1, S}},
        {3, 3, 1, 5, 2, {S, 1, 2}},
        {3, 3, 0, 5, 3, {1, 2, 3}},
        {3, 3, 3, 1, 0, {S, S, S}},
        {3, 3, 4, 1, 1, {S, S, S}},
        {3, 3, 2, 2, 1, {S, S, 1}},
        {3, -3, 0, 3, 3, {3, 2, 1}},
        {3, -3, 0, 1, 1, {S, S, 1}},
        {3, -3, 1, 1, 1, {S, 1, S}},
        {3, -3, 1, 5, 2, {2, 1, S}},
        {3, -3, 0, 5, 3, {3, 2, 1}},
        {3, -3, 3, 1, 0, {S, S, S}},
        {3, -3, 4, 1, 1, {S, S, S}},
        {3, -3, 2, 2, 1, {1, S, S}},
        {3, 2, 0, 3, 3, {2, 3}},
        {3, 2, 0, 5, 3, {2, 3}},
        {3, 5, 0, 3, 3, {S, S, 1, 2, 3}},
        {3, 5, 0, 5, 3, {S, S, 1, 2, 3}},
        {3, -5, 0, 3, 3, {3, 2, 1, S, S}},
        {3, -5, 0, 5, 3, {3, 2, 1, S, S}},
        {-3, 3, 0, 3, 3, {3, 2, 1}},
        {-3, 3, 0, 1, 1, {1, S, S}},
        {-3, 3, 1, 1, 1, {S, 1, S}},
        {-3, 3, 1, 5, 5, {S, S, S}},
        {-3, 3, 0, 5, 5, {S, S, 3}},
        {-3, 3, 3, 1, 1, {S, S, S}},
        {-3, 3, 4, 1, 1, {S, S, S}},
        {-3, 3, 2, 2, 2, {S, S, 2}},
        {-3, -3, 0, 3, 3, {1, 2, 3}},
        {-3, -3, 0, 1, 1, {S, S, 1}},
        {-3, -3, 1, 1, 1, {S, 1, S}},
        {-3, -3, 1, 5, 5, {S, S, S}},
        {-3, -3, 0, 5, 5, {3, S, S}},
        {-3, -3, 3, 1, 1, {S, S, S}},
        {-3, -3, 4, 1, 1, {S, S, S}},
        {-3, -3, 2, 2, 2, {2, S, S}},
        {-3, 2, 0, 3, 3, {2, 1}},
        {-3, 2, 0, 5, 5, {S, 3}},
        {-3, 5, 0, 3, 3, {S, S, 3, 2, 1}},
        {-3, 5, 0, 5, 5, {S, S, S, S, 3}},
        {-3, -5, 0, 3, 3, {1, 2, 3, S, S}},
        {-3, -5, 0, 5, 5, {3, S, S, S, S}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.sourceHeight) + " into " + std::to_string(t.sectionHeight) +
                     ", " + std::to_string(t.start) + " + " + std::to_string(t.lines));
        SourceDib s;
        s.height = t.sourceHeight;
        // A 24-bit row of one pixel is 3 bytes padded to 4. Six rows cover the largest request of
        // 5 lines, so a reader that goes past the source's 3 rows shows up as a 4 or 5 in the
        // result.
        for (std::uint8_t k = 1; k <= 6; ++k)
            s.bits.insert(s.bits.end(), {k, k, k, 0});
        dorv::test::Section section(1, t.sectionHeight, S);
        auto info = s.info();
        EXPECT_EQ(SetDIBits(nullptr, section.handle(), t.start, t.lines, s.bits.data(),
                            reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS),
                  t.result);
        Pixels got = section.pixels();
        // Reduces each written colour to its row number, 0x020202 to 2, and keeps S whole; masked
        // as well, S would turn into 0xEE and no longer match the table.
        for (auto& p : got)
            p = p == S ? S : p.value & 0xFF;
        EXPECT_EQ(got, t.memory);
    }
}

} // namespace
