#include "host/core/Utils.h"

namespace DorvCore {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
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

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

std::string Utils::WstringToString(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        auto c = static_cast<char32_t>(wide[i]);
        // A wide string may carry UTF-16 surrogate pairs when it came from 16-bit text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
            auto low = static_cast<char32_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (isSurrogate(c) || c > 0x10FFFF)
            c = kReplacement;
        appendUtf8(out, c);
    }
    return out;
}

std::wstring Utils::StringToWstring(const std::string& narrow) {
    std::wstring out;
    out.reserve(narrow.size());
    const auto* s = reinterpret_cast<const unsigned char*>(narrow.data());
    const std::size_t n = narrow.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t c = lead;
        char32_t minimum = 0;
        if (lead >= 0xF0) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else if (lead >= 0xE0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xC0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0x80) {
            extra = -1;
        }
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            ok = at < n && (s[at] & 0xC0) == 0x80;
            if (ok)
                c = (c << 6) | (s[at] & 0x3F);
        }
        if (!ok || c < minimum || isSurrogate(c) || c > 0x10FFFF) {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace DorvCore
