#pragma once

#include "host/core/Export.h"

#include <string>

namespace DorvCore {

class DORV_HOST_API Utils {
public:
    // UTF-8 of a wide string of UTF-16 units (a wider unit counts as one code point);
    // a lone surrogate becomes U+FFFD.
    static std::string WstringToString(const std::wstring& wide);
    // UTF-16 units of UTF-8 text; a malformed sequence becomes U+FFFD.
    static std::wstring StringToWstring(const std::string& narrow);
};

} // namespace DorvCore
