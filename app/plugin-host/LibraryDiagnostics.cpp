/*
 * Connects the command framework to the database's error log for as long as the object exists.
 * Lines held during a command are returned as one text if it failed and printed otherwise.
 */
#include "app/plugin-host/LibraryDiagnostics.h"

#include "platform/hoops/Database.h"

#include <cstdio>

namespace dorv::pluginhost {

namespace {

dorv::scenedb::ErrorLog& Errors() {
    return dorv::scenedb::Database::Instance().GetErrors();
}

} // namespace

LibraryDiagnostics::LibraryDiagnostics(bool trace) {
    dorv::framework::SetCommandDiagnostics(this);
    if (trace)
        Errors().SetObserver([](const std::string& line) {
            std::fprintf(stderr, "trace: %s\n", line.c_str());
            std::fflush(stderr);
        });
}

LibraryDiagnostics::~LibraryDiagnostics() {
    // The framework was given a plain pointer to this object, so it is withdrawn before the object
    // goes.
    dorv::framework::SetCommandDiagnostics(nullptr);
    Errors().SetObserver({});
}

void LibraryDiagnostics::Hold() {
    Errors().Hold();
}

std::string LibraryDiagnostics::Release(bool failed) {
    const std::vector<std::string> lines = Errors().Release();
    if (!failed) {
        for (const std::string& line : lines)
            Errors().Print(line);
        return {};
    }
    // Two lines "a" and "b" become "a; b"; no lines give an empty string.
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}

} // namespace dorv::pluginhost
