// ConvertToRgbImage and ReadBitmapAsRgb.
#include "images/RgbImage.h"
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "tests/images/LeakCheck.h"
#include "tests/images/TempBmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

using Dorv::Demo::ConvertToRgbImage;
using Dorv::Demo::ReadBitmapAsRgb;
using Bytes = std::vector<unsigned char>;

// Checks the conversion from bottom-up blue-green-red rows to top-down RGB rows whose width is
// rounded up to a multiple of four. The first tests call ConvertToRgbImage on arrays in memory,
// through convert(), and compare with a hand-written result or a simple pixel-by-pixel one. The
// ReadAsRgb tests write a BMP to a temporary file and take the whole path through ReadBitmapAsRgb,
// with live objects counted before and after. Refusals are tested on both paths for what they do
// to the output arguments.
struct Rgb {
    Bytes pixels;
    int width = 0;
    int height = 0;
};

// The converter hands back an array from new[], which the unique_ptr owns before the copy, so it
// is freed even if assign throws.
Rgb convert(int width, int height, const Bytes& source) {
    unsigned char* raw = nullptr;
    Rgb out;
    ConvertToRgbImage(width, height, source.data(), raw, out.width, out.height);
    std::unique_ptr<unsigned char[]> owned(raw);
    out.pixels.assign(raw, raw + std::size_t(out.width) * std::size_t(out.height) * 3);
    return out;
}

TEST(ConvertToRgbImage, ThreeByTwoIsWidenedAndFlipped) {
    // Bottom row then top row, blue-green-red.
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The source rows are packed, 9 bytes each with no padding. The result has 4 * 2 * 3 = 24
    // bytes: its first row comes from the second nine, and the pixel 17, 18, 19 appears twice as
    // 19, 18, 17.
    const Rgb rgb = convert(3, 2, source);
    EXPECT_EQ(rgb.width, 4);
    EXPECT_EQ(rgb.height, 2);
    EXPECT_EQ(rgb.pixels, (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17, 19, 18, 17, //
                                 3,  2,  1,  6,  5,  4,  9,  8,  7,  9,  8,  7}));
}

// Each row flipped into place, blue and red swapped, the last pixel repeated to the padded width.
void expectMatchesPlainReference(int width, int height, std::mt19937& random) {
    Bytes source(std::size_t(width) * std::size_t(height) * 3);
    for (auto& b : source)
        b = static_cast<unsigned char>(random());
    const int padded = (width + 3) / 4 * 4;
    Bytes expected;
    expected.reserve(std::size_t(padded) * std::size_t(height) * 3);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < padded; ++x) {
            // The clamp repeats the last pixel: at width 5 the padded width is 8, and x = 5, 6 and
            // 7 all read pixel 4.
            const unsigned char* p =
                &source[(std::size_t(y) * width + std::size_t(std::min(x, width - 1))) * 3];
            expected.insert(expected.end(), {p[2], p[1], p[0]});
        }
    const Rgb rgb = convert(width, height, source);
    EXPECT_EQ(rgb.width, padded);
    // Compared as a bool, so that a mismatch prints the size and not megabytes of bytes.
    EXPECT_TRUE(rgb.pixels == expected) << width << " x " << height;
}

TEST(ConvertToRgbImage, MatchesAPlainReferenceForEveryWidthRemainder) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int width = 1; width <= 13; ++width)
        for (int height = 1; height <= 3; ++height)
            expectMatchesPlainReference(width, height, random);
}

// Pictures of 16 MB and more are flipped by another copy (stores past the cache): rows that
// start anywhere within a cache line, padded and not.
TEST(ConvertToRgbImage, MatchesAPlainReferenceForLargePictures) {
    std::mt19937 random(11);
    // Padded to 2368, this makes 2368 * 2400 * 3 = 17,049,600 bytes, just over 16 MB (16,777,216).
    // Its source rows are 7095 bytes long, so each starts 55 bytes further into a 64-byte line
    // than the one before.
    expectMatchesPlainReference(2365, 2400, random);
    expectMatchesPlainReference(2400, 2400, random);
}

TEST(ConvertToRgbImage, RefusesNonPositiveSizes) {
    const Bytes source(48, 0);
    // The last width is positive, but rounding it up to a multiple of four gives 2147483648, one
    // more than an int holds. The source has only 48 bytes, so the refusal has to come before any
    // pixels are read.
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 1}, {1, -1}, {0x7FFFFFFF, 1}}) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        EXPECT_THROW(ConvertToRgbImage(w, h, source.data(), pixels, width, height),
                     std::invalid_argument)
            << w << " x " << h;
        EXPECT_EQ(pixels, nullptr);
    }
}

// Objects made in a test body, the temporary file among them, are destroyed before TearDown counts
// again.
class ReadAsRgb : public testing::Test {
protected:
    void SetUp() override { before_ = dorv::test::liveObjects(); }
    void TearDown() override { EXPECT_EQ(dorv::test::liveObjects(), before_); }

private:
    std::array<std::size_t, 4> before_{};
};

// Each row is 9 bytes of pixels and 3 zeros that pad it to 12. A negative height marks the same
// bytes as stored top row first.
dorv::test::BmpFields threeByTwo(std::int32_t height) {
    dorv::test::BmpFields f;
    f.width = 3;
    f.height = height;
    f.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    return f;
}

TEST_F(ReadAsRgb, GivesTopRowFirstRgb) {
    dorv::test::TempBmp file(threeByTwo(2));
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadBitmapAsRgb(file.name(), pixels, width, height));
    std::unique_ptr<unsigned char[]> owned(pixels);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(Bytes(pixels, pixels + 24), (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17, 19, 18, 17,
                                                 3,  2,  1,  6,  5,  4,  9,  8,  7,  9,  8,  7}));
}

// A picture of several megabytes: the file's pages, the section's rows and the first RGB array
// go back to the system behind their passes, and every pixel still arrives.
TEST_F(ReadAsRgb, LargePicturesReadRightWhileTheirPassesReleaseMemory) {
    constexpr int kW = 2003, kH = 1500;
    // 2003 * 3 = 6009 bytes of pixels are padded to 6012, so 3 bytes of each stored row must not
    // reach the result.
    const std::size_t stride = (std::size_t(kW) * 3 + 3) / 4 * 4;
    dorv::test::BmpFields f;
    f.width = kW;
    f.height = kH;
    f.pixels.resize(stride * kH);
    // Without the second term the pattern would repeat every 256 bytes, and data displaced by a
    // whole page would still look right.
    for (std::size_t i = 0; i < f.pixels.size(); ++i)
        f.pixels[i] = static_cast<unsigned char>(i * 131 + i / 7919);
    dorv::test::TempBmp file(f);

    Dorv::Demo::BitmapBits bits;
    ASSERT_TRUE(Dorv::Demo::ReadBitmapFile(file.name(), bits));
    // ReadBitmapFile keeps the file's row order but drops the padding: row 1 is at byte 6009 in
    // bits.pixels and at 6012 in the file's pixels.
    for (std::size_t y = 0; y < kH; ++y)
        ASSERT_EQ(std::memcmp(bits.pixels + y * kW * 3, &f.pixels[y * stride], kW * 3), 0)
            << "row " << y;
    LocalFree(bits.pixels);

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadBitmapAsRgb(file.name(), pixels, width, height));
    std::unique_ptr<unsigned char[]> owned(pixels);
    ASSERT_EQ(width, 2004);
    ASSERT_EQ(height, kH);
    for (std::size_t y = 0; y < kH; ++y)
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            // Row 0 of the result is stored row 1499, and column 2003, the one added by padding,
            // repeats column 2002.
            const unsigned char* s =
                &f.pixels[(kH - 1 - y) * stride + std::min<std::size_t>(x, kW - 1) * 3];
            const unsigned char* d = pixels + (y * std::size_t(width) + x) * 3;
            ASSERT_TRUE(d[0] == s[2] && d[1] == s[1] && d[2] == s[0]) << "pixel " << x << ", " << y;
        }
}

TEST_F(ReadAsRgb, RefusalsLeaveTheOutputsAlone) {
    dorv::test::TempBmp topDown(threeByTwo(-2));
    for (const std::wstring& name : {topDown.name(), std::wstring(L"/nonexistent/x.bmp")}) {
        unsigned char* pixels = nullptr;
        // Values other than zero show up a refusal that clears the outputs as well as one that
        // fills them.
        int width = 5;
        int height = 6;
        EXPECT_FALSE(ReadBitmapAsRgb(name, pixels, width, height));
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 6);
    }
}

} // namespace
