/*
 * Brings an image file into the scene database as a named RGB image. The file is read into a
 * library segment, where comparing image keys from before and after the read tells its images from
 * older ones. The first new image is copied out, deleted there and converted by ToRgb, and
 * LoadTextureImage then inserts the result into the segment its caller has open.
 */
#include "textures/TextureImage.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "host/core/MessageText.h"
#include "host/hoops/HC.h"
#include "textures/OptionString.h"
#include "textures/SegmentScope.h"

namespace Dorv::Demo {

namespace {

constexpr const char* kLibrarySegment = "?include library/textures";

// 0 stands for an unknown format; both callers turn it into an exception.
int BytesPerPixel(std::string_view format) {
    if (format == "rgb")
        return 3;
    if (format == "rgba")
        return 4;
    if (format == "grey")
        return 1;
    return 0;
}

// Returns the keys as a list, so the search has ended before the caller reads a file into the same
// segment.
std::vector<HC_KEY> ImagesInOpenSegment() {
    std::vector<HC_KEY> keys;
    ContentsSearch search(".", "images");
    for (HC_KEY key = search.Next(); key != 0; key = search.Next())
        keys.push_back(key);
    return keys;
}

// The first image of the open segment that is not among `known`, 0 when there is none.
HC_KEY FirstNewImage(const std::vector<HC_KEY>& known) {
    ContentsSearch search(".", "images");
    for (HC_KEY key = search.Next(); key != 0; key = search.Next())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return key;
    return 0;
}

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Takes the first image the file brings out of the include library; throws when there is none.
RgbImage TakeImageFromLibrary(const std::string& fileName, int readFlag) {
    const std::string noImage =
        "no image could be read from " + DorvCore::QuoteForMessage(fileName, '"');
    SegmentScope library(kLibrarySegment);
    if (!library.IsOpen())
        throw std::runtime_error(noImage);

    // Images an earlier file left behind are not this file's.
    std::vector<HC_KEY> earlier;
    // With another flag nothing is read and earlier stays empty, so the first image already in the
    // library is taken.
    if (readFlag == 1) {
        earlier = ImagesInOpenSegment();
        HC_Read_Metafile(fileName.c_str(), ".", "");
    }
    const HC_KEY key = FirstNewImage(earlier);
    if (key == 0)
        throw std::runtime_error(noImage);

    float x = 0, y = 0, z = 0;
    char format[16] = {};
    int width = 0, height = 0;
    // Asks for size and format first, because the buffer HC_Show_Image fills below has to be
    // allocated to fit.
    HC_Show_Image_Size(key, &x, &y, &z, format, &width, &height);
    const int bytes = BytesPerPixel(format);
    if (bytes == 0 || width < 1 || height < 1)
        throw std::runtime_error(noImage);

    // Widened before multiplying: 40000 x 40000 rgba pixels take 6,400,000,000 bytes, more than a
    // 32-bit int holds.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) *
                                     static_cast<std::size_t>(bytes));
    HC_Show_Image(key, &x, &y, &z, format, &width, &height, pixels.data());
    // The key is of no use after this, so the pixels have to be copied out first.
    HC_Delete_By_Key(key);

    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels = ToRgb(format, width, height, pixels);
    return image;
}

} // namespace

std::vector<std::uint8_t> ToRgb(std::string_view format, int width, int height,
                                const std::vector<std::uint8_t>& pixels) {
    const int bytes = BytesPerPixel(format);
    if (bytes == 0)
        throw std::runtime_error("unknown image format \"" + std::string(format) + "\"");
    if (width < 0 || height < 0)
        throw std::runtime_error("negative image size");
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A 2 x 2 rgba image must bring exactly 16 bytes; this keeps the loop below inside the buffer.
    if (pixels.size() != count * static_cast<std::size_t>(bytes))
        throw std::runtime_error("image buffer does not match its size");
    if (bytes == 3)
        return pixels;

    std::vector<std::uint8_t> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        // For rgba, pixel 2 is read at offset 8 and written at offset 6. A grey 200 becomes 200,
        // 200, 200.
        const std::uint8_t* from = &pixels[i * static_cast<std::size_t>(bytes)];
        std::uint8_t* to = &rgb[i * 3];
        to[0] = from[0];
        to[1] = bytes == 1 ? from[0] : from[1];
        to[2] = bytes == 1 ? from[0] : from[2];
    }
    return rgb;
}

void LoadTextureImage(const std::string& imageName, const std::string& fileName, int readFlag) {
    // The library segment is closed again when this returns, so the insert below goes into the
    // caller's segment.
    const RgbImage image = TakeImageFromLibrary(fileName, readFlag);
    const std::string options = FillOption("rgb, name=%s", imageName);
    // A texture defined now would find an earlier image of the name instead.
    if (HC_Insert_Image(0, 0, 0, options.c_str(), image.width, image.height, image.pixels.data()) ==
        0)
        throw std::runtime_error("the image from " + DorvCore::QuoteForMessage(fileName, '"') +
                                 " could not be kept");
}

} // namespace Dorv::Demo
