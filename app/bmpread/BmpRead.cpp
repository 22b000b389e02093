// bmpread FILE [--png OUT] [--bgr OUT]
// Reads FILE with the plug-in's bitmap reader, prints WIDTHxHEIGHT, and writes the picture as
// the plug-in's RGB conversion gives it (PNG) or the reader's blue-green-red block as stored.
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"
#include "platform/image/PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: bmpread FILE [--png OUT] [--bgr OUT]\n";
    return 2;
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
    std::string file;
    std::string pngOut;
    std::string bgrOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--png" || arg == "--bgr") && i + 1 < argc)
            (arg == "--png" ? pngOut : bgrOut) = argv[++i];
        else if (arg == "-h" || arg == "--help")
            return Usage(), 0;
        else if (!arg.empty() && arg[0] != '-' && file.empty())
            file = arg;
        else
            return Usage();
    }
    if (file.empty())
        return Usage();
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
            std::cerr << "bmpread: " << bgrOut << ": cannot write the file\n";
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
        const dorv::image::PixelRows picture{rgb.get(), bits.width, height,
                                             dorv::image::Channels::Rgb, std::size_t(width) * 3};
        std::string error;
        if (!dorv::image::WritePng(pngOut, picture, error)) {
            std::cerr << "bmpread: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
