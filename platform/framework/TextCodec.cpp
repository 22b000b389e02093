/*
 * Converts between UTF-16 wide strings and UTF-8 or CESU-8 bytes, looping over shared helpers that
 * advance the index themselves.
 */
#include "platform/framework/TextCodec.h"

#include "platform/text/Unicode.h"

#include <cstddef>

namespace dorv::framework {

std::string Utf16ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        dorv::text::AppendUtf8(out, dorv::text::NextUtf16(text, i));
    return out;
}

// Both accept encoded surrogates (CESU-8): they are UTF-16 units.
std::wstring Utf8ToUtf16(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        dorv::text::AppendUtf16(out, dorv::text::NextUtf8(text, i, true));
    return out;
}

std::string Utf16ToCesu8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // Going unit by unit, not by code point, gives each half of a surrogate pair its own sequence:
    // U+1F600 becomes six bytes, not four.
    for (wchar_t w : text)
        dorv::text::AppendUtf8(out, static_cast<char32_t>(w) & 0xFFFF);
    return out;
}

std::wstring Cesu8ToUtf16(const std::string& text) {
    return Utf8ToUtf16(text);
}

} // namespace dorv::framework
