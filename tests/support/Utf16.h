// Wide strings of the host hold UTF-16 units, one per wchar_t, whatever the width of wchar_t:
// text outside the Basic Multilingual Plane is a surrogate pair on every build.
#pragma once

#include <string>
#include <string_view>

namespace dorv::test {

inline std::wstring Units(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace dorv::test
