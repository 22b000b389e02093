// Narrowing of 32-bit wide strings to UTF-8 for POSIX calls.
#pragma once

#include <optional>
#include <string>

namespace dorv::win32 {

// Null when the text holds a value that is not a Unicode scalar value.
std::optional<std::string> WideToUtf8(const wchar_t* text);

} // namespace dorv::win32
