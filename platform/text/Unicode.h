#pragma once

// UTF-8 and UTF-16 pieces shared by the platform's libraries. Wide strings of the host hold
// UTF-16 units, one per wchar_t; readers also take a whole code point in one unit.

#include <cstddef>
#include <string>
#include <string_view>

namespace dorv::text {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends c (at most kMaxCodePoint) as UTF-8; a surrogate gives its own three bytes (CESU-8).
inline void AppendUtf8(std::string& out, char32_t c) {
    auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// Reads the UTF-8 sequence at text[i] and moves i past it. A malformed, overlong or truncated
// sequence gives kReplacement and moves i by one byte. Encoded surrogates (CESU-8) come back
// as they are with allowSurrogates, as kReplacement otherwise.
inline char32_t NextUtf8(std::string_view text, std::size_t& i, bool allowSurrogates = false) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = lead;
    char32_t least = 0;
    if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0)) {
        ++i;
        return kReplacement;
    }
    if (lead >= 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else if (lead >= 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
    }
    if (c < least || c > kMaxCodePoint || (IsSurrogate(c) && !allowSurrogates)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// Appends c as UTF-16 units to a string of 16-bit or wider units.
template <class String> void AppendUtf16(String& out, char32_t c) {
    using Unit = typename String::value_type;
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<Unit>(0xD800 + (c >> 10));
        out += static_cast<Unit>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<Unit>(c);
    }
}

// Reads the code point at units[i] and moves i past it: a surrogate pair joined, a lone
// surrogate or a value past kMaxCodePoint as kReplacement, a whole code point in one unit as is.
template <class String> char32_t NextUtf16(const String& units, std::size_t& i) {
    const auto c = static_cast<char32_t>(units[i++]);
    if (IsHighSurrogate(c) && i < units.size()) {
        const auto low = static_cast<char32_t>(units[i]);
        if (IsLowSurrogate(low)) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return IsSurrogate(c) || c > kMaxCodePoint ? kReplacement : c;
}

} // namespace dorv::text
