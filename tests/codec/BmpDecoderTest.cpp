/*
 * BMP files are decoded in memory and checked in three ways: against PNG pictures of the same
 * images, against hand-computed values for a 16-bit file built here, and by damaging good files to
 * see them refused. The suite's table drives the first check by pairing each BMP with its
 * reference.
 */
#include "platform/codec/BmpDecoder.h"
#include "platform/codec/PngFile.h"
#include "tests/codec/TestFiles.h"
#include "tests/support/BmpBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using dorv::codec::Channels;
using dorv::codec::DecodeBmp;
using dorv::codec::Picture;
using dorv::test::FileBytes;
using dorv::test::kBmpSuite;
using dorv::test::Why;

namespace {

// A 16-bit 5-5-5 file of one row: the pixels are given as stored.
std::vector<std::uint8_t> Rgb555File(const std::vector<std::uint16_t>& pixels) {
    dorv::test::BmpFields file;
    file.bitCount = 16;
    file.width = static_cast<std::int32_t>(pixels.size());
    for (std::uint16_t pixel : pixels)
        file.pixels.insert(file.pixels.end(), {std::uint8_t(pixel), std::uint8_t(pixel >> 8)});
    // BMP rows end on a four-byte boundary: one pixel fills 2 bytes, and (2 + 3) / 4 * 4 makes 4.
    file.pixels.resize((file.pixels.size() + 3) / 4 * 4, 0);
    return file.bytes();
}

} // namespace

TEST(BmpFields, MatchesTheReferencePictures) {
    std::ifstream table(kBmpSuite / "expected.tsv");
    ASSERT_TRUE(table) << "missing " << kBmpSuite;
    std::string line;
    // The first line holds the column names, not a pair of files.
    std::getline(table, line);
    int rle = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string bmp, png;
        fields >> bmp >> png;
        // The non-square reference is resampled for its pixel aspect.
        if (bmp.rfind("g/", 0) != 0 || bmp.find("nonsquare") != std::string::npos)
            continue;
        SCOPED_TRACE(bmp);
        const auto read = DecodeBmp(FileBytes(kBmpSuite / bmp));
        ASSERT_TRUE(read) << Why(read);
        const auto readReference = dorv::codec::ReadPng((kBmpSuite / png).string(), Channels::Rgb);
        ASSERT_TRUE(readReference) << Why(readReference);
        const Picture& decoded = read.Value();
        const Picture& reference = readReference.Value();
        ASSERT_EQ(decoded.width, reference.width);
        ASSERT_EQ(decoded.height, reference.height);
        ASSERT_EQ(decoded.pixels.size(), reference.pixels.size());
        // The references round 5- and 6-bit channels; GDI replicates their top bits.
        const int tolerance = bmp.find("rgb16") != std::string::npos ? 1 : 0;
        // Only the largest difference is kept, so a bad picture gives one failure and not one per
        // byte. Five-bit 3 shows why 16-bit files need the tolerance: replication gives 24,
        // rounding 3 * 255 / 31 gives 25.
        int worst = 0;
        for (std::size_t i = 0; i < decoded.pixels.size(); ++i)
            worst = std::max(worst, std::abs(decoded.pixels[i] - reference.pixels[i]));
        EXPECT_LE(worst, tolerance);
        rle += bmp.find("rle") != std::string::npos;
    }
    // The count proves that the loop reached the compressed files; a table that lost them would
    // otherwise pass.
    EXPECT_EQ(rle, 2) << "the RLE4 and RLE8 files";
}

TEST(BmpFields, WidensFiveBitChannelsByBitReplication) {
    // Blue 3, green 16, red 31.
    const auto picture = DecodeBmp(Rgb555File({3 | 16 << 5 | 31 << 10}));
    ASSERT_TRUE(picture) << Why(picture);
    // Five bits become eight as v << 3 | v >> 2: 31 gives 255, 16 gives 128 + 4 = 132, 3 gives 24.
    // The stored order is blue lowest, the picture's is red first.
    EXPECT_EQ(picture->pixels, (std::vector<std::uint8_t>{255, 132, 24}));
}

TEST(BmpFields, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = FileBytes(kBmpSuite / "g/rgb24.bmp");
    ASSERT_GT(good.size(), 54u);
    // The cuts fall in the 14-byte file header, in the info header after it, and one byte before
    // the end of the pixels.
    for (std::size_t cut : {std::size_t(10), std::size_t(30), good.size() - 1}) {
        const std::vector<std::uint8_t> bytes(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(DecodeBmp(bytes)) << cut;
    }
    std::vector<std::uint8_t> huge = good;
    // Bytes 18 to 21 are the width, low byte first: 0x7fffffff, whose row size in bytes does not
    // fit 32 bits.
    huge[18] = 0xff, huge[19] = 0xff, huge[20] = 0xff, huge[21] = 0x7f;
    EXPECT_EQ(Why(DecodeBmp(huge)), "unsupported or damaged BMP header");
    // A colour table past the end of the file.
    const std::vector<std::uint8_t> indexed = FileBytes(kBmpSuite / "g/pal8.bmp");
    ASSERT_GT(indexed.size(), 54u + 1024u);
    // Half of the 1024-byte table of 256 four-byte colours is left.
    EXPECT_FALSE(DecodeBmp({indexed.begin(), indexed.begin() + 54 + 512}));
}
