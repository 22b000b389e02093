#pragma once

// One run of a program as a child process with resource limits, its standard output and
// standard error collected, stopped when it runs out of time or is cancelled. The child dies
// with the thread that started it (even by SIGKILL) and ignores Ctrl-C, which is the parent's
// to handle.

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::model {

struct ChildLimits {
    std::uint64_t memoryBytes = 0; // address space; 0: none
    int seconds = 0;               // wall clock; 0: none
    std::size_t maxOutput = 0;     // bytes of standard output kept before the child is stopped
    std::vector<std::string> environment; // "NAME=value" in place of the host's own
    int cancel = -1; // a descriptor that, once readable, stops the child; -1: none
};

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    bool outputTooLarge = false;
    bool cancelled = false; // stopped through ChildLimits::cancel
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    std::string output;
    std::string errors;  // the first few kilobytes of standard error
    std::string failure; // why it did not start
};

ChildResult RunChild(const std::vector<std::string>& arguments, const ChildLimits& limits);

} // namespace dorv::model
