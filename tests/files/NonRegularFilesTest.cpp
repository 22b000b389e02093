// Every program a user runs, given a file that is not a regular one where it expects a file:
// a FIFO, a folder, a device and a symbolic-link loop. Nothing may wait on the file (a FIFO
// blocks a plain open for reading until a writer comes), and each says what the file is.
#include "tests/support/ShellCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The non-regular files, made in a folder of their own.
class OddFiles {
public:
    OddFiles()
        : m_folder(fs::temp_directory_path() / ("dorv-odd-files-" + std::to_string(::getpid()))) {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "folder.bmp");
        ::mkfifo((m_folder / "pipe.bmp").c_str(), 0600);
        fs::create_symlink("loop2.bmp", m_folder / "loop1.bmp");
        fs::create_symlink("loop1.bmp", m_folder / "loop2.bmp");
    }
    ~OddFiles() { fs::remove_all(m_folder); }
    OddFiles(const OddFiles&) = delete;
    OddFiles& operator=(const OddFiles&) = delete;

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

enum Kind { kFifo, kFolder, kDevice, kLoop, kKinds };

struct Program {
    std::string name;
    std::string command; // FILE stands for the file's path
    int status;          // what it exits with
    // What it says of each kind of file, in Kind's order.
    std::string says[kKinds];
};

std::string Replace(std::string text, const std::string& path) {
    for (std::size_t at; (at = text.find("FILE")) != std::string::npos;)
        text.replace(at, 4, path);
    return text;
}

TEST(NonRegularFiles, EveryProgramRefusesThemWithoutWaiting) {
    const OddFiles files;
    const std::string paths[kKinds] = {files.Path("pipe.bmp"), files.Path("folder.bmp"),
                                       "/dev/zero", files.Path("loop1.bmp")};
    const std::string bmpread = BMPREAD;
    const std::string host = PLUGIN_HOST;
    const std::string loop = "Too many levels of symbolic links";
    const Program programs[] = {
        {"bmpread",
         bmpread + " 'FILE'",
         1,
         {"FILE: is a FIFO, not a regular file", "FILE: is a folder, not a BMP file",
          "FILE: is a device, not a regular file", "FILE: " + loop}},
        {"bmpread --png",
         bmpread + " 'FILE' --png /dev/null",
         1,
         {"FILE: is a FIFO, not a regular file", "FILE: is a folder, not a BMP file",
          "FILE: is a device, not a regular file", "FILE: " + loop}},
        {"plugin-host SCRIPT",
         host + " 'FILE'",
         1,
         {"'FILE' is not a regular file", "'FILE' is not a regular file",
          "'FILE' is not a regular file", "FILE: cannot read the script: " + loop}},
        {"plugin-host --model",
         host + " --model 'FILE'",
         1,
         {"--model 'FILE': is a FIFO, not a regular file",
          "--model 'FILE': is a folder, not a model file",
          "--model 'FILE': is a device, not a regular file", "--model 'FILE': " + loop}},
        {"plugin-host --open",
         host + " --open 'FILE'",
         1,
         {"--open: 'FILE': not a regular file", "--open: 'FILE': not a regular file",
          "--open: 'FILE': not a regular file", "--open: 'FILE': " + loop}},
        // A picture the reader refuses shows nothing; the command itself succeeds.
        {"setPicture2D",
         host + " -e 'print(Demo.setPicture2D(\"p\", true, {bmpfile: \"FILE\"}))' --dump-scene",
         0,
         {"true", "true", "true", "true"}},
        {"CreateTexture",
         host + " -e 'Demo.CreateTexture(\"t\", \"FILE\")'",
         1,
         {"no image could be read from \"FILE\" (error in HC_Read_Metafile: 'FILE' is not a "
          "regular file)",
          "no image could be read from \"FILE\" (error in HC_Read_Metafile: 'FILE' is not a "
          "regular file)",
          "no image could be read from \"FILE\" (error in HC_Read_Metafile: 'FILE' is not a "
          "regular file)",
          "no image could be read from \"FILE\" (error in HC_Read_Metafile: cannot open 'FILE': " +
              loop + ")"}},
    };
    for (const Program& program : programs)
        for (int kind = 0; kind < kKinds; ++kind) {
            SCOPED_TRACE(program.name + " on " + paths[kind]);
            // A program that waits is stopped (status 124) rather than holding up the suite.
            const dorv::test::CommandRun run = dorv::test::RunShell(
                "timeout 20 " + Replace(program.command, paths[kind]) + " 2>&1 </dev/null");
            EXPECT_EQ(run.status, program.status) << run.out;
            EXPECT_THAT(run.out, HasSubstr(Replace(program.says[kind], paths[kind])));
        }
}

} // namespace
