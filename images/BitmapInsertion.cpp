/*
 * Puts a BMP picture into the graphics library as a named image. ReadBitmapFile yields a
 * blue-green-red block, ConvertToRgbImage turns it into padded red-green-blue rows, and
 * HC_Insert_Image takes those into the segment opened last. Failures while reading, converting or
 * inserting end as a false result after the opened segments are closed.
 */
#include "images/BitmapInsertion.h"

#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"

#include <memory>

namespace Dorv::Demo {

HC_KEY InsertBitmapImage(int width, int height, const unsigned char* source,
                         const std::string& name) {
    unsigned char* raw = nullptr;
    int padded = 0;
    int rows = 0;
    try {
        ConvertToRgbImage(width, height, source, raw, padded, rows);
    } catch (...) {
        // The conversion may throw after it has set `raw`; on an earlier throw `raw` is still null
        // and delete[] does nothing.
        delete[] raw;
        throw;
    }
    const std::unique_ptr<unsigned char[]> pixels(raw);
    const std::string options = "RGB, name=" + name;
    return HC_Insert_Image(0, 0, 0, options.c_str(), padded, rows, pixels.get());
}

bool LoadBitmapIntoSegment(const std::wstring& fileName, const std::string& segmentName,
                           HC_KEY& imageKey, bool& flush) {
    imageKey = 0;
    // Only the segments opened here are closed: a name the library refuses opens nothing.
    if (HC_Open_Segment("image") == 0)
        return false;
    // Emptying comes before the existence test, which would otherwise refuse an "image" that has
    // contents.
    if (flush)
        HC_Flush_Contents(".", "everything");
    if (HC_Show_Existence("everything") != 0) {
        HC_Close_Segment();
        return false;
    }
    if (HC_Open_Segment(segmentName.c_str()) == 0) {
        HC_Close_Segment();
        return false;
    }
    bool result = false;
    BitmapBits bits;
    try {
        // ConvertToRgbImage throws for a height that is not positive, so top-row-first pictures
        // stop here.
        if (ReadBitmapFile(fileName, bits) && bits.height > 0) {
            imageKey = InsertBitmapImage(bits.width, bits.height, bits.pixels, segmentName);
            result = true;
        }
    } catch (...) {
        imageKey = 0;
        result = false;
    }
    // The reader's block is released on every path.
    if (bits.pixels != nullptr)
        LocalFree(bits.pixels);
    HC_Close_Segment();
    HC_Close_Segment();
    return result;
}

} // namespace Dorv::Demo
