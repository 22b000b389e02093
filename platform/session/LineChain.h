#pragma once

// The messages an output listener (the output overlay) was given since it was registered or
// the output window was cleared, newest first, as a chain that states of the session share:
// a message printed adds one link, and an older state keeps the chain it had.

#include "host/core/MessageType.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dorv::session {

struct LineLink {
    std::wstring text;
    DorvCore::MessageType type = DorvCore::MessageInfo;
    std::shared_ptr<const LineLink> previous;
    std::size_t length = 1; // links up to the first
};
using LineChain = std::shared_ptr<const LineLink>; // null: no lines

// The most lines the host gives back to a listener it builds again; a chain twice as long is
// cut to this many, so that it never grows without end.
inline constexpr std::size_t kMaxLines = 1024;

struct Line {
    std::wstring text;
    DorvCore::MessageType type = DorvCore::MessageInfo;
};

// The last kMaxLines lines, oldest first.
inline std::vector<Line> LinesOf(const LineChain& chain) {
    std::vector<Line> lines;
    for (const LineLink* link = chain.get(); link && lines.size() < kMaxLines;
         link = link->previous.get())
        lines.push_back({link->text, link->type});
    return {lines.rbegin(), lines.rend()};
}

inline LineChain ChainOf(const std::vector<Line>& lines) {
    LineChain chain;
    const std::size_t first = lines.size() > kMaxLines ? lines.size() - kMaxLines : 0;
    for (std::size_t i = first; i < lines.size(); ++i)
        chain = std::make_shared<const LineLink>(
            LineLink{lines[i].text, lines[i].type, chain, chain ? chain->length + 1 : 1});
    return chain;
}

inline LineChain Append(const LineChain& chain, const std::wstring& text,
                        DorvCore::MessageType type) {
    if (chain && chain->length >= 2 * kMaxLines) {
        std::vector<Line> lines = LinesOf(chain);
        lines.push_back({text, type});
        return ChainOf(lines);
    }
    return std::make_shared<const LineLink>(
        LineLink{text, type, chain, chain ? chain->length + 1 : 1});
}

} // namespace dorv::session
