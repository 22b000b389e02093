// Files of the BMP test suite, read whole, and the reasons of failed results.
#pragma once

#include "platform/base/Result.h"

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

// A result's reason for a failure message; empty when it holds a value.
template <typename T> std::string Why(const Result<T>& result) {
    return result ? std::string() : result.GetError().Reason();
}

} // namespace dorv::test
