// RLE8 and RLE4 through SetDIBits: every escape, cut runs, clamped deltas, early ends.
#include "tests/win32/DibHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dorv::test::convert;
using dorv::test::SourceDib;
using Pixels = std::vector<std::uint32_t>;

// Palette index i is the colour i + 1 (0 stays free for black), preset pixels are S.
constexpr std::uint32_t S = 0xEEEEEE;
std::uint32_t c(std::uint32_t index) {
    return index + 1;
}

struct RleCase {
    std::string name;
    bool four;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> stream;
    Pixels expected;             // memory order, first stored row first
    std::uint32_t sizeImage = 0; // 0: the stream's length
};

std::vector<RleCase> rleCases() {
    return {
        {"RunsAndEndOfLine", false, 3, 2, {2, 5, 0, 0, 1, 6, 0, 1}, {c(5), c(5), S, c(6), S, S}},
        {"RunPastRowEndIsCut", false, 2, 2, {5, 1, 3, 2, 0, 0, 1, 3}, {c(1), c(1), c(3), S}},
        {"DeltaMovesRightAndUp", false, 3, 2, {0, 2, 1, 1, 1, 4}, {S, S, S, S, c(4), S}},
        {"DeltaPastRightEdgeClamps",
         false,
         3,
         2,
         {1, 1, 0, 2, 9, 0, 1, 2, 0, 0, 1, 3},
         {c(1), S, S, c(3), S, S}},
        {"DeltaPastLastRowStops", false, 2, 2, {1, 1, 0, 2, 0, 2, 1, 2}, {c(1), S, S, S}},
        {"EndOfLinePastLastRowStops", false, 2, 1, {1, 1, 0, 0, 1, 2}, {c(1), S}},
        {"EndOfBitmapStops", false, 2, 1, {1, 1, 0, 1, 1, 2}, {c(1), S}},
        {"AbsoluteRunPadsToEvenBytes",
         false,
         4,
         1,
         {0, 3, 7, 8, 9, 0, 1, 2},
         {c(7), c(8), c(9), c(2)}},
        {"AbsoluteRunCutAtRowEnd",
         false,
         2,
         2,
         {0, 3, 7, 8, 9, 0, 0, 0, 1, 4},
         {c(7), c(8), c(4), S}},
        {"AbsoluteRunTruncatedByStreamEnd", false, 4, 1, {0, 4, 7, 8}, {c(7), c(8), S, S}},
        {"OddTrailingByteIgnored", false, 2, 1, {1, 1, 3}, {c(1), S}},
        {"StreamBoundBySizeImage", false, 2, 1, {1, 1, 1, 2}, {c(1), S}, 2},
        {"Rle4RunAlternatesNibbles", true, 5, 1, {5, 0x12}, {c(1), c(2), c(1), c(2), c(1)}},
        {"Rle4AbsoluteRun", true, 4, 1, {0, 3, 0x34, 0x50, 1, 0x66}, {c(3), c(4), c(5), c(6)}},
        {"Rle4AbsoluteRunOddBytesPadded",
         true,
         6,
         1,
         {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x77},
         {c(1), c(2), c(3), c(4), c(5), c(7)}},
        {"Rle4DeltaAndEndOfLine",
         true,
         3,
         2,
         {0, 2, 2, 0, 1, 0x90, 0, 0, 2, 0xAB},
         {S, S, c(9), c(10), c(11), S}},
    };
}

class Rle : public testing::TestWithParam<RleCase> {};

TEST_P(Rle, DecodesLikeGdi) {
    const RleCase& t = GetParam();
    SourceDib s;
    s.width = t.width;
    s.height = t.height;
    s.bitCount = t.four ? 4 : 8;
    s.compression = t.four ? BI_RLE4 : BI_RLE8;
    s.sizeImage = t.sizeImage != 0 ? t.sizeImage : static_cast<std::uint32_t>(t.stream.size());
    for (std::uint32_t i = 0; i < (t.four ? 16u : 256u); ++i)
        s.palette.push_back(c(i));
    s.bits = t.stream;
    EXPECT_EQ(convert(s, S), t.expected);
}

INSTANTIATE_TEST_SUITE_P(SetDIBits, Rle, testing::ValuesIn(rleCases()),
                         [](const auto& param) { return param.param.name; });

TEST(Rle, IndexPastColorsUsedIsBlack) {
    SourceDib s;
    s.width = 2;
    s.bitCount = 8;
    s.compression = BI_RLE8;
    s.colorsUsed = 2;
    s.palette = {c(0), c(1)};
    s.bits = {1, 1, 1, 2};
    s.sizeImage = 4;
    EXPECT_EQ(convert(s, S), (Pixels{c(1), 0}));
}

} // namespace
