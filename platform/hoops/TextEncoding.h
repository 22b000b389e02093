#pragma once

// Text of HC_Insert_Text_With_Encoding, decoded into UTF-16 units.

#include "platform/base/Result.h"

#include <string>

namespace dorv::scenedb {

// encoding "wcs" (null-terminated wchar_t), "utf16" (char16_t), "utf8", "iso latin one".
// Malformed UTF-8 and code points that are not characters become U+FFFD.
Result<std::u16string> DecodeText(const std::string& encoding, const void* text);
std::string Utf8Of(const std::u16string& units);
std::u16string Utf16Of(const std::string& utf8);

} // namespace dorv::scenedb
