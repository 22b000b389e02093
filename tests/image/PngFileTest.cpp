/*
 * Writes small pictures to temporary PNG files and reads them back, from the file or from its
 * bytes in memory, in the channel layout the caller asks for. Reading and writing return false on
 * failure and put the reason in a string. A failed read must leave the caller's picture as it was.
 */
#include "platform/image/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using dorv::image::Channels;
using dorv::image::Picture;
using dorv::image::PixelRows;
namespace fs = std::filesystem;

namespace {

fs::path TempFile(const std::string& name) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    return fs::path(testing::TempDir()) / ("dorv-png-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

TEST(PngFile, WritesPaddedRowsAndReadsThemBackInEitherLayout) {
    // Two rows of two RGB pixels, each row padded to 9 bytes.
    const std::uint8_t rgb[18] = {255, 0, 0, 0, 255, 0, 9, 9, 9, 0, 0, 255, 10, 20, 30, 9, 9, 9};
    const fs::path path = TempFile("rows.png");
    std::string error;
    // The row stride is 9 bytes for 6 bytes of colour. The three 9s ending each row are filler and
    // must not turn up in the pixels read back.
    ASSERT_TRUE(dorv::image::WritePng(path.string(), PixelRows{rgb, 2, 2, Channels::Rgb, 9}, error))
        << error;

    Picture picture;
    ASSERT_TRUE(dorv::image::ReadPng(path.string(), Channels::Rgb, picture, error)) << error;
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels,
              (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}));
    ASSERT_TRUE(dorv::image::ReadPng(path.string(), Channels::Rgba, picture, error)) << error;
    EXPECT_EQ(picture.channels, Channels::Rgba);
    // RGBA takes 4 bytes a pixel, so offset 12 is the fourth and last pixel. Its alpha of 255 is
    // added on reading, because the file was written as RGB.
    EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels.begin() + 12, picture.pixels.end()),
              (std::vector<std::uint8_t>{10, 20, 30, 255}));

    // The same file from memory.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(dorv::image::IsPngData(bytes));
    Picture fromMemory;
    ASSERT_TRUE(dorv::image::ReadPng(bytes, Channels::Rgba, fromMemory, error)) << error;
    EXPECT_EQ(fromMemory.pixels, picture.pixels);
    fs::remove(path);
}

TEST(PngFile, DropsAlphaOntoBlack) {
    // Two pixels of the same colour, one opaque and one fully transparent: without alpha the first
    // keeps its colour and the second becomes 0, 0, 0.
    const std::uint8_t rgba[8] = {200, 100, 50, 255, 200, 100, 50, 0};
    const fs::path path = TempFile("alpha.png");
    std::string error;
    ASSERT_TRUE(dorv::image::WritePng(path.string(), {rgba, 2, 1, Channels::Rgba, 0}, error))
        << error;
    Picture picture;
    ASSERT_TRUE(dorv::image::ReadPng(path.string(), Channels::Rgb, picture, error)) << error;
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{200, 100, 50, 0, 0, 0}));
    fs::remove(path);
}

TEST(PngFile, FailuresSayWhyAndLeaveThePictureAlone) {
    Picture picture;
    // A marker value: still 7 after both failed reads, it shows that neither touched the picture.
    picture.width = 7;
    std::string error;
    EXPECT_FALSE(
        dorv::image::ReadPng(TempFile("missing.png").string(), Channels::Rgb, picture, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

    // The eight signature bytes and two more. IsPngData accepts this, so its yes doesn't mean the
    // picture can be read.
    const std::vector<std::uint8_t> broken = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2};
    EXPECT_TRUE(dorv::image::IsPngData(broken));
    // Cleared so that the text found afterwards must come from the next call.
    error.clear();
    EXPECT_FALSE(dorv::image::ReadPng(broken, Channels::Rgb, picture, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(picture.width, 7);

    const std::uint8_t pixel[4] = {};
    error.clear();
    EXPECT_FALSE(dorv::image::WritePng((fs::path("/nonexistent-dir") / "x.png").string(),
                                       {pixel, 1, 1, Channels::Rgba, 0}, error));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
    error.clear();
    // A picture without pixels is refused, not written as an empty file.
    EXPECT_FALSE(dorv::image::WritePng(TempFile("empty.png").string(),
                                       {nullptr, 0, 0, Channels::Rgba, 0}, error));
    EXPECT_FALSE(error.empty());
}
