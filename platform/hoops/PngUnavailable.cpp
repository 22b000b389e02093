// PNG data where the build has no PNG library (Windows): recognised, and refused in one line.
#include "platform/hoops/ImageFiles.h"

#include <cstring>

namespace dorv::scenedb {

bool IsPngData(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool DecodePng(const std::vector<std::uint8_t>&, RgbPicture&, std::string& error) {
    error = "PNG files cannot be read in this build";
    return false;
}

} // namespace dorv::scenedb
