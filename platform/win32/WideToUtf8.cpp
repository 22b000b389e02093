#include "platform/win32/WideToUtf8.h"

#include "platform/text/Unicode.h"

#include <string_view>

namespace dorv::win32 {

std::optional<std::string> WideToUtf8(const wchar_t* text) {
    // Host wide strings hold UTF-16 units: a surrogate pair is one character, a lone one no name.
    const std::wstring_view units(text);
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size();) {
        const auto unit = static_cast<char32_t>(units[i]);
        const char32_t c = dorv::text::NextUtf16(units, i);
        if (c == dorv::text::kReplacement && unit != dorv::text::kReplacement)
            return std::nullopt;
        dorv::text::AppendUtf8(out, c);
    }
    return out;
}

} // namespace dorv::win32
