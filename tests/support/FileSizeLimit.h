// Runs a piece of code with the process's file-size limit lowered, so that a write fails part
// way as on a full disk (the signal that would end the process is ignored meanwhile). POSIX only.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <stdexcept>

namespace dorv::test {

template <class Work> void WithFileSizeLimit(std::uint64_t bytes, Work&& work) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        throw std::runtime_error("getrlimit failed");
    rlimit small = saved;
    small.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, previous);
        throw std::runtime_error("setrlimit failed");
    }
    work();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

} // namespace dorv::test
