#pragma once

#include <string>
#include <string_view>

namespace Dorv::HOOPS {

// A name quoted so that a segment path reads it as one segment name, whatever it holds
// ('/', blanks, quotes): wrapped in ' with every ' inside doubled.
inline std::string QuoteSegmentName(std::string_view name) {
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

} // namespace Dorv::HOOPS
