// Runs SetDIBits for each line of a case file and prints the 32-bit section it leaves.
// Built for Windows (against the system's GDI) and here (against the stand-in), the two outputs
// must be the same. A case line: NAME INFO-HEX BITS-HEX SECTION-WIDTH SECTION-HEIGHT START LINES
// ("-" for no bytes). Output: NAME RESULT PIXEL... (hex), or NAME nosection.
#ifdef _WIN32
#include <windows.h>
#else
#include "host/win32/Windows.h"
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> unhex(const std::string& text, std::size_t size) {
    std::vector<unsigned char> out(size, 0);
    for (std::size_t i = 0; text != "-" && i + 1 < text.size() && i / 2 < size; i += 2)
        out[i / 2] = static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: probe CASES\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    HDC dc = CreateCompatibleDC(nullptr);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, infoHex, bitsHex;
        int width = 0, height = 0;
        unsigned start = 0, lines = 0;
        if (!(fields >> name >> infoHex >> bitsHex >> width >> height >> start >> lines))
            continue;
        // Zero-filled room behind both blocks, for whatever the call reads beyond them.
        const auto info = unhex(infoHex, 1 << 16);
        const auto bits = unhex(bitsHex, 1 << 16);
        BITMAPINFOHEADER target{};
        target.biSize = sizeof target;
        target.biWidth = width;
        target.biHeight = height;
        target.biPlanes = 1;
        target.biBitCount = 32;
        unsigned char header[52] = {};
        std::memcpy(header, &target, sizeof target);
        void* pixels = nullptr;
        HBITMAP section = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(header),
                                           DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (section == nullptr) {
            std::printf("%s nosection\n", name.c_str());
            continue;
        }
        const int count = width * (height < 0 ? -height : height);
        auto* words = static_cast<unsigned*>(pixels);
        for (int i = 0; i < count; ++i)
            words[i] = 0xEEEEEEEE;
        HGDIOBJ old = SelectObject(dc, section);
        const int result =
            SetDIBits(dc, section, start, lines, bits.data(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
#ifdef _WIN32
        GdiFlush();
#endif
        std::printf("%s %d", name.c_str(), result);
        for (int i = 0; i < count; ++i)
            std::printf(" %08x", words[i]);
        std::printf("\n");
        SelectObject(dc, old);
        DeleteObject(section);
    }
    DeleteDC(dc);
    return 0;
}
