/*
 * Finds the display order of mixed-direction text in two steps: BidiLevels gives each character a
 * level through FriBidi, and VisualOrder arranges runs of characters by such levels. Splitting the
 * line into runs between the two is up to the caller.
 */
#include "platform/typeset/BidiRuns.h"

#include <fribidi.h>

#include <algorithm>

namespace dorv::typeset {

std::vector<int> BidiLevels(const std::u32string& line) {
    std::vector<int> levels(line.size(), 0);
    if (line.empty())
        return levels;
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    std::vector<FriBidiChar> text(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> embedding(line.size());
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    // A result of 0 means failure; the levels are then still all 0, so the line reads left to
    // right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            embedding.data()) == 0)
        return levels;
    std::copy(embedding.begin(), embedding.end(), levels.begin());
    return levels;
}

std::vector<std::size_t> VisualOrder(const std::vector<int>& runLevels) {
    std::vector<std::size_t> order(runLevels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (runLevels.empty())
        return order;
    const int highest = *std::max_element(runLevels.begin(), runLevels.end());
    // Starting one above the highest level means that, with no odd level present, the reversing
    // loop does not run.
    int lowestOdd = highest + 1;
    for (int level : runLevels)
        if (level % 2 == 1)
            lowestOdd = std::min(lowestOdd, level);
    // Levels 0,1,2,2,1 start as order 0,1,2,3,4. Level 2 turns it into 0,1,3,2,4, and level 1 into
    // 0,4,2,3,1, which puts the two level 2 runs back in reading order.
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            // Levels are looked up through order, because the spans are those of the arrangement
            // reached so far.
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && runLevels[order[end]] >= level)
                ++end;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

} // namespace dorv::typeset
