/*
 * Pictures are written to PNG files and read back, from disk or memory, to check that pixels
 * survive each row layout, channel choice and compression setting. Failing input must give an
 * error with a reason, and a small file must not cause a large allocation. The later tests look at
 * the file system around a write: a failure leaves the old file and no leftovers, permissions and
 * links are kept, and targets that are not regular files are refused. They share the noise picture
 * and a folder that is removed when the test ends.
 */
#include "platform/codec/PngFile.h"

#include "host/hoops/HC.h"
#include "tests/codec/TestFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using dorv::codec::Channels;
using dorv::codec::PixelRows;
using dorv::codec::ReadPng;
using dorv::codec::WritePng;
using dorv::test::Why;
namespace fs = std::filesystem;

namespace {

// The process id keeps test processes that run at the same time apart. Within one process the same
// name gives the same path, so each test removes its file.
fs::path TempFile(const std::string& name) {
    return fs::path(testing::TempDir()) / ("dorv-png-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

TEST(PngFile, WritesPaddedRowsAndReadsThemBackInEitherLayout) {
    // Two rows of two RGB pixels, each row padded to 9 bytes.
    const std::uint8_t rgb[18] = {255, 0, 0, 0, 255, 0, 9, 9, 9, 0, 0, 255, 10, 20, 30, 9, 9, 9};
    const fs::path path = TempFile("rows.png");
    const auto written = WritePng(path.string(), PixelRows{rgb, 2, 2, Channels::Rgb, 9});
    ASSERT_TRUE(written) << Why(written);

    const auto rgbRead = ReadPng(path.string(), Channels::Rgb);
    ASSERT_TRUE(rgbRead) << Why(rgbRead);
    EXPECT_EQ(rgbRead->width, 2);
    EXPECT_EQ(rgbRead->height, 2);
    // The filler bytes 9 must be gone: each row is 2 * 3 = 6 bytes of pixels, and the next starts
    // at byte 9.
    EXPECT_EQ(rgbRead->pixels,
              (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}));
    const auto picture = ReadPng(path.string(), Channels::Rgba);
    ASSERT_TRUE(picture) << Why(picture);
    EXPECT_EQ(picture->channels, Channels::Rgba);
    // Byte 12 starts the last of four RGBA pixels. The file has no alpha, so the reader fills in
    // 255.
    EXPECT_EQ(std::vector<std::uint8_t>(picture->pixels.begin() + 12, picture->pixels.end()),
              (std::vector<std::uint8_t>{10, 20, 30, 255}));

    // The same file from memory.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(dorv::codec::IsPngData(bytes));
    const auto fromMemory = ReadPng(bytes, Channels::Rgba);
    ASSERT_TRUE(fromMemory) << Why(fromMemory);
    EXPECT_EQ(fromMemory->pixels, picture->pixels);
    fs::remove(path);
}

TEST(PngFile, EveryCompressionSettingDecodesToTheSamePixels) {
    // Flat areas, gradients, noise and varying alpha, as rendered frames have.
    constexpr int kW = 257, kH = 131;
    std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4);
    // A fixed seed gives the same picture in every run.
    std::uint32_t noise = 12345;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * kW + x) * 4];
            noise = noise * 1103515245u + 12345u;
            // With a width of 257, columns 0 to 84 are flat in red and green, and blue turns to
            // noise from column 172. Every seventh row takes its alpha from x ^ y, so the picture
            // cannot be stored without alpha.
            const bool flat = x < kW / 3;
            p[0] = flat ? 220 : static_cast<std::uint8_t>(x);
            p[1] = flat ? 227 : static_cast<std::uint8_t>(y * 2);
            // The generator's top byte is used, since its low bits repeat after a few steps.
            p[2] = x > 2 * kW / 3 ? static_cast<std::uint8_t>(noise >> 24) : 237;
            p[3] = y % 7 == 0 ? static_cast<std::uint8_t>(x ^ y) : 255;
        }
    using dorv::codec::PngFilter;
    const struct {
        int level;
        PngFilter filter;
    } settings[] = {{-1, PngFilter::Paeth}, {0, PngFilter::None},    {1, PngFilter::Sub},
                    {1, PngFilter::Up},     {2, PngFilter::Average}, {6, PngFilter::Paeth},
                    {12, PngFilter::Paeth}};
    for (const auto& c : settings) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(int(c.filter)));
        dorv::codec::PngCompression compression;
        // Level -1 stands for the default: compression keeps its initial values, and the filter in
        // that row is only shown in the trace.
        if (c.level >= 0)
            compression = {c.level, c.filter};
        const fs::path path = TempFile("settings.png");
        const auto written =
            WritePng(path.string(), {rgba.data(), kW, kH, Channels::Rgba, 0}, compression);
        ASSERT_TRUE(written) << Why(written);
        const auto picture = ReadPng(path.string(), Channels::Rgba);
        ASSERT_TRUE(picture) << Why(picture);
        EXPECT_EQ(picture->width, kW);
        EXPECT_EQ(picture->height, kH);
        // PNG is lossless, so level and filter may change the file's size but no pixel, the colour
        // under a low alpha included.
        EXPECT_TRUE(picture->pixels == rgba);
        fs::remove(path);
    }
}

// Opaque RGBA rows are written as RGB and read back equal; one translucent pixel keeps alpha.
TEST(PngFile, OpaqueRowsAreWrittenAsRgbAndReadBackEqual) {
    constexpr int kW = 67, kH = 5;
    std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 7 + i / 13);
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "one translucent pixel" : "opaque");
        // Byte 163 is the alpha of pixel 40 in the first row. The opaque case must run first,
        // because the change stays in the buffer.
        if (translucent)
            rgba[4 * 40 + 3] = 254;
        const fs::path path = TempFile("opaque.png");
        const auto written = WritePng(path.string(), {rgba.data(), kW, kH, Channels::Rgba, 0});
        ASSERT_TRUE(written) << Why(written);
        const std::vector<std::uint8_t> bytes = dorv::test::FileBytes(path);
        ASSERT_GT(bytes.size(), 26u);
        // The signature takes 8 bytes, the chunk's length and type 8, width and height 8 and the
        // bit depth 1, so the colour type is byte 25: 2 is RGB, 6 is RGB with alpha.
        EXPECT_EQ(bytes[25], translucent ? 6 : 2) << "the colour type";
        const auto picture = ReadPng(path.string(), Channels::Rgba);
        ASSERT_TRUE(picture) << Why(picture);
        // In the opaque case the alpha was not stored; reading as RGBA must bring back 255
        // everywhere.
        EXPECT_TRUE(picture->pixels == rgba);
        fs::remove(path);
    }
}

TEST(PngFile, DropsAlphaOntoBlack) {
    const std::uint8_t rgba[8] = {200, 100, 50, 255, 200, 100, 50, 0};
    const fs::path path = TempFile("alpha.png");
    const auto written = WritePng(path.string(), {rgba, 2, 1, Channels::Rgba, 0});
    ASSERT_TRUE(written) << Why(written);
    const auto picture = ReadPng(path.string(), Channels::Rgb);
    ASSERT_TRUE(picture) << Why(picture);
    // Alpha 255 keeps the colour and alpha 0 gives black, not the 200, 100, 50 stored beneath it.
    EXPECT_EQ(picture->pixels, (std::vector<std::uint8_t>{200, 100, 50, 0, 0, 0}));
    fs::remove(path);
}

TEST(PngFile, FailuresSayWhy) {
    const auto missing = ReadPng(TempFile("missing.png").string(), Channels::Rgb);
    ASSERT_FALSE(missing);
    EXPECT_NE(Why(missing).find("missing.png"), std::string::npos) << Why(missing);

    // The eight signature bytes are enough for IsPngData, but the first chunk ends after two
    // bytes, so decoding must fail.
    const std::vector<std::uint8_t> broken = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2};
    EXPECT_TRUE(dorv::codec::IsPngData(broken));
    const auto truncated = ReadPng(broken, Channels::Rgb);
    ASSERT_FALSE(truncated);
    EXPECT_FALSE(Why(truncated).empty());

    const std::uint8_t pixel[4] = {};
    const auto noFolder = WritePng((fs::path("/nonexistent-dir") / "x.png").string(),
                                   {pixel, 1, 1, Channels::Rgba, 0});
    ASSERT_FALSE(noFolder);
    EXPECT_NE(Why(noFolder).find("x.png"), std::string::npos) << Why(noFolder);
    // A picture with no rows and no pixel pointer is an error, not an empty file.
    const auto noPixels =
        WritePng(TempFile("empty.png").string(), {nullptr, 0, 0, Channels::Rgba, 0});
    ASSERT_FALSE(noPixels);
    EXPECT_FALSE(Why(noPixels).empty());
}

// 51 bytes: a 1 x 1 picture's header, then a text chunk that declares 0x7FFFFFFF bytes.
TEST(PngFile, ASmallFileCannotMakeLibpngAllocateGigabytes) {
    const std::vector<std::uint8_t> bytes = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
        0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02,
        0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x7f, 0xff, 0xff, 0xff, 0x74, 0x45,
        0x58, 0x74, 0x43, 0x6f, 0x6d, 0x6d, 0x65, 0x6e, 0x74, 0x00, 0x61, 0x62};
    // 256 MiB, far above what one pixel needs and far below the nearly 2 GiB the chunk declares.
    constexpr std::uint64_t kLittle = std::uint64_t{256} << 20;
    std::string error;
    EXPECT_LT(dorv::test::PeakAddressSpaceGrowth([&] {
                  const auto picture = ReadPng(bytes, Channels::Rgb);
                  EXPECT_FALSE(picture);
                  error = Why(picture);
              }),
              kLittle);
    EXPECT_FALSE(error.empty());

    // The same file read as a metafile, as a texture's file is.
    const fs::path path = TempFile("text-chunk.png");
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Only the memory is checked here, not whether the read reports an error.
    EXPECT_LT(dorv::test::PeakAddressSpaceGrowth(
                  [&] { HC_Read_Metafile(path.c_str(), "?include library/png-limits", ""); }),
              kLittle);
    fs::remove(path);
}

namespace {

// A folder of its own for each test that writes, removed afterwards.
class WriteFolder {
public:
    // The path is the same for each folder made in this process, so two must not be alive at once.
    WriteFolder() : path_(TempFile("write")) { fs::create_directories(path_); }
    // Runs as well when a failed ASSERT leaves the test early.
    ~WriteFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order; sorting makes the result comparable with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

std::string Text(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = dorv::test::FileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// 64 x 64 pixels of noise: a few kilobytes of PNG.
std::vector<std::uint8_t> Noise() {
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    std::uint32_t state = 12345;
    for (auto& byte : rgba) {
        // Noise hardly compresses, so the PNG of these 16384 bytes stays well past the 1024-byte
        // limit set below. Flat pixels could fit under it, and the write would then succeed.
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return rgba;
}

} // namespace

// A write that fails part way leaves the old file as it was and nothing else behind.
TEST(PngFile, AFailedWriteLeavesTheTargetAsItWas) {
    WriteFolder folder;
    const fs::path target = folder.path() / "view.png";
    std::ofstream(target) << "old picture";
    // A mode that new files do not commonly get, so that a replaced file with default permissions
    // shows up below.
    fs::permissions(target, fs::perms(0640));
    const std::vector<std::uint8_t> rgba = Noise();

    // Past the file-size limit: the write fails (the signal would end the process instead).
    std::string error = "written";
    dorv::test::WithFileSizeLimit(1024, [&] {
        error = Why(WritePng(target.string(), {rgba.data(), 64, 64, Channels::Rgba, 0}));
    });
    // The text starts as "written", so this also fails if the write never ran.
    EXPECT_NE(error.find("view.png"), std::string::npos) << error;
    EXPECT_EQ(Text(target), "old picture");
    // The exact list shows that no partly written file is left beside the target.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"view.png"});

    // Without the limit the picture replaces the file and keeps its permissions.
    const auto written = WritePng(target.string(), {rgba.data(), 64, 64, Channels::Rgba, 0});
    ASSERT_TRUE(written) << Why(written);
    EXPECT_TRUE(dorv::codec::IsPngData(dorv::test::FileBytes(target)));
    // The bytes are new but the mode is that of the file replaced.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"view.png"});
}

// A device or a folder is refused by name and left alone.
TEST(PngFile, ATargetThatIsNotARegularFileIsRefused) {
    WriteFolder folder;
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    std::vector<fs::path> targets = {folder.path() / "folder.png"};
    fs::create_directory(targets[0]);
    // A node of its own like /dev/full, where every write fails; made only where allowed.
    const fs::path device = folder.path() / "full.png";
    // Making a device node usually needs privileges; where it is refused, only the folder is
    // tested.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        targets.push_back(device);
    for (const fs::path& target : targets) {
        const std::string error = Why(WritePng(target.string(), {pixel, 1, 1, Channels::Rgba, 0}));
        EXPECT_NE(error.find("'" + target.string() + "': not a regular file"), std::string::npos)
            << error;
        // The status is read without following links, so this asks about the target itself: it was
        // neither removed nor replaced.
        EXPECT_TRUE(fs::exists(fs::symlink_status(target))) << target;
    }
    // Two targets mean that the node was made; it must still be a device and not a PNG file.
    if (targets.size() == 2) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
    // One entry for each target: a refused write leaves no file of its own.
    EXPECT_EQ(folder.Entries().size(), targets.size());
}

// Through a symbolic link the file it names is replaced; the link stays a link.
TEST(PngFile, AWriteThroughALinkReplacesTheFileItNames) {
    WriteFolder folder;
    fs::create_directory(folder.path() / "real");
    const fs::path file = folder.path() / "real" / "picture.png";
    std::ofstream(file) << "old";
    const fs::path link = folder.path() / "link.png";
    // The link's text is relative and counts from the link's own folder, not from the working
    // directory, so the write must resolve it that way to reach the file.
    fs::create_symlink("real/picture.png", link);
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    const auto written = WritePng(link.string(), {pixel, 1, 1, Channels::Rgba, 0});
    ASSERT_TRUE(written) << Why(written);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(dorv::codec::IsPngData(dorv::test::FileBytes(file)));
    // The picture is alone in its folder: nothing is left beside the file replaced.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "real"), {}), 1);
}
