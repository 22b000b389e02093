// BMP pictures as named images of the graphics library.
#pragma once

#include "host/hoops/HC.h"

#include <string>

namespace Dorv::Demo {

// Converts the reader's block (see ConvertToRgbImage) and inserts it into the open segment as
// an RGB image named `name`; returns its key. Throws like ConvertToRgbImage.
HC_KEY InsertBitmapImage(int width, int height, const unsigned char* source,
                         const std::string& name);

// Loads a BMP file as the image `segmentName` in a segment of that name under the subsegment
// "image" of the open segment. With `flush`, "image" is emptied first; without it, an "image"
// that holds anything is left alone and false returned. Closes every segment it opens.
bool LoadBitmapIntoSegment(const std::wstring& fileName, const std::string& segmentName,
                           HC_KEY& imageKey, bool& flush);

} // namespace Dorv::Demo
