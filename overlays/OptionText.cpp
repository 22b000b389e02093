/*
 * Turns numbers and names into text for the graphics library's option strings and segment names.
 */
#include "overlays/OptionText.h"

#include "host/hoops/SegmentName.h"

#include <charconv>
#include <cmath>

namespace Dorv::Demo {

std::string FixedNumber(double value) {
    // Infinity and NaN would be written as words, so they become 0.000000.
    if (!std::isfinite(value))
        value = 0;
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string QuotedOptionValue(std::string_view value) {
    const std::string_view text = value.substr(0, value.find('\0'));
    if (text.find('\'') == std::string_view::npos)
        return "'" + std::string(text) + "'";
    if (text.find('"') == std::string_view::npos)
        return "\"" + std::string(text) + "\"";
    std::string kept = "'";
    for (char c : text)
        if (c != '\'')
            kept += c;
    return kept + "'";
}

std::string OneSegmentName(std::string_view name) {
    return Dorv::HOOPS::QuoteSegmentName(name.substr(0, name.find('\0')));
}

} // namespace Dorv::Demo
