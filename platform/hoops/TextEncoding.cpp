/*
 * Converts text between UTF-8 and UTF-16 and decodes a caller's raw buffer by the name of its
 * encoding. DecodeText ignores ASCII case in that name; its UTF-8 branch hands over to Utf16Of,
 * while the others read units up to a zero. An unknown name gives an error quoting it as it was
 * passed.
 */
#include "platform/hoops/TextEncoding.h"

#include "host/core/MessageText.h"
#include "platform/hoops/Scene.h"
#include "platform/text/Unicode.h"

#include <cwchar>

namespace dorv::scenedb {

namespace {
// Bounds the loops that look for a terminator: longer text is cut at 16,777,216 source units
// without an error.
constexpr size_t kMaxUnits = 1 << 24;
} // namespace

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string out;
    // No step here: NextUtf8 itself advances i past what it read.
    for (size_t i = 0; i < utf8.size();)
        text::AppendUtf16(out, text::NextUtf8(utf8, i));
    return out;
}

std::string Utf8Of(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size();)
        text::AppendUtf8(out, text::NextUtf16(units, i));
    return out;
}

Result<std::u16string> DecodeText(const std::string& encoding, const void* text) {
    std::string name = LowerCase(encoding);
    std::u16string units;
    if (name == "wcs") {
        const wchar_t* w = static_cast<const wchar_t*>(text);
        for (size_t i = 0; w[i] && i < kMaxUnits; ++i) {
            // Host wide strings hold UTF-16 units; a wider unit is a whole code point.
            const auto c = static_cast<char32_t>(w[i]);
            text::AppendUtf16(units, c > text::kMaxCodePoint ? text::kReplacement : c);
        }
        return units;
    }
    if (name == "utf16" || name == "unicode") {
        const char16_t* u = static_cast<const char16_t*>(text);
        // Units are copied as they are, so an unpaired surrogate stays in the result.
        for (size_t i = 0; u[i] && i < kMaxUnits; ++i)
            units += u[i];
        return units;
    }
    if (name == "utf8")
        return Utf16Of(static_cast<const char*>(text));
    if (name == "iso latin one" || name == "iso_latin_one" || name == "ascii") {
        const auto* b = static_cast<const unsigned char*>(text);
        // Latin-1 byte values equal their code points, so 0xE9 becomes U+00E9.
        for (size_t i = 0; b[i] && i < kMaxUnits; ++i)
            units += static_cast<char16_t>(b[i]);
        return units;
    }
    return Error("unknown text encoding " + DorvCore::QuoteForMessage(encoding));
}

} // namespace dorv::scenedb
