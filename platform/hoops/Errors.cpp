#include "platform/hoops/Errors.h"

#include <cstdio>

namespace dorv::scenedb {

void ErrorLog::Report(std::string function, std::string message) {
    std::string line = "error in " + function + ": " + message;
    if (printing_) {
        if (printer_)
            printer_(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (errors_.size() < 100000)
        errors_.push_back({std::move(function), std::move(message)});
}

} // namespace dorv::scenedb
