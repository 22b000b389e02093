// The process's peak resident memory, as the kernel accounts it, measured over one stretch of
// code: the peak is reset first (Linux's clear_refs), then read from /proc/self/status. Windows
// cannot reset the peak: there the growth is what the peak working set rose by.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

namespace dorv::test {

#if defined(_WIN32)
template <class Work> std::uint64_t PeakGrowth(Work&& work) {
    PROCESS_MEMORY_COUNTERS before{};
    PROCESS_MEMORY_COUNTERS after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    work();
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    return after.PeakWorkingSetSize - before.PeakWorkingSetSize;
}
#else

// Kibibytes of a line such as "VmHWM:   1234 kB" in /proc/self/status; 0 when absent.
inline std::uint64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1));
    return 0;
}

// Bytes by which the peak resident memory rose above the resident memory at the start while
// `work` ran.
template <class Work> std::uint64_t PeakGrowth(Work&& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::uint64_t start = StatusKiB("VmRSS");
    work();
    const std::uint64_t peak = StatusKiB("VmHWM");
    return peak > start ? (peak - start) * 1024 : 0;
}

// Bytes by which the peak of the process's address space rose while `work` ran: memory
// allocated counts even when it is never touched. The peak cannot be reset, so this sees
// only growth beyond the highest the process reached before.
template <class Work> std::uint64_t PeakAddressSpaceGrowth(Work&& work) {
    const std::uint64_t before = StatusKiB("VmPeak");
    work();
    return (StatusKiB("VmPeak") - before) * 1024;
}
#endif

} // namespace dorv::test
