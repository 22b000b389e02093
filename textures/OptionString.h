#pragma once

#include <string>
#include <string_view>

namespace Dorv::Demo {

// `format` with its first "%s" replaced by `value`, whole whatever the length of `value`.
// A format without "%s" comes back unchanged.
inline std::string FillOption(std::string_view format, std::string_view value) {
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos)
        return std::string(format);
    std::string filled;
    filled.reserve(format.size() - 2 + value.size());
    filled.append(format.substr(0, at));
    filled.append(value);
    filled.append(format.substr(at + 2));
    return filled;
}

} // namespace Dorv::Demo
