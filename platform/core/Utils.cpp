/*
 * Converts between wide strings and UTF-8 one code point at a time; the decoder moves the index
 * past what it read, so the loop headers do not step it.
 */
#include "host/core/Utils.h"

#include "platform/text/Unicode.h"

namespace DorvCore {

std::string Utils::WstringToString(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();)
        dorv::text::AppendUtf8(out, dorv::text::NextUtf16(wide, i));
    return out;
}

std::wstring Utils::StringToWstring(const std::string& narrow) {
    std::wstring out;
    out.reserve(narrow.size());
    for (std::size_t i = 0; i < narrow.size();)
        dorv::text::AppendUtf16(out, dorv::text::NextUtf8(narrow, i));
    return out;
}

} // namespace DorvCore
