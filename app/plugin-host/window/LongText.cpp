/*
 * Measures, cuts and draws UTF-8 text for ImGui. CutText limits a text as a whole, DrawText takes
 * what is left line by line, and DrawLine hands each line over in the pieces SplitPieces returns.
 * That path works on views into the caller's memory, so the text must stay alive for the whole
 * call. LabelText goes another way and builds a new string, since it inserts characters.
 */
#include "app/plugin-host/window/LongText.h"

#include <imgui.h>

#include <algorithm>

namespace dorv::pluginhost {

namespace {

constexpr std::size_t kBlankSearch = 64; // how far back from a piece's end a blank is looked for
constexpr std::size_t kTipBytes = 4096;

bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The largest end <= limit that does not split a character.
std::size_t CharacterBoundary(std::string_view text, std::size_t limit) {
    if (limit >= text.size())
        return text.size();
    // A limit inside a character moves back to its first byte: in the bytes 61 C3 A9 a limit of 2
    // points at A9, so the cut falls at 1.
    std::size_t end = limit;
    while (end > 0 && Continuation(text[end]))
        --end;
    // Returning 0 here would give SplitPieces an empty piece, and its loop would never end.
    return end > 0 ? end : limit; // a run of stray continuation bytes: cut anywhere
}

std::size_t Characters(std::string_view text) {
    return std::size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return !Continuation(c); }));
}

void DrawLine(std::string_view line, bool wrapped) {
    const std::vector<std::string_view> pieces = SplitPieces(line);
    if (pieces.empty()) {
        // An empty line has no pieces but must still take up a row.
        ImGui::TextUnformatted("");
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Unwrapped pieces join into one row without spacing. Wrapped ones each start a new row,
        // which is why SplitPieces prefers to cut after a blank.
        if (i > 0 && !wrapped)
            ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(pieces[i].data(), pieces[i].data() + pieces[i].size());
    }
}

bool FontHasZeroWidthSpace() {
    // GetFont needs a context; without one LabelText falls back to a plain space.
    const ImFont* font = ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    return font && font->FindGlyphNoFallback(0x200B);
}

void DrawText(std::string_view text, bool wrapped, std::size_t maxBytes) {
    const ShownText cut = CutText(text, maxBytes);
    std::string_view rest = cut.shown;
    // The line is drawn before the end is tested, so "a\n" gives two rows and an empty text gives
    // one.
    for (;;) {
        const std::size_t newline = rest.find('\n');
        DrawLine(rest.substr(0, newline), wrapped);
        if (newline == std::string_view::npos)
            break;
        rest.remove_prefix(newline + 1);
    }
    if (cut.omittedCharacters > 0)
        ImGui::TextDisabled("\u2026 %zu more characters not shown", cut.omittedCharacters);
}

} // namespace

std::vector<std::string_view> SplitPieces(std::string_view line, std::size_t maxBytes) {
    std::vector<std::string_view> pieces;
    maxBytes = std::max<std::size_t>(maxBytes, 4); // room for one character of UTF-8
    while (!line.empty()) {
        std::size_t end = CharacterBoundary(line, maxBytes);
        if (end < line.size()) {
            // For a cut at 4096 a blank at 4040 moves it to 4041, while one at 4000 is too far
            // back and is ignored.
            const std::size_t from = end > kBlankSearch ? end - kBlankSearch : 0;
            const std::size_t blank = line.substr(0, end).find_last_of(' ');
            if (blank != std::string_view::npos && blank >= from)
                end = blank + 1;
        }
        pieces.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return pieces;
}

ShownText CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return {text, 0};
    const std::size_t end = CharacterBoundary(text, maxBytes);
    return {text.substr(0, end), Characters(text.substr(end))};
}

std::string LabelText(std::string_view text, std::size_t maxBytes) {
    const std::size_t lineEnd = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, lineEnd);
    // A line break counts as a cut too: "one\ntwo" becomes "one" with an ellipsis.
    bool cut = lineEnd != std::string_view::npos;
    if (line.size() > maxBytes) {
        line = line.substr(0, CharacterBoundary(line, maxBytes));
        cut = true;
    }
    const char* between = FontHasZeroWidthSpace() ? "\u200B" : " ";
    std::string label;
    label.reserve(line.size() + 8);
    for (const char c : line) {
        // Comparing with the last byte written breaks up longer runs as well: "###" gets a
        // separator between each two marks.
        if (c == '#' && !label.empty() && label.back() == '#')
            label += between;
        label += c;
    }
    if (cut)
        label += "\u2026";
    return label;
}

void DrawLongText(std::string_view text, bool wrapped) {
    // A wrap position of 0 stands for the right edge of the window's content.
    if (wrapped)
        ImGui::PushTextWrapPos(0.0f);
    DrawText(text, wrapped, kShownTextBytes);
    if (wrapped)
        ImGui::PopTextWrapPos();
}

void LongTooltip(std::string_view text) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32);
    DrawText(text, true, kTipBytes);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

} // namespace dorv::pluginhost
