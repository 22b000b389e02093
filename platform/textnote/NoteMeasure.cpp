/*
 * Lays out a note's text with the typesetter and keeps only the block's size and ink box, first
 * turning the wide string into UTF-16 units.
 */
#include "platform/textnote/NoteMeasure.h"

#include "platform/text/Unicode.h"
#include "platform/typeset/Typesetter.h"

namespace dorv::textnote {

MeasuredText MeasureText(const std::wstring& text, const std::string& font, int sizePx,
                         char horizontal) {
    // Host wide strings hold UTF-16 units; a wider unit is a whole code point.
    std::u16string units;
    for (wchar_t unit : text) {
        const auto c = static_cast<char32_t>(unit);
        text::AppendUtf16(units, c > text::kMaxCodePoint ? text::kReplacement : c);
    }
    // Shared by all calls. When the layout fails, measured goes back with its zero size.
    static typeset::Typesetter typesetter;
    MeasuredText measured;
    const Result<typeset::Block> block = typesetter.LayOut(font, sizePx, units, horizontal);
    if (!block)
        return measured;
    measured.width = block->width;
    measured.height = block->height;
    measured.ink = block->ink;
    return measured;
}

} // namespace dorv::textnote
