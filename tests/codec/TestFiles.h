// Files of the BMP test suite, read whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dorv::test {

inline const std::filesystem::path kBmpSuite = std::filesystem::path(DORV_TESTDATA) / "bmpsuite";

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace dorv::test
