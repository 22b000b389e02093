#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <semaphore.h>
#include <thread>

namespace dorv::script {

// Watches a running script from a thread of its own: a time limit, a limit on the process's
// resident memory (sampled every few milliseconds, so that it sees what the engine's own heap
// accounting does not) and interrupt requests. When one of them is reached it calls `stop`
// from its thread, and again at every sample while the run goes on (what the stopped code had
// queued stops too), except while it is told to be quiet. It also asks for a call-back at a
// steady interval while a run goes on, for a host that must keep answering (a window).
// A run that begins past the memory limit (what earlier runs left in globals) may let go of it:
// it is stopped once it holds kHeadroomPastLimit more than it began with.
class Watchdog {
public:
    enum class Reason { None, Interrupted, TimedOut, OutOfMemory };

    explicit Watchdog(std::function<void()> stop);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    static constexpr std::size_t kHeadroomPastLimit = std::size_t(32) << 20;
    // The longest time limit; a longer one counts as this.
    static constexpr double kMostTimeLimit = 1e9;
    void SetTimeLimit(double seconds) { m_timeLimit = seconds; }
    double TimeLimit() const { return m_timeLimit; }
    void SetMemoryLimit(std::size_t bytes) { m_memoryLimit = bytes; }
    // While a run goes on, about every `seconds` (0: never) a tick is due and the run is asked to
    // call back, as for a stop.
    void SetTickInterval(double seconds);
    // True once for each tick that came due in this run.
    bool TakeTick() { return m_tickDue.exchange(0) == m_run.load(); }
    std::size_t MemoryLimit() const { return m_memoryLimit; }

    // A run starts (the time limit counts from here) and ends.
    void Begin();
    void End();
    bool Running() const { return m_running.load(); }
    // While quiet, a stop already decided is not requested again.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // Why the run was asked to stop, if it was.
    Reason Pending() const { return Reason(m_state.load() & kReasonBits); }
    // Requests a stop of the running run; async-signal-safe.
    void Interrupt();

    // The process's resident memory in bytes, or 0 when unknown.
    static std::size_t ResidentBytes();

private:
    void Watch();
    // What the watchdog finds in run number `run`; nothing once another run has begun.
    void Check(std::uint64_t run);
    void Tick(std::uint64_t run);

    std::function<void()> m_stop;
    std::atomic<double> m_timeLimit{0};
    std::atomic<std::size_t> m_memoryLimit{0};
    std::atomic<std::size_t> m_residentLimit{0}; // of this run: the limit, or past it at Begin
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_interrupt{false};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_quiet{false};
    // Runs are numbered, so that what the watchdog decides for one run never reaches the next:
    // the stop's reason lives beside its run's number (number << 8 | reason).
    static constexpr std::uint64_t kReasonBits = 0xff;
    std::atomic<std::uint64_t> m_run{0};
    std::atomic<std::uint64_t> m_state{0};
    std::atomic<std::chrono::steady_clock::rep> m_deadline{0};
    std::atomic<std::chrono::steady_clock::rep> m_tickInterval{0};
    std::atomic<std::chrono::steady_clock::rep> m_nextTick{0};
    std::atomic<std::uint64_t> m_tickDue{0}; // the run a tick came due in, 0 for none
    sem_t m_wake;
    std::thread m_thread;
};

} // namespace dorv::script
