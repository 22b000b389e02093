/*
 * Keeps a table of guarded address ranges and a SIGBUS handler that consults it. GuardRange
 * installs the handler on first use, claims a slot and publishes the range there. When a read
 * faults inside a published range, the handler maps zero pages over the rest of it and marks the
 * slot, and RangeFaulted later reports that mark. UnguardRange and RangeFaulted find a slot by its
 * exact start address, so callers must pass the same pointer they guarded.
 */
#include "platform/win32/ViewGuard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>

namespace dorv::win32 {
namespace {

// Slots are read by the signal handler: plain atomics, no locks.
struct Slot {
    // Claims the slot for one range; the handler does not look at it and goes by begin and end
    // alone.
    std::atomic<bool> used{false};
    // Zero means that nothing is published here, and the handler skips the slot.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0}; // rounded up to whole pages
    std::atomic<bool> faulted{false};
};

constexpr std::size_t kSlots = 256;
Slot g_slots[kSlots];
// Replaced by the system's value before the handler is installed, so the handler can use it
// without a system call.
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};

// Zeros over the rest of the range, so that the read goes on and never faults there again.
bool AbsorbFault(std::uintptr_t address) {
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // Rounds down to the start of the page, as MAP_FIXED needs an aligned address: with
        // 4096-byte pages, 0x5234 becomes 0x5000.
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            return false;
        // Set before the handler returns, so the interrupted reader finds the mark as soon as it
        // checks after its read.
        slot.faulted.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    // Only a fault (si_code > 0) has an address of its own; a sent signal is never absorbed.
    if (info != nullptr && info->si_code > 0 &&
        AbsorbFault(reinterpret_cast<std::uintptr_t>(info->si_addr)))
        return;
    // SA_SIGINFO decides which member of the handler union is valid, so the flag is tested before
    // either is called.
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr)
        return g_previous.sa_sigaction(signal, info, context);
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN)
        return g_previous.sa_handler(signal);
    // The default action: a fault recurs when the handler returns, a sent signal is sent again
    // (ignored ones stay ignored).
    if (g_previous.sa_handler == SIG_IGN && (info == nullptr || info->si_code <= 0))
        return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
    // SIGBUS is blocked while its handler runs, so the raised signal waits and takes the default
    // action on return.
    if (info == nullptr || info->si_code <= 0)
        ::raise(SIGBUS);
}

bool InstallHandler() {
    // A function-local static runs this once even with concurrent callers, so g_previous can't be
    // overwritten with this file's own handler.
    static const bool installed = [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &g_previous) == 0;
    }();
    return installed;
}

Slot* SlotAt(const void* begin) {
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    for (Slot& slot : g_slots)
        if (slot.used.load(std::memory_order_acquire) &&
            slot.begin.load(std::memory_order_acquire) == address)
            return &slot;
    return nullptr;
}

} // namespace

bool GuardRange(void* begin, std::size_t length) {
    if (begin == nullptr || length == 0 || !InstallHandler())
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    for (Slot& slot : g_slots) {
        bool expected = false;
        if (!slot.used.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            continue;
        slot.faulted.store(false, std::memory_order_relaxed);
        // The length is rounded up to whole pages: 5000 bytes with 4096-byte pages give 8192.
        slot.end.store(address + (length + g_pageSize - 1) / g_pageSize * g_pageSize,
                       std::memory_order_release);
        // Stored last: a handler that sees this start also sees the matching end and a cleared
        // fault mark.
        slot.begin.store(address, std::memory_order_release);
        return true;
    }
    return false;
}

void UnguardRange(void* begin) {
    if (Slot* slot = SlotAt(begin)) {
        // Cleared first, so the handler stops matching the range before the slot is given up for
        // reuse.
        slot->begin.store(0, std::memory_order_release);
        slot->end.store(0, std::memory_order_release);
        slot->used.store(false, std::memory_order_release);
    }
}

bool RangeFaulted(const void* begin) {
    const Slot* slot = SlotAt(begin);
    return slot != nullptr && slot->faulted.load(std::memory_order_acquire);
}

} // namespace dorv::win32
