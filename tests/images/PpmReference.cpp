// Reference pictures from the binary PPM files the Windows build makes of the suite's PNG files.
#include "tests/images/PngImage.h"

#include <fstream>
#include <iterator>

namespace dorv::test {

namespace {

// The next header number of a binary PPM file, over blanks and comments.
bool readNumber(std::istream& in, int& value) {
    in >> std::ws;
    while (in.peek() == '#') {
        in.ignore(1 << 20, '\n');
        in >> std::ws;
    }
    return static_cast<bool>(in >> value);
}

} // namespace

std::optional<RgbPicture> readReference(const std::string&, const std::string& name) {
    std::ifstream in(std::string(DORV_REFERENCE_PICTURES) + "/" + name + ".ppm", std::ios::binary);
    std::string magic;
    RgbPicture picture;
    int maximum = 0;
    if (!(in >> magic) || magic != "P6" || !readNumber(in, picture.width) ||
        !readNumber(in, picture.height) || !readNumber(in, maximum) || maximum != 255 ||
        picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    in.get();
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    if (!in.read(reinterpret_cast<char*>(picture.rgb.data()),
                 static_cast<std::streamsize>(picture.rgb.size())))
        return std::nullopt;
    return picture;
}

} // namespace dorv::test
