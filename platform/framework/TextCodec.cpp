#include "platform/framework/TextCodec.h"

#include <cstdint>

namespace DorvFramework {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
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

void AppendUtf16(std::wstring& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(c));
    }
}

bool IsHigh(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes UTF-8, also accepting encoded surrogates (CESU-8); returns code points or units.
std::wstring DecodeUtf8(const std::string& text) {
    std::wstring out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        const unsigned b0 = byte(i);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            out.push_back(static_cast<wchar_t>(b0));
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            c = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            c = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            c = b0 & 0x07;
            min = 0x10000;
        } else {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned b = byte(i + static_cast<std::size_t>(k));
            if ((b & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (b & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF) {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        AppendUtf16(out, c);
    }
    // Pairs of encoded surrogates are already UTF-16 units; nothing more to join.
    return out;
}

} // namespace

std::string Utf16ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t u = static_cast<char32_t>(text[i]) & 0xFFFF;
        if (IsHigh(u) && i + 1 < text.size() &&
            IsLow(static_cast<char32_t>(text[i + 1]) & 0xFFFF)) {
            const char32_t lo = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::wstring Utf8ToUtf16(const std::string& text) {
    return DecodeUtf8(text);
}

std::string Utf16ToCesu8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text)
        AppendUtf8(out, static_cast<char32_t>(w) & 0xFFFF);
    return out;
}

std::wstring Cesu8ToUtf16(const std::string& text) {
    return DecodeUtf8(text);
}

} // namespace DorvFramework
