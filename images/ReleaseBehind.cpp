/*
 * Tells the system, with MEM_RESET, that the part of a buffer already read need not be preserved.
 * ReadUpTo moves one edge through the buffer in the direction of the pass and resets the whole
 * spans it crosses.
 */
#include "images/ReleaseBehind.h"

#include "host/win32/LocalMemory.h"

#include <cstdint>

namespace Dorv::Demo {
namespace {

unsigned char* RoundDown(unsigned char* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p - address % ReleaseBehind::kSpan;
}

unsigned char* RoundUp(unsigned char* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + (ReleaseBehind::kSpan - address % ReleaseBehind::kSpan) % ReleaseBehind::kSpan;
}

} // namespace

// The starting edge is rounded inwards, so a span shared with memory outside the buffer is left
// out.
ReleaseBehind::ReleaseBehind(unsigned char* begin, unsigned char* end, bool backwards)
    : m_released(backwards ? RoundDown(end) : RoundUp(begin)), m_backwards(backwards) {}

void ReleaseBehind::ReadUpTo(unsigned char* position) {
    if (!m_backwards) {
        unsigned char* upTo = RoundDown(position);
        // Nothing happens until a full span has been passed.
        if (upTo > m_released) {
            VirtualAlloc(m_released, static_cast<SIZE_T>(upTo - m_released), MEM_RESET,
                         PAGE_READWRITE);
            m_released = upTo;
        }
    } else {
        unsigned char* from = RoundUp(position);
        if (from < m_released) {
            VirtualAlloc(from, static_cast<SIZE_T>(m_released - from), MEM_RESET, PAGE_READWRITE);
            m_released = from;
        }
    }
}

} // namespace Dorv::Demo
