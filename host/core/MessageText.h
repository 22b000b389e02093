// Values quoted in messages. A value can be as long as a script makes it; a message shows the
// start of a long one, an ellipsis and its full length, and keeps the rest of its text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DorvCore {

constexpr std::size_t kMaxQuotedChars = 120;

// `text` (UTF-8) between `quote` characters: 'name', or for a value of more than
// kMaxQuotedChars characters 'its first kMaxQuotedChars characters...' (N characters).
inline std::string QuoteForMessage(std::string_view text, char quote = '\'') {
    std::size_t characters = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // a continuation byte
        if (characters == kMaxQuotedChars)
            cut = i;
        ++characters;
    }
    if (characters <= kMaxQuotedChars)
        return quote + std::string(text) + quote;
    return quote + std::string(text.substr(0, cut)) + "..." + quote + " (" +
           std::to_string(characters) + " characters)";
}

} // namespace DorvCore
