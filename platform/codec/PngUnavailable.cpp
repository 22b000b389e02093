// PNG files where the build has no PNG library (Windows): recognised, and refused in one line.
#include "platform/codec/PngFile.h"

#include <cstring>

namespace dorv::codec {

namespace {

Error Unavailable(const std::string& what) {
    return Error(what + ": PNG files cannot be read or written in this build");
}

} // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Result<Picture> ReadPng(const std::string& path, Channels) {
    return Unavailable("cannot read " + path);
}

Result<Picture> ReadPng(std::span<const std::uint8_t>, Channels) {
    return Unavailable("bad PNG");
}

Result<void> WritePng(const std::string& path, const PixelRows&, const PngCompression&) {
    return Unavailable("cannot write " + path);
}

} // namespace dorv::codec
