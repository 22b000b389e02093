#include "platform/hoops/TextEncoding.h"

#include "platform/hoops/Scene.h"

#include <cwchar>

namespace dorv::hoops {

namespace {
constexpr size_t kMaxUnits = 1 << 24;

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size() + (extra == 0)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0;
        if (!ok || c < least) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        AppendCodePoint(out, c);
        i += 1 + static_cast<size_t>(extra);
    }
    return out;
}

std::string Utf8Of(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool DecodeText(const std::string& encoding, const void* text, std::u16string& units,
                std::string& error) {
    std::string name = LowerCase(encoding);
    units.clear();
    if (name == "wcs") {
        const wchar_t* w = static_cast<const wchar_t*>(text);
        for (size_t i = 0; w[i] && i < kMaxUnits; ++i) {
            if constexpr (sizeof(wchar_t) == 2)
                units += static_cast<char16_t>(w[i]);
            else
                AppendCodePoint(units, static_cast<char32_t>(w[i]));
        }
        return true;
    }
    if (name == "utf16" || name == "unicode") {
        const char16_t* u = static_cast<const char16_t*>(text);
        for (size_t i = 0; u[i] && i < kMaxUnits; ++i)
            units += u[i];
        return true;
    }
    if (name == "utf8") {
        units = Utf16Of(static_cast<const char*>(text));
        return true;
    }
    if (name == "iso latin one" || name == "iso_latin_one" || name == "ascii") {
        const auto* b = static_cast<const unsigned char*>(text);
        for (size_t i = 0; b[i] && i < kMaxUnits; ++i)
            units += static_cast<char16_t>(b[i]);
        return true;
    }
    error = "unknown text encoding '" + encoding + "'";
    return false;
}

} // namespace dorv::hoops
