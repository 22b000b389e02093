#pragma once

#include <string>

#include "host/framework/Export.h"

namespace dorv::framework {

// Wide strings hold UTF-16 code units, one per wchar_t.

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
DORV_FRAMEWORK_API std::string Utf16ToUtf8(const std::wstring& text);
// UTF-8 to UTF-16; malformed bytes become U+FFFD.
DORV_FRAMEWORK_API std::wstring Utf8ToUtf16(const std::string& text);
// UTF-16 to CESU-8 (each surrogate encoded on its own).
DORV_FRAMEWORK_API std::string Utf16ToCesu8(const std::wstring& text);
// CESU-8 or UTF-8 to UTF-16.
DORV_FRAMEWORK_API std::wstring Cesu8ToUtf16(const std::string& text);

} // namespace dorv::framework
