#pragma once

// The order of a line's characters on screen (the Unicode bidirectional algorithm, FriBidi).

#include <cstddef>
#include <string>
#include <vector>

namespace dorv::typeset {

// Embedding level of each character of one line: even reads left to right, odd right to left.
// The line's base direction comes from its first strong character (left to right without one).
std::vector<int> BidiLevels(const std::u32string& line);

// Given the levels of consecutive runs in reading order, the runs' indices in the order they are
// shown from left to right (runs at or above each odd level reversed, highest level first).
std::vector<std::size_t> VisualOrder(const std::vector<int>& runLevels);

} // namespace dorv::typeset
