#pragma once

// "Did you mean": the known names nearest to one a user typed that matches none.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace dorv::text {

// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b, letters
// compared without case.
inline std::size_t EditDistance(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The candidates near enough to typed to be what was meant, nearest first, at most three: a
// third of the typed length in edits (at least two), or those that contain it.
inline std::vector<std::string> NearestNames(std::string_view typed,
                                             const std::vector<std::string>& candidates) {
    if (typed.size() > 256)
        return {};
    const std::size_t limit = std::max<std::size_t>(2, typed.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(typed, candidate);
        const bool contains = typed.size() >= 3 && candidate.find(typed) != std::string::npos;
        if (distance <= limit || contains)
            near.emplace_back(distance, candidate);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [distance, name] : near)
        if (names.size() < 3 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

// "did you mean 'ShowNote'?" or "did you mean 'a' or 'b'?"; empty when none is near.
inline std::string DidYouMean(std::string_view typed, const std::vector<std::string>& candidates) {
    const std::vector<std::string> names = NearestNames(typed, candidates);
    if (names.empty())
        return {};
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("'" + names[i] + "'");
    return text + "?";
}

} // namespace dorv::text
