/*
 * Reports a stack overflow as one line on standard error and exit status 2: GuardStack records the
 * stack's extent and installs OnFault, which compares a fault's address with it.
 */
#include "platform/model/importer/StackGuard.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace dorv::model {

namespace {

std::uintptr_t g_stackTop = 0;
std::uintptr_t g_stackSize = 0;
// An overflowed stack has no room for the handler's own frame, so it runs on this one.
alignas(16) char g_signalStack[1 << 16];

void OnFault(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // The stack grows down from its top to the limit; a fault just past it is an overflow.
    const std::uintptr_t low = g_stackTop - g_stackSize - (std::uintptr_t(1) << 20);
    // With a limit of 8 MiB, low lies 9 MiB below the recorded top.
    if (address < g_stackTop && address >= low) {
        static const char kMessage[] =
            "the file nests deeper than the import library can follow (its stack ran out)\n";
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        // No exit or stdio here: the fault may have interrupted code holding their locks.
        _exit(2);
    }
    // With the default action back, the raised signal ends the process as an unhandled fault
    // would.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void GuardStack() {
    int here = 0;
    g_stackTop = reinterpret_cast<std::uintptr_t>(&here);
    rlimit limit{};
    g_stackSize = getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                      ? std::uintptr_t(limit.rlim_cur)
                      : std::uintptr_t(8) << 20;
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    if (sigaltstack(&stack, nullptr) != 0)
        return;
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
}

} // namespace dorv::model
