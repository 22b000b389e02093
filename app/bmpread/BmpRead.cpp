// bmpread FILE [--png OUT] [--bgr OUT]
// Reads FILE with the plug-in's bitmap reader, prints WIDTHxHEIGHT, and writes the picture as
// the plug-in's RGB conversion gives it (PNG) or the reader's blue-green-red block as stored.
#include "app/cli/CliParse.h"
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"
#include "platform/codec/PngFile.h"

#include <CLI/CLI.hpp>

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
    std::string pngOut;
    std::string bgrOut;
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
    return dorv::cli::Parse(*app, std::vector<std::string>(argv + 1, argv + argc));
}

// The system's reason when the file cannot be opened for reading; empty when it can.
std::string OpenFailure(const std::string& file) {
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream)
        return std::strerror(errno);
    std::fclose(stream);
    return {};
}

// A UTF-8 argument as a wide string; false for malformed text.
bool ToWide(const std::string& text, std::wstring& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80       ? 0
                          : lead >> 5 == 6  ? 1
                          : lead >> 4 == 14 ? 2
                          : lead >> 3 == 30 ? 3
                                            : -1;
        if (extra < 0 || text.size() - i <= std::size_t(extra))
            return false;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if (next >> 6 != 2)
                return false;
            c = c << 6 | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out += static_cast<wchar_t>(c);
        i += std::size_t(extra) + 1;
    }
    return true;
}

struct LocalBlock {
    void operator()(unsigned char* p) const { LocalFree(p); }
};

} // namespace

int main(int argc, char** argv) {
    // A file past the size limit is a failed write, reported, rather than the end of bmpread.
    std::signal(SIGXFSZ, SIG_IGN);
    Arguments arguments;
    if (const dorv::cli::Outcome parsed = ParseArguments(argc, argv, arguments); parsed.finished)
        return dorv::cli::Report(parsed, "bmpread");
    const std::string& file = arguments.file;
    const std::string& pngOut = arguments.pngOut;
    const std::string& bgrOut = arguments.bgrOut;
    if (const std::string failure = OpenFailure(file); !failure.empty()) {
        std::cerr << "bmpread: " << file << ": " << failure << "\n";
        return 1;
    }
    std::wstring wide;
    if (!ToWide(file, wide)) {
        std::cerr << "bmpread: " << file << ": the name is not valid UTF-8\n";
        return 1;
    }

    Dorv::Demo::BitmapBits bits;
    if (!Dorv::Demo::ReadBitmapFile(wide, bits)) {
        std::cerr << "bmpread: " << file << ": the plug-in's reader refuses this file\n";
        return 1;
    }
    const std::unique_ptr<unsigned char, LocalBlock> block(bits.pixels);
    const std::size_t rows =
        std::size_t(bits.height < 0 ? -std::int64_t{bits.height} : bits.height);
    std::cout << bits.width << "x" << rows
              << (bits.height < 0 ? " (rows stored top row first)" : "") << "\n";

    if (!bgrOut.empty()) {
        std::ofstream out(bgrOut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bits.pixels),
                  static_cast<std::streamsize>(std::size_t(bits.width) * rows * 3));
        if (!out) {
            std::cerr << "bmpread: " << bgrOut
                      << ": cannot write the file: " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    if (!pngOut.empty()) {
        unsigned char* raw = nullptr;
        int width = 0;
        int height = 0;
        if (!Dorv::Demo::ReadBitmapAsRgb(wide, raw, width, height)) {
            std::cerr << "bmpread: " << file << ": the plug-in's RGB conversion refuses this file"
                      << (bits.height < 0 ? " (rows stored top row first)" : "") << "\n";
            return 1;
        }
        const std::unique_ptr<unsigned char[]> rgb(raw);
        const dorv::codec::PixelRows picture{rgb.get(), bits.width, height,
                                             dorv::codec::Channels::Rgb, std::size_t(width) * 3};
        std::string error;
        if (!dorv::codec::WritePng(pngOut, picture, error)) {
            std::cerr << "bmpread: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
