/*
 * Passes each reported error to the observer if one is set, prints it or keeps it for the
 * outermost Release, and records it. While a hold is open, lines beyond 1000 are not kept for
 * output, though the error list still takes them, up to 100000.
 */
#include "platform/hoops/Errors.h"

#include <cstdio>

namespace dorv::scenedb {

void ErrorLog::Report(std::string function, std::string message) {
    std::string line = "error in " + function + ": " + message;
    if (observer_)
        observer_(line);
    if (printing_ && holds_ > 0 && held_.size() < 1000)
        held_.push_back(line);
    else if (printing_ && holds_ == 0)
        Print(line);
    if (errors_.size() < 100000)
        errors_.push_back({std::move(function), std::move(message)});
}

void ErrorLog::Print(const std::string& line) const {
    if (printer_)
        printer_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> ErrorLog::Release() {
    // The decrement is part of the test, so a Release without a Hold leaves the count at 0.
    if (holds_ == 0 || --holds_ > 0)
        return {};
    std::vector<std::string> lines;
    lines.swap(held_);
    return lines;
}

} // namespace dorv::scenedb
