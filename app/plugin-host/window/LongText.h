#pragma once

// Text of any length drawn with Dear ImGui. Its vertices are indexed with 16 bits and one text
// call reserves four vertices a character, so one call over 16,384 characters breaks it: text
// goes to it in pieces of at most kTextPieceBytes, and a text past kShownTextBytes is cut with
// a note of how much is left out. Labels (widgets, menu items, tips) are cut shorter, to one
// line, with "##" kept visible rather than taken for ImGui's ID marker.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dorv::pluginhost {

inline constexpr std::size_t kTextPieceBytes = 4096;
inline constexpr std::size_t kShownTextBytes = std::size_t{256} * 1024;
inline constexpr std::size_t kLabelBytes = 200;

// The line cut into pieces of at most maxBytes, at UTF-8 character boundaries, after a blank
// where one is near the end of a piece (so that wrapping breaks there).
std::vector<std::string_view> SplitPieces(std::string_view line,
                                          std::size_t maxBytes = kTextPieceBytes);

// The first maxBytes of text at a character boundary, and how many characters are left out.
struct ShownText {
    std::string_view shown;
    std::size_t omittedCharacters = 0;
};
ShownText CutText(std::string_view text, std::size_t maxBytes = kShownTextBytes);

// The first line of text, at most maxBytes of it with "…" when cut, with "##" broken so that
// ImGui shows it (with a zero-width space when the font has one).
std::string LabelText(std::string_view text, std::size_t maxBytes = kLabelBytes);

// Draws text, its lines one under the other, in pieces: wrapped at the window's right edge, or
// each line on one row (clipped, or scrolled to with a horizontal scroll bar).
void DrawLongText(std::string_view text, bool wrapped);

// A tooltip of one text, wrapped at a readable width.
void LongTooltip(std::string_view text);

} // namespace dorv::pluginhost
