/*
 * Puts the tunable and a marker variable into the environment and executes the running binary
 * again; the second pass finds one of them set and returns, so the process can't restart in a
 * loop.
 */
#include "bench/bitmap/HugePageMalloc.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dorv::bench {

void RestartWithHugePageMalloc(char** argv) {
    constexpr const char* kTunable = "glibc.malloc.hugetlb=1";
    constexpr const char* kRestarted = "DORV_BENCH_RESTARTED";
    const char* old = std::getenv("GLIBC_TUNABLES");
    if (std::getenv(kRestarted) != nullptr ||
        (old != nullptr && std::string(old).find(kTunable) != std::string::npos))
        return;
    // An existing "a=1" becomes "a=1:glibc.malloc.hugetlb=1"; an unset or empty variable gets no
    // leading colon.
    const std::string tunables =
        old != nullptr && *old != '\0' ? std::string(old) + ":" + kTunable : std::string(kTunable);
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0 || ::setenv(kRestarted, "1", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: the peers run with small pages.
    ::unsetenv(kRestarted);
}

} // namespace dorv::bench
