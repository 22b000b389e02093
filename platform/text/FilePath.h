#pragma once

// File names travel as UTF-8 text: on Windows the file system takes them as UTF-16, elsewhere
// as the bytes they are.

#include <filesystem>
#include <string_view>

namespace dorv::text {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace dorv::text
