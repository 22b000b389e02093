/*
 * Each failure is logged, and its line goes to the observer and then to the printer, or into a
 * list while a hold is active.
 */
#include "platform/hoops/Errors.h"

#include <cstdio>

namespace dorv::scenedb {

void ErrorLog::Report(std::string function, std::string message) {
    std::string line = "error in " + function + ": " + message;
    if (m_observer)
        m_observer(line);
    if (m_printing && m_holds > 0 && m_held.size() < 1000)
        m_held.push_back(line);
    else if (m_printing && m_holds == 0)
        Print(line);
    if (m_errors.size() < 100000)
        m_errors.push_back({std::move(function), std::move(message)});
}

void ErrorLog::Print(const std::string& line) const {
    if (m_printer)
        m_printer(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> ErrorLog::Release() {
    // An unmatched Release returns nothing and leaves the count at zero.
    if (m_holds == 0 || --m_holds > 0)
        return {};
    std::vector<std::string> lines;
    lines.swap(m_held);
    return lines;
}

} // namespace dorv::scenedb
