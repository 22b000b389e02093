#pragma once

#include "host/core/Export.h"

#include <string>

namespace DorvCore {

class DORV_HOST_API Utils {
public:
    // UTF-8 of a wide string; a unit that is no valid code point becomes U+FFFD.
    static std::string WstringToString(const std::wstring& wide);
    // Wide string of UTF-8 text; a malformed sequence becomes U+FFFD.
    static std::wstring StringToWstring(const std::string& narrow);
};

} // namespace DorvCore
