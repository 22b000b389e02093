#pragma once

// Errors the library's way: each is recorded with the name of the call that failed and printed
// to standard error ("HC_Close_Segment: no segment is open"), unless printing is turned off or
// sent elsewhere. The failed call has no effect.

#include <functional>
#include <string>
#include <vector>

namespace dorv::scenedb {

// One reported failure: the call and its message.
struct ReportedError {
    std::string function;
    std::string message;
};

class ErrorLog {
public:
    using Printer = std::function<void(const std::string& line)>;

    void Report(std::string function, std::string message);
    const std::vector<ReportedError>& Errors() const { return m_errors; }
    void Clear() { m_errors.clear(); }
    // Printing to standard error, on by default.
    void SetPrinting(bool on) { m_printing = on; }
    // Replaces standard error as the place lines are printed to; an empty printer restores it.
    void SetPrinter(Printer printer) { m_printer = std::move(printer); }
    // Called with every line as it is reported, held or not (a trace).
    void SetObserver(Printer observer) { m_observer = std::move(observer); }

    // From Hold until the matching Release the lines that would be printed are kept instead.
    // Holds nest; the outermost Release returns the lines kept (inner ones return none).
    void Hold() { ++m_holds; }
    std::vector<std::string> Release();
    // Prints a line the way Report does.
    void Print(const std::string& line) const;

private:
    std::vector<ReportedError> m_errors;
    bool m_printing = true;
    Printer m_printer;
    Printer m_observer;
    int m_holds = 0;
    std::vector<std::string> m_held;
};

} // namespace dorv::scenedb
