#pragma once

// Errors the library's way: each is recorded with the name of the call that failed and printed
// to standard error ("HC_Close_Segment: no segment is open"), unless printing is turned off or
// sent elsewhere. The failed call has no effect.

#include <functional>
#include <string>
#include <vector>

namespace dorv::scenedb {

struct Error {
    std::string function;
    std::string message;
};

class ErrorLog {
public:
    using Printer = std::function<void(const std::string& line)>;

    void Report(std::string function, std::string message);
    const std::vector<Error>& Errors() const { return errors_; }
    void Clear() { errors_.clear(); }
    // Printing to standard error, on by default.
    void SetPrinting(bool on) { printing_ = on; }
    // Replaces standard error as the place lines are printed to; an empty printer restores it.
    void SetPrinter(Printer printer) { printer_ = std::move(printer); }

private:
    std::vector<Error> errors_;
    bool printing_ = true;
    Printer printer_;
};

} // namespace dorv::scenedb
