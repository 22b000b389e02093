// Reads each file named on standard input, one a line, with the plug-in's ReadBitmapFile and prints
// its size and a hash of its blue-green-red bytes, or "refused". Built for Windows it runs the
// reader on the system's file mapping and GDI; built here, on the stand-in.
#include "host/win32/Windows.h"
#include "images/BitmapReader.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

int main() {
    std::string name;
    while (std::getline(std::cin, name)) {
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        Dorv::Demo::BitmapBits bits;
        if (!Dorv::Demo::ReadBitmapFile(std::wstring(name.begin(), name.end()), bits)) {
            std::printf("%s refused\n", name.c_str());
            continue;
        }
        const std::int64_t rows = bits.height < 0 ? -std::int64_t{bits.height} : bits.height;
        std::uint64_t hash = 1469598103934665603ull;
        for (std::int64_t k = 0; k < bits.width * rows * 3; ++k)
            hash = (hash ^ bits.pixels[k]) * 1099511628211ull;
        std::printf("%s %dx%d %016llx\n", name.c_str(), static_cast<int>(bits.width),
                    static_cast<int>(bits.height), static_cast<unsigned long long>(hash));
        LocalFree(bits.pixels);
    }
    return 0;
}
