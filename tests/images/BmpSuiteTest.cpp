// The public BMP suite: good files against their reference pictures, bad files without a
// crash or a leak.
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"
#include "platform/codec/PngFile.h"
#include "tests/images/LeakCheck.h"
#include "tests/images/PpmPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the bitmap reader over a folder of BMP files and checks decoded pixels, refusals and
// leftover system objects. The good-file test takes name pairs from expected.tsv, reads each BMP's
// header on its own to decide whether a refusal or a picture is due, and compares the pixels with
// a separately decoded picture. The bad-file test walks the b folder and puts each file through
// both reading functions, which must agree. Both tests share a fixture that counts live objects
// around the test body.
const fs::path suite = DORV_BMPSUITE_DIR;

// The first line holds column titles and is dropped. Fields are split at whitespace, and a line
// with fewer than two of them is passed over.
std::vector<std::pair<std::string, std::string>> expectedPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::ifstream in(suite / "expected.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string bmp, png;
        if (fields >> bmp >> png)
            pairs.emplace_back(bmp, png);
    }
    return pairs;
}

struct Header {
    std::uint32_t size = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
};

// Reads the fields independently of the reader under test. The info header starts at byte 14; its
// 12-byte form has a 16-bit height at 22 and the bit count at 24, the longer forms a signed 32-bit
// height at 22 and the bit count at 28. The buffer starts zeroed, so fields beyond the end of a
// short file read as 0.
Header headerOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[30] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    Header h;
    std::memcpy(&h.size, b + 14, 4);
    if (h.size == 12) {
        std::uint16_t height;
        std::memcpy(&height, b + 22, 2);
        h.height = height;
        std::memcpy(&h.bitCount, b + 24, 2);
    } else {
        std::memcpy(&h.height, b + 22, 4);
        std::memcpy(&h.bitCount, b + 28, 2);
    }
    return h;
}

// An uncompressed bottom-up 8-bit file with a 40-byte header decoded by hand, top row first.
std::optional<dorv::codec::Picture> rawIndexed8(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // Asking at() for the last of the four bytes bounds-checks the whole copy: a short file throws
    // instead of being read past its end.
    auto u32 = [&b](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &b.at(at + 3) - 3, 4);
        return v;
    };
    dorv::codec::Picture p;
    p.width = static_cast<int>(u32(18));
    p.height = static_cast<int>(u32(22));
    const std::size_t offset = u32(10);
    // Stored rows are padded to four bytes: a width of 127 gives a stride of 130 / 4 * 4 = 128.
    const std::size_t stride = (std::size_t(p.width) + 3) / 4 * 4;
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) {
            // The palette follows the 14-byte file header and the 40-byte info header, so entry 2
            // starts at 54 + 8 = 62. Entries are blue, green, red and a spare byte, hence the
            // reversed order below.
            const std::size_t entry =
                54 + 4 * std::size_t(b.at(offset + std::size_t(y) * stride + x));
            p.pixels.insert(p.pixels.end(), {b.at(entry + 2), b.at(entry + 1), b.at(entry)});
        }
    return p;
}

std::optional<dorv::codec::Picture> referencePicture(const fs::path& path) {
#if defined(DORV_REFERENCE_PICTURES)
    // Converted at build time where there is no PNG library.
    return dorv::test::ReadPpm(DORV_REFERENCE_PICTURES / path.lexically_relative(suite) += ".ppm");
#endif
    auto picture = dorv::codec::ReadPng(path.string(), dorv::codec::Channels::Rgb);
    if (!picture)
        return std::nullopt;
    return std::move(picture).Value();
}

class BmpSuite : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(suite / "expected.tsv")) {
            GTEST_SKIP() << "BMP suite not found at " << suite
                         << " (set DORV_BMPSUITE_DIR when configuring)";
        }
        before_ = dorv::test::liveObjects();
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when before_ is still all zeros and would not
        // match. The test body's locals are already destroyed here, so what they own does not
        // count as a leak.
        if (!IsSkipped()) {
            EXPECT_EQ(dorv::test::liveObjects(), before_);
        }
    }

private:
    std::array<std::size_t, 4> before_{};
};

TEST_F(BmpSuite, GoodFilesMatchTheirPictures) {
    for (const auto& [bmp, png] : expectedPairs()) {
        SCOPED_TRACE(bmp);
        const Header header = headerOf(suite / bmp);
        unsigned char* raw = nullptr;
        int width = 0;
        int height = 0;
        const bool read = Dorv::Demo::ReadBitmapAsRgb((suite / bmp).wstring(), raw, width, height);
        // Owned at once, so the array is freed on the continue and on a failed ASSERT too.
        std::unique_ptr<unsigned char[]> pixels(raw);
        if ((header.size != 12 && header.size != 40) || header.height < 0) {
            EXPECT_FALSE(read) << "expected a refusal";
            continue;
        }
        ASSERT_TRUE(read);
        // The nonsquare picture is resampled for its pixel aspect: compare the raw pixels.
        auto picture =
            bmp == "g/pal8nonsquare.bmp" ? rawIndexed8(suite / bmp) : referencePicture(suite / png);
        ASSERT_TRUE(picture) << png;
        ASSERT_EQ(picture->height, height);
        ASSERT_EQ(width, (picture->width + 3) / 4 * 4);
        // 16-bit pixels hold fewer than 8 bits a channel, and widening them may round one step
        // differently from the reference.
        const int tolerance = header.bitCount == 16 ? 1 : 0;
        int worst = 0;
        // Only the picture's own columns are compared, not the padding. The two arrays have
        // different row lengths: for a width of 127, row 1 starts at byte 384 in the result and at
        // 381 in the reference.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < picture->width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int got = pixels[(std::size_t(y) * width + x) * 3 + c];
                    const int want = picture->pixels[(std::size_t(y) * picture->width + x) * 3 + c];
                    worst = std::max(worst, std::abs(got - want));
                }
        EXPECT_LE(worst, tolerance);
    }
}

TEST_F(BmpSuite, BadFilesAreReadOrRefusedWithoutHarm) {
    // These cannot be read at all: a lying bit count, header size, colour count, width or
    // size, a short file, a top-down RLE stream.
    const std::set<std::string> refused = {
        "badbitcount.bmp", "badheadersize.bmp", "badpalettesize.bmp", "badwidth.bmp",
        "reallybig.bmp",   "shortfile.bmp",     "rletopdown.bmp"};
    for (const auto& entry : fs::directory_iterator(suite / "b")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Dorv::Demo::BitmapBits bits;
        const bool read = Dorv::Demo::ReadBitmapFile(entry.path().wstring(), bits);
        // On success the pixels belong to the caller as a local block; LocalFree returns null when
        // it has freed it.
        if (read) {
            EXPECT_EQ(LocalFree(bits.pixels), nullptr);
        }
        unsigned char* raw = nullptr;
        int width = 0;
        int height = 0;
        const bool rgb = Dorv::Demo::ReadBitmapAsRgb(entry.path().wstring(), raw, width, height);
        delete[] raw;
        EXPECT_EQ(rgb, read);
        // Files not in the list may go either way, as long as both functions agree and nothing is
        // left behind.
        if (refused.count(name) != 0) {
            EXPECT_FALSE(read);
        }
    }
}

} // namespace
