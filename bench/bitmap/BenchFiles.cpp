#include "bench/bitmap/BenchFiles.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace dorv::bench {
namespace {

constexpr int kSize = 4096;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A picture with structure: gradients, and runs of a few dozen pixels for RLE.
std::uint8_t index(int x, int y) {
    return std::uint8_t((x / 24 + y / 16 * 7) & 0xFF);
}

std::vector<std::uint8_t> make(Kind kind) {
    const std::uint16_t bits = kind == Kind::Rgb24 ? 24 : kind == Kind::Rgb32 ? 32 : 8;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSize; ++y) {
        if (kind == Kind::Rle8) {
            for (int x = 0; x < kSize;) {
                int run = 1;
                while (x + run < kSize && run < 255 && index(x + run, y) == index(x, y))
                    ++run;
                pixels.push_back(std::uint8_t(run));
                pixels.push_back(index(x, y));
                x += run;
            }
            pixels.push_back(0);
            pixels.push_back(y + 1 == kSize ? 1 : 0);
            continue;
        }
        for (int x = 0; x < kSize; ++x) {
            if (bits == 8) {
                pixels.push_back(index(x, y));
            } else {
                pixels.push_back(std::uint8_t(x));
                pixels.push_back(std::uint8_t(y));
                pixels.push_back(std::uint8_t(x ^ y));
                if (bits == 32)
                    pixels.push_back(0);
            }
        }
    }
    const std::uint32_t colours = bits == 8 ? 256 : 0;
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<std::uint8_t> out;
    Put16(out, 0x4D42);
    Put32(out, offset + std::uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, kSize);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, kind == Kind::Rle8 ? 1 : 0);
    Put32(out, std::uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    for (std::uint32_t i = 0; i < colours; ++i)
        Put32(out, i * 0x010305);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

const std::string& BenchFile(Kind kind) {
    static std::map<Kind, std::string> paths;
    auto it = paths.find(kind);
    if (it != paths.end())
        return it->second;
    const char* names[] = {"rgb24", "rgb32", "pal8", "rle8"};
    const auto path =
        std::filesystem::temp_directory_path() /
        ("dorv-bench-" + std::to_string(::getpid()) + "-" + names[static_cast<int>(kind)] + ".bmp");
    const auto bytes = make(kind);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return paths[kind] = path.string();
}

} // namespace dorv::bench
