/*
 * Builds BMP pictures in memory, byte by byte, and writes them to the temporary folder for
 * decoders to be timed on. A request for a kind looks in a map of paths first; on a miss the
 * pixels are generated, the headers and colour table are put in front of them, and the file's path
 * is remembered. The side length is shared state read during generation, so it has to be set
 * before a kind is first requested: a file already in the map keeps its old size until the files
 * are removed.
 */
#include "bench/bitmap/BenchFiles.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace dorv::bench {
namespace {

int g_side = 4096;

// Low byte first, as BMP stores its numbers: 0x4D42 goes out as 42 4D, the letters "BM".
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A picture with structure: gradients, and runs of a few dozen pixels for RLE.
unsigned Index(int x, int y, unsigned colours) {
    // With 16 colours, x = 30 and y = 20 give 1 + 1 * 7 = 8. The index changes every 24 pixels
    // along a row, which bounds the runs RleRow finds.
    return unsigned(x / 24 + y / 16 * 7) % colours;
}

unsigned BitsOf(Kind kind) {
    switch (kind) {
    case Kind::Rgb24:
        return 24;
    case Kind::Rgb32:
        return 32;
    case Kind::Indexed8:
    case Kind::Rle8:
        return 8;
    case Kind::Indexed4:
    case Kind::Rle4:
        return 4;
    case Kind::Mono1:
        return 1;
    case Kind::Rgb555:
    case Kind::Rgb565:
        return 16;
    }
    return 0;
}

// One row of RLE: runs of one index (RLE8) or of one index twice a byte (RLE4), then the end
// of line or, after the last row, the end of the bitmap.
void RleRow(std::vector<std::uint8_t>& out, int y, bool four) {
    const unsigned colours = four ? 16 : 256;
    for (int x = 0; x < g_side;) {
        int run = 1;
        // The count has to fit one byte, hence the limit of 255.
        while (x + run < g_side && run < 255 && Index(x + run, y, colours) == Index(x, y, colours))
            ++run;
        const unsigned index = Index(x, y, colours);
        out.push_back(std::uint8_t(run));
        // The count is in pixels for RLE4 too, so index 5 is written as 0x55 whatever the run's
        // length.
        out.push_back(std::uint8_t(four ? index << 4 | index : index));
        x += run;
    }
    out.push_back(0);
    out.push_back(y + 1 == g_side ? 1 : 0);
}

std::vector<std::uint8_t> Make(Kind kind) {
    const unsigned bits = BitsOf(kind);
    const bool rle = kind == Kind::Rle8 || kind == Kind::Rle4;
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits need 30 bytes and take 32.
    const std::size_t stride = (std::size_t(g_side) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < g_side; ++y) {
        if (rle) {
            RleRow(pixels, y, kind == Kind::Rle4);
            continue;
        }
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < g_side; ++x) {
            const std::uint8_t r = std::uint8_t(x), g = std::uint8_t(y), b = std::uint8_t(x ^ y);
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const unsigned index = Index(x, y, 1u << bits);
                const std::size_t bit = std::size_t(x) * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, both in byte 0; the OR relies on the row starting as zeros.
                row[bit / 8] |= std::uint8_t(index << (8 - bits - bit % 8));
                break;
            }
            case 16: {
                const std::uint16_t v =
                    kind == Kind::Rgb565 ? std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                                         : std::uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                row[2 * std::size_t(x)] = std::uint8_t(v);
                row[2 * std::size_t(x) + 1] = std::uint8_t(v >> 8);
                break;
            }
            default:
                // Blue comes first; at 32 bits the fourth byte stays 0.
                row[std::size_t(x) * (bits / 8)] = b;
                row[std::size_t(x) * (bits / 8) + 1] = g;
                row[std::size_t(x) * (bits / 8) + 2] = r;
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    const std::uint32_t colours = bits <= 8 ? 1u << bits : 0;
    const std::uint32_t masks = kind == Kind::Rgb565 ? 12 : 0;
    // Where the pixels start: 54 for Rgb24, 66 for Rgb565 with its three masks, 1078 for the 8-bit
    // kinds with 256 table entries.
    const std::uint32_t offset = 14 + 40 + masks + 4 * colours;
    std::vector<std::uint8_t> out;
    Put16(out, 0x4D42);
    Put32(out, offset + std::uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, std::uint32_t(g_side));
    // A positive height means the rows are stored bottom up, so y = 0 is the picture's lowest row.
    Put32(out, std::uint32_t(g_side));
    Put16(out, 1);
    Put16(out, std::uint16_t(bits));
    // Rgb555 needs no masks because it is the default 16-bit layout under compression 0; Rgb565
    // has to declare its own with 3.
    Put32(out, kind == Kind::Rle8 ? 1 : kind == Kind::Rle4 ? 2 : kind == Kind::Rgb565 ? 3 : 0);
    Put32(out, std::uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    if (kind == Kind::Rgb565) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (std::uint32_t i = 0; i < colours; ++i)
        Put32(out, (i * 0x010305u * (bits == 1 ? 255 : bits == 4 ? 17 : 1)) & 0xFFFFFF);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::map<Kind, std::string>& Paths() {
    static std::map<Kind, std::string> paths;
    return paths;
}

} // namespace

const char* KindName(Kind kind) {
    // Indexed by the enumerator's value, so the order must match Kind's.
    const char* names[] = {"rgb24", "rgb32", "pal8",   "rle8",  "pal4",
                           "rle4",  "mono1", "rgb555", "rgb565"};
    return names[static_cast<int>(kind)];
}

void SetBenchFileSide(int side) {
    g_side = side;
}

// The returned reference points into the map: adding other kinds leaves it valid, RemoveBenchFiles
// ends it.
const std::string& BenchFile(Kind kind) {
    auto& paths = Paths();
    auto it = paths.find(kind);
    if (it != paths.end())
        return it->second;
    // The process id keeps benchmarks running at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("dorv-bench-" + std::to_string(::getpid()) + "-" + KindName(kind) + ".bmp");
    const auto bytes = Make(kind);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return paths[kind] = path.string();
}

void RemoveBenchFiles() {
    for (const auto& [kind, path] : Paths())
        std::filesystem::remove(path);
    // Forgetting the paths makes a later BenchFile call write its file anew, at the side then set.
    Paths().clear();
}

} // namespace dorv::bench
