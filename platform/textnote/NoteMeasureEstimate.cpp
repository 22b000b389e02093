// The Windows build's measure: no fonts are laid out there (the renderer and its typesetter are
// not built), so the block is estimated from the characters and taken as the text's ink.
#include "platform/textnote/NoteMeasure.h"

#include <algorithm>

namespace dorv::textnote {

MeasuredText MeasureText(const std::wstring& text, const std::string&, int sizePx, char) {
    std::size_t longest = 0, lines = 1, current = 0;
    for (wchar_t c : text) {
        if (c == L'\n') {
            ++lines;
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    MeasuredText measured;
    measured.width = static_cast<int>(static_cast<float>(longest) * 0.62f * sizePx);
    measured.height = static_cast<int>(static_cast<float>(lines) * 1.2f * sizePx);
    return measured;
}

} // namespace dorv::textnote
