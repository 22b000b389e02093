/*
 * Restarts the running program once through execv with a malloc tunable in its environment, and
 * returns if that is already done or cannot be done.
 */
#include "platform/win32/AllocatorSetup.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dorv::win32 {

void ApplyAllocatorSetup(char** argv) {
    constexpr const char* kTunable = "glibc.malloc.hugetlb=1";
    constexpr const char* kRestarted = "DORV_ALLOCATOR_SETUP";
    const char* old = std::getenv("GLIBC_TUNABLES");
    if (std::getenv(kRestarted) != nullptr ||
        (old != nullptr && std::string(old).find(kTunable) != std::string::npos))
        return;
    // Tunables are separated by colons, so existing settings stay: "a=1" becomes
    // "a=1:glibc.malloc.hugetlb=1".
    const std::string tunables =
        old != nullptr && *old != '\0' ? std::string(old) + ":" + kTunable : std::string(kTunable);
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0 || ::setenv(kRestarted, "1", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: the programs run as they are, only slower on large pictures.
    ::unsetenv(kRestarted);
}

} // namespace dorv::win32
