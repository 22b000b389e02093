#include "images/RgbImage.h"

#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace Dorv::Demo {
namespace {

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(unsigned char* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

// One row: blue-green-red to red-green-blue, then the last pixel repeated up to `padded`.
void swapRow(const unsigned char* s, unsigned char* d, std::size_t width, std::size_t padded) {
    std::size_t i = 0;
    // Four pixels, twelve bytes, at a time.
    for (; i + 4 <= width; i += 4, s += 12, d += 12) {
        const std::uint32_t w0 = load32(s);
        const std::uint32_t w1 = load32(s + 4);
        const std::uint32_t w2 = load32(s + 8);
        store32(d, ((w0 >> 16) & 0xFF) | (w0 & 0xFF00) | ((w0 & 0xFF) << 16) |
                       (((w1 >> 8) & 0xFF) << 24));
        store32(d + 4, (w1 & 0xFF) | ((w0 >> 24) << 8) | ((w2 & 0xFF) << 16) | ((w1 >> 24) << 24));
        store32(d + 8, ((w1 >> 16) & 0xFF) | ((w2 >> 24) << 8) | (((w2 >> 16) & 0xFF) << 16) |
                           (((w2 >> 8) & 0xFF) << 24));
    }
    for (; i < width; ++i, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
    for (; i < padded; ++i, d += 3) {
        d[0] = d[-3];
        d[1] = d[-2];
        d[2] = d[-1];
    }
}

} // namespace

int PaddedWidth(int width) {
    return width % 4 == 0 ? width : width + 4 - width % 4;
}

void ConvertToRgbImage(int& width, int& height, const unsigned char* source, unsigned char*& pixels,
                       int& widthOut, int& heightOut) {
    if (width <= 0 || height <= 0 || width > INT_MAX - 3)
        throw std::invalid_argument("bitmap size must be positive");
    const int padded = PaddedWidth(width);
    const std::size_t rowBytes = std::size_t(padded) * 3;
    const std::size_t sourceRowBytes = std::size_t(width) * 3;
    const std::size_t rows = std::size_t(height);
    if (rowBytes > SIZE_MAX / rows)
        throw std::bad_alloc();

    pixels = new unsigned char[rowBytes * rows];
    for (std::size_t y = 0; y < rows; ++y)
        swapRow(source + y * sourceRowBytes, pixels + y * rowBytes, std::size_t(width),
                std::size_t(padded));

    // Top row first.
    std::unique_ptr<unsigned char[]> flipped(new unsigned char[rowBytes * rows]);
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(flipped.get() + y * rowBytes, pixels + (rows - 1 - y) * rowBytes, rowBytes);
    delete[] pixels;
    pixels = flipped.release();
    widthOut = padded;
    heightOut = height;
}

bool ReadBitmapAsRgb(const std::wstring& fileName, unsigned char*& pixels, int& width,
                     int& height) {
    BitmapBits bits;
    if (!ReadBitmapFile(fileName, bits))
        return false;
    // Rows stored top row first are refused.
    if (bits.height < 0) {
        LocalFree(bits.pixels);
        return false;
    }
    bool converted = false;
    unsigned char* made = nullptr;
    int madeWidth = 0;
    int madeHeight = 0;
    try {
        ConvertToRgbImage(bits.width, bits.height, bits.pixels, made, madeWidth, madeHeight);
        converted = true;
    } catch (...) {
        delete[] made;
        made = nullptr;
        madeWidth = 0;
        madeHeight = 0;
    }
    pixels = made;
    width = madeWidth;
    height = madeHeight;
    LocalFree(bits.pixels);
    return converted;
}

} // namespace Dorv::Demo
