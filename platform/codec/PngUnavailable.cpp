// PNG files where the build has no PNG library (Windows): recognised, and refused in one line.
#include "platform/codec/PngFile.h"

#include <cstring>

namespace dorv::codec {

namespace {

bool Unavailable(const std::string& what, std::string& error) {
    error = what + ": PNG files cannot be read or written in this build";
    return false;
}

} // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool ReadPng(const std::string& path, Channels, Picture&, std::string& error) {
    return Unavailable("cannot read " + path, error);
}

bool ReadPng(std::span<const std::uint8_t>, Channels, Picture&, std::string& error) {
    return Unavailable("bad PNG", error);
}

bool WritePng(const std::string& path, const PixelRows&, std::string& error) {
    return Unavailable("cannot write " + path, error);
}

} // namespace dorv::codec
