// --max-picture-pixels of bmpread and plugin-host: the host's limit on the pictures the plug-in
// reads, applied before their pixels are allocated.
#include "tests/support/BmpBytes.h"
#include "tests/support/ShellCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// A few bytes of RLE8 that declare a picture of 2001 x 2000 pixels.
fs::path BigPicture() {
    dorv::test::BmpFields f;
    f.bitCount = 8;
    f.compression = 1;
    // 2001 x 2000 is 4,002,000 pixels. The tests set the limit to exactly that and to one less.
    f.width = 2001;
    f.height = 2000;
    f.palette.assign(256, 0x00FF00);
    // RLE data may end before it has covered the picture, so two bytes are enough; stored plainly,
    // the rows would take 2004 x 2000 = 4,008,000 bytes.
    f.pixels = {0, 1}; // end of bitmap
    const auto bytes = f.bytes();
    const fs::path path =
        fs::temp_directory_path() / ("dorv-picture-limit-" + std::to_string(::getpid()) + ".bmp");
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a command reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

dorv::test::CommandRun RunUser(const std::string& command) {
    // Error output is merged into the captured text, so refusals can be searched for in it. A
    // program still running after 60 seconds ends with status 124, which no test expects.
    return dorv::test::RunShell("timeout 60 " + command + " 2>&1 </dev/null");
}

TEST(PictureLimit, TheHostsLimitRefusesLargerPicturesInBmpreadAndPluginHost) {
    const fs::path file = BigPicture();
    const std::string bmpread = std::string(BMPREAD) + " '" + file.string() + "'";
    const dorv::test::CommandRun refused = RunUser(bmpread + " --max-picture-pixels 4001999");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out,
                HasSubstr("the plug-in's reader refuses this file: picture too large"));
    // The limit is inclusive: a picture of exactly that many pixels is read.
    const dorv::test::CommandRun read = RunUser(bmpread + " --max-picture-pixels 4002000");
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, "2001x2000\n");
    // A limit of 0 is a usage error, status 2, apart from the 1 of a refused picture.
    EXPECT_EQ(RunUser(bmpread + " --max-picture-pixels 0").status, 2);

    // setPicture2D succeeds either way; the picture is there only within the limit.
    const std::string host = std::string(PLUGIN_HOST) +
                             " -e 'print(Demo.setPicture2D(\"p\", true, {bmpfile: \"" +
                             file.string() + "\"}))' --dump-scene";
    const dorv::test::CommandRun hidden = RunUser(host + " --max-picture-pixels 4001999");
    EXPECT_EQ(hidden.status, 0) << hidden.out;
    EXPECT_THAT(hidden.out, HasSubstr("true\n"));
    EXPECT_THAT(hidden.out, Not(HasSubstr("image 0 0 0 rgb")));
    const dorv::test::CommandRun shown = RunUser(host);
    EXPECT_EQ(shown.status, 0) << shown.out;
    // The scene shows width 2004 for a picture 2001 wide, the next multiple of 4. This run passes
    // no limit, so the default must admit 4,002,000 pixels.
    EXPECT_THAT(shown.out, HasSubstr("image 0 0 0 rgb 2004 2000 \"Picture2D_p\""));
    EXPECT_EQ(RunUser(std::string(PLUGIN_HOST) + " --max-picture-pixels x").status, 2);
    fs::remove(file);
}

} // namespace
