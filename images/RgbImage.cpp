#include "images/RgbImage.h"

#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/PixelShuffle.h"
#include "images/ReleaseBehind.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace Dorv::Demo {
namespace {

// From this size on the flipped copy is written past the cache.
constexpr std::size_t kStreamedBytes = std::size_t{16} << 20;

// One row: blue-green-red to red-green-blue, then the last pixel repeated up to `padded`.
void SwapRow(const unsigned char* s, unsigned char* d, std::size_t width, std::size_t padded) {
    SwapRedBlue(s, d, width);
    for (std::size_t i = width; i < padded; ++i)
        std::memcpy(d + 3 * i, d + 3 * (width - 1), 3);
}

} // namespace

int PaddedWidth(int width) {
    // Width 5 gives 5 + 4 - 1 = 8.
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
        SwapRow(source + y * sourceRowBytes, pixels + y * rowBytes, std::size_t(width),
                std::size_t(padded));

    // Top row first. The first array is read from its end, and goes back to the system behind
    // the copy, so that the two are not both resident.
    std::unique_ptr<unsigned char[]> flipped(new unsigned char[rowBytes * rows]);
    const auto copy = rowBytes * rows >= kStreamedBytes ? StreamBytes : CopyBytes;
    ReleaseBehind copied(pixels, pixels + rowBytes * rows, true);
    for (std::size_t y = 0; y < rows; ++y) {
        unsigned char* row = pixels + (rows - 1 - y) * rowBytes;
        copy(row, flipped.get() + y * rowBytes, rowBytes);
        copied.ReadUpTo(row);
    }
    delete[] pixels;
    pixels = flipped.release();
    widthOut = padded;
    heightOut = height;
}

ReadResult<RgbPicture> ReadRgbPicture(const std::wstring& fileName) {
    ReadResult<BitmapBits> read = ReadBitmap(fileName);
    if (!read)
        return read.Failure();
    BitmapBits bits = read.Value();
    // The reader's block is released once the conversion is over, whatever its outcome.
    const std::unique_ptr<unsigned char, decltype(&LocalFree)> block(bits.pixels, LocalFree);
    // Rows stored top row first are refused.
    if (bits.height < 0)
        return ReadFailure{"rows stored top row first"};
    unsigned char* made = nullptr;
    RgbPicture picture;
    try {
        ConvertToRgbImage(bits.width, bits.height, bits.pixels, made, picture.width,
                          picture.height);
        picture.pixels.reset(made);
        return picture;
    } catch (const std::bad_alloc&) {
        delete[] made;
        return ReadFailure{"out of memory", true};
    } catch (const std::exception& e) {
        delete[] made;
        return ReadFailure{e.what(), true};
    } catch (...) {
        delete[] made;
        return ReadFailure{"unexpected failure", true};
    }
}

bool ReadBitmapAsRgb(const std::wstring& fileName, unsigned char*& pixels, int& width,
                     int& height) {
    ReadResult<RgbPicture> read = ReadRgbPicture(fileName);
    if (!read) {
        // A failed conversion leaves no buffer and no size; a file not read leaves them alone.
        if (read.Failure().converting) {
            pixels = nullptr;
            width = 0;
            height = 0;
        }
        return false;
    }
    pixels = read->pixels.release();
    width = read->width;
    height = read->height;
    return true;
}

} // namespace Dorv::Demo
