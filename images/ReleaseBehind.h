// Gives the memory of a buffer back to the system behind a pass that reads it once (VirtualAlloc
// with MEM_RESET), so that what the pass has finished with no longer counts while the next buffer
// fills.
#pragma once

#include <cstddef>

namespace Dorv::Demo {

class ReleaseBehind {
public:
    // The pass reads [begin, end) from begin on, or (backwards) from end down.
    ReleaseBehind(unsigned char* begin, unsigned char* end, bool backwards = false);
    // Everything before `position` (backwards: from `position` on) has been read.
    void ReadUpTo(unsigned char* position);

    // Memory goes back in whole spans of this size, at multiples of it: a huge page each.
    static constexpr std::size_t kSpan = std::size_t{2} << 20;

private:
    unsigned char* m_released; // the edge of what went back: its end, or backwards its start
    bool m_backwards;
};

} // namespace Dorv::Demo
