// The peers allocate with malloc. So that their large blocks fault in 2 MB at a time, as the
// reader's do (its blocks come from the block pool, which asks for transparent huge pages), the
// benchmark runs with glibc's glibc.malloc.hugetlb=1 tunable. glibc reads tunables at start-up
// only, so the process starts itself once more with the tunable added to GLIBC_TUNABLES. The
// reader is the same with or without it: none of its buffers comes from malloc.
#pragma once

namespace dorv::bench {

// Call first thing in main, with main's argv. Returns when the tunable is in place (after the
// one restart), or at once when the restart is impossible.
void RestartWithHugePageMalloc(char** argv);

} // namespace dorv::bench
