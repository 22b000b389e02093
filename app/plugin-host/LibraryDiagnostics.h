#pragma once

// The graphics library's error lines held while a command runs: a command that fails carries
// them in its error; otherwise they are printed when it ends, as outside commands.

#include "platform/framework/CommandCall.h"

namespace dorv::pluginhost {

class LibraryDiagnostics final : public dorv::framework::CommandDiagnostics {
public:
    // Installs itself for every command call; with trace, each line is also printed at once as
    // a trace line.
    explicit LibraryDiagnostics(bool trace);
    ~LibraryDiagnostics() override;
    LibraryDiagnostics(const LibraryDiagnostics&) = delete;
    LibraryDiagnostics& operator=(const LibraryDiagnostics&) = delete;

    void Hold() override;
    std::string Release(bool failed) override;
};

} // namespace dorv::pluginhost
