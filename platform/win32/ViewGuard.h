// Guarded ranges of file views. Windows keeps a mapped file from shrinking; here another process
// may shorten it, and touching a page past the new end raises SIGBUS. Inside a guarded range the
// fault is absorbed instead: the range reads as zeros from the lost page to its end, and the range
// is marked as faulted. Faults elsewhere go on to the handler installed before this one (or end
// the process as they would have).
#pragma once

#include <cstddef>

namespace dorv::win32 {

// Guards [begin, begin + length); false when every slot is taken.
bool GuardRange(void* begin, std::size_t length);
void UnguardRange(void* begin);
// Whether a page of the range guarded at `begin` has been lost since it was guarded.
bool RangeFaulted(const void* begin);

} // namespace dorv::win32
