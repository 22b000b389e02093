// bmpread FILE [--png OUT] [--bgr OUT] [--max-picture-pixels N]
// Reads FILE with the plug-in's bitmap reader, prints WIDTHxHEIGHT, and writes the picture as
// the plug-in's RGB conversion gives it (PNG) or the reader's blue-green-red block as stored.
#include "app/cli/CliParse.h"
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"
#include "platform/codec/PngFile.h"
#include "platform/core/HostLimits.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Arguments {
    std::string file;
    // An empty path means that the output was not asked for; Run tests both paths for emptiness,
    // so there are no separate flags to keep in step.
    std::string pngOut;
    std::string bgrOut;
    std::uint64_t maxPicturePixels = DorvCore::kDefaultMaxPicturePixels;
};

dorv::cli::Outcome ParseArguments(int argc, char** argv, Arguments& arguments) {
    const auto app = dorv::cli::NewApp(
        "bmpread",
        "Reads FILE with the plug-in's bitmap reader, prints WIDTHxHEIGHT, and writes the picture\n"
        "as the plug-in's RGB conversion gives it (PNG) or the reader's blue-green-red block as\n"
        "stored.",
        "Exit status: 0 when the file was read, 1 when it was not, 2 for bad command-line use.");
    app->add_option("FILE", arguments.file, "the BMP file")->required()->type_name("");
    app->add_option("--png", arguments.pngOut, "write the RGB conversion as a PNG file")
        ->type_name("OUT");
    app->add_option("--bgr", arguments.bgrOut, "write the reader's blue-green-red block")
        ->type_name("OUT");
    app->add_option("--max-picture-pixels", arguments.maxPicturePixels,
                    "refuse a picture of more pixels, before reading them (default 32768^2)")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t{1}, DorvCore::kDefaultMaxPicturePixels));
    return dorv::cli::Parse(*app, std::vector<std::string>(argv + 1, argv + argc));
}

// The system's reason when the file is not a regular file that can be read; empty when it is.
// Opened without blocking, so that a FIFO or a device is refused rather than waited on.
std::string OpenFailure(const std::string& file) {
    // O_NOCTTY keeps a terminal named as FILE from becoming the controlling terminal of bmpread
    // while its type is still being looked up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    // Copied before close, which may overwrite errno, so that the message gives the reason fstat
    // failed.
    const int cause = errno;
    ::close(fd);
    if (!known)
        return std::strerror(cause);
    if (S_ISREG(info.st_mode))
        return {};
    // What the tests leave over, character and block devices, falls to the last text.
    return S_ISDIR(info.st_mode)    ? "is a folder, not a BMP file"
           : S_ISFIFO(info.st_mode) ? "is a FIFO, not a regular file"
           : S_ISSOCK(info.st_mode) ? "is a socket, not a regular file"
                                    : "is a device, not a regular file";
}

// A UTF-8 argument as a wide string; false for malformed text.
bool ToWide(const std::string& text, std::wstring& out) {
    // Each pass starts on a lead byte, as i moves on by a whole sequence at the end. Characters
    // are appended to out as they are decoded, so after false it can hold the part before the
    // malformed byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // How many bytes follow the lead, told by its high bits: 0x41 has none, 0xC3 >> 5 is 6 so
        // one follows, 0xE2 >> 4 is 14 so two, 0xF0 >> 3 is 30 so three. A stray continuation byte
        // such as 0x80 fits no case and gives -1.
        const int extra = lead < 0x80       ? 0
                          : lead >> 5 == 6  ? 1
                          : lead >> 4 == 14 ? 2
                          : lead >> 3 == 30 ? 3
                                            : -1;
        // The bytes left include the lead itself, so there must be more of them than extra. A lead
        // 0xC3 at the very end leaves 1, which is not above 1, and is refused before the loop
        // below reads past the text.
        if (extra < 0 || text.size() - i <= std::size_t(extra))
            return false;
        // The mask drops the length bits of the lead: 0x1F for one following byte, 0x0F for two,
        // 0x07 for three. For 0xC3 0xA9 this gives 3, and the loop then makes 3 << 6 | 0x29, which
        // is 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if (next >> 6 != 2)
                return false;
            c = c << 6 | (next & 0x3F);
        }
        // The least code point that needs each length, indexed by extra. A longer spelling than
        // necessary is malformed: 0xC0 0x80 decodes to 0, below 0x80, and is refused, as are
        // surrogates and values past 0x10FFFF.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // One wchar_t for a whole code point, which relies on wchar_t having 32 bits, as on Linux;
        // with 16 bits, characters above 0xFFFF would be cut.
        out += static_cast<wchar_t>(c);
        i += std::size_t(extra) + 1;
    }
    return true;
}

// Lets a unique_ptr own the reader's pixel block, which goes back through LocalFree and not
// through delete.
struct LocalBlock {
    void operator()(unsigned char* p) const { LocalFree(p); }
};

// The reader's block as stored, rows back to back.
bool WriteBgr(const std::string& path, const Dorv::Demo::BitmapBits& bits, std::size_t rows) {
    // If the path cannot be opened, the stream is already in its failed state and write does
    // nothing, so the test below covers the open as well.
    std::ofstream out(path, std::ios::binary);
    // Three bytes a pixel, multiplied as std::size_t: 32768 x 32768 pixels make 3221225472 bytes,
    // more than a 32-bit int holds.
    out.write(reinterpret_cast<const char*>(bits.pixels),
              static_cast<std::streamsize>(std::size_t(bits.width) * rows * 3));
    if (!out) {
        std::cerr << "bmpread: " << path << ": cannot write the file: " << std::strerror(errno)
                  << "\n";
        return false;
    }
    return true;
}

// The RGB conversion of the file, its padding left out, as a PNG file.
bool WriteRgbPng(const Arguments& arguments, const std::wstring& wide, int width) {
    // The conversion starts from the file name, not from the block Run holds, so it can refuse a
    // file that ReadBitmap has just accepted.
    const Dorv::Demo::ReadResult<Dorv::Demo::RgbPicture> rgb = Dorv::Demo::ReadRgbPicture(wide);
    if (!rgb) {
        std::cerr << "bmpread: " << arguments.file
                  << ": the plug-in's RGB conversion refuses this file: " << rgb.Reason() << "\n";
        return false;
    }
    // width is the picture's own, while rgb->width counts the padding too and only sets the
    // distance between rows. With 5 and 8, 15 bytes of each row are written and the next row
    // starts 24 bytes on.
    const dorv::codec::PixelRows picture{rgb->pixels.get(), width, rgb->height,
                                         dorv::codec::Channels::Rgb, std::size_t(rgb->width) * 3};
    if (const auto written = dorv::codec::WritePng(arguments.pngOut, picture); !written) {
        std::cerr << "bmpread: " << written.GetError().Reason() << "\n";
        return false;
    }
    return true;
}

int Run(const Arguments& arguments) {
    dorv::core::SetMaxPicturePixels(arguments.maxPicturePixels);
    const std::string& file = arguments.file;
    if (const std::string failure = OpenFailure(file); !failure.empty()) {
        std::cerr << "bmpread: " << file << ": " << failure << "\n";
        return 1;
    }
    std::wstring wide;
    if (!ToWide(file, wide)) {
        std::cerr << "bmpread: " << file << ": the name is not valid UTF-8\n";
        return 1;
    }
    const Dorv::Demo::ReadResult<Dorv::Demo::BitmapBits> read = Dorv::Demo::ReadBitmap(wide);
    if (!read) {
        std::cerr << "bmpread: " << file
                  << ": the plug-in's reader refuses this file: " << read.Reason() << "\n";
        return 1;
    }
    const Dorv::Demo::BitmapBits& bits = read.Value();
    // Takes over the pixel block, so that each return below frees it; bits is a reference into
    // read and does not free anything here.
    const std::unique_ptr<unsigned char, LocalBlock> block(bits.pixels);
    // A negative height marks rows stored from the top, so -600 means 600 rows. It is widened to
    // 64 bits before negation because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::size_t rows =
        std::size_t(bits.height < 0 ? -std::int64_t{bits.height} : bits.height);
    std::cout << bits.width << "x" << rows
              << (bits.height < 0 ? " (rows stored top row first)" : "") << "\n";
    // The size is already printed by now. A failed output ends the run with status 1, so when the
    // block cannot be written the PNG is not tried.
    if (!arguments.bgrOut.empty() && !WriteBgr(arguments.bgrOut, bits, rows))
        return 1;
    if (!arguments.pngOut.empty() && !WriteRgbPng(arguments, wide, bits.width))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A file past the size limit is a failed write, reported, rather than the end of bmpread.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        Arguments arguments;
        if (const dorv::cli::Outcome parsed = ParseArguments(argc, argv, arguments);
            parsed.finished)
            return dorv::cli::Report(parsed, "bmpread");
        return Run(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bmpread: %s\n", e.what());
        return 1;
    }
}
