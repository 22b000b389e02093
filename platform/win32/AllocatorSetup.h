// The allocator set-up of every program of ours that reads bitmaps (plugin-host, bmpread) and
// of the bitmap benchmark, which measures the reader and its peers under it:
//   - the C library's allocator asks for transparent huge pages for the large blocks it maps
//     (the glibc.malloc.hugetlb=1 tunable), so that a picture's fresh buffers fault in 2 MB at
//     a time; glibc reads tunables at start-up only, so the process starts itself once more
//     with the tunable added to GLIBC_TUNABLES;
//   - large blocks are mapped and returned to the system when freed (glibc's default), so a
//     freed picture leaves no memory behind;
//   - operator new and delete (LargeArrays.cpp, replaced in every program linking
//     dorv_allocator_setup) take blocks of 1 MB and more from the block pool, where the local
//     heap and DIB sections take theirs: a picture's arrays reuse the blocks its read has just
//     freed, and the pool keeps at most BlockPoolLimit() bytes when they are freed (64 MB;
//     DORV_BLOCK_POOL_MB=N sets N megabytes, 0 keeps none), the rest going back to the system.
#pragma once

namespace dorv::win32 {

// Call first thing in main, with main's argv. Returns when the set-up is in place (after the
// one restart), or at once when the restart is impossible.
void ApplyAllocatorSetup(char** argv);

} // namespace dorv::win32
