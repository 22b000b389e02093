#include "platform/script/Watchdog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace dorv::script {

namespace {

constexpr long kSampleNanoseconds = 5'000'000;

} // namespace

Watchdog::Watchdog(std::function<void()> stop) : m_stop(std::move(stop)) {
    sem_init(&m_wake, 0, 0);
    m_thread = std::thread([this] { Watch(); });
}

Watchdog::~Watchdog() {
    // Set before the post so that the woken thread sees it; the join precedes sem_destroy because
    // Watch() uses the semaphore.
    m_quit = true;
    sem_post(&m_wake);
    m_thread.join();
    sem_destroy(&m_wake);
}

std::size_t Watchdog::ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    // statm counts pages: 25,600 resident pages of 4096 bytes give 104,857,600.
    return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

void Watchdog::SetTickInterval(double seconds) {
    m_tickInterval = seconds > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(seconds))
                                       .count()
                                 : 0;
}

void Watchdog::Begin() {
    const std::uint64_t run = m_run.load() + 1;
    m_state = run << 8 | std::uint64_t(Reason::None);
    m_run = run;
    m_interrupt = false;
    m_tickDue = 0;
    m_nextTick = std::chrono::steady_clock::now().time_since_epoch().count() + m_tickInterval;
    // Beyond 1e9 s the deadline would overflow the clock's 64-bit nanoseconds sooner or later.
    const double limit = std::min(m_timeLimit.load(), kMostTimeLimit);
    // Begun past the memory limit, the run may still let go of what the process holds.
    const std::size_t memory = m_memoryLimit;
    const std::size_t resident = memory != 0 ? ResidentBytes() : 0;
    m_residentLimit = resident > memory ? resident + kHeadroomPastLimit : memory;
    m_deadline = limit > 0 ? (std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(limit)))
                                 .time_since_epoch()
                                 .count()
                           : 0;
    m_running = true;
    sem_post(&m_wake);
}

void Watchdog::End() {
    m_running = false;
}

void Watchdog::Interrupt() {
    m_interrupt = true;
    sem_post(&m_wake);
}

void Watchdog::Check(std::uint64_t run) {
    if (Pending() != Reason::None) {
        if (!m_quiet)
            m_stop();
        return;
    }
    Reason reason = Reason::None;
    if (m_interrupt.exchange(false)) {
        reason = Reason::Interrupted;
    } else if (const auto deadline = m_deadline.load();
               deadline != 0 &&
               std::chrono::steady_clock::now().time_since_epoch().count() > deadline) {
        reason = Reason::TimedOut;
    } else if (const std::size_t limit = m_residentLimit; limit != 0 && ResidentBytes() > limit) {
        reason = Reason::OutOfMemory;
    }
    // Decided for this run only: a run begun meanwhile has another number.
    std::uint64_t none = run << 8 | std::uint64_t(Reason::None);
    if (reason == Reason::None)
        return;
    if (m_state.compare_exchange_strong(none, run << 8 | std::uint64_t(reason)))
        m_stop();
    else if (reason == Reason::Interrupted && (none >> 8) != run)
        m_interrupt = true; // meant for the run that has begun since: its next check takes it
}

void Watchdog::Tick(std::uint64_t run) {
    const auto interval = m_tickInterval.load();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (interval <= 0 || now < m_nextTick || run != m_run.load())
        return;
    m_nextTick = now + interval;
    // A tick of a run that has ended since is never taken (TakeTick compares the numbers).
    m_tickDue = run;
    m_stop();
}

void Watchdog::Watch() {
    while (!m_quit) {
        if (!m_running) {
            // Idle: sleep until a run begins or an interrupt comes.
            while (sem_wait(&m_wake) != 0 && errno == EINTR) {
            }
            m_interrupt = m_running ? m_interrupt.load() : false;
            continue;
        }
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += kSampleNanoseconds;
        if (until.tv_nsec >= 1'000'000'000) {
            until.tv_nsec -= 1'000'000'000;
            ++until.tv_sec;
        }
        sem_timedwait(&m_wake, &until);
        const std::uint64_t run = m_run.load();
        if (m_running && !m_quit) {
            Check(run);
            Tick(run);
        }
    }
}

} // namespace dorv::script
